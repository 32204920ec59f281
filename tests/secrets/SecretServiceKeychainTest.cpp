// The Secret Service backend against the gnome-keyring of the test command's private session bus. Items
// are counted over D-Bus directly, not through libsecret, so the check does not share the code it checks.
#include "platform/secrets/SecretServiceKeychain.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QProcess>

#include <gtest/gtest.h>

namespace
{
using Attributes = QMap<QString, QString>;

// How many items of the whole keyring carry exactly these attributes (locked or not).
int itemCount(const Attributes& attributes)
{
    // Registers the string map so it is marshalled as a D-Bus dictionary of strings, the form
    // SearchItems takes its attributes in.
    qDBusRegisterMetaType<Attributes>();
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                                       QStringLiteral("/org/freedesktop/secrets"),
                                                       QStringLiteral("org.freedesktop.Secret.Service"),
                                                       QStringLiteral("SearchItems"));
    call << QVariant::fromValue(attributes);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    // The reply must carry two object path lists. Any other reply records a failure and returns
    // -1, which never matches an expected count.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) {
        ADD_FAILURE() << "SearchItems failed: " << reply.errorMessage().toStdString();
        return -1;
    }
    int count = 0;
    // Summing both lists is what makes locked items count as well as unlocked ones.
    for (const QVariant& paths : reply.arguments()) {
        count += int(qdbus_cast<QList<QDBusObjectPath>>(paths).size());
    }
    return count;
}

// Runs secret-tool, the desktop's own command-line client of the Secret Service (Debian's libsecret-tools):
// items written by another tool, and read the way another tool reads them. Returns its output.
QByteArray secretTool(const QStringList& arguments, const QByteArray& input = QByteArray())
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), arguments);
    if (!tool.waitForStarted()) {
        ADD_FAILURE() << "secret-tool is missing (scripts/deps installs libsecret-tools)";
        return {};
    }
    // The input goes to standard input and the channel is then closed, so a store command reads
    // the secret up to end of file. With no input, the tool gets an empty, closed stdin.
    tool.write(input);
    tool.closeWriteChannel();
    tool.waitForFinished();
    // waitForFinished uses Qt's default limit of 30 seconds. A non-zero exit records a failure
    // with the tool's error output, but the output is still returned.
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput();
}

class SecretServiceKeychainTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const Result<void> available = m_keychain.available();
        ASSERT_TRUE(available.ok()) << "the Secret Service is missing (run the tests with scripts/test): "
                                    << available.errorMessage().toStdString();
    }

    void TearDown() override
    {
        // Both services are cleared, so items saved by either keychain do not outlive the test.
        // Items of the app's default service are removed by the test that writes them.
        for (SecretServiceKeychain* keychain : {&m_keychain, &m_other}) {
            for (const QString& account : keychain->tousLesComptes().valueOr({})) {
                (void)keychain->delete_(account);
            }
        }
    }

    // Declared before the two keychains because members are initialised in declaration order and
    // both are built from this value. The process id keeps parallel test runs apart.
    const QString m_service = QStringLiteral("com.morvesk.varnetholm.test-%1").arg(QCoreApplication::applicationPid());
    SecretServiceKeychain m_keychain{m_service};
    // A second service whose name only extends the first, so a lookup that matched on the prefix
    // alone would show up in the tests.
    SecretServiceKeychain m_other{m_service + QStringLiteral(".other")};
};
} // namespace

TEST_F(SecretServiceKeychainTest, SavingTwiceLeavesOneItemHoldingTheSecondValue)
{
    const Attributes attributes{{QStringLiteral("service"), m_service},
                                {QStringLiteral("account"), QStringLiteral("a")}};
    ASSERT_TRUE(m_keychain.save(QStringLiteral("a"), "first").ok());
    // Counted over D-Bus rather than through the keychain, so a second item left beside the first
    // would be seen.
    EXPECT_EQ(itemCount(attributes), 1);
    // The trailing NUL checks that the value is stored as seven bytes and is not cut at the zero.
    ASSERT_TRUE(m_keychain.save(QStringLiteral("a"), QByteArray("second\0", 7)).ok());
    EXPECT_EQ(itemCount(attributes), 1);
    EXPECT_EQ(m_keychain.load(QStringLiteral("a")), QByteArray("second\0", 7));

    ASSERT_TRUE(m_keychain.delete_(QStringLiteral("a")).ok());
    EXPECT_EQ(itemCount(attributes), 0);
}

TEST_F(SecretServiceKeychainTest, ItemsOfAnotherServiceAreNeverListedReadOrRemoved)
{
    ASSERT_TRUE(m_other.save(QStringLiteral("shared.name"), "theirs").ok());
    ASSERT_TRUE(m_other.save(QStringLiteral("only.theirs"), "x").ok());
    ASSERT_TRUE(m_keychain.save(QStringLiteral("shared.name"), "ours").ok());

    EXPECT_EQ(m_keychain.load(QStringLiteral("only.theirs")), std::nullopt);
    EXPECT_EQ(m_keychain.load(QStringLiteral("shared.name")), QByteArray("ours"));
    EXPECT_EQ(m_keychain.tousLesComptes().valueOr({}), QStringList{QStringLiteral("shared.name")});

    // Deleting an account that only the other service holds still succeeds and leaves that item in
    // place.
    ASSERT_TRUE(m_keychain.delete_(QStringLiteral("only.theirs")).ok());
    ASSERT_TRUE(m_keychain.delete_(QStringLiteral("shared.name")).ok());
    EXPECT_EQ(m_other.load(QStringLiteral("shared.name")), QByteArray("theirs"));
    EXPECT_EQ(m_other.load(QStringLiteral("only.theirs")), QByteArray("x"));
}

TEST_F(SecretServiceKeychainTest, AppItemsCarryTheBundleIdentifierAsService)
{
    // Built without a service, the keychain uses the app's own identifier. The account carries the
    // process id so parallel runs do not share an item.
    SecretServiceKeychain app;
    EXPECT_EQ(app.service(), QStringLiteral("com.morvesk.varnetholm"));
    const QString account = QStringLiteral("test.%1").arg(QCoreApplication::applicationPid());
    const Attributes attributes{{QStringLiteral("service"), QStringLiteral("com.morvesk.varnetholm")},
                                {QStringLiteral("account"), account}};
    ASSERT_TRUE(app.save(account, "x").ok());
    EXPECT_EQ(itemCount(attributes), 1);
    // TearDown only clears the two test services, so this test removes its own item.
    ASSERT_TRUE(app.delete_(account).ok());
    EXPECT_EQ(itemCount(attributes), 0);
}

TEST_F(SecretServiceKeychainTest, AnItemWrittenByAnotherToolIsReplacedByTheNextSave)
{
    const Attributes attributes{{QStringLiteral("service"), m_service},
                                {QStringLiteral("account"), QStringLiteral("google.tokens")}};
    // secret-tool stores the service and the account only, without the schema name libsecret adds for us.
    secretTool({QStringLiteral("store"),
                QStringLiteral("--label=written elsewhere"),
                QStringLiteral("service"),
                m_service,
                QStringLiteral("account"),
                QStringLiteral("google.tokens")},
               "old token");
    // The item written by secret-tool is found by the bare service and account attributes, with no
    // schema attribute.
    ASSERT_EQ(itemCount(attributes), 1);

    ASSERT_TRUE(m_keychain.save(QStringLiteral("google.tokens"), "new token").ok());
    // The save replaced that item instead of adding a second one beside it.
    EXPECT_EQ(itemCount(attributes), 1);
    EXPECT_EQ(m_keychain.load(QStringLiteral("google.tokens")), QByteArray("new token"));
    // secret-tool reads the new value, so the replacement is visible to other clients as well.
    EXPECT_EQ(secretTool({QStringLiteral("lookup"),
                          QStringLiteral("service"),
                          m_service,
                          QStringLiteral("account"),
                          QStringLiteral("google.tokens")}),
              QByteArray("new token"));
}

TEST_F(SecretServiceKeychainTest, AReadBetweenTwinsAnswersTheAppsNewestItem)
{
    const Attributes attributes{{QStringLiteral("service"), m_service},
                                {QStringLiteral("account"), QStringLiteral("a")}};
    const QStringList item{QStringLiteral("service"), m_service, QStringLiteral("account"), QStringLiteral("a")};
    // An older twin from another tool, then the app's own item (as an older build wrote it: the same
    // attributes and the schema name), written later or in the same second.
    secretTool(QStringList{QStringLiteral("store"), QStringLiteral("--label=older twin")} + item, "stale");
    secretTool(QStringList{QStringLiteral("store"), QStringLiteral("--label=app")} + item
                   + QStringList{QStringLiteral("xdg:schema"), QStringLiteral("com.morvesk.varnetholm.Secret")},
               "current");
    // Two items now share the service and the account; only the second one has the schema
    // attribute.
    ASSERT_EQ(itemCount(attributes), 2);

    // load and read both return the second item's value, not the twin's.
    EXPECT_EQ(m_keychain.load(QStringLiteral("a")), QByteArray("current"));
    const Result<std::optional<QByteArray>> read = m_keychain.read(QStringLiteral("a"));
    ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
    EXPECT_EQ(*read, QByteArray("current"));

    // Removing the account removes both.
    ASSERT_TRUE(m_keychain.delete_(QStringLiteral("a")).ok());
    // delete_ removes every item matching the account, not only the one it reads.
    EXPECT_EQ(itemCount(attributes), 0);
}

TEST_F(SecretServiceKeychainTest, ReadTellsAMissingItemFromOneThatHoldsNothing)
{
    const Result<std::optional<QByteArray>> missing = m_keychain.read(QStringLiteral("nothing here"));
    ASSERT_TRUE(missing.ok()) << missing.errorMessage().toStdString();
    EXPECT_EQ(*missing, std::nullopt);

    // An empty value still makes an item, so read answers an empty array, not nullopt.
    ASSERT_TRUE(m_keychain.save(QStringLiteral("empty"), QByteArray()).ok());
    const Result<std::optional<QByteArray>> empty = m_keychain.read(QStringLiteral("empty"));
    ASSERT_TRUE(empty.ok()) << empty.errorMessage().toStdString();
    EXPECT_EQ(*empty, QByteArray());
}
