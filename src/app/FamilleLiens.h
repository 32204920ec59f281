#pragma once

#include "platform/ui/ThemeColor.h"

#include <QString>

#include <array>

/// A family of useful outside consoles; each has its page of links.
enum class FamilleLiens {
    google,
};

namespace familleLiens
{
inline constexpr std::array<FamilleLiens, 1> allCases{FamilleLiens::google};

/// "Google": the same in every language.
QString titre(FamilleLiens famille);
/// "g.circle.fill".
QString symbole(FamilleLiens famille);
/// Hex "4285F4".
ThemeColor couleur(FamilleLiens famille);
} // namespace familleLiens
