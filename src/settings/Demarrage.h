#pragma once

#include <QString>

// Launching the app at login: an autostart entry of the desktop, the only record of the choice.
namespace Demarrage
{
/// The entry's file name in the autostart folder.
inline constexpr QLatin1StringView fichier("com.morvesk.varnetholm.desktop");

/// Whether the desktop starts the app at login (the entry exists and is not hidden).
bool actif();

/// Writes the entry (true) or removes it (false). A failure is dropped: actif() tells what is in place.
void setActif(bool actif);
} // namespace Demarrage

// The automatic-update-checks choice, the Boolean "SUEnableAutomaticChecks" of the standard user defaults.
// Nothing reads it on Linux, where the system's packages update the app; the switch keeps the choice.
namespace MisesAJourAuto
{
inline constexpr QLatin1StringView cle("SUEnableAutomaticChecks");

/// The stored Boolean; on when absent or not a Boolean.
bool actives();
void setActives(bool actives);
} // namespace MisesAJourAuto
