#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

// Where the app keeps its files, and how it writes them.
namespace files
{
/// The app folder: $XDG_DATA_HOME/Varnetholm (by default ~/.local/share/Varnetholm). It holds the store,
/// the drop-in import files and their reports. Not created here.
QString appFolder();

/// The settings folder: $XDG_CONFIG_HOME/Varnetholm (by default ~/.config/Varnetholm). Not created here.
QString configFolder();

/// The user's data folder of the XDG rules: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
QString dataHome();

/// The user's configuration folder of the XDG rules: $XDG_CONFIG_HOME when it is an absolute path, else
/// ~/.config.
QString configHome();

/// Creates a folder and its parents; true when it exists afterwards.
bool ensureFolder(const QString& path);

// The app's own files hold the owner's sites, accounts, hosts and notes: its folders are the user's alone
// (0700) and every file it writes is readable and writable by the user only (0600), whatever the umask.

/// Creates a folder (and its missing parents) that only the user can enter, or takes the group's and
/// others' rights away from an existing one. True when it exists afterwards.
bool ensurePrivateFolder(const QString& path);

/// Takes the group's and others' rights away from an existing file or folder, adding none: a 0755 folder
/// becomes 0700, a 0644 file 0600, a 0400 file stays 0400. True when done, or when there is nothing there.
bool makePrivate(const QString& path);

/// Creates an empty file readable and writable by the user only, unless something is there already (which
/// is left as it is).
Result<void> createPrivateFile(const QString& path);

/// Creates a new file readable and writable by the user only from its first byte, and writes `data` into it.
/// Fails when anything (a file, a link) is already there, which stays untouched. For secrets handed to another
/// program in a shared folder: no other user can open the file at any moment. On a write failure the new file
/// is removed.
Result<void> writeNewPrivateFile(const QString& path, const QByteArray& data);

/// Writes the whole file or nothing: the data goes to a temporary file beside it, which replaces the old
/// file only once fully written. The file is readable and writable by the user only. The parent folder must
/// exist.
Result<void> writeAtomically(const QString& path, const QByteArray& data);

/// Reads a whole file.
Result<QByteArray> readAll(const QString& path);

/// Removes a file when it goes out of scope, however the scope is left: a temporary file that must not
/// outlive the work that made it. A failed removal (nothing there any more) is ignored.
class RemoveOnExit
{
    Q_DISABLE_COPY_MOVE(RemoveOnExit)

public:
    explicit RemoveOnExit(QString path);
    ~RemoveOnExit();

private:
    QString m_path;
};

/// The path of `name` inside `folder`, or nothing when `name` would leave the folder (an absolute path,
/// "..", a separator). For names that come from outside.
std::optional<QString> childPath(const QString& folder, const QString& name);
} // namespace files
