/*
 * Drives AnalyticsStore::loadDetail and loadHosts against scripted fake data and admin servers,
 * then checks which store maps each load fills and under which key. The fixture's SetUp scripts
 * one answer per request of properties/1, and each request is told apart by a fragment of its
 * body. Tests that need a failure script it on top, since a later onBodyContaining for the same
 * fragment takes over. Each load is a coroutine run to its end before any assertion. A
 * whole-property load writes under the property name, and a host load writes under
 * AnalyticsStore::hostKey.
 */
#include "AnalyticsLoadsFixture.h"
#include "fakes/QtPrinters.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace
{
// Blocks until the load coroutine has finished, so the checks that follow see all of its writes to
// the store.
void detailFinish(QCoro::Task<> task)
{
    QCoro::waitFor(std::move(task));
}

QByteArray detailBatch(const QString& label)
{
    // Answers a batch with two reports: the first holds one row labelled with the argument, with
    // metrics 3, 4 and 5, and the second has no row. Three batches therefore yield six breakdown
    // entries, three filled and three empty.
    return uR"({"reports":[{"rows":[{"dimensionValues":[{"value":"%1"}],
               "metricValues":[{"value":"3"},{"value":"4"},{"value":"5"}]}]},{"rows":[]}]})"_s.arg(label)
        .toUtf8();
}
} // namespace

// Properties/1 with the web stream "blog.example" (77) and an app stream (80) counted in realtime only.
class AnalyticsDetailLoads : public AnalyticsLoads
{
protected:
    void SetUp() override
    {
        AnalyticsLoads::SetUp();
        serveDetail();
    }

    /// The answers of every request of properties/1, each replacing a scripted failure.
    void serveDetail()
    {
        serveOverview(1, 50, 1);
        // The previous-period request is recognised by its 56daysAgo range and answered with 30
        // users, the figure the tests expect in previous().
        data.onBodyContaining("POST", dataPath(1, "runReport"), "56daysAgo", FakeResponse::ok(totalsAnswer(30)));
        // The three batch requests share one path and are told apart by a dimension named in their
        // body; the labels B1 to B3 show which batch filled which breakdown.
        data.onBodyContaining("POST",
                              dataPath(1, "batchRunReports"),
                              "sessionDefaultChannelGroup",
                              FakeResponse::ok(detailBatch(u"B1"_s)));
        data.onBodyContaining("POST",
                              dataPath(1, "batchRunReports"),
                              "eventName",
                              FakeResponse::ok(detailBatch(u"B2"_s)));
        data.onBodyContaining("POST",
                              dataPath(1, "batchRunReports"),
                              "browser",
                              FakeResponse::ok(detailBatch(u"B3"_s)));
        // Stream 77 has 3 visitors and stream 80 has 2, so the property counts 5 while the host of
        // stream 77 counts 3.
        data.onBodyContaining("POST",
                              dataPath(1, "runRealtimeReport"),
                              R"("name":"streamId")",
                              FakeResponse::ok(answer({{{u"77"_s}, {u"3"_s}}, {{u"80"_s}, {u"2"_s}}})));
        data.onBodyContaining("POST",
                              dataPath(1, "runRealtimeReport"),
                              "unifiedScreenName",
                              FakeResponse::ok(answer({{{u"Home"_s}, {u"4"_s}}})));
        // Minute 0 has 2 visitors and minute 1 has 1.
        data.onBodyContaining("POST",
                              dataPath(1, "runRealtimeReport"),
                              "minutesAgo",
                              FakeResponse::ok(answer({{{u"0"_s}, {u"2"_s}}, {{u"1"_s}, {u"1"_s}}})));
        // Only stream 77 is listed with a host, so stream 80 counts toward the property but
        // belongs to no host.
        serveStreams(1, {{u"77"_s, u"blog.example"_s}});
        admin.on("GET", u"/v1beta/properties/1"_s, FakeResponse::ok(R"({"currencyCode":"EUR"})"));
    }

    /// The realtime detail requests sent so far.
    QList<FakeRequest> realtimeDetailRequests() const
    {
        QList<FakeRequest> found;
        // Picks the live pages and minutes requests by a fragment of their body, in the order they
        // were sent.
        for (const FakeRequest& request : data.requests()) {
            if (request.body.contains("unifiedScreenName") || request.body.contains("minutesAgo")) {
                found.append(request);
            }
        }
        return found;
    }
};

TEST_F(AnalyticsDetailLoads, AWholePropertyLoadFillsEveryEntryOfItsKey)
{
    const QString p = property(1);
    // Set up before the load so that every changed signal the load raises is counted.
    QSignalSpy sidebar(store.get(), &AnalyticsStore::changed);
    detailFinish(store->loadDetail(p, QString()));

    EXPECT_TRUE(store->lastError().isEmpty()) << store->lastError().toStdString();
    EXPECT_EQ(store->reports().value(p).users, 50);
    ASSERT_EQ(store->reports().value(p).daily.size(), 2);
    EXPECT_EQ(store->previous().value(p).users, 30);
    EXPECT_TRUE(store->previous().value(p).daily.isEmpty());
    const QMap<QString, QList<GABreak>> breakdowns = store->repartitions().value(p);
    EXPECT_EQ(breakdowns.size(), 6) << "two reports per batch: the dimensions without a report have no entry";
    EXPECT_EQ(breakdowns.value(u"sessionDefaultChannelGroup"_s), (QList<GABreak>{{u"B1"_s, 3, 4, 5}}));
    EXPECT_EQ(breakdowns.value(u"eventName"_s), (QList<GABreak>{{u"B2"_s, 3, 4, 5}}));
    EXPECT_EQ(breakdowns.value(u"browser"_s), (QList<GABreak>{{u"B3"_s, 3, 4, 5}}));
    // An empty report still gives its dimension an empty entry, unlike a dimension that has no
    // report at all.
    EXPECT_TRUE(breakdowns.contains(u"country"_s) && breakdowns.value(u"country"_s).isEmpty());
    EXPECT_FALSE(breakdowns.contains(u"city"_s));
    EXPECT_EQ(store->realtime().value(p), 5) << "every stream counts, the app stream included";
    EXPECT_EQ(store->realtimePages().value(p), (QList<GABreak>{{u"Home"_s, 4, 0, 0}}));
    // Stored in the reverse of the answer's order: minute 1 first, then minute 0.
    EXPECT_EQ(store->realtimeMinutes().value(p), (QList<GAMinute>{{1, 1}, {0, 2}}));
    EXPECT_EQ(store->streams().value(p).size(), 1);
    EXPECT_EQ(store->infos().value(p).currency, u"EUR"_s);
    EXPECT_EQ(store->etats().value(p), SiteStatus::ok);
    EXPECT_FALSE(store->isLoading());
    EXPECT_EQ(sidebar.count(), 1) << "the streams only, never a report";
    for (const FakeRequest& request : realtimeDetailRequests()) {
        EXPECT_FALSE(request.body.contains("dimensionFilter")) << "the whole property's pages and minutes";
    }
}

TEST_F(AnalyticsDetailLoads, AHostLoadCountsItsStreamOrNothing)
{
    const QString p = property(1);
    // Each row loads a different host of the same property; the results of earlier rows stay in
    // the store because each host writes under its own key.
    const struct
    {
        const char* name;
        QString host;
        qint64 realtime;
        QByteArray filter; // what the realtime detail requests filter on; empty: nothing
    } cases[] = {
        {"host of a web stream", u"blog.example"_s, 3, R"("value":"77")"},
        {"host without a web stream", u"shop.example"_s, 0, {}},
        {"another case of the stream's host", u"Blog.example"_s, 0, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Counts the earlier requests so that each row checks only the two live requests its own
        // load sent.
        const qsizetype before = realtimeDetailRequests().size();
        detailFinish(store->loadDetail(p, row.host));
        const QString key = AnalyticsStore::hostKey(p, row.host);
        // The key is the property, a bar, then the host exactly as given, case included.
        EXPECT_EQ(key, p + u"|"_s + row.host);
        EXPECT_TRUE(store->lastError().isEmpty());
        EXPECT_EQ(store->hostReports().value(key).users, 50);
        EXPECT_EQ(store->previous().value(key).users, 30);
        EXPECT_EQ(store->repartitions().value(key).size(), 6);
        // The default of -1 tells a missing entry from a stored zero: hosts without a matching web
        // stream, including one that differs only by case, get 0 written.
        EXPECT_EQ(store->realtime().value(key, -1), row.realtime);
        EXPECT_EQ(store->realtimePages().value(key), (QList<GABreak>{{u"Home"_s, 4, 0, 0}}));
        EXPECT_EQ(store->realtimeMinutes().value(key).size(), 2);
        EXPECT_EQ(store->etats().value(key), SiteStatus::ok);
        EXPECT_FALSE(store->reports().contains(p)) << "a host page leaves the property's report alone";
        const QList<FakeRequest> sent = realtimeDetailRequests().mid(before);
        ASSERT_EQ(sent.size(), 2);
        for (const FakeRequest& request : sent) {
            // Only a host with a web stream filters its pages and minutes requests, and it filters
            // on that stream's id.
            EXPECT_EQ(request.body.contains("dimensionFilter"), !row.filter.isEmpty()) << request.body.toStdString();
            EXPECT_TRUE(row.filter.isEmpty() || request.body.contains(row.filter));
        }
        EXPECT_EQ(store->etats().contains(p), false);
    }
    // Three host loads read the property's facts and its stream list once each.
    EXPECT_EQ(adminRequestsOn("/v1beta/properties/1"), 1) << "the facts are read once";
    EXPECT_EQ(adminRequestsOn("/v1beta/properties/1/dataStreams?pageSize=200"), 1);
}

TEST_F(AnalyticsDetailLoads, TheFirstFailureInAwaitOrderEndsTheLoadAndKeepsWhatCameBefore)
{
    const QString p = property(1);
    const QString boom = u"Google API 500 : boom"_s;
    // Bit flags naming the store maps that the failing load still overwrote before it stopped.
    enum Written { report = 1, previous = 2, repartitions = 4, realtime = 8 };
    const struct
    {
        const char* name;
        QList<std::pair<QByteArray, QByteArray>> failing; // (body fragment, answer); empty fragment: any body
        int written;
        QString error;
    } cases[] = {
        {"T", {{QByteArray(), "boom"}}, 0, boom},
        {"S", {{R"("name":"date")", "boom"}}, 0, boom},
        {"P", {{"56daysAgo", "boom"}}, report, boom},
        {"B2", {{"eventName", "boom"}}, report | previous, boom},
        {"L", {{R"("name":"streamId")", "boom"}}, report | previous | repartitions, boom},
        {"P before L", {{"56daysAgo", "P"}, {R"("name":"streamId")", "L"}}, report, u"Google API 500 : P"_s},
    };
    // Each row fails a different request. The bits show that report, previous and breakdowns are
    // written in that order, and that the first failure stops the rest; for example, a failing
    // 56daysAgo request leaves only the report written. With two failures, the error carries the
    // body of the one awaited first.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        signIn(GoogleTokens{u"A1"_s, u"R1"_s, now.addSecs(3600)});
        // Restores the good answers, so only this row's failures, scripted next, are in force.
        serveDetail();
        // Taken per row, because earlier rows have already read the facts.
        const int factsBefore = adminRequestsOn("/v1beta/properties/1");
        for (const auto& [fragment, body] : row.failing) {
            // The fragment picks the endpoint: eventName goes to the batch path, streamId to the
            // live path, and anything else to runReport. An empty fragment fails every runReport
            // request whatever its body.
            const bool batch = fragment == "eventName";
            const bool live = fragment.contains("streamId");
            const QString path = dataPath(1, batch ? "batchRunReports" : (live ? "runRealtimeReport" : "runReport"));
            if (fragment.isEmpty()) {
                data.on("POST", path, FakeResponse::withStatus(500, body));
            } else {
                data.onBodyContaining("POST", path, fragment, FakeResponse::withStatus(500, body));
            }
        }
        // Seeds every map with old values, such as 1 user, an old breakdown and 99 live visitors,
        // so each check can tell overwritten from kept.
        GAReport old = reportReadBefore(60, 1);
        store->setReport(p, old);
        store->setPrevious(p, old);
        store->setRepartitions(p, {{u"old"_s, {}}});
        store->setRealtime(p, 99);
        store->setRealtimePages(p, {{u"old"_s, 1, 0, 0}});
        store->setRealtimeMinutes(p, {{5, 5}});

        detailFinish(store->loadDetail(p, QString()));
        EXPECT_EQ(store->lastError(), row.error);
        EXPECT_EQ(store->etats().value(p), SiteStatus::down);
        EXPECT_FALSE(store->isLoading());
        EXPECT_EQ(store->infos().value(p).currency, u"EUR"_s);
        // The facts are read once per load, even when the load fails.
        EXPECT_EQ(adminRequestsOn("/v1beta/properties/1") - factsBefore, 1);
        EXPECT_EQ(store->reports().value(p).users, (row.written & report) ? 50 : 1);
        EXPECT_EQ(store->previous().value(p).users, (row.written & previous) ? 30 : 1);
        EXPECT_EQ(store->repartitions().value(p).contains(u"old"_s), !(row.written & repartitions));
        EXPECT_EQ(store->streams().contains(p), bool(row.written & repartitions)) << "listed after the breakdowns";
        // Every row fails before the live step, so the live maps keep their seeds.
        EXPECT_EQ(store->realtime().value(p), 99);
        EXPECT_EQ(store->realtimePages().value(p), (QList<GABreak>{{u"old"_s, 1, 0, 0}}));
        EXPECT_EQ(store->realtimeMinutes().value(p), (QList<GAMinute>{{5, 5}}));
        settle();
    }
}

TEST_F(AnalyticsDetailLoads, AnEmptyPropertyLoadsNothing)
{
    // A prior error lets the test see that loads of an empty property leave it untouched.
    store->setLastError(u"earlier"_s);
    QSignalSpy loading(store.get(), &AnalyticsStore::isLoadingChanged);
    // Both loads return at once for an empty property, with no loading signal and no request to
    // either server.
    detailFinish(store->loadDetail(QString(), u"blog.example"_s));
    detailFinish(store->loadHosts(QString()));
    EXPECT_EQ(loading.count(), 0);
    EXPECT_EQ(store->lastError(), u"earlier"_s);
    EXPECT_EQ(data.requestCount() + admin.requestCount(), 0);
}

TEST_F(AnalyticsDetailLoads, TheHostTableHasARowPerHostAndPerWebStream)
{
    const QString p = property(1);
    // Three hosts with three figures each, answered in an order that differs from the expected
    // table and with mixed letter case.
    data.onBodyContaining("POST",
                          dataPath(1, "runReport"),
                          R"("name":"hostName")",
                          FakeResponse::ok(answer({{{u"c.com"_s}, {u"5"_s, u"6"_s, u"7"_s}},
                                                   {{u"a.com"_s}, {u"10"_s, u"11"_s, u"12"_s}},
                                                   {{u"B.com"_s}, {u"5"_s, u"1"_s, u"1"_s}}})));
    // Live counts: stream 77 has 4, stream 78 has 0, and stream 99 belongs to no listed stream.
    data.onBodyContaining(
        "POST",
        dataPath(1, "runRealtimeReport"),
        R"("name":"streamId")",
        FakeResponse::ok(answer({{{u"77"_s}, {u"4"_s}}, {{u"78"_s}, {u"0"_s}}, {{u"99"_s}, {u"6"_s}}})));
    // Two streams share id 77 (the first, by host, keeps it); 78 is a.com's stream, nobody there now.
    serveStreams(1, {{u"77"_s, u"e.com"_s}, {u"78"_s, u"a.com"_s}, {u"77"_s, u"d.com"_s}});
    store->setLastError(u"earlier"_s);
    QList<bool> propertyMarked; // at each change of etats: whether the property has its state yet
    QObject::connect(store.get(), &AnalyticsStore::etatsChanged, store.get(), [&] {
        propertyMarked.append(store->etats().contains(p));
    });

    detailFinish(store->loadHosts(p));
    // Hosts known only from a stream, d.com and e.com, get zero report figures. d.com, the first
    // host of stream 77 by name, takes its 4 live visitors; stream 78 gives a.com 0, and stream 99
    // is dropped.
    const QList<GAHostRow> expected{
        {u"a.com"_s, 10, 11, 12, 0},
        {u"B.com"_s, 5, 1, 1, 0},
        {u"c.com"_s, 5, 6, 7, 0},
        {u"d.com"_s, 0, 0, 0, 4},
        {u"e.com"_s, 0, 0, 0, 0},
    };
    EXPECT_EQ(store->hosts().value(p), expected);
    for (const GAHostRow& row : expected) {
        EXPECT_EQ(store->etats().value(AnalyticsStore::hostKey(p, row.host)), SiteStatus::ok) << row.host.toStdString();
    }
    EXPECT_EQ(store->etats().value(p), SiteStatus::ok);
    // The five host states are set before the property's own, so the property shows as marked only
    // at the sixth change.
    EXPECT_EQ(propertyMarked, (QList<bool>{false, false, false, false, false, true}));
    EXPECT_EQ(store->lastError(), u"earlier"_s) << "loadHosts does not empty the error";
    EXPECT_FALSE(store->isLoading());

    // A failing host report keeps the table and the hosts' states.
    store->setEtat(AnalyticsStore::hostKey(p, u"a.com"_s), SiteStatus::down);
    data.onBodyContaining("POST",
                          dataPath(1, "runReport"),
                          R"("name":"hostName")",
                          FakeResponse::withStatus(503, "no"));
    detailFinish(store->loadHosts(p));
    EXPECT_EQ(store->hosts().value(p), expected);
    EXPECT_EQ(store->etats().value(p), SiteStatus::down);
    EXPECT_EQ(store->etats().value(AnalyticsStore::hostKey(p, u"a.com"_s)), SiteStatus::down);
    // Unlike a successful load, a failure replaces the earlier error with the status and body.
    EXPECT_EQ(store->lastError(), u"Google API 503 : no"_s);
}

TEST_F(AnalyticsDetailLoads, AFailedDetailThenHostsEndsWithTheHostsOutcomeAndKeepsTheError)
{
    const QString p = property(1);
    data.onBodyContaining("POST", dataPath(1, "runReport"), "56daysAgo", FakeResponse::withStatus(500, "boom"));
    data.onBodyContaining("POST",
                          dataPath(1, "runReport"),
                          R"("name":"hostName")",
                          FakeResponse::ok(answer({{{u"blog.example"_s}, {u"1"_s, u"1"_s, u"1"_s}}})));
    // The detail load fails on the previous-period request, which marks the property down and sets
    // the error.
    detailFinish(store->loadDetail(p, QString()));
    EXPECT_EQ(store->etats().value(p), SiteStatus::down);
    detailFinish(store->loadHosts(p));
    // The later successful host load sets the property back to ok but keeps the detail load's
    // error.
    EXPECT_EQ(store->etats().value(p), SiteStatus::ok);
    EXPECT_EQ(store->lastError(), u"Google API 500 : boom"_s);
}
