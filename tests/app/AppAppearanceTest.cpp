/*
 * Tests how AppAppearance combines the stored appearance choice with the desktop's colour-scheme
 * preference and applies the result to followed windows and to the application palette. The first
 * test checks the pure resolve rule on a table of cases. The second runs a fake portal settings
 * object on a private session bus and waits for DesktopColorScheme to read it. It then changes the
 * choice through AppSettings and makes the fake portal emit SettingChanged, checking the window,
 * the application palette and the changed signal after each step. The choices "clair", "auto" and
 * "sombre" lead to light, the desktop's preference and dark.
 */
#include "app/window/AppAppearance.h"

#include "fakes/PrivateSessionBus.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/theme/DesktopColorScheme.h"
#include "platform/ui/theme/Theme.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{
// The portal's bus name, object path and settings interface. The fake object on the private bus
// takes them, so DesktopColorScheme reads it as the desktop's portal.
const QString portalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// Gives each test its own AppSettings over a defaults file inside a fresh temporary folder, which
// QTemporaryDir removes when it is destroyed. The members depend on each other in declaration
// order: the folder first, then the store built from it, then the settings built from the store.
struct PortalSettings
{
    QTemporaryDir folder;
    UserDefaults store{folder.filePath(QStringLiteral("defaults.plist"))};
    AppSettings settings{store};
};
} // namespace

TEST(AppAppearance, AChoiceWinsOverTheDesktopAndAutoTakesTheDesktopsPreference)
{
    using Scheme = AppSettings::ColorScheme;
    const struct
    {
        const char* name;
        // The stored choice, where nullopt stands for "auto".
        std::optional<Scheme> schema;
        std::optional<Appearance> desktop;
        // nullopt means no appearance is forced, as when "auto" meets a desktop with no
        // preference.
        std::optional<Appearance> expected;
    } cases[] = {
        {"clair on a dark desktop", Scheme::light, Appearance::dark, Appearance::light},
        {"sombre on a light desktop", Scheme::dark, Appearance::light, Appearance::dark},
        {"auto on a dark desktop", std::nullopt, Appearance::dark, Appearance::dark},
        {"auto on a light desktop", std::nullopt, Appearance::light, Appearance::light},
        {"auto without a preference", std::nullopt, std::nullopt, std::nullopt},
        {"sombre without a preference", Scheme::dark, std::nullopt, Appearance::dark},
    };
    for (const auto& c : cases) {
        // Names the failing case in the report, since every case runs in the same test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppAppearance::resolve(c.schema, c.desktop), c.expected);
    }
}

TEST(AppAppearance, WindowsAndTheApplicationFollowTheChoiceAndUnderAutoTheDesktop)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
    ASSERT_TRUE(bus.startObject(portalName, portalPath, settingsInterface)) << bus.error().toStdString();
    // ReadOne takes the namespace and key strings and returns a variant. Here it always answers 1,
    // which the portal's color-scheme setting defines as a dark preference, as the expectations
    // below rely on.
    ASSERT_TRUE(bus.addMethod(portalName,
                              portalPath,
                              settingsInterface,
                              QStringLiteral("ReadOne"),
                              QStringLiteral("ss"),
                              QStringLiteral("v"),
                              QStringLiteral("ret = dbus.UInt32(1)")))
        << bus.error().toStdString();
    DesktopColorScheme desktop(bus.connection());
    // The spy and the wait come before AppAppearance is built, so the desktop's preference is
    // already known; the wait gives up after 10 seconds.
    QSignalSpy ready(&desktop, &DesktopColorScheme::ready);
    ASSERT_TRUE(ready.wait(10000));

    PortalSettings s;
    // The choice is made before construction, so the window starts light even though the desktop
    // prefers dark.
    s.settings.setApparenceChoix(QStringLiteral("clair"));
    AppAppearance appearance(s.settings, &desktop);
    QWidget window;
    appearance.follow(window);
    EXPECT_EQ(appearanceOf(&window), Appearance::light);
    EXPECT_EQ(appearanceOf(QApplication::palette()), Appearance::light) << "menus and tooltips too";
    EXPECT_EQ(window.palette().color(QPalette::Highlight), Theme::sky().resolved(Appearance::light));

    // The spy starts after the first follow, so only the switch to "auto" below is counted.
    QSignalSpy changes(&appearance, &AppAppearance::changed);
    s.settings.setApparenceChoix(QStringLiteral("auto")); // the desktop prefers dark
    EXPECT_EQ(appearanceOf(&window), Appearance::dark);
    EXPECT_EQ(appearanceOf(QApplication::palette()), Appearance::dark);
    EXPECT_EQ(changes.size(), 1);

    // The desktop switches to light: under "auto" the window follows.
    QDBusMessage change = QDBusMessage::createMethodCall(portalName,
                                                         portalPath,
                                                         QStringLiteral("org.freedesktop.DBus.Mock"),
                                                         QStringLiteral("EmitSignal"));
    // Asks the fake object to emit the portal's SettingChanged with namespace, key and a variant
    // of 2, the portal's value for a light preference.
    change << settingsInterface << QStringLiteral("SettingChanged") << QStringLiteral("ssv")
           << QVariantList{QStringLiteral("org.freedesktop.appearance"),
                           QStringLiteral("color-scheme"),
                           QVariant::fromValue(QDBusVariant(2u))};
    ASSERT_NE(bus.connection().call(change).type(), QDBusMessage::ErrorMessage);
    // The signal arrives asynchronously over the bus, so the test waits for changed before
    // checking the window.
    ASSERT_TRUE(changes.wait(10000));
    EXPECT_EQ(appearanceOf(&window), Appearance::light);
    EXPECT_EQ(window.palette().color(QPalette::Highlight), Theme::sky().resolved(Appearance::light));

    // A chosen appearance no longer listens to the desktop.
    s.settings.setApparenceChoix(QStringLiteral("sombre"));
    // Dark although the desktop now prefers light.
    EXPECT_EQ(appearanceOf(&window), Appearance::dark);
}
