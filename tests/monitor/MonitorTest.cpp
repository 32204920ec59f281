#include "monitor/Monitor.h"

#include "fakes/QtPrinters.h"
#include "model/AppSettings.h"
#include "model/sites/CheckSample.h"
#include "monitor/MonitorFixture.h"
#include "platform/async/Detach.h"
#include "platform/store/ModelContext.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

using namespace std::chrono_literals;

namespace
{
ProbeResult result(qint64 code, qint64 ms, qint64 certDays, const QString& error = {})
{
    ProbeResult r;
    r.code = code;
    r.ms = ms;
    r.certDays = certDays;
    r.error = error;
    return r;
}
} // namespace

TEST(MonitorDerive, JudgesEachTestInItsOrderOfPrecedence)
{
    struct Case
    {
        const char* why;
        ProbeResult result;
        qint64 expected;
        SiteStatus status;
    };
    const Case cases[] = {
        {"time-out without answer", result(0, 0, -1, QStringLiteral("Délai dépassé")), 200, SiteStatus::down},
        {"an error wins over a good code", result(200, 100, 60, QStringLiteral("x")), 200, SiteStatus::down},
        {"an error wins over 429", result(429, 100, 60, QStringLiteral("x")), 200, SiteStatus::down},
        {"429 warns", result(429, 120, -1), 200, SiteStatus::warn},
        {"429 warns even when expected", result(429, 120, 60), 429, SiteStatus::warn},
        {"429 wins over a slow answer", result(429, 9000, 5), 200, SiteStatus::warn},
        {"expected 404 passes", result(404, 120, -1), 404, SiteStatus::ok},
        {"unexpected 404 is down", result(404, 120, -1), 200, SiteStatus::down},
        {"expected 401 passes", result(401, 120, 60), 401, SiteStatus::ok},
        {"redirect passes whatever is expected", result(302, 800, 45), 200, SiteStatus::ok},
        {"399 passes", result(399, 100, 60), 404, SiteStatus::ok},
        {"200 passes with another expected", result(200, 100, 60), 401, SiteStatus::ok},
        {"199 is down", result(199, 100, 60), 200, SiteStatus::down},
        {"400 is down", result(400, 100, 60), 200, SiteStatus::down},
        {"503 is down", result(503, 100, 60), 200, SiteStatus::down},
        {"no answer and no error is down", result(0, 0, -1), 200, SiteStatus::down},
        {"down wins over a short certificate", result(500, 100, 3), 200, SiteStatus::down},
        {"certificate 0 days warns", result(200, 100, 0), 200, SiteStatus::warn},
        {"certificate 21 days warns", result(200, 100, 21), 200, SiteStatus::warn},
        {"certificate 22 days passes", result(200, 100, 22), 200, SiteStatus::ok},
        {"no certificate passes", result(200, 100, -1), 200, SiteStatus::ok},
        {"any negative certificate passes", result(200, 100, -30), 200, SiteStatus::ok},
        {"4000 ms passes", result(200, 4000, 60), 200, SiteStatus::ok},
        {"4001 ms warns", result(200, 4001, 60), 200, SiteStatus::warn},
        {"slow and short certificate warn", result(200, 5000, 10), 200, SiteStatus::warn},
        {"expected 500 passes", result(500, 100, 60), 500, SiteStatus::ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Monitor::derive(c.result, c.expected), c.status);
    }
}

TEST(MonitorMergeVersions, KeepsKnownVersionsAndDropsStaleEmptyOnes)
{
    using Map = QMap<QString, QString>;
    const auto wp = QStringLiteral("WordPress");
    const auto php = QStringLiteral("PHP");
    const auto server = QStringLiteral("server");
    struct Case
    {
        const char* why;
        Map stored;
        Map detected;
        Map merged;
    };
    const Case cases[] = {
        {"an empty detection keeps the known version and drops an empty one not named again",
         {{wp, QStringLiteral("6.4")}, {php, QString()}},
         {{wp, QString()}},
         {{wp, QStringLiteral("6.4")}}},
        {"a new version replaces an empty one",
         {{wp, QStringLiteral("6.4")}, {php, QString()}},
         {{php, QStringLiteral("8.2")}},
         {{wp, QStringLiteral("6.4")}, {php, QStringLiteral("8.2")}}},
        {"a new version replaces an older one",
         {{wp, QStringLiteral("6.4")}},
         {{wp, QStringLiteral("6.5")}},
         {{wp, QStringLiteral("6.5")}}},
        {"a new name is added, even without version",
         {{wp, QStringLiteral("6.4")}},
         {{server, QString()}},
         {{wp, QStringLiteral("6.4")}, {server, QString()}}},
        {"an empty version named again stays",
         {{php, QString()}},
         {{php, QString()}, {wp, QStringLiteral("6.5")}},
         {{php, QString()}, {wp, QStringLiteral("6.5")}}},
        {"nothing stored", {}, {{wp, QStringLiteral("6.5")}}, {{wp, QStringLiteral("6.5")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Monitor::mergeVersions(c.stored, c.detected), c.merged);
    }
}

TEST(MonitorApply, WritesTheLastCheckFieldsAndOneSampleOfTheResult)
{
    MonitorFixture f;
    Site* site = f.addSite(QStringLiteral("Blog"), QStringLiteral("https://blog.example.org/"), false);
    site->setVersions({{QStringLiteral("WordPress"), QStringLiteral("6.4")}, {QStringLiteral("PHP"), QString()}});
    ProbeResult probed = answered(302, 4500, 12);
    probed.headers = 5;
    probed.redirects = 2;
    probed.versions = {{QStringLiteral("WordPress"), QString()}};
    f.probes.script(site->urlString, {{probed, 2s}});

    async::detach(f.monitor->check(site, f.context()));
    f.advance(2s);

    EXPECT_EQ(site->lastStatusRaw, qint64(SiteStatus::warn));
    EXPECT_EQ(site->lastCode, 302);
    EXPECT_EQ(site->lastResponseMs, 4500);
    EXPECT_EQ(site->lastCertDays, 12);
    EXPECT_EQ(site->lastHeaders, 5);
    EXPECT_EQ(site->lastRedirects, 2);
    EXPECT_EQ(site->lastError, QString());
    EXPECT_EQ(site->lastCheckedAt, f.wall.start().addSecs(2));
    EXPECT_EQ(site->versions(), (QMap<QString, QString>{{QStringLiteral("WordPress"), QStringLiteral("6.4")}}));

    const auto samples = f.samplesOf(site);
    ASSERT_EQ(samples.size(), 1);
    EXPECT_EQ(samples[0]->date, f.wall.start().addSecs(2));
    EXPECT_EQ(samples[0]->statusRaw, qint64(SiteStatus::warn));
    EXPECT_EQ(samples[0]->code, 302);
    EXPECT_EQ(samples[0]->responseMs, 4500);
    EXPECT_EQ(samples[0]->certDays, 12);
    EXPECT_EQ(samples[0]->headers, 5);
    EXPECT_EQ(samples[0]->redirects, 2);
    // A site that is not monitored is written but never notified.
    EXPECT_TRUE(f.centre.posted().isEmpty());
    // The single check ran its follow-up, then saved.
    EXPECT_EQ(f.passNames(), QStringList{QStringLiteral("checkFollowUp")});
    EXPECT_TRUE(f.passes[0].unsavedChanges);
    EXPECT_FALSE(f.context().hasChanges());
}

TEST(MonitorApply, AFailedProbeLeavesTheKnownVersionsAsTheyAre)
{
    MonitorFixture f;
    Site* site = f.addSite(QStringLiteral("Blog"), QStringLiteral("https://blog.example.org/"));
    const QMap<QString, QString> known{{QStringLiteral("WordPress"), QStringLiteral("6.4")},
                                       {QStringLiteral("PHP"), QString()}};
    site->setVersions(known);
    f.probes.script(site->urlString, {{failed(QStringLiteral("Connexion refusée"))}});

    async::detach(f.monitor->check(site, f.context()));
    f.advance(0s);

    EXPECT_EQ(site->lastError, QStringLiteral("Connexion refusée"));
    EXPECT_EQ(site->versions(), known);
}

TEST(MonitorCheck, AnAddressThatDoesNotParseGetsTheInvalidAddressResultWithoutProbe)
{
    MonitorFixture f;
    Site* site = f.addSite(QStringLiteral("Typo"), QStringLiteral("https://exa mple.org/"), true, SiteStatus::ok);
    ASSERT_TRUE(f.context().save());

    async::detach(f.monitor->check(site, f.context()));
    f.advance(10s);

    EXPECT_TRUE(f.probes.calls().empty());
    EXPECT_EQ(site->lastError, QStringLiteral("URL invalide"));
    EXPECT_EQ(site->lastCode, 0);
    EXPECT_EQ(site->lastResponseMs, 0);
    EXPECT_EQ(site->lastCertDays, -1);
    EXPECT_EQ(site->lastHeaders, -1);
    EXPECT_EQ(site->lastRedirects, 0);
    EXPECT_EQ(site->lastStatusRaw, qint64(SiteStatus::down));
    EXPECT_EQ(f.samplesOf(site).size(), 1);
    // No follow-up, no save; and no confirmation, since the address cannot be probed again.
    EXPECT_TRUE(f.passes.empty());
    EXPECT_TRUE(f.context().hasChanges());
    EXPECT_TRUE(f.centre.posted().isEmpty());
}

TEST(MonitorCheck, ASiteDeletedWhileProbedIsNotWrittenTo)
{
    MonitorFixture f;
    Site* site = f.addSite(QStringLiteral("Gone"), QStringLiteral("https://gone.example.org/"), true, SiteStatus::ok);
    ASSERT_TRUE(f.context().save());
    f.probes.script(site->urlString, {{failed(QStringLiteral("Délai dépassé")), 5s}});

    async::detach(f.monitor->check(site, f.context()));
    f.advance(1s);
    f.context().remove(*site);
    ASSERT_TRUE(f.context().save());
    f.advance(30s);

    EXPECT_EQ(site->lastStatusRaw, qint64(SiteStatus::ok));
    EXPECT_EQ(site->lastCheckedAt, std::nullopt);
    EXPECT_TRUE(f.passes.empty());
    EXPECT_EQ(f.probes.calls().size(), 1u); // and no confirmation
    EXPECT_FALSE(f.context().hasChanges());
    EXPECT_TRUE(f.context().fetch<CheckSample>().isEmpty());
}

// The down and back-online notices, in each interface language.
TEST(MonitorNotices, AConfirmedOutageThenItsRecoveryNotifyWithTheExactTexts)
{
    struct Case
    {
        const char* choice;
        QString down;
        QString back;
    };
    const Case cases[] = {
        {"fr", QStringLiteral("Site hors ligne : Boutique"), QStringLiteral("De nouveau en ligne : Boutique")},
        {"en", QStringLiteral("Site down: Boutique"), QStringLiteral("Back online: Boutique")},
        {"es", QStringLiteral("Sitio caído: Boutique"), QStringLiteral("De nuevo en línea: Boutique")},
        {"de", QStringLiteral("Website offline: Boutique"), QStringLiteral("Wieder online: Boutique")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        MonitorFixture f;
        AppSettings::shared().setLanguageChoice(QString::fromLatin1(c.choice));
        Site* site = f.addSite(QStringLiteral("Boutique"),
                               QStringLiteral("https://Shop.example.org:8443/x"),
                               true,
                               SiteStatus::ok);
        f.probes.script(site->urlString, {{answered(503)}, {answered(503)}, {answered(200)}});

        async::detach(f.monitor->check(site, f.context()));
        f.advance(0s);
        EXPECT_EQ(site->lastStatusRaw, qint64(SiteStatus::down));
        EXPECT_TRUE(f.centre.posted().isEmpty()); // not at once
        f.advance(7999ms);
        EXPECT_EQ(f.probes.calls().size(), 1u);
        f.advance(1ms);
        ASSERT_EQ(f.probes.calls().size(), 2u);
        EXPECT_EQ(f.probes.calls()[1].at, atTime(8s));
        ASSERT_EQ(f.centre.posted().size(), 1);
        const Notice down = f.centre.posted()[0];
        EXPECT_EQ(down.title, c.down);
        EXPECT_EQ(down.body, QStringLiteral("Shop.example.org — HTTP 503"));
        EXPECT_EQ(down.identifier, QStringLiteral("panne.Shop.example.org"));
        EXPECT_EQ(f.samplesOf(site).size(), 2);

        async::detach(f.monitor->check(site, f.context()));
        f.advance(0s);
        ASSERT_EQ(f.centre.posted().size(), 2);
        const Notice back = f.centre.posted()[1];
        EXPECT_EQ(back.title, c.back);
        EXPECT_EQ(back.body, QStringLiteral("Shop.example.org"));
        EXPECT_EQ(back.identifier, QStringLiteral("panne.Shop.example.org"));
        // The back-online notice takes the place of the down one.
        ASSERT_EQ(f.centre.shown().size(), 1);
        EXPECT_EQ(f.centre.shown()[0].title, c.back);
        f.advance(60s);
        EXPECT_EQ(f.probes.calls().size(), 3u);
    }
}

TEST(MonitorNotices, TheDownNoticeNamesTheSecondProbesError)
{
    MonitorFixture f;
    Site* site =
        f.addSite(QStringLiteral("Forum"), QStringLiteral("https://forum.example.org/"), true, SiteStatus::warn);
    f.probes.script(site->urlString,
                    {{failed(QStringLiteral("Connexion refusée"))}, {failed(QStringLiteral("Délai dépassé"))}});

    async::detach(f.monitor->check(site, f.context()));
    f.advance(8s);

    ASSERT_EQ(f.centre.posted().size(), 1);
    EXPECT_EQ(f.centre.posted()[0].body, QStringLiteral("forum.example.org — Délai dépassé"));
    EXPECT_EQ(site->lastError, QStringLiteral("Délai dépassé"));
}

TEST(MonitorNotices, OnlyANewOutageOfAKnownMonitoredSiteIsConfirmed)
{
    struct Case
    {
        const char* why;
        bool monitored;
        SiteStatus previous;
        ProbeResult second;
        qint64 probes;       // calls, confirmation included
        QStringList notices; // titles
        SiteStatus final;
    };
    const Case cases[] = {
        {"first check ever", true, SiteStatus::unknown, answered(503), 1, {}, SiteStatus::down},
        {"already down", true, SiteStatus::down, answered(503), 1, {}, SiteStatus::down},
        {"not monitored", false, SiteStatus::ok, answered(503), 1, {}, SiteStatus::down},
        {"confirmed",
         true,
         SiteStatus::ok,
         answered(500),
         2,
         {QStringLiteral("Site hors ligne : S")},
         SiteStatus::down},
        {"second probe warns", true, SiteStatus::ok, answered(429), 2, {}, SiteStatus::warn},
        // A blip that the second probe does not confirm was never announced: no back-online notice either.
        {"transient failure", true, SiteStatus::warn, answered(200), 2, {}, SiteStatus::ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MonitorFixture f;
        Site* site = f.addSite(QStringLiteral("S"), QStringLiteral("https://s.example.org/"), c.monitored, c.previous);
        f.probes.script(site->urlString, {{answered(503)}, {c.second}});

        async::detach(f.monitor->check(site, f.context()));
        f.advance(10s);

        EXPECT_EQ(qint64(f.probes.calls().size()), c.probes);
        QStringList titles;
        for (const Notice& notice : f.centre.posted()) {
            titles.append(notice.title);
        }
        EXPECT_EQ(titles, c.notices);
        EXPECT_EQ(site->lastStatusRaw, qint64(c.final));
        EXPECT_EQ(f.samplesOf(site).size(), c.probes);
    }
}

TEST(MonitorNotices, ALaterRecoveryOfAnUnconfirmedOutageStillSaysBackOnline)
{
    // Only the confirmation's own result is kept quiet; a site left down by an earlier run recovers loudly.
    MonitorFixture f;
    Site* site = f.addSite(QStringLiteral("S"), QStringLiteral("https://s.example.org/"), true, SiteStatus::down);
    f.probes.script(site->urlString, {{answered(200)}});

    async::detach(f.monitor->check(site, f.context()));
    f.advance(0s);

    EXPECT_EQ(f.centre.postedIdentifiers(), QStringList{QStringLiteral("panne.s.example.org")});
}

TEST(MonitorNotices, NotificationsSwitchedOffChangeNoStoredState)
{
    MonitorFixture f;
    AppSettings::shared().setNotifPannes(false);
    Site* site = f.addSite(QStringLiteral("S"), QStringLiteral("https://s.example.org/"), true, SiteStatus::ok);
    f.probes.script(site->urlString, {{answered(503)}});

    async::detach(f.monitor->check(site, f.context()));
    f.advance(10s);

    EXPECT_TRUE(f.centre.posted().isEmpty());
    EXPECT_EQ(f.probes.calls().size(), 2u);
    EXPECT_EQ(site->lastStatusRaw, qint64(SiteStatus::down));
    EXPECT_EQ(f.samplesOf(site).size(), 2);
}

TEST(MonitorNotices, ASiteDeletedDuringTheConfirmationWaitIsLeftAlone)
{
    MonitorFixture f;
    Site* site = f.addSite(QStringLiteral("S"), QStringLiteral("https://s.example.org/"), true, SiteStatus::ok);
    ASSERT_TRUE(f.context().save());
    f.probes.script(site->urlString, {{answered(503)}});

    async::detach(f.monitor->check(site, f.context()));
    f.advance(3s);
    const QDateTime firstCheck = *site->lastCheckedAt;
    f.context().remove(*site);
    ASSERT_TRUE(f.context().save());
    f.advance(10s);

    EXPECT_EQ(f.probes.calls().size(), 1u);
    EXPECT_TRUE(f.centre.posted().isEmpty());
    EXPECT_EQ(site->lastCheckedAt, firstCheck);
    EXPECT_FALSE(f.context().hasChanges());
}

TEST(MonitorHistory, SamplesOlderThanTheKeptDaysArePrunedAtTheBoundary)
{
    struct Case
    {
        qint64 historiqueJours;
        qint64 keptDays;
        bool inRun; // an all-sites run, else a single check
    };
    const Case cases[] = {
        {0, 1, false},
        {-3, 1, false},
        {1, 1, false},
        {30, 30, false},
        {0, 1, true},
        {30, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.historiqueJours);
        SCOPED_TRACE(c.inRun ? "all-sites run" : "single check");
        MonitorFixture f;
        AppSettings::shared().setHistoriqueJours(c.historiqueJours);
        Site* site = f.addSite(QStringLiteral("S"), QStringLiteral("https://s.example.org/"));
        Site* other = f.addSite(QStringLiteral("O"), QStringLiteral("https://o.example.org/"), false);
        const QDateTime cutoff = f.wall.start().addDays(-c.keptDays);
        const auto addSample = [&](Site* owner, const QDateTime& date) {
            auto sample =
                f.context().insert(std::make_unique<CheckSample>(date, SiteStatus::ok, 200, 100, 60, 4, 0, QString()));
            sample->site = owner;
        };
        addSample(site, cutoff.addMSecs(-1));
        addSample(site, cutoff.addDays(-400));
        addSample(site, cutoff);
        addSample(site, cutoff.addMSecs(1));
        addSample(other, cutoff.addDays(-2));
        ASSERT_TRUE(f.context().save());

        async::detach(c.inRun ? f.monitor->checkAll(f.context()) : f.monitor->check(site, f.context()));
        f.advance(0s);

        QList<QDateTime> kept;
        for (const auto& sample : f.samplesOf(site)) {
            kept.append(sample->date);
        }
        EXPECT_EQ(kept, (QList<QDateTime>{cutoff, cutoff.addMSecs(1), f.wall.start()}));
        EXPECT_EQ(f.samplesOf(other).size(), 1); // pruning is per site
        // Read back from the file, not only from memory.
        const auto stored = f.store->select(QStringLiteral("SELECT COUNT(*) FROM ZCHECKSAMPLE WHERE ZSITE = ?"),
                                            {site->persistentId()});
        ASSERT_TRUE(stored.ok());
        EXPECT_EQ((*stored)[0][0].toLongLong(), 3);
    }
}

TEST(MonitorHistory, AHugeNumberOfKeptDaysKeepsEverything)
{
    MonitorFixture f;
    AppSettings::shared().setHistoriqueJours(std::numeric_limits<qint64>::max());
    Site* site = f.addSite(QStringLiteral("S"), QStringLiteral("https://s.example.org/"));
    auto old = f.context().insert(
        std::make_unique<CheckSample>(f.wall.start().addYears(-200), SiteStatus::ok, 200, 1, 1, 1, 0, QString()));
    old->site = site;

    async::detach(f.monitor->check(site, f.context()));
    f.advance(0s);

    EXPECT_EQ(f.samplesOf(site).size(), 2);
}
