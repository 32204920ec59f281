/*
 * Switches starting the app at login on and off through a desktop entry in configHome()/autostart,
 * and reports whether an entry there is active. Enabling writes the entry with writeDesktopEntry.
 * Disabling deletes the file. The enabled check reads the file back and looks for a Hidden=true
 * line.
 */
#include "platform/workspace/Autostart.h"

#include "platform/files/Files.h"
#include "platform/workspace/DesktopEntry.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace workspace
{
QString autostartFolder()
{
    return files::configHome() + QStringLiteral("/autostart");
}

bool autostartEnabled(const QString& fileName)
{
    // childPath yields nothing for a file name it rejects, and a rejected name counts as not
    // enabled, the same as a missing file.
    const std::optional<QString> path = files::childPath(autostartFolder(), fileName);
    if (!path || !QFileInfo(*path).isFile()) {
        return false;
    }
    Result<QByteArray> text = files::readAll(*path);
    if (!text) {
        return false; // an entry nobody can read starts nothing
    }
    // Every line is checked, in whatever group it sits. Both key and value are trimmed, so "
    // Hidden = true " also counts. A line starting with '=' has no key and is skipped.
    for (const QByteArray& line : text->split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).trimmed() == "Hidden" && line.mid(equals + 1).trimmed() == "true") {
            return false;
        }
    }
    return true;
}

Result<void> enableAutostart(const QString& fileName, const QString& name)
{
    DesktopEntry entry;
    entry.name = name;
    // The entry starts the running executable by its absolute path, which desktopEntryText
    // requires.
    entry.program = QCoreApplication::applicationFilePath();
    // The folder overload is used, so the entry goes into the autostart folder rather than the
    // applications folder.
    return writeDesktopEntry(autostartFolder(), fileName, entry);
}

Result<void> disableAutostart(const QString& fileName)
{
    const std::optional<QString> path = files::childPath(autostartFolder(), fileName);
    if (!path) {
        return Error{QStringLiteral("autostart: invalid file name")};
    }
    QFile file(*path);
    // The exists() check makes removing an absent entry succeed. Only a failed removal of an
    // existing file is an error.
    if (file.exists() && !file.remove()) {
        return Error{QStringLiteral("autostart: %1: %2").arg(*path, file.errorString())};
    }
    return {};
}
} // namespace workspace
