// The D-Bus centre against a real notification server (python3-dbusmock's notification_daemon template) on
// a private bus of the test's own.
#include "platform/notify/DBusNotificationCentre.h"

#include "fakes/PrivateSessionBus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Well-known name and object path of the desktop notification service.
const QString notificationsName = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");

struct NotifyCall
{
    QString appName;
    uint replacesId = 0;
    QString summary;
    QString body;
    QVariantMap hints;
};

// Keeps only Notify calls with the eight arguments of the standard signature, and reads app name,
// replaces id, summary, body and hints at positions 0, 1, 3, 4 and 6.
std::vector<NotifyCall> notifyCalls(const PrivateSessionBus& bus)
{
    std::vector<NotifyCall> result;
    for (const auto& call : bus.calls(notificationsName, notificationsPath)) {
        if (call.method != QLatin1String("Notify") || call.arguments.size() != 8) {
            continue;
        }
        result.push_back({call.arguments.at(0).toString(),
                          call.arguments.at(1).toUInt(),
                          call.arguments.at(3).toString(),
                          call.arguments.at(4).toString(),
                          qdbus_cast<QVariantMap>(call.arguments.at(6).value<QDBusArgument>())});
    }
    return result;
}

// Runs the event loop for up to 10 s until at least `count` Notify calls were recorded, and
// returns false on timeout.
bool waitForNotifyCalls(const PrivateSessionBus& bus, std::size_t count)
{
    return QTest::qWaitFor([&] { return notifyCalls(bus).size() >= count; }, 10000);
}

// Counts the server's NotificationClosed signals, delivered on the same connection as the centre's.
class ClosedCounter : public QObject
{
    Q_OBJECT

public:
    int count = 0;

public Q_SLOTS:
    void closed(uint /*id*/, uint /*reason*/)
    {
        ++count;
    }
};

class DBusNotificationCentreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bus.isValid()) << m_bus.error().toStdString();
    }

    // Parameters go to the template; they can change the capabilities the server reports.
    void startServer(const QString& parameters = QString())
    {
        ASSERT_TRUE(m_bus.startTemplate(QStringLiteral("notification_daemon"), notificationsName, parameters))
            << m_bus.error().toStdString();
    }

    // Each test gets its own bus, so calls and notice ids start fresh.
    PrivateSessionBus m_bus;
};
} // namespace

TEST_F(DBusNotificationCentreTest, SecondNoticeWithTheSameIdentifierReplacesTheFirst)
{
    // Sent one after the other's answer, or both at once before the server gave the first one its id.
    const std::pair<const char*, bool> cases[] = {{"after the answer", true}, {"back to back", false}};
    startServer();
    // The same server serves both cases, so the ids and the recorded calls keep counting across
    // them.
    uint expectedFirstId = 1; // the template numbers notices from 1
    // Calls recorded before this case, so that only this case's calls are examined.
    std::size_t callsBefore = 0;
    for (const auto& [name, waitBetween] : cases) {
        SCOPED_TRACE(name);
        // A new centre per case, so no replace id is carried over from the previous case.
        DBusNotificationCentre centre(m_bus.connection());
        // The number is the case name's length, 16 and 12, so the two cases use different
        // identifiers.
        const QString identifier = QStringLiteral("panne.%1.example.com").arg(QLatin1String(name).length());
        centre.post({QStringLiteral("Site en panne"), QStringLiteral("Pas de réponse"), identifier});
        if (waitBetween) {
            ASSERT_TRUE(waitForNotifyCalls(m_bus, callsBefore + 1));
            QTest::qWait(50); // let the reply with the id come back
        }
        centre.post({QStringLiteral("Site de retour"), QStringLiteral("200"), identifier});
        // A notice with another identifier sent in between must not disturb the replacement.
        centre.post({QStringLiteral("Autre"), QStringLiteral("x"), QStringLiteral("liaison")});
        ASSERT_TRUE(waitForNotifyCalls(m_bus, callsBefore + 3));

        const std::vector<NotifyCall> calls = notifyCalls(m_bus);
        ASSERT_EQ(calls.size(), callsBefore + 3);
        std::vector<NotifyCall> forIdentifier;
        for (std::size_t i = callsBefore; i < calls.size(); ++i) {
            // The centre sends its identifier as a custom hint, which is how calls are matched to
            // it here.
            if (calls[i].hints.value(QStringLiteral("x-varnetholm-id")).toString() == identifier) {
                forIdentifier.push_back(calls[i]);
            }
        }
        ASSERT_EQ(forIdentifier.size(), 2u);
        // The first notice replaces nothing, and the second must carry the id the server gave the
        // first, even when it was sent before that reply came back.
        EXPECT_EQ(forIdentifier[0].replacesId, 0u);
        EXPECT_EQ(forIdentifier[0].summary, QStringLiteral("Site en panne"));
        EXPECT_EQ(forIdentifier[1].replacesId, expectedFirstId);
        EXPECT_EQ(forIdentifier[1].summary, QStringLiteral("Site de retour"));
        // The second notice must carry the app name the centre sends.
        EXPECT_EQ(forIdentifier[1].appName, QStringLiteral("Varnetholm"));
        callsBefore = calls.size();
        expectedFirstId += 2; // the first notice and "liaison" took two ids
    }
}

TEST_F(DBusNotificationCentreTest, BodyIsEscapedOnlyWhenTheServerReadsMarkup)
{
    const QString body = QStringLiteral("a <b> & c");
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("a &lt;b&gt; &amp; c")}, // the template's default capabilities have body-markup
        {QStringLiteral(R"({"capabilities": "body actions"})"), body},
    };
    // A separate bus and server per row, since capabilities are set when the server starts.
    for (const auto& [parameters, expected] : cases) {
        SCOPED_TRACE(parameters.toStdString());
        PrivateSessionBus bus;
        ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
        ASSERT_TRUE(bus.startTemplate(QStringLiteral("notification_daemon"), notificationsName, parameters))
            << bus.error().toStdString();
        DBusNotificationCentre centre(bus.connection());
        centre.post({QStringLiteral("<t>"), body, QStringLiteral("essai.notification")});
        ASSERT_TRUE(waitForNotifyCalls(bus, 1));
        const NotifyCall call = notifyCalls(bus).front();
        EXPECT_EQ(call.body, expected);
        EXPECT_EQ(call.summary, QStringLiteral("<t>")); // the summary is never markup
    }
}

// With no server on the bus, both the request and the status give a refusal; once one is started
// on the same connection, both succeed, so the answer follows the server's presence when asked.
TEST_F(DBusNotificationCentreTest, PermissionFollowsThePresenceOfTheServer)
{
    DBusNotificationCentre centre(m_bus.connection());
    std::optional<bool> granted;
    std::optional<AuthorizationStatus> status;
    centre.requestAuthorization([&](bool answer) { granted = answer; });
    centre.authorizationStatus([&](AuthorizationStatus answer) { status = answer; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return granted && status; }, 10000));
    EXPECT_FALSE(*granted);
    EXPECT_EQ(*status, AuthorizationStatus::denied);

    startServer();
    granted.reset();
    status.reset();
    centre.requestAuthorization([&](bool answer) { granted = answer; });
    centre.authorizationStatus([&](AuthorizationStatus answer) { status = answer; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return granted && status; }, 10000));
    EXPECT_TRUE(*granted);
    EXPECT_EQ(*status, AuthorizationStatus::authorized);
}

TEST_F(DBusNotificationCentreTest, ClosedNoticeIsNotReplacedButShownAnew)
{
    startServer();
    DBusNotificationCentre centre(m_bus.connection());
    centre.post({QStringLiteral("un"), QStringLiteral("1"), QStringLiteral("sauvegarde")});
    ASSERT_TRUE(waitForNotifyCalls(m_bus, 1));
    // Gives the reply with id 1 time to reach the centre before the close.
    QTest::qWait(50);

    // The user closes it: the server forgets id 1 and says so.
    ClosedCounter counter;
    ASSERT_TRUE(m_bus.connection().connect(notificationsName,
                                           notificationsPath,
                                           notificationsName,
                                           QStringLiteral("NotificationClosed"),
                                           &counter,
                                           SLOT(closed(uint, uint))));
    const QDBusMessage close = QDBusMessage::createMethodCall(notificationsName,
                                                              notificationsPath,
                                                              notificationsName,
                                                              QStringLiteral("CloseNotification"))
                               << 1u;
    ASSERT_EQ(m_bus.connection().call(close).type(), QDBusMessage::ReplyMessage);
    // Waiting for the signal means it has reached this connection before the second post.
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.count == 1; }, 10000));

    centre.post({QStringLiteral("deux"), QStringLiteral("2"), QStringLiteral("sauvegarde")});
    ASSERT_TRUE(waitForNotifyCalls(m_bus, 2));
    // Once the server has dropped id 1, the centre must send a fresh notice, not replace the
    // closed one.
    EXPECT_EQ(notifyCalls(m_bus).at(1).replacesId, 0u);
}

#include "DBusNotificationCentreTest.moc"
