#include "app/startup/AppSchema.h"
#include "fakes/QtPrinters.h"
#include "model/AppSettings.h"
#include "model/sites/CheckSample.h"
#include "monitor/Monitor.h"
#include "monitor/MonitorFixture.h"
#include "platform/async/Detach.h"
#include "platform/store/ModelContext.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <limits>

using namespace std::chrono_literals;

namespace
{
// The virtual times of the calls, in milliseconds from the start.
std::vector<qint64> callTimes(const ScriptedProbes& probes)
{
    std::vector<qint64> times;
    for (const ScriptedProbes::Call& call : probes.calls()) {
        times.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(call.at.time_since_epoch()).count());
    }
    return times;
}

QStringList names(const QList<Site*>& sites)
{
    QStringList result;
    for (const Site* site : sites) {
        result.append(site->name);
    }
    return result;
}
} // namespace

TEST(MonitorRun, ProbesAtMostTwoAtATimeEachLaterOneSpacedFromTheResultThatFreedItsSlot)
{
    MonitorFixture f;
    // Answers take 1 s, 2 s, 1 s, 1 s, 1 s.
    const Clock::Duration takes[] = {1s, 2s, 1s, 1s, 1s};
    QList<Site*> sites;
    for (int i = 0; i < 5; ++i) {
        sites.append(f.addSite(QStringLiteral("S%1").arg(i), QStringLiteral("https://s%1.example.org/").arg(i)));
        f.probes.script(sites.last()->urlString, {{answered(200), takes[i]}});
    }
    std::vector<qint64> appliedAt;
    std::vector<qint64> doneSeen;
    QObject::connect(f.monitor.get(), &Monitor::progressDoneChanged, f.monitor.get(), [&] {
        doneSeen.push_back(f.monitor->progressDone());
        appliedAt.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(f.clock.now().time_since_epoch()).count());
    });

    async::detach(f.monitor->checkAll(f.context()));
    EXPECT_TRUE(f.monitor->isRunning());
    EXPECT_EQ(f.monitor->progressTotal(), 5);
    EXPECT_EQ(f.monitor->progressDone(), 0);
    f.advance(10s);

    // S0 and S1 at once; S2 0.3 s after S0's result (1 s), S3 0.3 s after S1's (2 s), S4 0.3 s after S2's
    // (2.3 s).
    EXPECT_EQ(f.probes.calledUrls(),
              (QStringList{sites[0]->urlString,
                           sites[1]->urlString,
                           sites[2]->urlString,
                           sites[3]->urlString,
                           sites[4]->urlString}));
    EXPECT_EQ(callTimes(f.probes), (std::vector<qint64>{0, 0, 1300, 2300, 2600}));
    EXPECT_EQ(f.probes.maxInFlight(), 2);
    EXPECT_EQ(doneSeen, (std::vector<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(appliedAt, (std::vector<qint64>{1000, 2000, 2300, 3300, 3600}));
    EXPECT_FALSE(f.monitor->isRunning());
    EXPECT_EQ(f.monitor->progressTotal(), 5);
    EXPECT_EQ(f.monitor->lastRunAt(), f.wall.start().addMSecs(3600));
    EXPECT_EQ(f.monitor->derniersSites(), sites);
}

TEST(MonitorRun, SavesThenFollowsUpThenListsTheSitesThenExamines)
{
    MonitorFixture f;
    Site* a = f.addSite(QStringLiteral("A"), QStringLiteral("https://a.example.org/"));
    f.addSite(QStringLiteral("Hidden"), QStringLiteral("https://h.example.org/"), false);
    Site* b = f.addSite(QStringLiteral("B"), QStringLiteral("not a url"));
    QSignalSpy lastRun(f.monitor.get(), &Monitor::lastRunAtChanged);

    async::detach(f.monitor->checkAll(f.context()));
    f.advance(1s);

    ASSERT_EQ(f.passNames(), (QStringList{QStringLiteral("runFollowUp"), QStringLiteral("runExamination")}));
    const auto& followUp = f.passes[0];
    EXPECT_EQ(followUp.siteNames, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(followUp.running);
    EXPECT_FALSE(followUp.unsavedChanges); // saved before
    EXPECT_FALSE(followUp.lastSitesSet);
    const auto& examination = f.passes[1];
    EXPECT_EQ(examination.siteNames, followUp.siteNames);
    EXPECT_TRUE(examination.running);
    EXPECT_TRUE(examination.lastSitesSet);
    EXPECT_EQ(lastRun.count(), 1);
    EXPECT_EQ(names(f.monitor->derniersSites()), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(a->lastCode, 200);
    EXPECT_EQ(b->lastError, QStringLiteral("URL invalide"));
}

TEST(MonitorRun, ARunWhereEveryAddressIsInvalidProbesNothingAndCountsEverySite)
{
    MonitorFixture f;
    const QString texts[] = {QStringLiteral("http://a b/"),
                             QStringLiteral("https://x.example.org/%zz"),
                             QStringLiteral("")};
    for (const QString& text : texts) {
        f.addSite(text, text);
    }
    std::vector<qint64> doneSeen;
    QObject::connect(f.monitor.get(), &Monitor::progressDoneChanged, f.monitor.get(), [&] {
        doneSeen.push_back(f.monitor->progressDone());
    });

    async::detach(f.monitor->checkAll(f.context()));

    // Nothing to wait for: the run ended inside the call.
    EXPECT_FALSE(f.monitor->isRunning());
    EXPECT_TRUE(f.probes.calls().empty());
    EXPECT_EQ(doneSeen, (std::vector<qint64>{1, 2, 3}));
    for (Site* site : f.context().fetch<Site>()) {
        SCOPED_TRACE(site->urlString.toStdString());
        EXPECT_EQ(site->lastError, QStringLiteral("URL invalide"));
    }
    EXPECT_TRUE(f.monitor->lastRunAt().has_value());
}

TEST(MonitorRun, ASecondRunAskedDuringARunReturnsAtOnceAndChangesNothing)
{
    MonitorFixture f;
    Site* a = f.addSite(QStringLiteral("A"), QStringLiteral("https://a.example.org/"));
    Site* b = f.addSite(QStringLiteral("B"), QStringLiteral("https://b.example.org/"));
    f.probes.script(a->urlString, {{answered(200), 2s}});
    f.probes.script(b->urlString, {{answered(200), 3s}});

    async::detach(f.monitor->checkAll(f.context()));
    f.advance(2s);
    ASSERT_EQ(f.monitor->progressDone(), 1);
    QSignalSpy total(f.monitor.get(), &Monitor::progressTotalChanged);
    QSignalSpy done(f.monitor.get(), &Monitor::progressDoneChanged);
    bool secondEnded = false;
    const auto second = [](Monitor* monitor, store::ModelContext* context, bool* ended) -> QCoro::Task<> {
        co_await monitor->checkAll(*context);
        *ended = true;
    };
    async::detach(second(f.monitor.get(), &f.context(), &secondEnded));
    f.monitor->kickoff(f.context());

    EXPECT_TRUE(secondEnded);
    EXPECT_EQ(total.count(), 0);
    EXPECT_EQ(done.count(), 0);
    EXPECT_EQ(f.probes.calls().size(), 2u);
    f.advance(5s);
    EXPECT_EQ(f.probes.calls().size(), 2u);
    EXPECT_EQ(f.monitor->progressDone(), 2);
    EXPECT_EQ(f.passNames(), (QStringList{QStringLiteral("runFollowUp"), QStringLiteral("runExamination")}));
}

TEST(MonitorRun, NoMonitoredSiteLeavesEverythingAsItWas)
{
    MonitorFixture f;
    Site* a = f.addSite(QStringLiteral("A"), QStringLiteral("https://a.example.org/"));
    async::detach(f.monitor->checkAll(f.context()));
    f.advance(1s);
    const auto lastRunAt = f.monitor->lastRunAt();
    ASSERT_TRUE(lastRunAt.has_value());
    a->isMonitored = false;
    f.addSite(QStringLiteral("B"), QStringLiteral("https://b.example.org/"), false);
    f.passes.clear();
    QSignalSpy running(f.monitor.get(), &Monitor::isRunningChanged);

    f.advance(1s);
    f.monitor->kickoff(f.context());
    async::detach(f.monitor->checkAll(f.context()));
    f.advance(1s);

    EXPECT_EQ(running.count(), 0);
    EXPECT_EQ(f.monitor->lastRunAt(), lastRunAt);
    EXPECT_EQ(f.monitor->derniersSites(), QList<Site*>{a});
    EXPECT_EQ(f.monitor->progressDone(), 1);
    EXPECT_EQ(f.monitor->progressTotal(), 1);
    EXPECT_TRUE(f.passes.empty());
    EXPECT_EQ(f.probes.calls().size(), 1u);
}

TEST(MonitorRun, ASiteDeletedWhileProbedIsSkippedAndLeftOutOfThePasses)
{
    MonitorFixture f;
    Site* a = f.addSite(QStringLiteral("A"), QStringLiteral("https://a.example.org/"), true, SiteStatus::ok);
    Site* b = f.addSite(QStringLiteral("B"), QStringLiteral("https://b.example.org/"), true, SiteStatus::ok);
    ASSERT_TRUE(f.context().save());
    f.probes.script(a->urlString, {{answered(503), 2s}});

    async::detach(f.monitor->checkAll(f.context()));
    f.advance(1s);
    f.context().remove(*a);
    f.advance(20s);

    EXPECT_EQ(a->lastCheckedAt, std::nullopt);
    EXPECT_EQ(f.probes.calls().size(), 2u); // no confirmation for the deleted site
    EXPECT_EQ(f.monitor->progressDone(), 2);
    EXPECT_EQ(b->lastCode, 200);
    ASSERT_EQ(f.passes.size(), 2u);
    EXPECT_EQ(f.passes[0].siteNames, QStringList{QStringLiteral("B")});
    EXPECT_EQ(f.passes[1].siteNames, QStringList{QStringLiteral("B")});
    EXPECT_FALSE(f.context().hasChanges());
    EXPECT_EQ(f.context().fetch<CheckSample>().size(), 1);
}

TEST(MonitorRun, KickoffStartsARunInATaskOfItsOwn)
{
    MonitorFixture f;
    Site* a = f.addSite(QStringLiteral("A"), QStringLiteral("https://a.example.org/"));
    f.probes.script(a->urlString, {{answered(200), 1s}});

    f.monitor->kickoff(f.context());
    EXPECT_TRUE(f.monitor->isRunning());
    f.advance(1s);

    EXPECT_FALSE(f.monitor->isRunning());
    EXPECT_EQ(a->lastCode, 200);
}

TEST(MonitorSymbol, StandsForTheWorstMonitoredSiteOfTheLastRun)
{
    struct Case
    {
        const char* why;
        std::vector<std::pair<bool, qint64>> sites; // monitored, code answered
        QString symbol;
    };
    const Case cases[] = {
        {"all well", {{true, 200}, {true, 200}}, QStringLiteral("gauge.with.needle")},
        {"one warn", {{true, 200}, {true, 429}}, QStringLiteral("exclamationmark.triangle.fill")},
        {"down and warn", {{true, 429}, {true, 503}}, QStringLiteral("exclamationmark.octagon.fill")},
        {"down but not monitored", {{false, 503}, {true, 200}}, QStringLiteral("gauge.with.needle")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MonitorFixture f;
        EXPECT_EQ(f.monitor->symboleBarre(), QStringLiteral("gauge.with.needle"));
        for (std::size_t i = 0; i < c.sites.size(); ++i) {
            Site* site =
                f.addSite(QStringLiteral("S%1").arg(i), QStringLiteral("https://s%1.example.org/").arg(i), true);
            f.probes.script(site->urlString, {{answered(c.sites[i].second)}});
        }
        async::detach(f.monitor->checkAll(f.context()));
        f.advance(1s);
        for (std::size_t i = 0; i < c.sites.size(); ++i) {
            f.monitor->derniersSites()[qsizetype(i)]->isMonitored = c.sites[i].first;
        }
        ASSERT_TRUE(f.context().save()); // an edit of the sites, saved
        EXPECT_EQ(f.monitor->symboleBarre(), c.symbol);
    }
}

TEST(MonitorSymbol, FollowsTheLiveRecordsOfTheLastRun)
{
    MonitorFixture f;
    Site* a = f.addSite(QStringLiteral("A"), QStringLiteral("https://a.example.org/"), true, SiteStatus::down);
    // Before any run, stored statuses do not count.
    EXPECT_EQ(f.monitor->symboleBarre(), QStringLiteral("gauge.with.needle"));
    f.probes.script(a->urlString, {{answered(200)}, {answered(503)}});
    async::detach(f.monitor->checkAll(f.context()));
    f.advance(0s);
    ASSERT_EQ(f.monitor->symboleBarre(), QStringLiteral("gauge.with.needle"));
    QSignalSpy changed(f.monitor.get(), &Monitor::symboleBarreChanged);

    // A single check of a listed site.
    async::detach(f.monitor->check(a, f.context()));
    f.advance(0s);
    EXPECT_EQ(f.monitor->symboleBarre(), QStringLiteral("exclamationmark.octagon.fill"));
    EXPECT_EQ(changed.count(), 1);

    // Deleted since the run: counts as not monitored.
    f.context().remove(*a);
    EXPECT_EQ(f.monitor->symboleBarre(), QStringLiteral("gauge.with.needle"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(f.monitor->derniersSites(), QList<Site*>{a});
    f.advance(10s); // the confirmation started before the deletion does nothing
    EXPECT_EQ(f.probes.calls().size(), 2u);
}

TEST(MonitorSymbol, ForgetsTheSitesWhenTheirStoreCloses)
{
    MonitorFixture f;
    f.addSite(QStringLiteral("A"), QStringLiteral("https://a.example.org/"));
    async::detach(f.monitor->checkAll(f.context()));
    f.advance(0s);
    ASSERT_EQ(f.monitor->derniersSites().size(), 1);

    f.store.reset();

    EXPECT_TRUE(f.monitor->derniersSites().isEmpty());
    EXPECT_EQ(f.monitor->symboleBarre(), QStringLiteral("gauge.with.needle"));
}

TEST(MonitorLoop, RunsTheStartupPassThenARunThenOneRunPerCycle)
{
    MonitorFixture f;
    AppSettings::shared().setRefreshMinutes(15);
    Site* a = f.addSite(QStringLiteral("A"), QStringLiteral("https://a.example.org/"));
    f.probes.script(a->urlString, {{answered(200), 30s}});

    f.monitor->startAuto(f.context());
    f.monitor->startAuto(f.context()); // the main window reopened: still one task
    f.advance(30s);
    EXPECT_EQ(callTimes(f.probes), (std::vector<qint64>{0}));
    // The next cycle starts 15 minutes after the first run ended, the one after 15 minutes after that work.
    f.advance(15min);
    f.advance(30s);
    f.advance(15min);
    f.advance(30s);

    EXPECT_EQ(callTimes(f.probes), (std::vector<qint64>{0, 930'000, 1'860'000}));
    EXPECT_EQ(f.passNames(),
              (QStringList{QStringLiteral("startup"),
                           QStringLiteral("runFollowUp"),
                           QStringLiteral("runExamination"),
                           QStringLiteral("runFollowUp"),
                           QStringLiteral("runExamination"),
                           QStringLiteral("cycle"),
                           QStringLiteral("runFollowUp"),
                           QStringLiteral("runExamination"),
                           QStringLiteral("cycle")}));
    EXPECT_EQ(f.passes.back().at, atTime(1'890s));
}

TEST(MonitorLoop, WithoutRefreshNoSiteIsCheckedButACyclePassRunsEveryMinute)
{
    for (const qint64 minutes : {0, -5}) {
        SCOPED_TRACE(minutes);
        MonitorFixture f;
        AppSettings::shared().setRefreshMinutes(minutes);
        f.addSite(QStringLiteral("A"), QStringLiteral("https://a.example.org/"));

        f.monitor->startAuto(f.context());
        f.advance(3min);

        EXPECT_TRUE(f.probes.calls().empty());
        EXPECT_EQ(f.passNames(),
                  (QStringList{QStringLiteral("startup"),
                               QStringLiteral("cycle"),
                               QStringLiteral("cycle"),
                               QStringLiteral("cycle")}));
        EXPECT_EQ(f.passes[1].at, atTime(1min));
        EXPECT_EQ(f.passes[3].at, atTime(3min));
        EXPECT_FALSE(f.monitor->lastRunAt().has_value());
    }
}

TEST(MonitorLoop, ARefreshSetDuringASleepCountsFromTheNextCycle)
{
    MonitorFixture f;
    AppSettings::shared().setRefreshMinutes(0);
    f.addSite(QStringLiteral("A"), QStringLiteral("https://a.example.org/"));

    f.monitor->startAuto(f.context());
    f.advance(30s);
    AppSettings::shared().setRefreshMinutes(15);
    f.advance(30s);
    // The cycle that ends the one-minute sleep uses the value read before it: no run.
    EXPECT_TRUE(f.probes.calls().empty());
    EXPECT_EQ(f.passNames(), (QStringList{QStringLiteral("startup"), QStringLiteral("cycle")}));
    f.advance(15min - 1ms);
    EXPECT_TRUE(f.probes.calls().empty());
    f.advance(1ms);

    EXPECT_EQ(callTimes(f.probes), (std::vector<qint64>{960'000}));
    EXPECT_EQ(f.passNames().last(), QStringLiteral("cycle"));
}

TEST(MonitorLoop, AHugeRefreshIsBoundedInsteadOfBreakingTheLoop)
{
    MonitorFixture f;
    AppSettings::shared().setRefreshMinutes(std::numeric_limits<qint64>::max());
    f.addSite(QStringLiteral("A"), QStringLiteral("https://a.example.org/"));

    f.monitor->startAuto(f.context());
    f.advance(0s);
    ASSERT_EQ(f.probes.calls().size(), 1u);
    f.advance(std::chrono::hours(24 * 365 * 100));

    // Still asleep, a century later; the loop is waiting, not gone.
    EXPECT_EQ(f.probes.calls().size(), 1u);
    EXPECT_EQ(f.clock.pendingSleepers(), 1);
    EXPECT_EQ(f.passNames().size(), 3);
}

TEST(MonitorLoop, EndsOnceTheMonitorIsGone)
{
    MonitorFixture f;
    AppSettings::shared().setRefreshMinutes(1);
    f.monitor->startAuto(f.context());
    f.advance(0s);
    ASSERT_EQ(f.clock.pendingSleepers(), 1);

    f.monitor.reset();
    f.advance(2min);

    EXPECT_EQ(f.clock.pendingSleepers(), 0);
    EXPECT_EQ(f.passNames(), QStringList{QStringLiteral("startup")});
}

TEST(MonitorRun, AStoreClosedUnderARunEndsTheRun)
{
    MonitorFixture f;
    Site* a = f.addSite(QStringLiteral("A"), QStringLiteral("https://a.example.org/"));
    f.probes.script(a->urlString, {{answered(200), 2s}});
    async::detach(f.monitor->checkAll(f.context()));
    f.advance(1s);
    ASSERT_TRUE(f.monitor->isRunning());

    f.store.reset();
    f.advance(5s);

    EXPECT_FALSE(f.monitor->isRunning());
    EXPECT_FALSE(f.monitor->lastRunAt().has_value());
    EXPECT_TRUE(f.passes.empty());
    // A later run on another store is not refused.
    auto reopened = store::Store::open(store::Store::inMemory(), appSchema());
    ASSERT_TRUE(reopened.ok());
    store::ModelContext& context = (*reopened)->mainContext();
    context.insert(std::make_unique<Site>(QStringLiteral("B"),
                                          QStringLiteral("https://b.example.org/"),
                                          QString(),
                                          QString(),
                                          QString(),
                                          0,
                                          200,
                                          nullptr));
    async::detach(f.monitor->checkAll(context));
    f.advance(1s);
    EXPECT_TRUE(f.monitor->lastRunAt().has_value());
    f.monitor.reset(); // before the store it lists
}
