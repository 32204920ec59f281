/*
 * Drives the store's public loads (loadAllReports, loadReport, loadProperties, loadStreams,
 * loadDetail and loadHosts) against the loopback fakes, then checks what ends up in reports(),
 * realtime(), etats(), streams() and the loading and error state. Gates hold chosen answers back,
 * so a test can see which properties are in flight at one moment. processEventsUntil pumps the
 * event loop until the expected requests have arrived. Each overview load of a property sends
 * three Data API requests (totals, daily series, realtime count), so three requests stand for one
 * property loaded. signIn builds a fresh store, which resets all store state between table rows,
 * while the fake servers and their request logs carry over.
 */
#include "AnalyticsLoadsFixture.h"
#include "fakes/QtPrinters.h"

#include <QSignalSpy>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace
{
// Waits until a load task has ended.
void overviewFinish(QCoro::Task<> task)
{
    // Takes the task by value, so callers pass a temporary or std::move a task they started
    // earlier, as the gated tests do.
    QCoro::waitFor(std::move(task));
}
} // namespace

TEST_F(AnalyticsLoads, AtMostThreePropertiesLoadAtOnceAndEachFinishStartsTheNextInListOrder)
{
    // Six gates so that the index matches the property number; gates[0] is never used.
    std::array<FakeGate, 6> gates; // gates[n] holds the answers of properties/n
    QList<GAPropertySummary> properties;
    for (int n = 1; n <= 5; ++n) {
        // Properties/n answers 10n users and n live: property 3 gives 30 users, a series of 30
        // then 31, and 3 live, all held until gates[n] opens.
        serveOverview(n, 10 * n, n, &gates[n]);
        properties.append({property(n), QString(QChar(0x40 + n))}); // "A" to "E"
    }
    store->setProperties(properties);
    // True when each listed property has sent exactly its three requests and every other property
    // has sent none. A finished property still counts as started, because received requests stay
    // in the fake's log.
    const auto inFlight = [this](std::initializer_list<int> started) {
        for (int n = 1; n <= 5; ++n) {
            const bool expected = std::find(started.begin(), started.end(), n) != started.end();
            if (dataRequestsOf(n) != (expected ? 3 : 0)) {
                return false;
            }
        }
        return true;
    };

    QCoro::Task<> run = store->loadAllReports(300);
    // Three start at once, which is the limit; a fourth start would put three requests on property
    // 4 and fail the check.
    ASSERT_TRUE(processEventsUntil([&] { return inFlight({1, 2, 3}); }));
    EXPECT_TRUE(store->isLoading());
    // One more pass of the event loop gives the store a chance to start a fourth load wrongly
    // before the check runs again.
    QCoreApplication::processEvents();
    EXPECT_TRUE(inFlight({1, 2, 3})) << "the fourth waits for a finish";

    // Opening a middle gate shows that the freed slot does not depend on which load ends first;
    // property 4, next in list order, takes it.
    gates[2].open();
    ASSERT_TRUE(processEventsUntil([&] { return inFlight({1, 2, 3, 4}); }));
    // Property 2's results are stored as soon as its own answers arrive, while 1 and 3 are still
    // held.
    EXPECT_TRUE(store->reports().contains(property(2)));
    EXPECT_EQ(store->etats().value(property(2)), SiteStatus::ok);
    QCoreApplication::processEvents();
    EXPECT_EQ(dataRequestsOf(5), 0) << "one finish starts one more";

    gates[1].open();
    ASSERT_TRUE(processEventsUntil([&] { return inFlight({1, 2, 3, 4, 5}); }));
    for (const int n : {3, 4, 5}) {
        gates[n].open();
    }
    // With every gate open the run can end; until then isLoading stays true.
    overviewFinish(std::move(run));

    EXPECT_FALSE(store->isLoading());
    EXPECT_TRUE(store->lastError().isEmpty());
    // Each property gets loadedAt equal to the injected wall clock, its 10n users from the totals,
    // 10n + 1 on the series' second day and n live.
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(store->reports().value(property(n)).users, 10 * n);
        EXPECT_EQ(store->reports().value(property(n)).loadedAt, now);
        ASSERT_EQ(store->reports().value(property(n)).daily.size(), 2) << "the series comes with the totals";
        EXPECT_EQ(store->reports().value(property(n)).daily.at(1).users, 10 * n + 1);
        EXPECT_EQ(store->realtime().value(property(n)), n);
        EXPECT_EQ(store->etats().value(property(n)), SiteStatus::ok);
    }
}

TEST_F(AnalyticsLoads, OnlyDuePropertiesAreLoaded)
{
    // Fresh answers carry 100 + n users, which tells a new load apart from a seeded report holding
    // 7.
    for (int n = 1; n <= 3; ++n) {
        serveOverview(n, 100 + n, 1);
    }
    // Ages are seconds before now. A property is due when it holds no report or its report is
    // strictly older than fraicheur: 300 against 300 stays, 300.5 is due, and with fraicheur 0
    // even 0.001 is due.
    const struct
    {
        const char* name;
        double fraicheur;
        std::optional<double> age1; // age of the report held for properties/1; nothing: none held
        std::optional<double> age2;
        std::optional<double> age3;
        QList<int> loaded;
    } cases[] = {
        {"exactly as old as allowed is fresh", 300, 300, 300, 300, {}},
        {"half a second older is due", 300, 300.5, 300, 10, {1}},
        {"a missing report is due", 300, std::nullopt, 10, 299.9, {1}},
        {"zero reloads everything", 0, 10, std::nullopt, 0.001, {1, 2, 3}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // signIn replaces the store, so each row starts with no reports, statuses or loading
        // state. The servers' logs carry over, hence the request count taken before the load.
        signIn(GoogleTokens{u"A1"_s, u"R1"_s, now.addSecs(3600)});
        store->setProperties({{property(1), u"a"_s}, {property(2), u"b"_s}, {property(3), u"c"_s}});
        const std::optional<double> ages[] = {row.age1, row.age2, row.age3};
        for (int n = 1; n <= 3; ++n) {
            if (ages[n - 1]) {
                store->setReport(property(n), reportReadBefore(*ages[n - 1]));
            }
        }
        const qsizetype before = data.requestCount();
        overviewFinish(store->loadAllReports(row.fraicheur));
        // Three requests per loaded property, so the row that loads only properties/1 expects 3.
        EXPECT_EQ(data.requestCount() - before, 3 * row.loaded.size());
        for (int n = 1; n <= 3; ++n) {
            const bool loaded = row.loaded.contains(n);
            EXPECT_EQ(store->reports().value(property(n)).users, loaded ? 100 + n : 7) << n;
            // Only loaded properties get an etats entry; skipped ones keep the seeded 7 users and
            // no status.
            EXPECT_EQ(store->etats().contains(property(n)), loaded) << n;
        }
        EXPECT_FALSE(store->isLoading());
    }
}

TEST_F(AnalyticsLoads, NothingDueChangesNothing)
{
    // Seeds an error to show that a load with nothing to do neither clears it nor emits a signal.
    store->setLastError(u"earlier failure"_s);
    // Both spies attach before both loads, so any loading or error signal from either load would
    // be counted.
    QSignalSpy loading(store.get(), &AnalyticsStore::isLoadingChanged);
    QSignalSpy error(store.get(), &AnalyticsStore::lastErrorChanged);
    overviewFinish(store->loadAllReports(300)); // no property at all
    store->setProperties({{property(1), u"a"_s}});
    store->setReport(property(1), reportReadBefore(1));
    overviewFinish(store->loadAllReports(300)); // one fresh property
    EXPECT_EQ(loading.count(), 0);
    EXPECT_EQ(error.count(), 0);
    EXPECT_EQ(store->lastError(), u"earlier failure"_s);
    EXPECT_EQ(data.requestCount(), 0);
}

TEST_F(AnalyticsLoads, APropertyWhoseRealtimeIsRefusedFailsAloneAndItsErrorStays)
{
    FakeGate later;
    // Properties 1 and 3 share one gate, so their answers wait until the failure of 2 has been
    // recorded.
    serveOverview(1, 11, 1, &later);
    serveOverview(2, 22, 2);
    // Registered after serveOverview, this refusal is what properties/2's realtime request
    // receives; its totals and series still succeed.
    data.on("POST", dataPath(2, "runRealtimeReport"), FakeResponse::withStatus(403, "denied"));
    serveOverview(3, 33, 3, &later);
    store->setProperties({{property(1), u"a"_s}, {property(2), u"b"_s}, {property(3), u"c"_s}});
    // Only property 2 holds a report, 900 seconds old and so due. Properties 1 and 3 are due
    // because they hold none.
    store->setReport(property(2), reportReadBefore(900, 5));
    store->setRealtime(property(2), 4);

    QCoro::Task<> run = store->loadAllReports(300);
    // A status for property 2 appears only when its load has ended, here in failure.
    ASSERT_TRUE(processEventsUntil([&] { return store->etats().contains(property(2)); }));
    later.open(); // the successes finish after the failure
    overviewFinish(std::move(run));

    // The later successes of 1 and 3 leave the error from 2 in place.
    EXPECT_EQ(store->lastError(), u"Google API 403 : denied"_s);
    EXPECT_FALSE(store->isLoading());
    // A failed load keeps the old report whole, loadedAt included, and the old live count 4, even
    // though two of its three answers succeeded.
    EXPECT_EQ(store->etats().value(property(2)), SiteStatus::down);
    EXPECT_EQ(store->reports().value(property(2)).users, 5) << "the new 28-day report is not stored";
    EXPECT_EQ(store->reports().value(property(2)).loadedAt, now.addSecs(-900));
    EXPECT_EQ(store->realtime().value(property(2)), 4);
    for (const int n : {1, 3}) {
        EXPECT_EQ(store->reports().value(property(n)).users, 11 * n);
        EXPECT_EQ(store->realtime().value(property(n)), n);
        EXPECT_EQ(store->etats().value(property(n)), SiteStatus::ok);
    }
}

TEST_F(AnalyticsLoads, ADuePropertyWithoutANameOnlySetsTheError)
{
    // A summary with an empty property name is still due, having no report; the load records an
    // error and sends no request at all.
    store->setProperties({{QString(), u"nameless"_s}});
    overviewFinish(store->loadAllReports(300));
    EXPECT_FALSE(store->lastError().isEmpty());
    EXPECT_TRUE(store->etats().isEmpty());
    EXPECT_TRUE(store->reports().isEmpty());
    EXPECT_FALSE(store->isLoading());
    EXPECT_EQ(data.requestCount(), 0);
}

TEST_F(AnalyticsLoads, LoadReportReadsTheProperty)
{
    serveOverview(1, 12, 3);
    QSignalSpy loading(store.get(), &AnalyticsStore::isLoadingChanged);
    // An empty property name leaves loadReport silent: no loading signal and no request.
    overviewFinish(store->loadReport(QString()));
    EXPECT_EQ(loading.count(), 0);
    EXPECT_EQ(data.requestCount(), 0);

    store->setLastError(u"earlier"_s);
    store->setReport(property(1), reportReadBefore(1, 5)); // fresh, and read again all the same
    // loadReport reads regardless of the report's age, and its success clears the earlier error.
    overviewFinish(store->loadReport(property(1)));
    EXPECT_EQ(data.requestCount(), 3);
    EXPECT_EQ(store->reports().value(property(1)).users, 12);
    EXPECT_EQ(store->reports().value(property(1)).loadedAt, now);
    EXPECT_EQ(store->realtime().value(property(1)), 3);
    EXPECT_EQ(store->etats().value(property(1)), SiteStatus::ok);
    EXPECT_TRUE(store->lastError().isEmpty());
    // isLoading went true, then false: two signals.
    EXPECT_EQ(loading.count(), 2);
    EXPECT_FALSE(store->isLoading());

    // Only the daily series fails now, yet the whole load counts as failed: the successful totals
    // are not stored and users stays 12.
    data.onBodyContaining("POST", dataPath(1, "runReport"), R"("name":"date")", FakeResponse::withStatus(500, "busy"));
    overviewFinish(store->loadReport(property(1)));
    EXPECT_EQ(store->lastError(), u"Google API 500 : busy"_s);
    EXPECT_EQ(store->etats().value(property(1)), SiteStatus::down);
    EXPECT_EQ(store->reports().value(property(1)).users, 12);
    EXPECT_FALSE(store->isLoading());
}

TEST_F(AnalyticsLoads, PropertiesComeInPlainTextOrderOfTheirNames)
{
    // Two pages: the first carries the token t2, which leads to the second.
    admin.on("GET",
             u"/v1beta/accountSummaries?pageSize=200"_s,
             FakeResponse::ok(summariesPage({{1, u"b"_s}, {2, u"B"_s}, {3, u"a"_s}, {4, u"a"_s}}, u"t2"_s)));
    admin.on("GET",
             u"/v1beta/accountSummaries?pageSize=200&pageToken=t2"_s,
             FakeResponse::ok(summariesPage({{5, u"B"_s}, {6, u"a"_s}})));
    for (int n = 1; n <= 6; ++n) {
        serveStreams(n, {});
    }
    QSignalSpy sidebar(store.get(), &AnalyticsStore::changed);
    overviewFinish(store->loadProperties());
    // Names sort by code point, so B (0x42) comes before a (0x61) and b. Equal names keep the
    // order the pages gave them: 2 before 5, and 3, 4 before 6.
    const QList<GAPropertySummary> expected{
        {property(2), u"B"_s},
        {property(5), u"B"_s},
        {property(3), u"a"_s},
        {property(4), u"a"_s},
        {property(6), u"a"_s},
        {property(1), u"b"_s},
    };
    EXPECT_EQ(store->properties(), expected);
    // Every listed property gets a streams entry, even when its list is empty.
    EXPECT_EQ(store->streams().size(), 6);
    EXPECT_FALSE(store->isLoading());
    EXPECT_TRUE(store->lastError().isEmpty());
    EXPECT_EQ(sidebar.count(), 7) << "the list, then each property's streams";
}

TEST_F(AnalyticsLoads, AFailedPageKeepsTheListAndStillListsItsStreams)
{
    // The previous list, to show that a failed listing keeps it.
    store->setProperties({{property(8), u"Old"_s}});
    store->setLastError(u"earlier"_s);
    admin.on("GET",
             u"/v1beta/accountSummaries?pageSize=200"_s,
             FakeResponse::ok(summariesPage({{1, u"New"_s}}, u"t2"_s)));
    admin.on("GET", u"/v1beta/accountSummaries?pageSize=200&pageToken=t2"_s, FakeResponse::withStatus(503, "later"));
    serveStreams(8, {{u"80"_s, u"old.example"_s}});
    QSignalSpy loading(store.get(), &AnalyticsStore::isLoadingChanged);

    // The second page fails, so the whole listing fails and the first page's New property is never
    // taken.
    overviewFinish(store->loadProperties());
    EXPECT_EQ(store->properties(), (QList<GAPropertySummary>{{property(8), u"Old"_s}}));
    EXPECT_EQ(store->lastError(), u"Google API 503 : later"_s);
    // Streams are still listed for the kept list. The display name equals the host because
    // serveStreams writes the host as displayName.
    EXPECT_EQ(store->streams().value(property(8)), (QList<GAStream>{{u"80"_s, u"old.example"_s, u"old.example"_s}}));
    EXPECT_FALSE(store->isLoading());
    // One signal for true, one for false.
    EXPECT_EQ(loading.count(), 2);
}

TEST_F(AnalyticsLoads, AnAccountWithoutPropertiesAsksForNoReport)
{
    store->setProperties({{property(8), u"Gone"_s}});
    // An empty listing replaces the previous list; it is not treated as a failure.
    admin.on("GET", u"/v1beta/accountSummaries?pageSize=200"_s, FakeResponse::ok(R"({"accountSummaries":[]})"));
    overviewFinish(store->loadProperties());
    EXPECT_TRUE(store->properties().isEmpty());
    EXPECT_TRUE(store->lastError().isEmpty());
    overviewFinish(store->loadAllReports(300));
    EXPECT_EQ(data.requestCount(), 0);
    EXPECT_EQ(admin.requestCount(), 1) << "no stream listing either";
}

TEST_F(AnalyticsLoads, StreamsAreListedOnceEachAndHeldByHost)
{
    // Three streams out of order: two share a host, and one differs from them only in case.
    serveStreams(1, {{u"12"_s, u"b.example"_s}, {u"11"_s, u"B.example"_s}, {u"13"_s, u"b.example"_s}});
    admin.on("GET", u"/v1beta/properties/2/dataStreams"_s, FakeResponse::withStatus(500, "oops"));
    serveStreams(3, {});
    store->setProperties({{property(1), u"a"_s}, {property(2), u"b"_s}, {property(3), u"c"_s}});
    store->setLastError(u"earlier"_s);

    overviewFinish(store->loadStreams());
    // Held in host order by code point, so B.example comes first; the two b.example streams come
    // out 12, then 13.
    const QList<GAStream> first{
        {u"11"_s, u"B.example"_s, u"B.example"_s},
        {u"12"_s, u"b.example"_s, u"b.example"_s},
        {u"13"_s, u"b.example"_s, u"b.example"_s},
    };
    EXPECT_EQ(store->streams().value(property(1)), first);
    // A failed listing leaves no entry, which lets the next loadStreams try it again.
    EXPECT_FALSE(store->streams().contains(property(2)));
    ASSERT_TRUE(store->streams().contains(property(3)));
    // An empty listing is still stored, and that stored entry is what keeps property 3 from being
    // listed again.
    EXPECT_TRUE(store->streams().value(property(3)).isEmpty());
    EXPECT_EQ(store->lastError(), u"earlier"_s) << "a failed listing reports nothing";
    EXPECT_TRUE(store->etats().isEmpty());
    EXPECT_EQ(admin.requestCount(), 3);

    serveStreams(2, {{u"21"_s, u"two.example"_s}});
    // Only properties/2, still without an entry, is listed this time: one more admin request, the
    // fourth.
    overviewFinish(store->loadStreams());
    EXPECT_EQ(admin.requestCount(), 4);
    EXPECT_EQ(adminRequestsOn("/v1beta/properties/2/dataStreams?pageSize=200"), 2);
    EXPECT_EQ(store->streams().value(property(2)).size(), 1);

    // A property without web streams is never listed again, by any load.
    data.on("POST", dataPath(3, "runReport"), FakeResponse::ok(answer({})));
    data.on("POST", dataPath(3, "batchRunReports"), FakeResponse::ok("{}"));
    data.on("POST", dataPath(3, "runRealtimeReport"), FakeResponse::ok(answer({})));
    admin.on("GET", u"/v1beta/properties/3"_s, FakeResponse::ok("{}"));
    overviewFinish(store->loadDetail(property(3), QString()));
    overviewFinish(store->loadHosts(property(3)));
    overviewFinish(store->loadStreams());
    // Neither loadDetail, loadHosts nor a second loadStreams listed property 3 again after its
    // empty first listing.
    EXPECT_EQ(adminRequestsOn("/v1beta/properties/3/dataStreams?pageSize=200"), 1);
    EXPECT_EQ(store->etats().value(property(3)), SiteStatus::ok);
}

TEST_F(AnalyticsLoads, EndToEndAStaleTokenIsRefreshedOnceAndTheStoreFills)
{
    // A token that expires exactly now counts as stale.
    signIn(GoogleTokens{u"A1"_s, u"R1"_s, now}); // stale
    tokens.on("POST", u"/token"_s, FakeResponse::ok(R"({"access_token":"A2","expires_in":3600})"));
    admin.on("GET", u"/v1beta/accountSummaries?pageSize=200"_s, FakeResponse::ok(summariesPage({{1, u"Blog"_s}})));
    serveStreams(1, {{u"77"_s, u"blog.example"_s}});
    admin.on("GET", u"/v1beta/properties/1"_s, FakeResponse::ok(R"({"timeZone":"Europe/Paris"})"));
    serveOverview(1, 40, 2);
    // The previous period is asked with 56daysAgo; this body match answers it with 30 users
    // instead of the 40 of the current totals.
    data.onBodyContaining("POST", dataPath(1, "runReport"), "56daysAgo", FakeResponse::ok(totalsAnswer(30)));
    data.onBodyContaining("POST",
                          dataPath(1, "runReport"),
                          R"("name":"hostName")",
                          FakeResponse::ok(answer({{{u"blog.example"_s}, {u"40"_s, u"50"_s, u"60"_s}}})));
    // Only the batch mentioning sessionDefaultChannelGroup gets a report; any other batch gets the
    // empty list registered below.
    data.onBodyContaining("POST",
                          dataPath(1, "batchRunReports"),
                          "sessionDefaultChannelGroup",
                          FakeResponse::ok(R"({"reports":[{"rows":[{"dimensionValues":[{"value":"Direct"}],
                                 "metricValues":[{"value":"9"},{"value":"10"},{"value":"11"}]}]}]})"));
    data.on("POST", dataPath(1, "batchRunReports"), FakeResponse::ok(R"({"reports":[]})"));
    // Realtime by stream gives 2 live on stream 77, whose host blog.example carries that count
    // into the host table.
    data.onBodyContaining("POST",
                          dataPath(1, "runRealtimeReport"),
                          R"("name":"streamId")",
                          FakeResponse::ok(answer({{{u"77"_s}, {u"2"_s}}})));

    // The property list is loaded first, and the later loads act on it. The token is refreshed on
    // the first request and reused after that.
    overviewFinish(store->loadProperties());
    overviewFinish(store->loadAllReports(300));
    overviewFinish(store->loadDetail(property(1), QString()));
    overviewFinish(store->loadHosts(property(1)));

    // One refresh for all the requests of the four loads.
    EXPECT_EQ(tokens.requestCount(), 1);
    EXPECT_TRUE(store->lastError().isEmpty()) << store->lastError().toStdString();
    EXPECT_EQ(store->properties(), (QList<GAPropertySummary>{{property(1), u"Blog"_s}}));
    EXPECT_EQ(store->streams().value(property(1)).value(0).id, u"77"_s);
    EXPECT_EQ(store->reports().value(property(1)).users, 40);
    EXPECT_EQ(store->previous().value(property(1)).users, 30);
    EXPECT_EQ(store->repartitions().value(property(1)).value(u"sessionDefaultChannelGroup"_s),
              (QList<GABreak>{{u"Direct"_s, 9, 10, 11}}));
    EXPECT_EQ(store->realtime().value(property(1)), 2);
    EXPECT_EQ(store->infos().value(property(1)).timeZone, u"Europe/Paris"_s);
    // The fifth figure of the host row is the live count of stream 77.
    EXPECT_EQ(store->hosts().value(property(1)), (QList<GAHostRow>{{u"blog.example"_s, 40, 50, 60, 2}}));
    EXPECT_EQ(store->etats().value(property(1)), SiteStatus::ok);
    EXPECT_EQ(store->etats().value(AnalyticsStore::hostKey(property(1), u"blog.example"_s)), SiteStatus::ok);
    EXPECT_FALSE(store->isLoading());
    // Every request, the summary listing included, carries the refreshed token A2.
    for (const FakeRequest& request : data.requests() + admin.requests()) {
        EXPECT_EQ(request.header("Authorization"), "Bearer A2");
    }
}
