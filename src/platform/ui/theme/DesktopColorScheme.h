#pragma once

#include "platform/ui/theme/Appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <optional>

class QDBusPendingCallWatcher;

// The desktop's preferred colour scheme, read from the XDG desktop portal's settings
// (org.freedesktop.appearance color-scheme) and followed as it changes. Without a portal, or when the
// desktop states no preference, there is none: the caller keeps the desktop's own palette. Main thread.
class DesktopColorScheme : public QObject
{
    Q_OBJECT

public:
    /// Starts reading at once; the answer arrives later (preferenceChanged).
    explicit DesktopColorScheme(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    /// The one instance of the app, on the session bus; made on first use.
    static DesktopColorScheme& shared();

    /// Dark or light when the desktop prefers one; nothing before the answer, without a portal, or with
    /// "no preference".
    std::optional<Appearance> preference() const
    {
        return m_preference;
    }
    /// Whether the portal answered (with or without a preference).
    bool answered() const
    {
        return m_answered;
    }

    /// The portal's value: 1 prefers dark, 2 prefers light, anything else (0 "no preference") none.
    static std::optional<Appearance> fromPortalValue(uint value);

Q_SIGNALS:
    /// The preference took another value.
    void preferenceChanged(std::optional<Appearance> preference);
    /// The first answer, or the failure to get one, arrived.
    void ready();

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);

private:
    void read(const QString& method);
    void readFinished(const QString& method, QDBusPendingCallWatcher* watcher);
    void setPreference(std::optional<Appearance> preference);

    QDBusConnection m_bus;
    std::optional<Appearance> m_preference;
    bool m_answered = false;
};
