#include "platform/files/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files
{
namespace
{
constexpr auto appFolderName = "Varnetholm";

constexpr QFileDevice::Permissions filesOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                                    | QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions filesPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions filesPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QMutex s_permissionSetterMutex;
PermissionSetter s_permissionSetter;

bool filesSetPermissions(QFileDevice& file, QFileDevice::Permissions permissions)
{
    PermissionSetter setter;
    {
        QMutexLocker lock(&s_permissionSetterMutex);
        setter = s_permissionSetter;
    }
    return setter ? setter(file, permissions) : file.setPermissions(permissions);
}

QString xdgFolder(const char* variable, const QString& fallbackUnderHome)
{
    // The XDG rule: an unset or relative value is ignored.
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return QDir::cleanPath(value);
    }
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackUnderHome);
}
} // namespace

QString appFolder()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QLatin1Char('/') + QLatin1String(appFolderName);
}

QString configFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QLatin1Char('/') + QLatin1String(appFolderName);
}

QString dataHome()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString configHome()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

bool ensureFolder(const QString& path)
{
    return QDir().mkpath(path);
}

bool ensurePrivateFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        return makePrivate(path);
    }
    const QString parent = info.absolutePath();
    if (!QDir().mkpath(parent)) {
        return false;
    }
    // mkdir gives 0700 less the umask, which can only take more away; the permissions are set again in
    // case an odd umask took the user's own rights.
    QDir().mkdir(path, filesPrivateFolder);
    return QFileInfo(path).isDir() && QFile::setPermissions(path, filesPrivateFolder);
}

bool makePrivate(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        return true;
    }
    const QFileDevice::Permissions current = QFile::permissions(path);
    const QFileDevice::Permissions tightened = current & filesOwnerOnly;
    if (tightened == current) {
        return true;
    }
    return QFile::setPermissions(path, tightened);
}

Result<void> createPrivateFile(const QString& path)
{
    if (QFileInfo::exists(path)) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, filesPrivateFile)) {
        if (QFileInfo::exists(path)) {
            return {}; // made by somebody else meanwhile: left as it is
        }
        return Error{file.errorString()};
    }
    if (!file.setPermissions(filesPrivateFile)) {
        return Error{file.errorString()};
    }
    return {};
}

Result<void> writeNewPrivateFile(const QString& path, const QByteArray& data)
{
    // NewOnly is O_CREAT | O_EXCL: a link planted at the path is not followed, and the rights are set by the
    // creation itself (the umask can only narrow them), not by a chmod after the first write.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, filesPrivateFile)) {
        return Error{file.errorString()};
    }
    if (file.write(data) != data.size() || !file.flush()) {
        const QString message = file.errorString();
        file.close();
        QFile::remove(path);
        return Error{message};
    }
    file.close();
    return {};
}

Result<void> writeAtomically(const QString& path, const QByteArray& data, Rights rights)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Error{file.errorString()};
    }
    // Before any byte is written: the temporary file takes the old file's rights, or the umask's.
    if (!filesSetPermissions(file, filesPrivateFile) && rights == Rights::ownerOnly) {
        const QString message = file.errorString();
        file.cancelWriting();
        return Error{message};
    }
    if (file.write(data) != data.size()) {
        const QString message = file.errorString();
        file.cancelWriting();
        return Error{message};
    }
    if (!file.commit()) {
        return Error{file.errorString()};
    }
    return {};
}

void setPermissionSetter(PermissionSetter setter)
{
    QMutexLocker lock(&s_permissionSetterMutex);
    s_permissionSetter = std::move(setter);
}

Result<QByteArray> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Error{file.errorString()};
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return Error{file.errorString()};
    }
    return data;
}

BoundedRead readRegularFile(const QString& path, qint64 maxSize)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come; the checks are made on
    // what was opened, so nothing can be swapped in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return ReadFailure{ReadFailure::Kind::system, QString::fromLocal8Bit(std::strerror(errno))};
    }
    struct stat info
    { };
    if (::fstat(fd, &info) != 0) {
        const QString message = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return ReadFailure{ReadFailure::Kind::system, message};
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadFailure{ReadFailure::Kind::notRegularFile, QStringLiteral("not a regular file")};
    }
    if (info.st_size > maxSize) {
        ::close(fd);
        return ReadFailure{ReadFailure::Kind::tooLarge, QStringLiteral("larger than %1 bytes").arg(maxSize)};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return ReadFailure{ReadFailure::Kind::system, file.errorString()};
    }
    QByteArray data;
    data.reserve(qsizetype(info.st_size));
    constexpr qint64 step = 64 * 1024;
    for (;;) {
        // A file that grew since it was measured stops one byte past the bound.
        const QByteArray chunk = file.read(std::min(step, maxSize + 1 - data.size()));
        if (file.error() != QFileDevice::NoError) {
            return ReadFailure{ReadFailure::Kind::system, file.errorString()};
        }
        if (chunk.isEmpty()) {
            break;
        }
        data.append(chunk);
        if (data.size() > maxSize) {
            return ReadFailure{ReadFailure::Kind::tooLarge, QStringLiteral("larger than %1 bytes").arg(maxSize)};
        }
    }
    return data;
}

std::optional<QString> childPath(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0))) {
        return std::nullopt;
    }
    return QDir(folder).filePath(name);
}

RemoveOnExit::RemoveOnExit(QString path)
    : m_path(std::move(path))
{ }

RemoveOnExit::~RemoveOnExit()
{
    QFile::remove(m_path);
}
} // namespace files
