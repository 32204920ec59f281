#pragma once

#include "platform/notify/NotificationCentre.h"

#include <QDBusConnection>
#include <QHash>
#include <QStringList>

#include <optional>

class QDBusPendingCallWatcher;

// Notices through org.freedesktop.Notifications. The service being there stands for the permission (the
// desktop has no per-app grant). Each notice identifier is mapped to the id the server gave, sent back as
// replaces_id so that a new notice with the same identifier replaces the old one, and travels as the hint
// "x-varnetholm-id". The body is escaped when the server reads markup.
class DBusNotificationCentre final : public NotificationCentre
{
    Q_OBJECT

public:
    explicit DBusNotificationCentre(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    void requestAuthorization(std::function<void(bool granted)> answer) override;
    void authorizationStatus(std::function<void(AuthorizationStatus)> answer) override;
    void post(const Notice& notice) override;

private Q_SLOTS:
    void notificationClosed(uint id, uint reason);

private:
    /// Asks the server for its capabilities; `answer` gets them, or nothing when no server answers.
    void queryCapabilities(std::function<void(std::optional<QStringList>)> answer);
    void send(const Notice& notice, bool markup);
    void sent(const QString& identifier, QDBusPendingCallWatcher* watcher);

    QDBusConnection m_bus;
    std::optional<QStringList> m_capabilities;
    QHash<QString, uint> m_ids;         // identifier -> the server's id of the notice shown
    QHash<QString, Notice> m_waiting;   // identifier -> the newest notice waiting for the id
    QHash<QString, bool> m_inFlight;    // identifiers whose Notify has not answered yet
    QList<Notice> m_beforeCapabilities; // posted while the server's capabilities are asked, in order
};
