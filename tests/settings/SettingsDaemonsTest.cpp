// The settings page once against the real services of the test command's session: the keys come from the
// gnome-keyring of the private bus, and the test notice reaches python3-dbusmock's notification daemon.
#include "analytics/GoogleAuth.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/PrivateSessionBus.h"
#include "fakes/net/FakeWebSignInSession.h"
#include "model/AppSettings.h"
#include "model/Notifier.h"
#include "platform/notify/DBusNotificationCentre.h"
#include "platform/secrets/SecretServiceKeychain.h"
#include "platform/store/Store.h"
#include "settings/SettingsView.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<GoogleAuth> settingsDaemonsGoogle()
{
    GoogleAuth::Environment environment;
    environment.session = std::make_unique<FakeWebSignInSession>(std::make_shared<FakeWebSignInSession::Script>());
    return std::make_unique<GoogleAuth>(std::move(environment));
}
} // namespace

TEST(SettingsDaemons, KeysComeFromTheKeyringTrimmedOrAsStored)
{
    SecretServiceKeychain keyring(
        QStringLiteral("com.morvesk.varnetholm.test-%1").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(keyring.available().ok()) << "the Secret Service is missing (run the tests with scripts/test)";
    KeychainGuard guard(&keyring);
    ASSERT_TRUE(keyring.save(QStringLiteral("anthropic.apikey"), "  sk-ant-123\n").ok());
    ASSERT_TRUE(keyring.save(QStringLiteral("console.token"), " tok \n").ok());

    const std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    const std::unique_ptr<GoogleAuth> google = settingsDaemonsGoogle();
    SettingsView vue({store->mainContext(), AppSettings::shared(), *google, {}});
    EXPECT_EQ(vue.etat().anthropicKey, QStringLiteral("sk-ant-123"));
    EXPECT_EQ(vue.etat().consoleToken, QStringLiteral(" tok \n"));
    EXPECT_EQ(vue.etat().openAIKey, QString());
    for (const QString& account : keyring.tousLesComptes().valueOr({})) {
        (void)keyring.delete_(account);
    }
}

TEST(SettingsDaemons, TheTestNoticeReachesTheNotificationDaemon)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
    const QString name = QStringLiteral("org.freedesktop.Notifications");
    const QString path = QStringLiteral("/org/freedesktop/Notifications");
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("notification_daemon"), name)) << bus.error().toStdString();
    DBusNotificationCentre centre(bus.connection());
    Notifier::setCentre(&centre);
    AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
    AppSettings::shared().setNotifPannes(true);

    const std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    const std::unique_ptr<GoogleAuth> google = settingsDaemonsGoogle();
    SettingsView vue({store->mainContext(), AppSettings::shared(), *google, {}});
    vue.show();
    QTest::mouseClick(vue.findChild<QPushButton*>(QStringLiteral("essaiButton")), Qt::LeftButton);

    const auto notify = [&] {
        std::vector<PrivateSessionBus::Call> calls;
        for (const auto& call : bus.calls(name, path)) {
            if (call.method == QLatin1String("Notify") && call.arguments.size() == 8) {
                calls.push_back(call);
            }
        }
        return calls;
    };
    // The daemon is another process: wait for its record of the call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notify().empty(); }, 10000));
    const PrivateSessionBus::Call call = notify().front();
    EXPECT_EQ(call.arguments.at(3).toString(), QStringLiteral("Varnetholm vous parle"));
    EXPECT_EQ(call.arguments.at(4).toString(), QStringLiteral("Si vous lisez ceci, les notifications fonctionnent."));
    const QVariantMap hints = qdbus_cast<QVariantMap>(call.arguments.at(6).value<QDBusArgument>());
    EXPECT_EQ(hints.value(QStringLiteral("x-varnetholm-id")).toString(), QStringLiteral("essai.notification"));
    Notifier::setCentre(nullptr);
}

TEST(SettingsDaemons, AKeyTypedInTheWritingSectionReachesTheKeyring)
{
    SecretServiceKeychain keyring(
        QStringLiteral("com.morvesk.varnetholm.test-%1").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(keyring.available().ok()) << "the Secret Service is missing (run the tests with scripts/test)";
    KeychainGuard guard(&keyring);
    AppSettings::shared().setWriterBackend(QStringLiteral("claudeAPI"));
    const std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    const std::unique_ptr<GoogleAuth> google = settingsDaemonsGoogle();
    SettingsView vue({store->mainContext(), AppSettings::shared(), *google, {}});
    vue.show();
    auto* champ = vue.findChild<QLineEdit*>(QStringLiteral("anthropicKeyField"));
    ASSERT_NE(champ, nullptr);
    QTest::keyClicks(champ, QStringLiteral("  sk-ant-123 "));
    EXPECT_EQ(keyring.load(QStringLiteral("anthropic.apikey")), QByteArray("sk-ant-123"));
    champ->selectAll();
    QTest::keyClick(champ, Qt::Key_Backspace);
    EXPECT_FALSE(keyring.load(QStringLiteral("anthropic.apikey")).has_value());
    for (const QString& account : keyring.tousLesComptes().valueOr({})) {
        (void)keyring.delete_(account);
    }
}

TEST(SettingsDaemons, TheXcodeFolderIsRevealedWithItsTildeExpanded)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
    ASSERT_TRUE(bus.startFileManager()) << bus.error().toStdString();
    const std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    const std::unique_ptr<GoogleAuth> google = settingsDaemonsGoogle();
    SettingsView vue({store->mainContext(), AppSettings::shared(), *google, {}});
    vue.setBusBureau(bus.connection());
    vue.show();
    auto* champ = vue.findChild<QLineEdit*>(QStringLiteral("xcodeDirField"));
    ASSERT_NE(champ, nullptr);
    champ->selectAll();
    QTest::keyClicks(champ, QStringLiteral("~/Sites/xcode"));
    EXPECT_EQ(AppSettings::shared().xcodeDir(), QStringLiteral("~/Sites/xcode")) << "stored with its tilde";

    QTest::mouseClick(vue.findChild<QAbstractButton*>(QStringLiteral("revelerXcodeButton")), Qt::LeftButton);
    std::vector<PrivateSessionBus::Call> calls;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            calls = bus.fileManagerCalls();
            return !calls.empty();
        },
        10000));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.at(0).method, QStringLiteral("ShowItems"));
    EXPECT_EQ(qdbus_cast<QStringList>(calls.at(0).arguments.at(0)),
              QStringList{
                  QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/Sites/xcode")).toString(QUrl::FullyEncoded)});
}
