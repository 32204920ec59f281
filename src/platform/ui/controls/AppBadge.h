#pragma once

#include <QDBusConnection>
#include <QString>

// The number shown on the application's launcher icon. On Linux the launcher learns it from the
// com.canonical.Unity.LauncherEntry "Update" signal (docks and task bars of KDE, Ubuntu, elementary and others
// read it); without a session bus the badge is only held. Main thread only.
class AppBadge
{
public:
    /// Sends on `bus`, naming the launcher entry by the desktop file `desktopFile` ("name.desktop").
    explicit AppBadge(QDBusConnection bus = QDBusConnection::sessionBus(),
                      QString desktopFile = QStringLiteral("com.morvesk.varnetholm.desktop"));

    /// The app's one badge, on the session bus.
    static AppBadge& shared();

    /// Shows `count` as a decimal number.
    void setCount(qint64 count);
    /// Hides the badge.
    void clear();

    /// The number shown; 0 with visible() false when cleared.
    qint64 count() const
    {
        return m_count;
    }
    bool visible() const
    {
        return m_visible;
    }

private:
    void publish();

    QDBusConnection m_bus;
    QString m_appUri;
    qint64 m_count = 0;
    bool m_visible = false;
};
