#include "platform/ui/controls/AppBadge.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace
{
constexpr auto entryPath = "/com/morvesk/varnetholm/LauncherEntry";
constexpr auto entryInterface = "com.canonical.Unity.LauncherEntry";
} // namespace

AppBadge::AppBadge(QDBusConnection bus, QString desktopFile)
    : m_bus(std::move(bus))
    , m_appUri(QStringLiteral("application://") + desktopFile)
{ }

AppBadge& AppBadge::shared()
{
    static AppBadge badge;
    return badge;
}

void AppBadge::setCount(qint64 count)
{
    m_count = count;
    // Any count, 0 included, makes the badge visible; only clear() hides it.
    m_visible = true;
    publish();
}

void AppBadge::clear()
{
    m_count = 0;
    m_visible = false;
    publish();
}

void AppBadge::publish()
{
#ifdef Q_OS_LINUX
    if (!m_bus.isConnected()) {
        return; // no session bus: nobody to tell
    }
    QDBusMessage signal =
        QDBusMessage::createSignal(QLatin1String(entryPath), QLatin1String(entryInterface), QStringLiteral("Update"));
    const QVariantMap properties{
        {QStringLiteral("count"), QVariant::fromValue(m_count)},
        {QStringLiteral("count-visible"), m_visible},
    };
    // The count goes out as a 64-bit integer.
    signal << m_appUri << properties;
    m_bus.send(signal);
#endif
}
