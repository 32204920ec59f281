#pragma once

#include "platform/Result.h"

#include <QString>

// Starting the app when the user logs in, the freedesktop way: a desktop entry in the user's autostart
// folder. The desktop reads the folder at each login; nothing else is registered anywhere.
namespace workspace
{
/// configHome()/autostart.
QString autostartFolder();

/// Whether the entry `fileName` of the autostart folder makes the desktop start a program at login: the
/// file exists and does not say "Hidden=true" (the user's way to switch off an entry without deleting it).
bool autostartEnabled(const QString& fileName);

/// Writes the entry `fileName` (named `name`) that starts the running program, by its absolute path, at
/// login; an earlier entry is replaced whole.
Result<void> enableAutostart(const QString& fileName, const QString& name);

/// Removes the entry `fileName`; an absent entry is no error.
Result<void> disableAutostart(const QString& fileName);
} // namespace workspace
