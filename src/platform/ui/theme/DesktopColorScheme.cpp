/*
 * Follows the XDG portal's colour-scheme setting on a D-Bus connection. The constructor subscribes
 * to SettingChanged first and only then starts an asynchronous ReadOne, so a change made during
 * the read is not missed. readFinished falls back to Read once on portals without ReadOne, and
 * emits ready() once after the first final reply. Both the reply and later change signals pass
 * through schemeValue and fromPortalValue into setPreference, which emits preferenceChanged only
 * when the value differs.
 */
#include "platform/ui/theme/DesktopColorScheme.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace
{
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// Read() (the first version of the interface) wraps the value in one more variant than ReadOne() does.
QVariant unwrapped(QVariant value)
{
    // Loops rather than unwrapping once, so both the doubly wrapped Read() reply and the singly
    // wrapped ReadOne() reply reduce to the plain number.
    while (value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

std::optional<uint> schemeValue(const QVariant& value)
{
    const QVariant plain = unwrapped(value);
    // Both signed and unsigned integers are accepted; any other type leaves the preference
    // untouched.
    if (plain.userType() != QMetaType::UInt && plain.userType() != QMetaType::Int) {
        return std::nullopt;
    }
    return plain.toUInt();
}
} // namespace

DesktopColorScheme::DesktopColorScheme(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected()) {
        // With no bus connection, answered() is true at once and ready() is never emitted; the
        // preference stays empty.
        m_answered = true;
        return;
    }
    m_bus.connect(portalService,
                  portalPath,
                  settingsInterface,
                  QStringLiteral("SettingChanged"),
                  this,
                  SLOT(settingChanged(QDBusMessage)));
    read(QStringLiteral("ReadOne"));
}

DesktopColorScheme& DesktopColorScheme::shared()
{
    // Built on the first call and parented to the application object, which deletes it on exit.
    static DesktopColorScheme* instance =
        new DesktopColorScheme(QDBusConnection::sessionBus(), QCoreApplication::instance());
    return *instance;
}

std::optional<Appearance> DesktopColorScheme::fromPortalValue(uint value)
{
    switch (value) {
    case 1:
        return Appearance::dark;
    case 2:
        return Appearance::light;
    default:
        return std::nullopt;
    }
}

void DesktopColorScheme::read(const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearanceGroup << colorSchemeKey;
    // The watcher is a child of this object; the lambda captures the method name so the reply
    // handler knows whether a Read fallback is still open.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method](QDBusPendingCallWatcher* finished) {
        readFinished(method, finished);
    });
}

void DesktopColorScheme::readFinished(const QString& method, QDBusPendingCallWatcher* watcher)
{
    // Deferred deletion, because this is called from the watcher's own finished signal.
    watcher->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    if (reply.isError()) {
        // Portals older than version 2 of the interface only have Read().
        if (method == QLatin1String("ReadOne") && reply.error().type() == QDBusError::UnknownMethod) {
            read(QStringLiteral("Read"));
            // Returns before the ready() step, so ready() waits for the Read reply instead of
            // firing after the failed ReadOne.
            return;
        }
    } else if (const std::optional<uint> value = schemeValue(reply.argumentAt(0))) {
        setPreference(fromPortalValue(*value));
    }
    // Any other error, or a reply that is not a number, still counts as the answer and keeps the
    // preference as it was.
    if (!m_answered) {
        m_answered = true;
        Q_EMIT ready();
    }
}

void DesktopColorScheme::settingChanged(const QDBusMessage& message)
{
    // SettingChanged(s group, s key, v value); anything else on the interface is not ours.
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 3 || arguments.at(0).toString() != appearanceGroup
        || arguments.at(1).toString() != colorSchemeKey) {
        return;
    }
    if (const std::optional<uint> scheme = schemeValue(arguments.at(2))) {
        // An unknown value maps to nothing, which clears a previous dark or light preference.
        setPreference(fromPortalValue(*scheme));
    }
}

void DesktopColorScheme::setPreference(std::optional<Appearance> preference)
{
    // Repeats are dropped, so the signal fires only on a real change, including a change to or
    // from nothing.
    if (preference == m_preference) {
        return;
    }
    m_preference = preference;
    Q_EMIT preferenceChanged(m_preference);
}
