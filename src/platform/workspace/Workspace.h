#pragma once

#include <QDBusConnection>
#include <QString>

// The desktop's file manager and default applications.
namespace workspace
{
/// Asks the file manager to open the folder of `path` with that file selected, through
/// org.freedesktop.FileManager1.ShowItems on `bus`. Returns at once. When no file manager answers the
/// call, the folder is opened with the default application instead (without the selection). Main thread.
void revealInFileManager(const QString& path, QDBusConnection bus = QDBusConnection::sessionBus());
} // namespace workspace
