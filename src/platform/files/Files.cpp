#include "platform/files/Files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace files
{
namespace
{
constexpr auto appFolderName = "Varnetholm";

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

bool ensureFolder(const QString& path)
{
    return QDir().mkpath(path);
}

Result<void> writeAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Error{file.errorString()};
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

Result<void> writePrivateAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Error{file.errorString()};
    }
    // Before any byte is written: the temporary file took the mode of the file it replaces, or the umask's.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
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

std::optional<QString> childPath(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0))) {
        return std::nullopt;
    }
    return QDir(folder).filePath(name);
}
} // namespace files
