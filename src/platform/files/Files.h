#pragma once

#include "platform/Expected.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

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

/// Whether a refused change of a file's rights fails its write. The app's own files and its temporary files
/// must be the user's alone. A folder the user chose for the backups may lie on a disk that keeps no POSIX
/// rights (FAT, exFAT: a USB stick), which refuses every change: its files are written anyway, with the rights
/// that disk gives.
enum class Rights {
    ownerOnly,         // a refusal fails the write
    ownerOnlyWherever, // asked for, and a refusal is ignored
};

/// Writes the whole file or nothing: the data goes to a temporary file beside it, which replaces the old
/// file only once fully written. The file is readable and writable by the user only (see Rights for a disk
/// that refuses). The parent folder must exist.
Result<void> writeAtomically(const QString& path, const QByteArray& data, Rights rights = Rights::ownerOnly);

/// How the rights of a file being written are set: the file system's own way, unless a test put another in
/// place (a disk that refuses every change). Empty: back to the file system's. Any thread.
using PermissionSetter = std::function<bool(QFileDevice& file, QFileDevice::Permissions permissions)>;
void setPermissionSetter(PermissionSetter setter);

/// Reads a whole file.
Result<QByteArray> readAll(const QString& path);

/// Why a bounded read refused a file.
struct ReadFailure
{
    enum class Kind {
        notRegularFile, // a folder, a device, a FIFO, a socket (or a link to one)
        tooLarge,       // more than the bound
        system,         // the file cannot be opened or read
    };
    Kind kind = Kind::system;
    QString message; // the system's words, or a short description
};

class [[nodiscard]] BoundedRead : public Expected<QByteArray, ReadFailure>
{
public:
    using Expected<QByteArray, ReadFailure>::Expected;
    const ReadFailure& failure() const
    {
        return failureValue();
    }
};

/// Reads a whole regular file of at most `maxSize` bytes, for files that come from outside. A link is followed;
/// what it names must be a regular file too. A device or a FIFO is refused without a byte read and without
/// waiting for a writer; a larger file is refused before it is read, and one that grows while read stops
/// at the bound.
BoundedRead readRegularFile(const QString& path, qint64 maxSize);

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
