#pragma once

#include "model/Language.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QString>

#include <array>
#include <optional>

// A family of useful outside consoles: one sidebar row and one links page each.
enum class FamilleLiens {
    google,
};

namespace familleLiens
{
/// Every family in declaration order (the sidebar's order).
inline constexpr std::array<FamilleLiens, 1> allCases{FamilleLiens::google};

/// "google": also the family's identity.
QString rawValue(FamilleLiens famille);

/// Exactly one of the raw values, case-sensitive; nothing for any other text.
std::optional<FamilleLiens> fromRaw(const QString& raw);

/// The row's title, the same in every language ("Google").
LString titre(FamilleLiens famille);

/// A symbol name.
QString symbol(FamilleLiens famille);

/// The row's tint, the same under both appearances.
ThemeColor couleur(FamilleLiens famille);
} // namespace familleLiens
