/*
 * Checks two startup helpers. brancherPlateforme installs a Secret Service keychain backend and
 * logs an endpoint override taken from the environment that matches no service. nommerApplication
 * sets the application name, the desktop file name and the window icon. The first test resets the
 * process-wide backend and variable when it ends.
 */
#include "app/startup/AppMain.h"

#include "fakes/LogRecorder.h"
#include "model/Keychain.h"
#include "platform/secrets/SecretServiceKeychain.h"

#include <QApplication>
#include <QIcon>

#include <gtest/gtest.h>

TEST(AppMain, WiringHandsTheSecretServiceToTheKeychainAndReportsMisspeltOverrides)
{
    qputenv("VARNETHOLM_ENDPOINT_WORDPRES", "https://127.0.0.1:9/");
    // Cleared first, so the backend checked below can only be the one brancherPlateforme installs.
    Keychain::setBackend(nullptr);
    // Created before the call, so it captures the message logged during wiring.
    const LogRecorder log;
    brancherPlateforme();

    auto* backend = dynamic_cast<SecretServiceKeychain*>(Keychain::backend());
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->service(), QStringLiteral("com.morvesk.varnetholm"));
    EXPECT_EQ(log.messages(QStringLiteral("net")),
              QStringList{QStringLiteral("VARNETHOLM_ENDPOINT_WORDPRES names no outside service; it is ignored")});
    Keychain::setBackend(nullptr);
    qunsetenv("VARNETHOLM_ENDPOINT_WORDPRES");
}

TEST(AppMain, TheApplicationIsNamedForItsDesktopFile)
{
    nommerApplication();
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Varnetholm"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("com.morvesk.varnetholm"));
    EXPECT_FALSE(QApplication::windowIcon().isNull()); // the resources are loaded
}
