/*
 * Runs each request the store builds, one at a time, and checks the JSON body it posts, how it
 * decodes each shape of answer, and how it reports failures. AnalyticsStoreTestAccess calls the
 * store's request coroutines and waits for each one to finish, returning its GoogleResult or
 * realtime detail. The AnalyticsRequests fixture rebuilds that access in storeMade, because signIn
 * replaces the store and the access holds a reference to it. Answers come from the fixture's
 * loopback fakes. The PrintTo overloads let gtest print the store's value types when an
 * expectation fails, and requestsFigures turns a report into text that can be compared.
 */
#include "AnalyticsGoogleFakes.h"
#include "analytics/AnalyticsStore.h"
#include "analytics/GoogleAuth.h"
#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/WaitForTask.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/FakeWebSignInSession.h"
#include "model/AppSettings.h"
#include "platform/async/VirtualClock.h"
#include "platform/net/Http.h"
#include "platform/secrets/MemoryKeychain.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <sstream>
#include <time.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Runs the store's private requests to the end.
class AnalyticsStoreTestAccess
{
public:
    // Keeps a reference, so the store must outlive this object; the fixture makes a new one for
    // every store.
    explicit AnalyticsStoreTestAccess(AnalyticsStore& store)
        : m_store(store)
    { }

    GoogleResult<QByteArray> post(const QUrl& url, const QJsonObject& json)
    {
        // fakes::waitForTask runs the event loop until the coroutine returns, then yields its
        // result; each wrapper below follows the same pattern.
        return fakes::waitForTask(m_store.authedPOST(url, json));
    }
    GoogleResult<QList<GAPropertySummary>> listProperties()
    {
        return fakes::waitForTask(m_store.listProperties());
    }
    GoogleResult<QList<GAStream>> listStreams(const QString& property)
    {
        return fakes::waitForTask(m_store.listStreams(property));
    }
    GoogleResult<GAReport>
    runReport(const QString& property, bool daily, const QString& host, const QString& debut, const QString& fin)
    {
        return fakes::waitForTask(m_store.runReport(property, daily, host, debut, fin));
    }
    GoogleResult<QMap<QString, QList<GABreak>>>
    runBatch(const QString& property, const QString& host, const QStringList& dimensions, qint64 limite)
    {
        return fakes::waitForTask(m_store.runBatch(property, host, dimensions, limite));
    }
    GoogleResult<QList<GAHostRow>> runHostReport(const QString& property)
    {
        return fakes::waitForTask(m_store.runHostReport(property));
    }
    GoogleResult<qint64> runRealtime(const QString& property)
    {
        return fakes::waitForTask(m_store.runRealtime(property));
    }
    GoogleResult<QMap<QString, qint64>> runRealtimeByStream(const QString& property)
    {
        return fakes::waitForTask(m_store.runRealtimeByStream(property));
    }
    // Realtime detail carries no GoogleResult; a failure shows only as empty pages or minutes.
    AnalyticsStore::RealtimeDetail runRealtimeDetail(const QString& property, const std::optional<QString>& streamId)
    {
        return fakes::waitForTask(startRealtimeDetail(property, streamId));
    }
    // Hands back the coroutine without waiting, so a test can pump events and watch its requests
    // while it is still running.
    QCoro::Task<AnalyticsStore::RealtimeDetail> startRealtimeDetail(const QString& property,
                                                                    const std::optional<QString>& streamId)
    {
        return m_store.runRealtimeDetail(property, streamId);
    }
    // loadPropertyInfo yields nothing, so its outcome is read from store->infos() afterwards.
    void loadPropertyInfo(const QString& property)
    {
        QCoro::waitFor(m_store.loadPropertyInfo(property));
    }

private:
    AnalyticsStore& m_store;
};

// Lets gtest print a stream as id, host and display name when an expectation fails; the overloads
// below do the same for the other value types.
void PrintTo(const GAStream& stream, std::ostream* out)
{
    *out << "GAStream{" << stream.id.toStdString() << ", " << stream.host.toStdString() << ", "
         << stream.displayName.toStdString() << '}';
}

void PrintTo(const GABreak& row, std::ostream* out)
{
    *out << "GABreak{" << row.label.toStdString() << ", " << row.users << ", " << row.sessions << ", " << row.views
         << '}';
}

void PrintTo(const GAMinute& minute, std::ostream* out)
{
    *out << "GAMinute{" << minute.ilYA << ", " << minute.users << '}';
}

// The last printed figure is the live count.
void PrintTo(const GAHostRow& row, std::ostream* out)
{
    *out << "GAHostRow{" << row.host.toStdString() << ", " << row.users << ", " << row.sessions << ", " << row.pageViews
         << ", " << row.live << '}';
}

namespace
{
// Every request in this file targets properties/123; the three paths are its Data API methods.
const QString requestsProperty = u"properties/123"_s;
const QString requestsReport = u"/v1beta/properties/123:runReport"_s;
const QString requestsBatch = u"/v1beta/properties/123:batchRunReports"_s;
const QString requestsRealtime = u"/v1beta/properties/123:runRealtimeReport"_s;

// Records a failure for text that is not JSON. Comparing parsed objects makes key order and white
// space irrelevant, which the body checks rely on.
QJsonObject requestsJson(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}

QJsonObject requestsJson(const QString& text)
{
    return requestsJson(text.toUtf8());
}

// Every field of a report, to compare two of them (a report has no equality of its own).
std::string requestsFigures(const GAReport& report)
{
    // Prints every figure, each day as a UTC ISO date with its users, and loadedAt with
    // milliseconds, so two reports compare as strings.
    std::ostringstream out;
    out << report.users << ' ' << report.sessions << ' ' << report.pageViews << ' ' << report.newUsers << ' '
        << report.events << ' ' << report.engagementRate << ' ' << report.avgDuration << ' ' << report.bounceRate << ' '
        << report.viewsPerSession << " [";
    for (const GADailyPoint& point : report.daily) {
        out << point.date.toUTC().toString(Qt::ISODate).toStdString() << '=' << point.users << ' ';
    }
    out << "] " << report.loadedAt.toUTC().toString(Qt::ISODateWithMs).toStdString();
    return out.str();
}

QDateTime requestsDay(int year, int month, int day)
{
    // Midnight UTC of that day, the form the store gives its daily points.
    return QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone::utc());
}

// The store's requests, run one by one through the test access.
class AnalyticsRequests : public AnalyticsGoogleFakes
{
protected:
    void storeMade() override
    {
        // signIn calls this after replacing the store; without it, access would still refer to the
        // destroyed one.
        access = std::make_unique<AnalyticsStoreTestAccess>(*store);
    }

    std::unique_ptr<AnalyticsStoreTestAccess> access;
};
} // namespace

TEST_F(AnalyticsRequests, DataRequestsPostTheirBodiesWithTheBearerToken)
{
    // Every answer is an empty object, so only the outgoing requests matter here.
    for (const QString& path : {requestsReport, requestsBatch, requestsRealtime}) {
        data.on("POST", path, FakeResponse::ok("{}"));
    }
    // The nine totals metrics, in the order the store reads them back by position.
    const QString nine = uR"([{"name":"activeUsers"},{"name":"sessions"},{"name":"screenPageViews"},{"name":"newUsers"},
        {"name":"eventCount"},{"name":"engagementRate"},{"name":"averageSessionDuration"},{"name":"bounceRate"},
        {"name":"screenPageViewsPerSession"}])"_s;
    const QString three = uR"([{"name":"activeUsers"},{"name":"sessions"},{"name":"screenPageViews"}])"_s;
    const QString hostFilter =
        uR"({"filter":{"fieldName":"hostName","stringFilter":{"matchType":"EXACT","value":"www.example.org"}}})"_s;
    // Breakdowns and the host table sort by active users, highest first.
    const QString busiest = uR"([{"metric":{"metricName":"activeUsers"},"desc":true}])"_s;
    const QString current = uR"([{"startDate":"28daysAgo","endDate":"today"}])"_s;
    // One breakdown as the batch must hold it: the top 10 rows of one dimension with three
    // metrics, limited to the exact host.
    const auto breakdown = [&](const QString& dimension) {
        return uR"({"dateRanges":%1,"dimensions":[{"name":"%2"}],"metrics":%3,"orderBys":%4,"limit":10,
                    "dimensionFilter":%5})"_s.arg(current, dimension, three, busiest, hostFilter);
    };
    // An empty stream id still sends a stream filter, with an empty value; a missing id sends
    // none, as the last two rows show.
    const QString streamFilter = uR"({"filter":{"fieldName":"streamId","stringFilter":{"value":""}}})"_s;
    const QStringList dimensions{u"country"_s, u"deviceCategory"_s, u"sessionSource"_s, u"pagePath"_s};

    // Each row makes one call and lists the bodies it must post. A host adds the exact hostName
    // filter, daily adds the date dimension and its ordering, and the realtime detail posts two
    // requests.
    const struct
    {
        const char* name;
        std::function<void()> call;
        QString path;
        QStringList bodies; // in the order of the requests, or sorted when they travel together
    } cases[] = {
        {"totals of a host",
         [&] {
             EXPECT_TRUE(access->runReport(requestsProperty, false, u"www.example.org"_s, u"28daysAgo"_s, u"today"_s));
         },
         requestsReport,
         {uR"({"dateRanges":%1,"metrics":%2,"dimensionFilter":%3})"_s.arg(current, nine, hostFilter)}},
        {"daily series of the whole property",
         [&] { EXPECT_TRUE(access->runReport(requestsProperty, true, QString(), u"28daysAgo"_s, u"today"_s)); },
         requestsReport,
         {uR"({"dateRanges":%1,"metrics":%2,"dimensions":[{"name":"date"}],
               "orderBys":[{"dimension":{"dimensionName":"date"}}]})"_s.arg(current, nine)}},
        {"previous period",
         [&] { EXPECT_TRUE(access->runReport(requestsProperty, false, QString(), u"56daysAgo"_s, u"29daysAgo"_s)); },
         requestsReport,
         {uR"({"dateRanges":[{"startDate":"56daysAgo","endDate":"29daysAgo"}],"metrics":%1})"_s.arg(nine)}},
        {"batch of four breakdowns",
         [&] { EXPECT_TRUE(access->runBatch(requestsProperty, u"www.example.org"_s, dimensions, 10)); },
         requestsBatch,
         {uR"({"requests":[%1,%2,%3,%4]})"_s.arg(breakdown(dimensions[0]),
                                                 breakdown(dimensions[1]),
                                                 breakdown(dimensions[2]),
                                                 breakdown(dimensions[3]))}},
        {"host table",
         [&] { EXPECT_TRUE(access->runHostReport(requestsProperty)); },
         requestsReport,
         {uR"({"dateRanges":%1,"dimensions":[{"name":"hostName"}],"metrics":%2,"orderBys":%3,"limit":50})"_s
              .arg(current, three, busiest)}},
        {"realtime",
         [&] { EXPECT_TRUE(access->runRealtime(requestsProperty)); },
         requestsRealtime,
         {uR"({"metrics":[{"name":"activeUsers"}]})"_s}},
        {"realtime by stream",
         [&] { EXPECT_TRUE(access->runRealtimeByStream(requestsProperty)); },
         requestsRealtime,
         {uR"({"dimensions":[{"name":"streamId"}],"metrics":[{"name":"activeUsers"}]})"_s}},
        {"realtime detail of an empty stream id",
         [&] { access->runRealtimeDetail(requestsProperty, QString()); },
         requestsRealtime,
         {uR"({"dimensions":[{"name":"minutesAgo"}],"metrics":[{"name":"activeUsers"}],"limit":10,
               "dimensionFilter":%1})"_s.arg(streamFilter),
          uR"({"dimensions":[{"name":"unifiedScreenName"}],"metrics":[{"name":"activeUsers"}],"limit":10,
               "dimensionFilter":%1})"_s.arg(streamFilter)}},
        {"realtime detail of the whole property",
         [&] { access->runRealtimeDetail(requestsProperty, std::nullopt); },
         requestsRealtime,
         {uR"({"dimensions":[{"name":"minutesAgo"}],"metrics":[{"name":"activeUsers"}],"limit":10})"_s,
          uR"({"dimensions":[{"name":"unifiedScreenName"}],"metrics":[{"name":"activeUsers"}],"limit":10})"_s}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const qsizetype before = data.requestCount();
        row.call();
        // Only this row's requests: the log keeps every request since the server started.
        QList<FakeRequest> sent = data.requests().mid(before);
        ASSERT_EQ(sent.size(), row.bodies.size());
        // The two realtime detail requests travel together, so their order of arrival is not
        // fixed; sorting puts the minutesAgo request first to match the order of the bodies.
        if (sent.size() > 1) {
            std::sort(sent.begin(), sent.end(), [](const FakeRequest& a, const FakeRequest& b) {
                return a.body.contains("minutesAgo") && !b.body.contains("minutesAgo");
            });
        }
        for (qsizetype i = 0; i < sent.size(); ++i) {
            const FakeRequest& request = sent.at(i);
            EXPECT_EQ(request.method, "POST");
            EXPECT_EQ(QString::fromUtf8(request.target), row.path);
            EXPECT_EQ(request.header("Authorization"), "Bearer A1");
            EXPECT_EQ(request.header("Content-Type"), "application/json");
            EXPECT_EQ(requestsJson(request.body), requestsJson(row.bodies.at(i))) << request.body.toStdString();
        }
    }
    // A fresh token means no refresh, and none of these calls touch the Admin API.
    EXPECT_EQ(admin.requestCount(), 0);
    EXPECT_EQ(tokens.requestCount(), 0);

    // The row limits travel as JSON numbers, not texts.
    const QJsonObject batch = requestsJson(data.requests().at(3).body);
    for (const QJsonValue request : batch.value(u"requests"_s).toArray()) {
        // QJsonValue holds every number as a double, so a limit sent as text would fail isDouble.
        EXPECT_TRUE(request.toObject().value(u"limit"_s).isDouble());
    }
}

TEST_F(AnalyticsRequests, AnAnswerWithoutRowsGivesZerosAndEmptyLists)
{
    // A null rows field with rowCount 0 must decode the same as no rows.
    for (const QString& path : {requestsReport, requestsRealtime}) {
        data.on("POST", path, FakeResponse::ok(R"({"rows":null,"rowCount":0})"));
    }
    // Two reports, one an empty object and one with an empty rows list, for the two names asked
    // below.
    data.on("POST", requestsBatch, FakeResponse::ok(R"({"reports":[{},{"rows":[]}]})"));

    const GoogleResult<GAReport> totals =
        access->runReport(requestsProperty, false, QString(), u"28daysAgo"_s, u"today"_s);
    ASSERT_TRUE(totals) << totals.errorDescription().toStdString();
    GAReport zero;
    // Even an empty answer stamps loadedAt with the injected now.
    zero.loadedAt = now;
    EXPECT_EQ(requestsFigures(totals.value()), requestsFigures(zero)) << "nine zero figures, no day, loadedAt set";
    const GoogleResult<GAReport> daily =
        access->runReport(requestsProperty, true, QString(), u"28daysAgo"_s, u"today"_s);
    ASSERT_TRUE(daily);
    EXPECT_EQ(requestsFigures(daily.value()), requestsFigures(zero));

    EXPECT_EQ(access->runRealtime(requestsProperty).valueOr(-1), 0);
    const GoogleResult<QList<GAHostRow>> hosts = access->runHostReport(requestsProperty);
    ASSERT_TRUE(hosts.ok());
    EXPECT_TRUE(hosts.value().isEmpty());
    const GoogleResult<QMap<QString, qint64>> byStream = access->runRealtimeByStream(requestsProperty);
    ASSERT_TRUE(byStream.ok());
    EXPECT_TRUE(byStream.value().isEmpty());
    const QMap<QString, QList<GABreak>> empty{{u"country"_s, {}}, {u"browser"_s, {}}};
    // Each asked name gets an empty list when its report has no rows.
    EXPECT_EQ(access->runBatch(requestsProperty, QString(), {u"country"_s, u"browser"_s}, 10).valueOr({}), empty);
    const AnalyticsStore::RealtimeDetail detail = access->runRealtimeDetail(requestsProperty, std::nullopt);
    EXPECT_TRUE(detail.pages.isEmpty());
    EXPECT_TRUE(detail.minutes.isEmpty());
}

TEST_F(AnalyticsRequests, TotalsReadEachMetricAtItsPosition)
{
    const QStringList
        nine{u"120"_s, u"150"_s, u"480"_s, u"90"_s, u"2000"_s, u"0.61"_s, u"184.5"_s, u"0.39"_s, u"3.2"_s};
    // The five counts are the integer fields and the four rates the decimal ones, in the order the
    // metrics are asked.
    const auto report = [](std::array<qint64, 5> counts, std::array<double, 4> rates) {
        GAReport expected;
        expected.users = counts[0];
        expected.sessions = counts[1];
        expected.pageViews = counts[2];
        expected.newUsers = counts[3];
        expected.events = counts[4];
        expected.engagementRate = rates[0];
        expected.avgDuration = rates[1];
        expected.bounceRate = rates[2];
        expected.viewsPerSession = rates[3];
        return expected;
    };
    // Counts take only plain integers, a leading plus allowed: 12.5, 1e3, a leading space and an
    // empty text read 0, and +7 reads 7. Rates refuse a leading space but read 0.5 and 2. With two
    // rows, the second replaces the first entirely: users 1 and every other figure 0, nothing
    // merged.
    const struct
    {
        const char* name;
        QList<std::pair<QStringList, QStringList>> rows;
        GAReport expected;
    } cases[] = {
        {"nine values", {{{}, nine}}, report({120, 150, 480, 90, 2000}, {0.61, 184.5, 0.39, 3.2})},
        {"five values", {{{}, nine.mid(0, 5)}}, report({120, 150, 480, 90, 2000}, {0, 0, 0, 0})},
        {"no value", {{{}, {}}}, report({0, 0, 0, 0, 0}, {0, 0, 0, 0})},
        {"unreadable texts",
         {{{}, {u"12.5"_s, u"1e3"_s, u" 5"_s, u"+7"_s, u""_s, u" 0.5"_s, u"abc"_s, u"0.5"_s, u"2"_s}}},
         report({0, 0, 0, 7, 0}, {0, 0, 0.5, 2})},
        {"the last of two rows stands", {{{}, nine}, {{u"x"_s}, {u"1"_s}}}, report({1, 0, 0, 0, 0}, {0, 0, 0, 0})},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Replaces the report answer for each row.
        data.on("POST", requestsReport, FakeResponse::ok(answer(row.rows)));
        const GoogleResult<GAReport> totals =
            access->runReport(requestsProperty, false, QString(), u"28daysAgo"_s, u"today"_s);
        ASSERT_TRUE(totals) << totals.errorDescription().toStdString();
        GAReport expected = row.expected;
        expected.loadedAt = now;
        EXPECT_EQ(requestsFigures(totals.value()), requestsFigures(expected));
    }
}

TEST_F(AnalyticsRequests, DailyPointsAreUtcDaysInAscendingOrderInEveryTimeZone)
{
    // Rows out of order, plus several that are not days: one with no dimension, one in dashed form
    // and an impossible 30 February. The row with an extra metric keeps its first; the row with no
    // metric counts 0 users.
    data.on("POST",
            requestsReport,
            FakeResponse::ok(answer({
                {{u"20240303"_s}, {u"30"_s}},
                {{u"20240301"_s}, {u"10"_s}},
                {{}, {u"99"_s}}, // no dimension value: not a day
                {{u"20240302"_s}, {u"20"_s, u"7"_s}},
                {{u"2024-03-04"_s}, {u"40"_s}},
                {{u"20240230"_s}, {u"50"_s}},
                {{u"20240305"_s}, {}},
            })));
    // Only readable yyyyMMdd dates remain, sorted ascending; 2024-03-04 and 20240230 are dropped.
    const QList<GADailyPoint> expected{
        {requestsDay(2024, 3, 1), 10},
        {requestsDay(2024, 3, 2), 20},
        {requestsDay(2024, 3, 3), 30},
        {requestsDay(2024, 3, 5), 0},
    };
    // One zone well behind UTC and one well ahead, so a date read in local time would move by a
    // day in at least one of them.
    for (const char* zone : {"America/New_York", "Pacific/Kiritimati"}) {
        SCOPED_TRACE(zone);
        // TZ sets the process's local zone; tzset makes the C library apply it at once.
        qputenv("TZ", zone);
        tzset();
        const GoogleResult<GAReport> report =
            access->runReport(requestsProperty, true, QString(), u"28daysAgo"_s, u"today"_s);
        ASSERT_TRUE(report) << report.errorDescription().toStdString();
        EXPECT_EQ(report.value().daily, expected);
        for (const GADailyPoint& point : report.value().daily) {
            // Each point must be exactly midnight UTC, not local midnight.
            EXPECT_EQ(point.date.toUTC().time(), QTime(0, 0));
        }
        EXPECT_EQ(report.value().users, 0) << "a series carries no totals";
    }
}

TEST_F(AnalyticsRequests, BreakdownsPairReportsWithNamesInOrder)
{
    // Three reports for four names. The first holds a row without dimensions and a row with two
    // dimension values but one metric.
    data.on("POST", requestsBatch, FakeResponse::ok(R"({"reports":[
                {"rows":[{"dimensionValues":[{"value":"France"}],"metricValues":[{"value":"12"},{"value":"15"},{"value":"40"}]},
                         {"metricValues":[{"value":"99"}]},
                         {"dimensionValues":[{"value":"Belgique"},{"value":"x"}],"metricValues":[{"value":"3"}]}]},
                {"rows":[{"dimensionValues":[{"value":"mobile"}],"metricValues":[{"value":"8"},{"value":"9"},{"value":"10"}]}]},
                {}
            ]})"));
    const GoogleResult<QMap<QString, QList<GABreak>>> breakdowns =
        access->runBatch(requestsProperty,
                         QString(),
                         {u"country"_s, u"deviceCategory"_s, u"browser"_s, u"pagePath"_s},
                         10);
    ASSERT_TRUE(breakdowns) << breakdowns.errorDescription().toStdString();
    // Reports pair with names by position. A row without a dimension value is dropped, extra
    // dimension values leave the first as label, missing metrics read 0, and an empty report gives
    // an empty list.
    const QMap<QString, QList<GABreak>> expected{
        {u"country"_s, {{u"France"_s, 12, 15, 40}, {u"Belgique"_s, 3, 0, 0}}},
        {u"deviceCategory"_s, {{u"mobile"_s, 8, 9, 10}}},
        {u"browser"_s, {}},
    };
    EXPECT_EQ(breakdowns.value(), expected) << "pagePath has no report, so no entry";
}

TEST_F(AnalyticsRequests, HostRowsAndStreamCountsKeepTheAnswersRules)
{
    // A row without a host is dropped, the host keeps its case, and missing metrics read 0. The
    // live column stays 0 because this request reads no realtime.
    data.on("POST",
            requestsReport,
            FakeResponse::ok(answer({
                {{u"www.example.org"_s}, {u"50"_s, u"60"_s, u"200"_s}},
                {{}, {u"7"_s}},
                {{u"Shop.Example.org"_s}, {u"5"_s}},
            })));
    const QList<GAHostRow> hosts{{u"www.example.org"_s, 50, 60, 200, 0}, {u"Shop.Example.org"_s, 5, 0, 0, 0}};
    EXPECT_EQ(access->runHostReport(requestsProperty).valueOr({}), hosts);

    // A missing metric reads 0, a row without a stream id is dropped, and a repeated id keeps its
    // last value, so 77 ends at 5.
    data.on("POST",
            requestsRealtime,
            FakeResponse::ok(answer({
                {{u"77"_s}, {u"2"_s}},
                {{u"78"_s}, {}},
                {{}, {u"9"_s}},
                {{u"77"_s}, {u"5"_s}},
            })));
    const QMap<QString, qint64> byStream{{u"77"_s, 5}, {u"78"_s, 0}};
    EXPECT_EQ(access->runRealtimeByStream(requestsProperty).valueOr({}), byStream);
    // The realtime count reads the first row, whatever its dimensions.
    EXPECT_EQ(access->runRealtime(requestsProperty).valueOr(-1), 2);
}

TEST_F(AnalyticsRequests, RealtimeDetailGivesPagesAndTheOldestMinuteFirst)
{
    // A page row without a name is dropped, and one without a metric reads 0 users.
    data.onBodyContaining("POST",
                          requestsRealtime,
                          "unifiedScreenName",
                          FakeResponse::ok(answer({
                              {{u"Accueil"_s}, {u"4"_s}},
                              {{}, {u"3"_s}},
                              {{u"Boutique"_s}, {}},
                          })));
    // Minutes 3, 0 and 12 ago, plus an unreadable one that is dropped.
    data.onBodyContaining("POST",
                          requestsRealtime,
                          "minutesAgo",
                          FakeResponse::ok(answer({
                              {{u"3"_s}, {u"2"_s}},
                              {{u"0"_s}, {u"1"_s}},
                              {{u"12"_s}, {u"6"_s}},
                              {{u"x"_s}, {u"8"_s}},
                          })));
    const AnalyticsStore::RealtimeDetail detail = access->runRealtimeDetail(requestsProperty, u"77"_s);
    EXPECT_EQ(detail.pages, (QList<GABreak>{{u"Accueil"_s, 4, 0, 0}, {u"Boutique"_s, 0, 0, 0}}));
    // Minutes come from the largest minutesAgo to the smallest: 12, 3, 0.
    EXPECT_EQ(detail.minutes, (QList<GAMinute>{{12, 6}, {3, 2}, {0, 1}}));

    // One half failing leaves the other.
    data.onBodyContaining("POST", requestsRealtime, "unifiedScreenName", FakeResponse::withStatus(500, "oops"));
    const AnalyticsStore::RealtimeDetail half = access->runRealtimeDetail(requestsProperty, u"77"_s);
    EXPECT_TRUE(half.pages.isEmpty());
    EXPECT_EQ(half.minutes, detail.minutes);
}

TEST_F(AnalyticsRequests, RealtimeDetailSendsBothRequestsBeforeAwaitingEither)
{
    // The pages request never gets an answer, while the minutes request is answered at once.
    data.onBodyContaining("POST", requestsRealtime, "unifiedScreenName", FakeResponse::silent());
    data.onBodyContaining("POST", requestsRealtime, "minutesAgo", FakeResponse::ok(answer({{{u"1"_s}, {u"3"_s}}})));

    QCoro::Task<AnalyticsStore::RealtimeDetail> running = access->startRealtimeDetail(requestsProperty, std::nullopt);
    // Both requests arrive while the pages one still waits, so both were sent before either was
    // awaited.
    ASSERT_TRUE(processEventsUntil([&] { return data.requestCount() == 2; })) << "the minutes went out too";
    // Pumps events for 200 ms with a predicate that never holds; the task must still be waiting on
    // the silent request.
    processEventsUntil([] { return false; }, 200ms);
    EXPECT_FALSE(running.isReady());

    // Time limits run on the virtual clock, so this ends the silent request without any real wait.
    clock.advance(60s); // the pages request's limit
    ASSERT_TRUE(processEventsUntil([&] { return running.isReady(); }));
    const AnalyticsStore::RealtimeDetail detail = fakes::waitForTask(std::move(running));
    // The timed-out pages request leaves pages empty, and the minutes stay.
    EXPECT_TRUE(detail.pages.isEmpty());
    EXPECT_EQ(detail.minutes, (QList<GAMinute>{{1, 3}}));
}

TEST_F(AnalyticsRequests, AnAnswerOfAnotherShapeFailsToDecode)
{
    // Each body comes with status 200 but not in the shape the readers need: values must be
    // strings, rows must be a list, and the text must be JSON.
    const struct
    {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"missing value", R"({"rows":[{"metricValues":[{}]}]})"},
        {"numeric value", R"({"rows":[{"metricValues":[{"value":5}]}]})"},
        {"null value", R"({"rows":[{"metricValues":[{"value":null}]}]})"},
        {"numeric dimension", R"({"rows":[{"dimensionValues":[{"value":77}],"metricValues":[]}]})"},
        {"rows not a list", R"({"rows":{}})"},
        {"not JSON", "<html>"},
        {"empty", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Both routes get the same body, so every reader meets it.
        data.on("POST", requestsRealtime, FakeResponse::ok(row.body));
        data.on("POST", requestsReport, FakeResponse::ok(row.body));
        const GoogleResult<qint64> realtime = access->runRealtime(requestsProperty);
        ASSERT_FALSE(realtime);
        EXPECT_FALSE(realtime.authError()) << "the JSON reader's error, not Google's";
        EXPECT_FALSE(realtime.errorDescription().isEmpty());
        EXPECT_FALSE(access->runReport(requestsProperty, false, QString(), u"28daysAgo"_s, u"today"_s));
        EXPECT_FALSE(access->runHostReport(requestsProperty));
        const AnalyticsStore::RealtimeDetail detail = access->runRealtimeDetail(requestsProperty, std::nullopt);
        EXPECT_TRUE(detail.pages.isEmpty() && detail.minutes.isEmpty());
    }
}

TEST_F(AnalyticsRequests, AnAnswerOutsideTwoHundredsQuotesGoogleAndChangesNothingElse)
{
    // 300 é, each two bytes in UTF-8, then 100 x make 700 bytes. The message must keep 300
    // characters, all é, where a cut at 300 bytes would keep only 150.
    QString long400;
    for (int i = 0; i < 400; ++i) {
        long400 += i < 300 ? u'é' : u'x'; // characters are counted, not bytes
    }
    // The message is Google API, the status, a colon and the body as text. A body that cannot be
    // decoded gives no text, a long one is cut to 300 characters, and a redirect is reported with
    // its own status instead of being followed.
    const struct
    {
        const char* name;
        FakeResponse answer;
        QString text;
    } cases[] = {
        {"revoked token",
         FakeResponse::withStatus(401, R"({"error":{"code":401,"status":"UNAUTHENTICATED"}})"),
         uR"(Google API 401 : {"error":{"code":401,"status":"UNAUTHENTICATED"}})"_s},
        {"not UTF-8", FakeResponse::withStatus(500, "\xff\xfe{}"), u"Google API 500 : "_s},
        {"long answer", FakeResponse::withStatus(400, long400.toUtf8()), u"Google API 400 : "_s + long400.left(300)},
        {"redirect", FakeResponse::redirect(tokens.url(u"/elsewhere"_s), 302), u"Google API 302 : "_s},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row replaces the realtime answer.
        data.on("POST", requestsRealtime, row.answer);
        const qsizetype before = data.requestCount();
        const GoogleResult<qint64> result = access->runRealtime(requestsProperty);
        ASSERT_FALSE(result);
        // A 401 is reported as a server error like any other status; the checks below show that it
        // causes no refresh and no sign-out.
        EXPECT_EQ(result.authError(), GoogleAuthError::server(row.text));
        EXPECT_EQ(data.requestCount(), before + 1) << "no retry";
    }
    EXPECT_EQ(tokens.requestCount(), 0) << "no refresh, no redirect followed";
    EXPECT_TRUE(auth->isConnected());
    // The stored tokens remain after all the refusals.
    EXPECT_TRUE(keychain.load(u"google.tokens"_s).has_value());
}

TEST_F(AnalyticsRequests, AnEmptyNoContentAnswerIsASuccessThatTheReaderRefuses)
{
    data.on("POST", requestsRealtime, FakeResponse::withStatus(204));
    // The raw POST takes status 204 as success and returns the empty body.
    const GoogleResult<QByteArray> body = access->post(data.url(requestsRealtime), QJsonObject());
    ASSERT_TRUE(body) << body.errorDescription().toStdString();
    EXPECT_TRUE(body.value().isEmpty());

    // The realtime reader then fails on the empty text, with no Google error attached.
    const GoogleResult<qint64> realtime = access->runRealtime(requestsProperty);
    ASSERT_FALSE(realtime);
    EXPECT_FALSE(realtime.authError());
}

TEST_F(AnalyticsRequests, AStaleTokenIsRefreshedOnceBeforeTheRequest)
{
    // The tokens expire exactly now, so the first request must refresh them.
    signIn(GoogleTokens{u"A1"_s, u"R1"_s, now});
    tokens.on("POST", u"/token"_s, FakeResponse::ok(R"({"access_token":"A2","expires_in":3600})"));
    qsizetype dataRequestsAtRefresh = -1;
    // Records how many data requests had arrived at the moment the token endpoint was hit.
    QObject::connect(&tokens, &FakeHttpServer::requestReceived, &tokens, [&] {
        dataRequestsAtRefresh = data.requestCount();
    });
    data.on("POST", requestsRealtime, FakeResponse::ok(answer({{{}, {u"4"_s}}})));

    EXPECT_EQ(access->runRealtime(requestsProperty).valueOr(-1), 4);
    ASSERT_EQ(tokens.requestCount(), 1);
    EXPECT_EQ(tokens.requests().constFirst().method, "POST");
    // Zero: the refresh finished before the data request went out.
    EXPECT_EQ(dataRequestsAtRefresh, 0);
    ASSERT_EQ(data.requestCount(), 1);
    EXPECT_EQ(data.requests().constFirst().header("Authorization"), "Bearer A2");
}

TEST_F(AnalyticsRequests, WithoutAnAccountNothingIsSent)
{
    signIn(std::nullopt);
    const GoogleResult<qint64> realtime = access->runRealtime(requestsProperty);
    EXPECT_EQ(realtime.authError(), GoogleAuthError::notConnected());
    const GoogleResult<QList<GAPropertySummary>> listing = access->listProperties();
    EXPECT_EQ(listing.authError(), GoogleAuthError::notConnected());
    // The signed-out calls are refused before any request, token refresh included.
    EXPECT_EQ(data.requestCount() + admin.requestCount() + tokens.requestCount(), 0);
}

TEST_F(AnalyticsRequests, ThePropertyListingFollowsEveryPageToken)
{
    // Accounts without propertySummaries, or with null there, are skipped, and the extra parent
    // field is ignored.
    admin.on("GET", u"/v1beta/accountSummaries?pageSize=200"_s, FakeResponse::ok(R"({"accountSummaries":[
                 {"account":"accounts/1","propertySummaries":[{"property":"properties/2","displayName":"Zeta"},
                                                               {"property":"properties/1","displayName":"Alpha","parent":"accounts/1"}]},
                 {"account":"accounts/2"},
                 {"account":"accounts/3","propertySummaries":null}],
                 "nextPageToken":"t2"})"));
    // A page holding only a token still leads on to the next one.
    admin.on("GET",
             u"/v1beta/accountSummaries?pageSize=200&pageToken=t2"_s,
             FakeResponse::ok(R"({"nextPageToken":"t3"})"));
    // An empty next token ends the listing.
    admin.on("GET",
             u"/v1beta/accountSummaries?pageSize=200&pageToken=t3"_s,
             FakeResponse::ok(
                 R"({"accountSummaries":[{"propertySummaries":[{"property":"properties/3","displayName":"Mid"}]}],
                                  "nextPageToken":""})"));

    const GoogleResult<QList<GAPropertySummary>> listing = access->listProperties();
    ASSERT_TRUE(listing) << listing.errorDescription().toStdString();
    const QList<GAPropertySummary> expected{{u"properties/2"_s, u"Zeta"_s},
                                            {u"properties/1"_s, u"Alpha"_s},
                                            {u"properties/3"_s, u"Mid"_s}};
    EXPECT_EQ(listing.value(), expected) << "in the order of the answers";

    QList<QByteArray> targets;
    for (const FakeRequest& request : admin.requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.header("Authorization"), "Bearer A1");
        targets.append(request.target);
    }
    // Each page asks pageSize=200, and each later page adds its token as pageToken.
    EXPECT_EQ(targets,
              (QList<QByteArray>{"/v1beta/accountSummaries?pageSize=200",
                                 "/v1beta/accountSummaries?pageSize=200&pageToken=t2",
                                 "/v1beta/accountSummaries?pageSize=200&pageToken=t3"}));
}

TEST_F(AnalyticsRequests, APageThatCannotBeReadFailsTheWholeListing)
{
    // A readable first page pointing at t2. Each row makes the second page fail, and the listing
    // must fail as a whole after exactly these two requests.
    const QByteArray first =
        R"({"accountSummaries":[{"propertySummaries":[{"property":"properties/1","displayName":"A"}]}],
                                 "nextPageToken":"t2"})";
    // A token that was already followed fails the listing instead of causing a third request,
    // which would repeat forever.
    const struct
    {
        const char* name;
        FakeResponse second;
        qsizetype requests;
    } cases[] = {
        {"property without name",
         FakeResponse::ok(R"({"accountSummaries":[{"propertySummaries":[{"property":"properties/2"}]}]})"),
         2},
        {"name of another type",
         FakeResponse::ok(R"({"accountSummaries":[{"propertySummaries":[{"property":2,"displayName":"B"}]}]})"),
         2},
        {"token of another type", FakeResponse::ok(R"({"nextPageToken":7})"), 2},
        {"token already followed", FakeResponse::ok(R"({"nextPageToken":"t2"})"), 2},
        {"refusal", FakeResponse::withStatus(503, "busy"), 2},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Both pages are registered again for every row.
        admin.on("GET", u"/v1beta/accountSummaries?pageSize=200"_s, FakeResponse::ok(first));
        admin.on("GET", u"/v1beta/accountSummaries?pageSize=200&pageToken=t2"_s, row.second);
        const qsizetype before = admin.requestCount();
        const GoogleResult<QList<GAPropertySummary>> listing = access->listProperties();
        EXPECT_FALSE(listing);
        EXPECT_FALSE(listing.errorDescription().isEmpty());
        EXPECT_EQ(admin.requestCount() - before, row.requests);
    }
}

TEST_F(AnalyticsRequests, WebStreamsComeWithTheirHostAsGoogleWroteIt)
{
    // Dropped: the app stream without webStreamData, the defaultUri example.com with no scheme,
    // and the webStreamData without defaultUri. The nextPageToken is not followed.
    admin.on("GET", u"/v1beta/properties/123/dataStreams?pageSize=200"_s, FakeResponse::ok(R"({"dataStreams":[
                 {"name":"properties/123/dataStreams/77","type":"WEB_DATA_STREAM","displayName":"Blog",
                  "webStreamData":{"measurementId":"G-1","defaultUri":"https://Blog.Example.org/"}},
                 {"name":"properties/123/dataStreams/80","androidAppStreamData":{"packageName":"org.example"}},
                 {"name":"properties/123/dataStreams/81","webStreamData":{"defaultUri":"example.com"}},
                 {"name":"properties/123/dataStreams/82","webStreamData":{}},
                 {"name":"properties/123/dataStreams/83","displayName":null,
                  "webStreamData":{"defaultUri":"https://www.example.org:8443/shop"}},
                 {"name":"properties/123/dataStreams/84/","webStreamData":{"defaultUri":"http://a.example.net"}},
                 {"name":"///","displayName":"Odd","webStreamData":{"defaultUri":"http://b.example.net"}}
             ],"nextPageToken":"more"})"));
    const GoogleResult<QList<GAStream>> streams = access->listStreams(requestsProperty);
    ASSERT_TRUE(streams) << streams.errorDescription().toStdString();
    // The host keeps Google's case and loses its port and path, and a null displayName falls back
    // to the host. The name ending in 84/ gives id 84; a name of bare slashes gives an empty id,
    // but the stream stays.
    const QList<GAStream> expected{
        {u"77"_s, u"Blog.Example.org"_s, u"Blog"_s},
        {u"83"_s, u"www.example.org"_s, u"www.example.org"_s},
        {u"84"_s, u"a.example.net"_s, u"a.example.net"_s},
        {QString(), u"b.example.net"_s, u"Odd"_s},
    };
    EXPECT_EQ(streams.value(), expected);
    ASSERT_EQ(admin.requestCount(), 1) << "one page only";
    EXPECT_EQ(admin.requests().constFirst().header("Authorization"), "Bearer A1");

    // A stream without a name fails the whole listing.
    admin.on("GET",
             u"/v1beta/properties/123/dataStreams?pageSize=200"_s,
             FakeResponse::ok(
                 R"({"dataStreams":[{"displayName":"no name","webStreamData":{"defaultUri":"https://x.org"}}]})"));
    EXPECT_FALSE(access->listStreams(requestsProperty));
}

TEST_F(AnalyticsRequests, ThePropertyFactsAreReadOnceAndOnlyOnSuccess)
{
    // properties/5 has every fact, 6 has a null parent, 7 is refused, and 8 has a parent of the
    // wrong type.
    admin.on("GET",
             u"/v1beta/properties/5"_s,
             FakeResponse::ok(R"({"name":"properties/5","parent":"accounts/42","timeZone":"Europe/Paris",
                                  "currencyCode":"EUR","createTime":"2021-03-04T10:11:12.345Z"})"));
    admin.on("GET", u"/v1beta/properties/6"_s, FakeResponse::ok(R"({"name":"properties/6","parent":null})"));
    admin.on("GET", u"/v1beta/properties/7"_s, FakeResponse::withStatus(503, "busy"));
    admin.on("GET", u"/v1beta/properties/8"_s, FakeResponse::ok(R"({"parent":42})"));
    QSignalSpy changed(store.get(), &AnalyticsStore::infosChanged);

    access->loadPropertyInfo(u"properties/5"_s);
    access->loadPropertyInfo(u"properties/5"_s);
    access->loadPropertyInfo(u"properties/6"_s);
    access->loadPropertyInfo(u"properties/7"_s);
    access->loadPropertyInfo(u"properties/8"_s);
    // 5 keeps its zone, its currency, the number after accounts/ and the date part of createTime.
    // 6 is stored with empty facts, and 7 and 8 get no entry.
    const QMap<QString, GAPropertyInfo> expected{
        {u"properties/5"_s, {u"Europe/Paris"_s, u"EUR"_s, u"42"_s, u"2021-03-04"_s}},
        {u"properties/6"_s, {}},
    };
    EXPECT_EQ(store->infos(), expected);
    // One infosChanged for each stored entry, 5 and 6.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(admin.requestCount(), 4) << "the second call for properties/5 sends nothing";
    EXPECT_EQ(admin.requests().constFirst().target, "/v1beta/properties/5");

    admin.on("GET", u"/v1beta/properties/7"_s, FakeResponse::ok(R"({"currencyCode":"USD"})"));
    access->loadPropertyInfo(u"properties/7"_s);
    EXPECT_EQ(admin.requestCount(), 5) << "a failed read is tried again";
    EXPECT_EQ(store->infos().value(u"properties/7"_s).currency, u"USD"_s);
}

TEST_F(AnalyticsRequests, AnInvalidPropertyNameSendsNothing)
{
    signIn(GoogleTokens{u"A1"_s, u"R1"_s, now}); // stale: not even a refresh may go out
    // A bare number, a path with .., a name carrying a method and a query, and an empty name: each
    // fails the check for properties/ followed by digits.
    for (const QString& name : {u"123"_s, u"properties/1/../x"_s, u"properties/1:runReport?x="_s, QString()}) {
        SCOPED_TRACE(name.toStdString());
        // Every request method reports the same local error, quoting the name.
        const GoogleAuthError expected =
            GoogleAuthError::server(u"Propriété Google Analytics invalide : « "_s + name
                                    + u" » (attendu : « properties/ » suivi de chiffres)."_s);
        EXPECT_EQ(access->runReport(name, false, QString(), u"28daysAgo"_s, u"today"_s).authError(), expected);
        EXPECT_EQ(access->runBatch(name, QString(), {u"country"_s}, 10).authError(), expected);
        EXPECT_EQ(access->runHostReport(name).authError(), expected);
        EXPECT_EQ(access->runRealtime(name).authError(), expected);
        EXPECT_EQ(access->runRealtimeByStream(name).authError(), expected);
        EXPECT_EQ(access->listStreams(name).authError(), expected);
        const AnalyticsStore::RealtimeDetail detail = access->runRealtimeDetail(name, u"77"_s);
        EXPECT_TRUE(detail.pages.isEmpty() && detail.minutes.isEmpty());
        // Stores nothing and sends nothing for an invalid name.
        access->loadPropertyInfo(name);
    }
    EXPECT_TRUE(store->infos().isEmpty());
    EXPECT_EQ(data.requestCount() + admin.requestCount() + tokens.requestCount(), 0);
}
