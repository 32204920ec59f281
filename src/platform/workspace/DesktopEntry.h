#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Desktop entries of the app (the freedesktop .desktop format, version 1.5): the one writer of the app's
// .desktop files, for the handler of a sign-in callback scheme and for the launch-at-login entry, and the
// user's choice of default applications (mimeapps.list).
namespace workspace
{
struct DesktopEntry
{
    QString name;
    QString comment;
    QString icon;
    /// The program, an absolute path; the Exec key runs it with the entry's URL ("%u") when `takesUrl`.
    QString program;
    bool takesUrl = false;
    /// "x-scheme-handler/<scheme>" for a URL scheme.
    QStringList mimeTypes;
    /// Kept out of the desktop's menus.
    bool noDisplay = false;
};

/// The entry as the text of a .desktop file. The program is quoted for the Exec key (space, quote, dollar,
/// backslash, percent and the like cannot split or expand it), and every value is escaped as the format
/// asks. Fails for a program that is not an absolute path or a value holding a control character.
Result<QByteArray> desktopEntryText(const DesktopEntry& entry);

/// The user's applications folder, where a desktop entry of the user's own is found: dataHome()/applications.
QString applicationsFolder();

/// Writes `entry` as the file `fileName` (a desktop-file id such as "com.example.app.desktop") of
/// applicationsFolder(), replacing an earlier one whole.
Result<void> writeDesktopEntry(const QString& fileName, const DesktopEntry& entry);
/// The same in `folder` (made when missing): the launch-at-login entry goes to the autostart folder.
Result<void> writeDesktopEntry(const QString& folder, const QString& fileName, const DesktopEntry& entry);

/// The text of a mimeapps.list file with `desktopFile` as the default application of `mimeType`: the key's
/// line of the "[Default Applications]" group is replaced, or added at the end of that group, which is added
/// at the end of the file when missing. Every other line stays as it was.
QByteArray withDefaultApplication(const QByteArray& mimeApps, const QString& mimeType, const QString& desktopFile);

/// Makes `desktopFile` the user's default application of `mimeType` in configHome()/mimeapps.list.
Result<void> setDefaultApplication(const QString& mimeType, const QString& desktopFile);

/// Registers the running program as the user's handler of URLs of `scheme`: the desktop entry `fileName`
/// (kept out of the menus) runs it with the URL, and mimeapps.list makes it the default for the scheme.
/// `scheme` must be a URL scheme (RFC 3986: a letter, then letters, digits, "+", "-" and ".").
Result<void> registerSchemeHandler(const QString& scheme, const QString& fileName, const QString& name);
} // namespace workspace
