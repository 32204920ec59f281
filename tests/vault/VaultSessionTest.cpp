/*
 * Tests for VaultSession, which unlocks the vault through an owner authenticator and closes it
 * again after a countdown measured on an injected clock. The fixture wires a
 * FakeOwnerAuthenticator, a VirtualClock and two lambdas that read the minutes setting and the
 * language at the moment they are called, so a test can change either between unlocks. unlock()
 * returns a coroutine task, and the helper blocks on it with QCoro::waitFor.
 */
#include "vault/VaultSession.h"

#include "fakes/FakeOwnerAuthenticator.h"
#include "platform/async/VirtualClock.h"

#include <QSignalSpy>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Answer = OwnerAuthenticator::Answer;

namespace
{
class VaultSessionTest : public testing::Test
{
protected:
    bool unlock()
    {
        return QCoro::waitFor(m_session.unlock());
    }

    FakeOwnerAuthenticator m_authenticator;
    VirtualClock m_clock;
    qint64 m_minutes = 15;
    Language m_language = Language::fr;
    // Members are constructed in declaration order, so the authenticator, clock and settings exist
    // before the session that points at them. The lambdas capture this to read the members'
    // current values.
    VaultSession m_session{{&m_authenticator,
                            &m_clock,
                            [this] { return m_minutes; },
                            [this] {
                                return m_language;
                            }}};
};
} // namespace

// An unlock while already open does not prompt; it restarts the countdown from that moment.
// Unlocking again at 10 min moves the close to 25 min, so the session is still open at 25 min
// minus 1ns and closed at exactly 25 min.
TEST_F(VaultSessionTest, FirstUnlockAsksAndOneWhileOpenAnswersAtOnceAndRestartsTheCountdown)
{
    QSignalSpy changes(&m_session, &VaultSession::unlockedChanged);
    EXPECT_FALSE(m_session.unlocked());
    EXPECT_TRUE(unlock());
    EXPECT_TRUE(m_session.unlocked());
    EXPECT_EQ(m_authenticator.prompts, QStringList{QStringLiteral("accéder au coffre des accès")});

    m_clock.advance(10min);
    EXPECT_TRUE(unlock());
    EXPECT_EQ(m_authenticator.prompts.size(), 1); // not asked again
    m_clock.advance(10min);                       // 20 min after the first unlock, 10 after the last
    EXPECT_TRUE(m_session.unlocked());
    m_clock.advance(5min - 1ns);
    EXPECT_TRUE(m_session.unlocked());
    m_clock.advance(1ns);
    EXPECT_FALSE(m_session.unlocked());
    // The repeat unlock emits nothing, so only the open and the close are counted.
    EXPECT_EQ(changes.size(), 2); // opened once, closed once
}

// The minutes setting is read again at each unlock, and the new value replaces the running
// countdown. Zero or a negative value means the vault never closes by itself.
TEST_F(VaultSessionTest, AutoLockFollowsTheSettingReadAtEachUnlock)
{
    struct Case
    {
        qint64 minutes;
        std::optional<Clock::Duration> closesAfter; // nothing: never
    };
    const Case cases[] = {
        {15, 15min},
        {1, 60s}, // a suspend is one jump of the continuous clock
        {0, std::nullopt},
        {-3, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        FakeOwnerAuthenticator authenticator;
        VirtualClock clock;
        qint64 minutes = 15;
        VaultSession session({&authenticator,
                              &clock,
                              [&minutes] { return minutes; },
                              [] {
                                  return Language::fr;
                              }});
        ASSERT_TRUE(QCoro::waitFor(session.unlock())); // a 15-minute countdown runs
        minutes = c.minutes;
        ASSERT_TRUE(QCoro::waitFor(session.unlock())); // replaced (or cancelled) by the new setting
        if (c.closesAfter) {
            clock.advance(*c.closesAfter - 1ns);
            EXPECT_TRUE(session.unlocked());
            clock.advance(1ns);
            EXPECT_FALSE(session.unlocked());
        } else {
            // Thirty days with no close shows that no countdown is left running.
            clock.advance(24h * 30);
            EXPECT_TRUE(session.unlocked());
        }
        // Only the first unlock prompts, because every later one finds the session open.
        EXPECT_EQ(authenticator.prompts.size(), 1);
    }
}

// With no owner authentication available, unlock fails at once without prompting.
TEST_F(VaultSessionTest, WithoutOwnerAuthenticationUnlockAnswersFalseAndAsksNobody)
{
    m_authenticator.available = false;
    EXPECT_FALSE(unlock());
    EXPECT_FALSE(m_session.unlocked());
    EXPECT_TRUE(m_authenticator.prompts.isEmpty());
}

// A failed or a refused answer each leave the session closed, and each later unlock prompts again;
// the third call takes the fake's default answer and opens, for three prompts in all.
TEST_F(VaultSessionTest, CancelledOrRefusedPromptKeepsItClosedAndTheNextUnlockAsksAgain)
{
    for (const Answer answer : {Answer::failed, Answer::refused}) {
        m_authenticator.answers = {answer};
        EXPECT_FALSE(unlock());
        EXPECT_FALSE(m_session.unlocked());
    }
    EXPECT_TRUE(unlock());
    EXPECT_TRUE(m_session.unlocked());
    EXPECT_EQ(m_authenticator.prompts.size(), 3);
}

// setUnlocked(false) closes the session at once, so the next unlock prompts. Its reason follows
// the language read at that unlock, German here.
TEST_F(VaultSessionTest, ClosingByHandCancelsNothingButTheNextUnlockAsks)
{
    ASSERT_TRUE(unlock());
    m_session.setUnlocked(false);
    EXPECT_FALSE(m_session.unlocked());
    m_language = Language::de;
    EXPECT_TRUE(unlock());
    EXPECT_EQ(m_authenticator.prompts.size(), 2);
    EXPECT_EQ(m_authenticator.prompts.last(), QStringLiteral("auf den Zugangs-Tresor zugreifen"));
}

// The prompt reason text for each of the four languages.
TEST(VaultSessionReason, PromptReasonInEachLanguage)
{
    EXPECT_EQ(VaultSession::raison(Language::fr), QStringLiteral("accéder au coffre des accès"));
    EXPECT_EQ(VaultSession::raison(Language::en), QStringLiteral("access the credentials vault"));
    EXPECT_EQ(VaultSession::raison(Language::es), QStringLiteral("acceder a la caja fuerte de accesos"));
    EXPECT_EQ(VaultSession::raison(Language::de), QStringLiteral("auf den Zugangs-Tresor zugreifen"));
}
