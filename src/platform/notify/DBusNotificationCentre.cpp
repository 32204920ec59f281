/*
 * Shows notices through the freedesktop Notifications D-Bus service, asking for its capabilities
 * and caching a successful answer. post() sends Notify with the server's previous id for that
 * identifier as replaces_id. sent() records the new id, and notificationClosed() forgets ids the
 * server has closed. Only one Notify per identifier is in flight at a time: later notices with
 * that identifier wait (only the newest is kept) and go out once the answer brings the id to
 * replace. Notices posted before the capabilities are known are sent together, in order, once the
 * answer arrives.
 */
#include "platform/notify/DBusNotificationCentre.h"

#include "platform/log/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

VRN_LOG(lcNotify, "notify")

namespace
{
const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
constexpr auto appName = "Varnetholm";
constexpr auto desktopEntry = "com.morvesk.varnetholm";
// -1 asks the server for its own expiry, as the Notifications specification defines.
constexpr int serverDefaultTimeout = -1;
} // namespace

DBusNotificationCentre::DBusNotificationCentre(QDBusConnection bus, QObject* parent)
    : NotificationCentre(parent)
    , m_bus(std::move(bus))
{
    // The server forgets a closed notice: its id must not be reused as replaces_id.
    m_bus.connect(serviceName,
                  objectPath,
                  interfaceName,
                  QStringLiteral("NotificationClosed"),
                  this,
                  SLOT(notificationClosed(uint, uint)));
}

void DBusNotificationCentre::queryCapabilities(std::function<void(std::optional<QStringList>)> answer)
{
    const QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, answer = std::move(answer)](auto* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QStringList> reply = *finished;
        // On error nothing is cached, so a later post() asks again.
        if (reply.isError()) {
            qCInfo(lcNotify) << "no notification server:" << reply.error().message();
            answer(std::nullopt);
            return;
        }
        m_capabilities = reply.value();
        answer(m_capabilities);
    });
}

void DBusNotificationCentre::requestAuthorization(std::function<void(bool granted)> answer)
{
    // A server that answers counts as a grant, whatever it can do.
    queryCapabilities([answer = std::move(answer)](const std::optional<QStringList>& capabilities) {
        answer(capabilities.has_value());
    });
}

void DBusNotificationCentre::authorizationStatus(std::function<void(AuthorizationStatus)> answer)
{
    queryCapabilities([answer = std::move(answer)](const std::optional<QStringList>& capabilities) {
        answer(capabilities ? AuthorizationStatus::authorized : AuthorizationStatus::denied);
    });
}

void DBusNotificationCentre::post(const Notice& notice)
{
    // value() gives false for an unknown identifier. insert() replaces an earlier waiting notice,
    // so only the newest survives.
    if (m_inFlight.value(notice.identifier)) {
        // The id of the notice it replaces is not known yet: send the newest one when it is.
        m_waiting.insert(notice.identifier, notice);
        return;
    }
    m_inFlight.insert(notice.identifier, true);
    if (m_capabilities) {
        send(notice, m_capabilities->contains(QStringLiteral("body-markup")));
        return;
    }
    // One question for all the notices posted before the answer, sent in the order they were posted.
    m_beforeCapabilities.append(notice);
    // Only the first notice of a batch asks; the others ride on that answer. With no server,
    // markup is false and each notice is still tried, with its failure logged in sent().
    if (m_beforeCapabilities.size() > 1) {
        return;
    }
    queryCapabilities([this](const std::optional<QStringList>& capabilities) {
        const bool markup = capabilities && capabilities->contains(QStringLiteral("body-markup"));
        const QList<Notice> notices = std::exchange(m_beforeCapabilities, {});
        for (const Notice& waiting : notices) {
            send(waiting, markup);
        }
    });
}

void DBusNotificationCentre::send(const Notice& notice, bool markup)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("x-varnetholm-id"), notice.identifier);
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(desktopEntry));
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));

    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Notify"));
    // Notify's arguments in the specification's order: app name, replaces_id (0 asks for a new
    // notice), app icon (the desktop entry's name), summary, body, no actions, hints and expiry.
    call << QString::fromLatin1(appName) << m_ids.value(notice.identifier, 0u) << QString::fromLatin1(desktopEntry)
         << notice.title << (markup ? notice.body.toHtmlEscaped() : notice.body) << QStringList() << hints
         << serverDefaultTimeout;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    const QString identifier = notice.identifier;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, identifier](auto* finished) {
        sent(identifier, finished);
    });
}

void DBusNotificationCentre::sent(const QString& identifier, QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    // On error the previous id, if any, is kept for the next replacement.
    if (reply.isError()) {
        qCWarning(lcNotify) << "notice" << identifier << "not shown:" << reply.error().message();
    } else {
        m_ids.insert(identifier, reply.value());
    }
    m_inFlight.remove(identifier);
    // Reposting after m_inFlight is cleared sends the waiting notice now, with the id just
    // recorded as its replaces_id.
    if (m_waiting.contains(identifier)) {
        post(m_waiting.take(identifier));
    }
}

void DBusNotificationCentre::notificationClosed(uint id, uint /*reason*/)
{
    // Any identifier mapped to the closed id is dropped, so its next notice gets a new id. For
    // example, if an identifier maps to 7 and notice 7 is closed, the next Notify for it sends 0.
    for (auto it = m_ids.begin(); it != m_ids.end();) {
        it = it.value() == id ? m_ids.erase(it) : std::next(it);
    }
}
