// Owner authentication against python3-dbusmock's polkitd template, alone on a private bus.
#include "platform/auth/PolkitAuthenticator.h"

#include "fakes/PrivateSessionBus.h"

#include <QDBusMessage>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using Answer = OwnerAuthenticator::Answer;

namespace
{
// Bus name under which the polkitd template is started; the test talks to the same name for both
// the authority and the mock's SetAllowed control call.
const QString polkitName = QStringLiteral("org.freedesktop.PolicyKit1");
// Object path that serves both CheckAuthorization and the org.freedesktop.DBus.Mock control
// interface, so the call log read through it holds both kinds of call.
const QString polkitPath = QStringLiteral("/org/freedesktop/PolicyKit1/Authority");

// Each test gets a PrivateSessionBus of its own, so a mock started in one test cannot answer in
// another.
class PolkitAuthenticatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bus.isValid()) << m_bus.error().toStdString();
    }

    // Blocks in QCoro::waitFor until the authenticator's coroutine ends, so each test reads its
    // answer synchronously; the non-ASCII message checks that such text passes through.
    Answer evaluate(PolkitAuthenticator& authenticator)
    {
        return QCoro::waitFor(authenticator.evaluate(QStringLiteral("accéder au coffre des accès")));
    }

    PrivateSessionBus m_bus;
};
} // namespace

TEST_F(PolkitAuthenticatorTest, RefusedByDefaultGrantedOnceTheActionIsAllowed)
{
    ASSERT_TRUE(m_bus.startTemplate(QStringLiteral("polkitd"), polkitName)) << m_bus.error().toStdString();
    PolkitAuthenticator authenticator(m_bus.connection());
    EXPECT_TRUE(authenticator.canEvaluate());
    // The template starts with nothing allowed, so the authority answers and the result is refused
    // rather than failed.
    EXPECT_EQ(evaluate(authenticator), Answer::refused);

    QDBusMessage allow = QDBusMessage::createMethodCall(polkitName,
                                                        polkitPath,
                                                        QStringLiteral("org.freedesktop.DBus.Mock"),
                                                        QStringLiteral("SetAllowed"));
    // Allows exactly the id the authenticator asks for, so the second evaluation is granted by
    // this call alone.
    allow << QStringList{QString::fromLatin1(PolkitAuthenticator::actionId)};
    ASSERT_EQ(m_bus.connection().call(allow).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(evaluate(authenticator), Answer::granted);

    // The mock logs its own control calls (SetAllowed) beside the checks.
    std::vector<PrivateSessionBus::Call> checks;
    // Moves the CheckAuthorization entries out of the call list the bus returned and leaves the
    // mock's control calls behind.
    for (PrivateSessionBus::Call& call : m_bus.calls(polkitName, polkitPath)) {
        if (call.method == QStringLiteral("CheckAuthorization")) {
            checks.push_back(std::move(call));
        }
    }
    // One check per evaluate call: the refused one and the granted one.
    ASSERT_EQ(checks.size(), 2u);
    for (const PrivateSessionBus::Call& call : checks) {
        ASSERT_EQ(call.arguments.size(), 5);
        EXPECT_EQ(call.arguments.at(1).toString(), QStringLiteral("com.morvesk.varnetholm.unlock-vault"));
        EXPECT_EQ(call.arguments.at(3).toUInt(), 1u); // the owner may be asked
    }
}

// No template is started here, so nothing owns polkitName on this bus; the expected answer is
// failed, not refused.
TEST_F(PolkitAuthenticatorTest, WithoutAuthorityNothingCanBeEvaluatedOrGranted)
{
    PolkitAuthenticator authenticator(m_bus.connection());
    EXPECT_FALSE(authenticator.canEvaluate());
    EXPECT_EQ(evaluate(authenticator), Answer::failed);
}

TEST(PolkitAuthenticator, DisconnectedBusFailsWithoutAsking)
{
    // A connection name that was never connected gives a disconnected QDBusConnection, so even an
    // empty message ends in failed.
    PolkitAuthenticator authenticator(QDBusConnection(QStringLiteral("no-such-connection")));
    EXPECT_FALSE(authenticator.canEvaluate());
    EXPECT_EQ(QCoro::waitFor(authenticator.evaluate(QString())), Answer::failed);
}
