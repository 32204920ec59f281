/*
 * Checks how Notifier decides whether a notice reaches the notification centre. It covers the
 * per-category switches in the shared AppSettings, the single authorization request a run makes,
 * and the live status that every later notice is checked against. Each fixture test installs a
 * RecordingNotificationCentre through setCentre in SetUp and clears it in TearDown. The recorder
 * counts authorization requests and status queries, and keeps the posted and shown notices for the
 * assertions. The request-once state tracked by dejaDemandee lasts for the whole run and no test
 * resets it. So the tests depend on each case starting in a fresh process.
 */
#include "model/Notifier.h"

#include "model/AppSettings.h"
#include "platform/notify/RecordingNotificationCentre.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <vector>

namespace
{
using Notifier::Categorie;

// Each test runs in a process of its own: the run's permission state starts fresh.
class NotifierTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Notifier keeps the address of the fixture's recorder, so from here on every request,
        // status query and post made by the code under test lands in m_centre.
        Notifier::setCentre(&m_centre);
    }
    void TearDown() override
    {
        // The pointer is cleared before the fixture and its recorder are destroyed, so no later
        // call can reach a dead recorder.
        Notifier::setCentre(nullptr);
    }

    // Its grants, status and holdsAnswers settings decide the answers Notifier gets; the counters
    // and lists it keeps are what the tests assert on.
    RecordingNotificationCentre m_centre;
};
} // namespace

TEST_F(NotifierTest, SwitchedOffCategoryPostsNothingAndAsksNothing)
{
    // A pointer to the category's setter lets a single loop switch off each category through its
    // own AppSettings setter.
    struct Case
    {
        Categorie categorie;
        void (AppSettings::*setSwitch)(bool);
    };
    const Case cases[] = {
        {Categorie::pannes, &AppSettings::setNotifPannes},
        {Categorie::sauvegardes, &AppSettings::setNotifSauvegardes},
        {Categorie::veille, &AppSettings::setNotifVeille},
    };
    AppSettings& settings = AppSettings::shared();
    // Each switch is turned off only around its own send and then turned back on, so the shared
    // settings are left as they were for the next case and for the second half of the test.
    for (const Case& c : cases) {
        // The category is traced as an int, so a failure names the case that broke.
        SCOPED_TRACE(int(c.categorie));
        (settings.*c.setSwitch)(false);
        Notifier::envoyer(QStringLiteral("Site en panne"),
                          QStringLiteral("corps"),
                          QStringLiteral("panne.a"),
                          c.categorie);
        (settings.*c.setSwitch)(true);
    }
    // A switched-off category is turned away before the permission step. Nothing is posted, the
    // centre is never asked, and the run's single request is still unspent, as the false
    // dejaDemandee below shows.
    EXPECT_TRUE(m_centre.posted().isEmpty());
    EXPECT_EQ(m_centre.authorizationRequests(), 0);
    EXPECT_FALSE(Notifier::dejaDemandee());

    // Each switch gates its own category only; the deadline switch gates none of them.
    settings.setNotifVeille(false);
    // The deadline switch is turned off as well; the expected list shows that it does not hold
    // back pannes, sauvegardes or veille.
    settings.setNotifEcheances(false);
    Notifier::envoyer(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("panne.b"), Categorie::pannes);
    Notifier::envoyer(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("liaison"), Categorie::veille);
    Notifier::envoyer(QStringLiteral("t"),
                      QStringLiteral("b"),
                      QStringLiteral("sauvegarde.o2"),
                      Categorie::sauvegardes);
    // Only the veille notice is dropped, and the other two are posted in the order they were sent.
    EXPECT_EQ(m_centre.postedIdentifiers(), (QStringList{QStringLiteral("panne.b"), QStringLiteral("sauvegarde.o2")}));
}

// One process per case: each is the first notice of its run.
class NotifierFirstNoticeTest : public NotifierTest, public testing::WithParamInterface<bool>
{ };

// Runs once with a granted request and once with a refused one. The first notice's fate rests only
// on the request's answer. The second notice does not ask again: it reads the status, which the
// test has set to authorized, so "b" is posted in both runs.
TEST_P(NotifierFirstNoticeTest, GoesThroughTheRequestAndLaterNoticesThroughTheLiveStatus)
{
    const bool grants = GetParam();
    m_centre.setGrants(grants);
    m_centre.setStatus(AuthorizationStatus::authorized); // granted later in the system settings
    ASSERT_FALSE(Notifier::dejaDemandee());

    Notifier::envoyer(QStringLiteral("un"), QStringLiteral("1"), QStringLiteral("a"), Categorie::pannes);
    // The flag is already set when envoyer returns; the recorder answers within the call here,
    // because holdsAnswers was never turned on.
    EXPECT_TRUE(Notifier::dejaDemandee());
    Notifier::envoyer(QStringLiteral("deux"), QStringLiteral("2"), QStringLiteral("b"), Categorie::pannes);

    EXPECT_EQ(m_centre.authorizationRequests(), 1);
    // Only the second notice reads the status; the first notice goes through the request alone.
    EXPECT_EQ(m_centre.statusQueries(), 1);
    const QStringList expected =
        grants ? QStringList{QStringLiteral("a"), QStringLiteral("b")} : QStringList{QStringLiteral("b")};
    EXPECT_EQ(m_centre.postedIdentifiers(), expected);
}

// Gives the two instances readable names, Granted and Refused, instead of numeric indices.
INSTANTIATE_TEST_SUITE_P(Answers,
                         NotifierFirstNoticeTest,
                         testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Granted" : "Refused");
                         });

// With the run's request already spent by autorise, each later send asks for the live status. Only
// authorized lets the notice out; notDetermined, denied, provisional and ephemeral all drop it.
TEST_F(NotifierTest, AfterTheRequestOnlyAnAuthorisedStatusLetsANoticeOut)
{
    Notifier::autorise([] {}); // the run's request
    ASSERT_EQ(m_centre.authorizationRequests(), 1);
    const std::pair<AuthorizationStatus, bool> cases[] = {
        {AuthorizationStatus::authorized, true},
        {AuthorizationStatus::notDetermined, false},
        {AuthorizationStatus::denied, false},
        {AuthorizationStatus::provisional, false},
        {AuthorizationStatus::ephemeral, false},
    };
    for (const auto& [status, posts] : cases) {
        SCOPED_TRACE(int(status));
        m_centre.setStatus(status);
        // posted() grows across the loop, so each case measures only its own growth.
        const qsizetype before = m_centre.posted().size();
        Notifier::envoyer(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("id"), Categorie::veille);
        EXPECT_EQ(m_centre.posted().size() - before, posts ? 1 : 0);
    }
    // No status in the list, notDetermined included, leads to a second request.
    EXPECT_EQ(m_centre.authorizationRequests(), 1);
}

// Titles and bodies reach the centre exactly as given, including empty strings, markup and
// ampersands. posted() records all three sends, while shown() keeps one notice per identifier: the
// second panne.example.com notice replaces the first and keeps its place ahead of
// essai.notification.
TEST_F(NotifierTest, NoticeCarriesItsTextsUnchangedAndReplacesBySameIdentifier)
{
    Notifier::envoyer(QString(), QString(), QStringLiteral("panne.example.com"), Categorie::pannes);
    Notifier::envoyer(QStringLiteral("<b>De retour</b> & en ligne"),
                      QStringLiteral("example.com répond : 200"),
                      QStringLiteral("panne.example.com"),
                      Categorie::pannes);
    Notifier::envoyer(QStringLiteral("Test"),
                      QStringLiteral("ok"),
                      QStringLiteral("essai.notification"),
                      Categorie::pannes);

    ASSERT_EQ(m_centre.posted().size(), 3);
    EXPECT_EQ(m_centre.posted().at(0).title, QString());
    EXPECT_EQ(m_centre.posted().at(0).body, QString());
    const QList<Notice> shown = m_centre.shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0).title, QStringLiteral("<b>De retour</b> & en ligne"));
    EXPECT_EQ(shown.at(0).body, QStringLiteral("example.com répond : 200"));
    EXPECT_EQ(shown.at(0).identifier, QStringLiteral("panne.example.com"));
    EXPECT_EQ(shown.at(1).identifier, QStringLiteral("essai.notification"));
}

// holdsAnswers makes the recorder keep the request's answer until releaseAnswers, so the second
// send arrives while the first request is still pending. The second send does not start a request
// of its own; it makes the single status query, gets notDetermined, and is never posted, even
// after the answer arrives.
TEST_F(NotifierTest, TwoCallsRacingAtTheStartMakeOneRequest)
{
    m_centre.setHoldsAnswers(true);
    m_centre.setStatus(AuthorizationStatus::notDetermined); // the user has not answered yet
    Notifier::envoyer(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("first"), Categorie::pannes);
    Notifier::envoyer(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("second"), Categorie::pannes);
    EXPECT_EQ(m_centre.authorizationRequests(), 1);
    EXPECT_EQ(m_centre.statusQueries(), 1);
    EXPECT_TRUE(m_centre.posted().isEmpty());

    m_centre.releaseAnswers();
    // Releasing the held answer lets only the first notice out.
    EXPECT_EQ(m_centre.postedIdentifiers(), QStringList{QStringLiteral("first")});
}

// Eight threads call autorise at nearly the same moment. Exactly one of them makes the request and
// the other seven each query the status (threadCount - 1). Every callback runs on the thread that
// owns the recorder, which here is the test's main thread.
TEST_F(NotifierTest, CallsFromManyThreadsAskOnceAndWorkRunsOnTheCentresThread)
{
    constexpr int threadCount = 8;
    std::atomic<int> ranOnCentreThread{0};
    std::atomic<int> ranElsewhere{0};
    QThread* const centreThread = m_centre.thread();
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < threadCount; ++i) {
        // All the threads are created before any of them starts, so their calls overlap as closely
        // as possible.
        threads.emplace_back(QThread::create([&] {
            Notifier::autorise(
                [&] { (QThread::currentThread() == centreThread ? ranOnCentreThread : ranElsewhere)++; });
        }));
    }
    for (auto& thread : threads) {
        thread->start();
    }
    for (auto& thread : threads) {
        // The 10-second bound turns a deadlock into a test failure rather than a hang.
        ASSERT_TRUE(thread->wait(10000));
    }
    // Callbacks sent to the centre's thread only run when that thread's event loop turns, so the
    // counters are read after this call.
    QCoreApplication::processEvents(); // the queued calls reach the centre's thread

    EXPECT_EQ(m_centre.authorizationRequests(), 1);
    EXPECT_EQ(m_centre.statusQueries(), threadCount - 1);
    EXPECT_EQ(ranOnCentreThread.load(), threadCount);
    EXPECT_EQ(ranElsewhere.load(), 0);
}

// A plain test with no fixture, so it clears the centre itself. With no centre set, the autorise
// callback never runs, even after the event loop turns, and envoyer has no visible effect.
TEST(Notifier, WithoutACentreNoticesAreDropped)
{
    Notifier::setCentre(nullptr);
    bool ran = false;
    Notifier::autorise([&ran] { ran = true; });
    Notifier::envoyer(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("id"), Categorie::pannes);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}
