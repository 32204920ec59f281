// The desktop's colour scheme read from a portal on a private bus (a python3-dbusmock object standing for
// xdg-desktop-portal's settings).
#include "platform/ui/theme/DesktopColorScheme.h"

#include "fakes/PrivateSessionBus.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{
const QString portalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

class DesktopColorSchemeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bus.isValid()) << m_bus.error().toStdString();
    }

    void startPortal()
    {
        ASSERT_TRUE(m_bus.startObject(portalName, portalPath, settingsInterface)) << m_bus.error().toStdString();
    }

    // `code` is the Python of the method's body (dbusmock's AddMethod).
    void addRead(const QString& method, const QString& code)
    {
        ASSERT_TRUE(m_bus.addMethod(portalName,
                                    portalPath,
                                    settingsInterface,
                                    method,
                                    QStringLiteral("ss"),
                                    QStringLiteral("v"),
                                    code))
            << m_bus.error().toStdString();
    }

    void emitChange(const QString& group, const QString& key, uint value)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(portalName,
                                                           portalPath,
                                                           QStringLiteral("org.freedesktop.DBus.Mock"),
                                                           QStringLiteral("EmitSignal"));
        call << settingsInterface << QStringLiteral("SettingChanged") << QStringLiteral("ssv")
             << QVariantList{group, key, QVariant::fromValue(QDBusVariant(value))};
        const QDBusMessage reply = m_bus.connection().call(call);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    static void waitUntilReady(DesktopColorScheme& scheme)
    {
        if (!scheme.answered()) {
            QSignalSpy ready(&scheme, &DesktopColorScheme::ready);
            ASSERT_TRUE(ready.wait(10000));
        }
    }

    PrivateSessionBus m_bus;
};
} // namespace

TEST(DesktopColorSchemeValue, OneIsDarkTwoIsLightAnythingElseIsNoPreference)
{
    const std::pair<uint, std::optional<Appearance>> cases[] = {
        {0, std::nullopt},
        {1, Appearance::dark},
        {2, Appearance::light},
        {3, std::nullopt},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(DesktopColorScheme::fromPortalValue(value), expected);
    }
}

TEST_F(DesktopColorSchemeTest, ReadsThePortalsPreferenceWithEitherVersionOfTheInterface)
{
    startPortal();
    const struct
    {
        const char* name;
        const char* method;
        const char* code;
        std::optional<Appearance> expected;
    } cases[] = {
        {"ReadOne, dark",
         "ReadOne",
         "ret = dbus.UInt32(1) if args == ['org.freedesktop.appearance', 'color-scheme'] else dbus.UInt32(2)",
         Appearance::dark},
        {"ReadOne, no preference", "ReadOne", "ret = dbus.UInt32(0)", std::nullopt},
        // The first version of the interface wraps the value in a second variant.
        {"Read, light", "Read", "ret = dbus.UInt32(2, variant_level=2)", Appearance::light},
        {"ReadOne, not a number", "ReadOne", "ret = dbus.String('dark')", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the methods the previous one added (AddMethod replaces a method of that name).
        addRead(QString::fromLatin1(c.method), QString::fromLatin1(c.code));
        if (QLatin1String(c.method) == QLatin1String("Read")) {
            addRead(QStringLiteral("ReadOne"),
                    QStringLiteral("raise dbus.exceptions.DBusException('no such method', "
                                   "name='org.freedesktop.DBus.Error.UnknownMethod')"));
        }
        DesktopColorScheme scheme(m_bus.connection());
        waitUntilReady(scheme);
        EXPECT_TRUE(scheme.answered());
        EXPECT_EQ(scheme.preference(), c.expected);
    }
}

TEST_F(DesktopColorSchemeTest, FollowsTheDesktopWhenItsSchemeChanges)
{
    startPortal();
    addRead(QStringLiteral("ReadOne"), QStringLiteral("ret = dbus.UInt32(2)"));
    DesktopColorScheme scheme(m_bus.connection());
    waitUntilReady(scheme);
    ASSERT_EQ(scheme.preference(), Appearance::light);

    QSignalSpy changes(&scheme, &DesktopColorScheme::preferenceChanged);
    emitChange(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 1);  // another key
    emitChange(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 1); // another group
    emitChange(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    ASSERT_TRUE(changes.wait(10000));
    EXPECT_EQ(scheme.preference(), Appearance::dark);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<std::optional<Appearance>>(), Appearance::dark);

    emitChange(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 0);
    ASSERT_TRUE(changes.wait(10000));
    EXPECT_EQ(scheme.preference(), std::nullopt);
}

TEST_F(DesktopColorSchemeTest, WithoutAPortalThereIsNoPreferenceAndTheAnswerStillComes)
{
    DesktopColorScheme scheme(m_bus.connection());
    waitUntilReady(scheme);
    EXPECT_TRUE(scheme.answered());
    EXPECT_EQ(scheme.preference(), std::nullopt);
}
