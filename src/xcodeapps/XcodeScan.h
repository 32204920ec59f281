#pragma once

#include "xcodeapps/XcodeAppInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The disk side of the Xcode apps store: the walk of the Xcode folder and what it reads of each project
// (project file, Info.plist, icon, git). Projects are plain folders here (copied or synced from a Mac, or on a
// shared drive): no Xcode tool runs. Every function blocks and may run on any thread but the GUI thread
// (git runs as a child process).
namespace xcodeScan
{
/// One record per sub-folder of `root` that holds a ".xcodeproj", in case-insensitive, locale-aware order of
/// the folder names, each with its store state unknown. An empty, missing or unreadable root gives none.
QList<XcodeAppInfo> scan(const QString& root);

/// "/usr/bin/git" run in `folder` with `arguments` (no shell, standard error discarded): its standard output
/// trimmed of white space and line breaks, or nothing when it cannot start, exits with another status than 0
/// or prints something that is not UTF-8. The repository is the one `folder` names, whatever the app's own
/// environment says, and a status never takes the repository's index lock.
std::optional<QString> git(const QStringList& arguments, const QString& folder);

/// The path of the app-icon picture of the project folder `folder`: from the first icon set met (hidden items
/// and the build and dependency folders skipped, symbolic links never entered), its first PNG whose name holds
/// "128", else its largest PNG. Empty text when there is none.
QString iconeLocale(const QString& folder);

/// The "CFBundleShortVersionString" of `folder`/Info.plist, in any property-list form; nothing when absent.
std::optional<QString> infoPlistVersion(const QString& folder);
} // namespace xcodeScan
