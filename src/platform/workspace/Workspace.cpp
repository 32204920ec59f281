/*
 * Shows a file in the desktop's file manager through an asynchronous D-Bus call. When that call
 * comes back with an error, it opens the file's folder with the default application instead.
 */
#include "platform/workspace/Workspace.h"

#include "platform/workspace/WorkspaceLog.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace workspace
{
void revealInFileManager(const QString& path, QDBusConnection bus)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    // The second argument is the start-up notification id; we have none to hand over.
    call << QStringList{QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)} << QString();
    // Parenting the watcher to the application keeps it alive after this function returns; it
    // deletes itself once the reply arrives.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, absolute] {
        watcher->deleteLater();
        if (!watcher->isError()) {
            return;
        }
        qCWarning(lcWorkspace).noquote() << QStringLiteral("No file manager shows %1 (%2); opening its folder")
                                                .arg(absolute, watcher->error().message());
        // The fallback opens the parent folder of the file, so nothing is selected in it.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(absolute).absolutePath()));
    });
}
} // namespace workspace
