#pragma once

#include "model/Language.h"

#include <QString>

#include <array>
#include <optional>

// A device rendering followed for every development site. The raw values follow the order of the device
// fields of DevSite, not the order in which the screens show the devices (allCases).
enum class AppareilSuivi : qint64 {
    telephone = 0,        // iPhone portrait
    tablette = 1,         // iPad landscape
    ordinateur = 2,       // computer
    telephonePaysage = 3, // iPhone landscape
    tablettePortrait = 4, // iPad portrait
};

namespace appareilSuivi
{
/// The display order.
inline constexpr std::array<AppareilSuivi, 5> allCases{AppareilSuivi::telephone,
                                                       AppareilSuivi::telephonePaysage,
                                                       AppareilSuivi::tablettePortrait,
                                                       AppareilSuivi::tablette,
                                                       AppareilSuivi::ordinateur};

/// The case of a raw value 0 to 4; nothing for any other value.
std::optional<AppareilSuivi> fromRaw(qint64 raw);

/// "iPhone portrait", "iPad paysage", "Ordinateur" ... and their translations.
QString titre(AppareilSuivi appareil, Language language);
/// titre() in the interface language read now.
QString titre(AppareilSuivi appareil);
} // namespace appareilSuivi
