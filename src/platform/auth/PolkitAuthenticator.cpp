/*
 * Asks the polkit authority over D-Bus whether this process may perform the app's action, allowing
 * it to prompt the owner through the agent. The constructor registers the subject and details
 * types with the D-Bus type system, which evaluate needs before it can marshal them. canEvaluate
 * only queries the bus daemon. evaluate sends CheckAuthorization with no client time-out and maps
 * the structured reply to granted or refused. An error reply, an empty reply or a reply of another
 * shape gives failed.
 */
#include "platform/auth/PolkitAuthenticator.h"

#include "platform/log/Log.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <qcoro/qcorodbuspendingcall.h>

#include <limits>

VRN_LOG(lcAuth, "auth")

namespace
{
constexpr auto polkitService = "org.freedesktop.PolicyKit1";
constexpr auto polkitPath = "/org/freedesktop/PolicyKit1/Authority";
constexpr auto polkitInterface = "org.freedesktop.PolicyKit1.Authority";
// CheckAuthorization's flag letting the authority ask the owner through the authentication agent.
constexpr uint polkitAllowUserInteraction = 1;

// The subject of the check, polkit's (sa{sv}): this process, named by its unique bus name.
struct PolkitSubject
{
    QString kind;
    QVariantMap details;
};

// Writes the (sa{sv}) structure: the kind string first, then the details map, in that order.
QDBusArgument& operator<<(QDBusArgument& argument, const PolkitSubject& subject)
{
    argument.beginStructure();
    argument << subject.kind << subject.details;
    argument.endStructure();
    return argument;
}

// qDBusRegisterMetaType needs both streaming directions, although only the writing one is used
// here.
const QDBusArgument& operator>>(const QDBusArgument& argument, PolkitSubject& subject)
{
    argument.beginStructure();
    argument >> subject.kind >> subject.details;
    argument.endStructure();
    return argument;
}

using PolkitDetails = QMap<QString, QString>;
} // namespace

// Lets QVariant::fromValue wrap both types when evaluate builds the message.
Q_DECLARE_METATYPE(PolkitSubject)
Q_DECLARE_METATYPE(PolkitDetails)

PolkitAuthenticator::PolkitAuthenticator(QDBusConnection bus)
    : m_bus(std::move(bus))
{
    qDBusRegisterMetaType<PolkitSubject>();
    qDBusRegisterMetaType<PolkitDetails>();
}

bool PolkitAuthenticator::canEvaluate()
{
    if (!m_bus.isConnected() || !m_bus.interface()) {
        return false;
    }
    const QString service = QString::fromLatin1(polkitService);
    // A failed registration query reads as false and falls through to the list of activatable
    // services.
    if (m_bus.interface()->isServiceRegistered(service).value()) {
        return true;
    }
    // polkitd is usually started by the bus at its first call.
    const QDBusReply<QStringList> activatable = m_bus.interface()->activatableServiceNames();
    // An invalid reply counts as unavailable.
    return activatable.isValid() && activatable.value().contains(service);
}

QCoro::Task<OwnerAuthenticator::Answer> PolkitAuthenticator::evaluate(QString reason)
{
    Q_UNUSED(reason)
    if (!m_bus.isConnected()) {
        co_return Answer::failed;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(polkitService),
                                                       QString::fromLatin1(polkitPath),
                                                       QString::fromLatin1(polkitInterface),
                                                       QStringLiteral("CheckAuthorization"));
    // The subject names this connection's unique bus name, so the authority judges this very
    // process.
    const PolkitSubject subject{QStringLiteral("system-bus-name"), {{QStringLiteral("name"), m_bus.baseService()}}};
    // Arguments go in CheckAuthorization's order: subject, action id, details (an empty map),
    // flags and cancellation id (empty).
    call << QVariant::fromValue(subject) << QString::fromLatin1(actionId) << QVariant::fromValue(PolkitDetails())
         << polkitAllowUserInteraction << QString();
    // The owner may take their time to type: no time-out of our own (D-Bus's "infinite").
    const QDBusMessage reply = co_await m_bus.asyncCall(call, std::numeric_limits<int>::max());
    // Error replies, and replies without arguments, count as failed. errorName is empty for the
    // latter.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCInfo(lcAuth) << "owner authentication failed:" << reply.errorName();
        co_return Answer::failed;
    }
    // (bba{ss}): authorised, challenge, details.
    const QDBusArgument result = reply.arguments().constFirst().value<QDBusArgument>();
    bool authorised = false;
    bool challenge = false;
    PolkitDetails details;
    // The type is checked before beginStructure, so a reply of another shape gives failed rather
    // than a misread.
    if (result.currentType() != QDBusArgument::StructureType) {
        co_return Answer::failed;
    }
    result.beginStructure();
    result >> authorised >> challenge >> details;
    result.endStructure();
    // challenge and details are read only to consume the structure. A challenge without
    // authorisation still counts as refused.
    co_return authorised ? Answer::granted : Answer::refused;
}
