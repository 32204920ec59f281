/*
 * Checks when the dashboard starts its Google Analytics and Xcode work, and that this work still
 * completes after the page is deleted. The helpers serve an account with numbered properties
 * through the admin and data fakes, build Data API report bodies, count requests by path prefix,
 * and write minimal Xcode projects under the fixture's folder. Each test or case builds its own
 * fixture, shows the page, settles it and counts the requests the servers saw. A FakeGate holds
 * the answers back so that the page can be deleted while they are still on their way.
 */
#include "DashboardFixture.h"
#include "dashboard/DashboardView.h"
#include "fakes/EventLoop.h"
#include "fakes/net/FakeGate.h"
#include "xcodeapps/StoreState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{
QString tasksProperty(int number)
{
    // Property 2 gives "properties/2", the key used both for reports and for the summaries.
    return u"properties/%1"_s.arg(number);
}

// The Data API requests of properties/`number` (its totals, series and realtime count: three per load).
qsizetype tasksDataRequestsOf(const FakeHttpServer& data, int number)
{
    // The trailing colon keeps properties apart. "/v1beta/properties/1:" matches
    // "properties/1:runReport" and "properties/1:runRealtimeReport" but not
    // "properties/12:runReport".
    const QByteArray prefix = "/v1beta/properties/" + QByteArray::number(number) + ':';
    qsizetype count = 0;
    for (const FakeRequest& request : data.requests()) {
        count += request.target.startsWith(prefix) ? 1 : 0;
    }
    return count;
}

qsizetype tasksListingsAsked(const FakeHttpServer& admin)
{
    qsizetype count = 0;
    for (const FakeRequest& request : admin.requests()) {
        // Matching on the prefix counts a listing even when its target carries a query string.
        count += request.target.startsWith("/v1beta/accountSummaries") ? 1 : 0;
    }
    return count;
}

QByteArray tasksRows(const QList<std::pair<QStringList, QStringList>>& rows)
{
    QJsonArray list;
    // Each pair holds dimension values and then metric values, each wrapped as {"value": text}.
    // For example, {{}, {"1"}} gives {"rows":[{"metricValues":[{"value":"1"}]}]}.
    for (const auto& [dimensions, metrics] : rows) {
        const auto values = [](const QStringList& texts) {
            QJsonArray array;
            for (const QString& text : texts) {
                array.append(QJsonObject{{u"value"_s, text}});
            }
            return array;
        };
        QJsonObject row{{u"metricValues"_s, values(metrics)}};
        // Totals have no dimension, so their rows carry no dimensionValues key at all.
        if (!dimensions.isEmpty()) {
            row.insert(u"dimensionValues"_s, values(dimensions));
        }
        list.append(row);
    }
    return QJsonDocument(QJsonObject{{u"rows"_s, list}}).toJson(QJsonDocument::Compact);
}

// The account holds these properties, each with no web stream, and each answers its overview with
// `users` = 100 + its number.
void serveTasksProperties(DashboardFixture& f, const QList<int>& listed, FakeGate* gate = nullptr)
{
    QJsonArray summaries;
    for (const int number : listed) {
        summaries.append(QJsonObject{{u"property"_s, tasksProperty(number)}, {u"displayName"_s, u"P%1"_s.arg(number)}});
    }
    // All listed properties sit under a single account, "accounts/1", each named P plus its
    // number.
    const QJsonObject page{
        {u"accountSummaries"_s,
         QJsonArray{QJsonObject{{u"account"_s, u"accounts/1"_s}, {u"propertySummaries"_s, summaries}}}}};
    f.admin.on("GET", u"/v1beta/accountSummaries"_s, FakeResponse::ok(QJsonDocument(page).toJson()));
    // Properties 1 to 3 are always routed, so a held property that is not listed still answers its
    // reports.
    for (const int number : {1, 2, 3}) {
        f.admin.on("GET", u"/v1beta/properties/%1/dataStreams"_s.arg(number), FakeResponse::ok("{}"));
        const QString runReport = u"/v1beta/properties/%1:runReport"_s.arg(number);
        const QString users = QString::number(100 + number);
        // With a gate, each answer waits until gate.open(). Without one, it is sent at once.
        const auto held = [gate](FakeResponse response) {
            return gate ? response.heldBy(*gate) : response;
        };
        // The plain report answers nine metric values; the first five are the users figure, which
        // is 100 plus the property number, for example 102 for property 2.
        f.data.on("POST",
                  runReport,
                  held(FakeResponse::ok(
                      tasksRows({{{}, {users, users, users, users, users, u"0.5"_s, u"12"_s, u"0.25"_s, u"2"_s}}}))));
        // A runReport whose body asks for the date dimension gets a one-row series. Together with
        // the totals and the realtime count, one load makes three requests.
        f.data.onBodyContaining("POST",
                                runReport,
                                R"("name":"date")",
                                held(FakeResponse::ok(tasksRows({{{u"20260228"_s}, {users}}}))));
        f.data.on("POST",
                  u"/v1beta/properties/%1:runRealtimeReport"_s.arg(number),
                  held(FakeResponse::ok(tasksRows({{{}, {u"1"_s}}}))));
    }
}

GAReport tasksReportReadBefore(double age)
{
    GAReport report;
    report.users = 7;
    // The age is in seconds and turned into milliseconds before it is subtracted. An age of 300.5
    // gives a report loaded 300500 ms before googleNow.
    report.loadedAt = DashboardFixture::googleNow().addMSecs(-static_cast<qint64>(age * 1000));
    return report;
}

// An Xcode project folder `name` under the settings' Xcode folder, whose app is `bundleID`.
void tasksXcodeProject(const DashboardFixture& f, const QString& name, const QString& bundleID)
{
    // mkpath also creates the Xcode folder itself, which does not exist before the first project.
    const QString project = f.xcodeRoot() + u'/' + name + u"/P.xcodeproj"_s;
    ASSERT_TRUE(QDir().mkpath(project));
    QFile file(project + u"/project.pbxproj"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The project file holds only the bundle identifier line. The file is closed when QFile goes
    // out of scope.
    file.write("PRODUCT_BUNDLE_IDENTIFIER = " + bundleID.toUtf8() + ";\n");
}

QByteArray tasksListing(const QString& name)
{
    // Builds an App Store lookup answer that holds exactly one app, named `name`.
    return R"({"resultCount":1,"results":[{"trackName":")" + name.toUtf8() + R"("}]})";
}
} // namespace

TEST(DashboardTasksTest, AnalyticsReportsLoadOnceForTheFoundPropertiesWhenOlderThanFiveMinutes)
{
    const struct
    {
        const char* name;
        QList<std::pair<int, std::optional<double>>> held; // properties already held, with the age of their report
        QList<int> listed;                                 // what the account lists when asked
        qsizetype listings;                                // account listings asked by the first show
        QList<int> loaded;                                 // properties whose report loads
    } cases[] = {
        {"no property found: no report is asked for", {}, {}, 1, {}},
        {"the properties found have their reports loaded", {}, {1, 2}, 1, {1, 2}},
        {"held properties are not listed again and only reports older than 300 s reload",
         {{1, 299.0}, {2, 300.5}, {3, std::nullopt}},
         {1},
         0,
         {2, 3}},
    };
    // In the last case, property 1 at 299 s is fresh, property 2 at 300.5 s is stale, and property
    // 3 has no report. So only 2 and 3 load, and no listing is asked because properties are
    // already held.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        DashboardFixture f;
        serveTasksProperties(f, row.listed);
        QList<GAPropertySummary> held;
        for (const auto& [number, age] : row.held) {
            held.append({tasksProperty(number), u"P%1"_s.arg(number)});
        }
        // The properties are set before the page shows, so the page finds them when it starts its
        // work.
        f.analytics.setProperties(held);
        for (const auto& [number, age] : row.held) {
            if (age) {
                f.analytics.setReport(tasksProperty(number), tasksReportReadBefore(*age));
            }
        }

        DashboardView* page = f.page();
        f.settle();
        EXPECT_EQ(tasksListingsAsked(f.admin), row.listings);
        qsizetype total = 0;
        for (const int number : {1, 2, 3}) {
            const bool loaded = row.loaded.contains(number);
            // A loaded property made exactly three data requests. Six would mean it loaded twice.
            EXPECT_EQ(tasksDataRequestsOf(f.data, number), loaded ? 3 : 0) << number << ": one load, not two";
            total += tasksDataRequestsOf(f.data, number);
            if (loaded) {
                EXPECT_EQ(f.analytics.reports().value(tasksProperty(number)).users, 100 + number) << number;
            }
        }
        // The whole data count equals the per-property sum, so no other report path was asked.
        EXPECT_EQ(f.data.requestCount(), total);
        EXPECT_TRUE(f.analytics.lastError().isEmpty()) << f.analytics.lastError().toStdString();

        // Shown again at once: every report is fresh, none is asked for again.
        page->hide();
        page->show();
        f.settle();
        EXPECT_EQ(f.data.requestCount(), total);
    }
}

TEST(DashboardTasksTest, AnalyticsLoadsOutliveThePage)
{
    // The page goes while the reports are on their way: they still arrive, and no failure is recorded.
    DashboardFixture f;
    FakeGate gate;
    // No property is listed, and the two held below are served behind the gate.
    serveTasksProperties(f, {}, &gate);
    f.analytics.setProperties({{tasksProperty(1), u"P1"_s}, {tasksProperty(2), u"P2"_s}});
    DashboardView* page = f.page();
    // At least two requests being sent shows the loads are underway and now waiting on the gate.
    ASSERT_TRUE(processEventsUntil([&f] { return f.data.requestCount() >= 2; }));
    EXPECT_TRUE(f.analytics.isLoading());
    // The page is deleted while both loads are held at the gate.
    delete page;
    QCoreApplication::processEvents();
    gate.open();
    ASSERT_TRUE(processEventsUntil([&f] { return !f.analytics.isLoading(); }));
    EXPECT_TRUE(f.analytics.lastError().isEmpty()) << f.analytics.lastError().toStdString();
    for (const int number : {1, 2}) {
        EXPECT_EQ(f.analytics.reports().value(tasksProperty(number)).users, 100 + number) << number;
        // loadedAt comes from the fixed googleNow, so it matches exactly.
        EXPECT_EQ(f.analytics.reports().value(tasksProperty(number)).loadedAt, DashboardFixture::googleNow());
    }
}

TEST(DashboardTasksTest, TheXcodeFolderIsScannedOnlyWhileNoAppIsListed)
{
    for (const bool listedBefore : {false, true}) {
        SCOPED_TRACE(listedBefore ? "apps listed before the page" : "no app listed");
        int changes = 0;
        DashboardFixture f;
        tasksXcodeProject(f, u"One"_s, u"com.example.one"_s);
        f.appStore.on("GET", u"/lookup"_s, FakeResponse::ok(tasksListing(u"First"_s)));
        if (listedBefore) {
            // The refresh runs before the page exists and lists One. Two is created only
            // afterwards.
            QCoro::waitFor(f.xcode.refresh());
            ASSERT_EQ(f.xcode.apps().size(), 1);
            tasksXcodeProject(f, u"Two"_s, u"com.example.two"_s); // a scan now would list it
        }
        // The lookup count is taken after any refresh, so only lookups started by the page are
        // counted.
        const qsizetype lookupsBefore = f.appStore.requestCount();
        // The connection uses the window as its context, so it ends with the fixture.
        QObject::connect(&f.xcode, &XcodeAppsStore::changed, &f.window, [&changes] { ++changes; });

        f.page();
        f.settle();
        ASSERT_EQ(f.xcode.apps().size(), 1) << "Two is never scanned";
        EXPECT_EQ(f.xcode.apps().first().store.info().value_or(StoreInfo()).name, u"First"_s);
        if (listedBefore) {
            EXPECT_EQ(f.appStore.requestCount(), lookupsBefore) << "no refresh";
            EXPECT_EQ(changes, 0);
        } else {
            EXPECT_EQ(f.appStore.requestCount(), 1);
            EXPECT_GT(changes, 0);
        }
    }
}

TEST(DashboardTasksTest, AnXcodeRefreshOutlivesThePage)
{
    // The page goes while the first App Store lookup is held: the refresh still looks every app up, and no
    // app is left "not on the App Store" for want of an answer.
    DashboardFixture f;
    FakeGate gate;
    const QStringList names{u"One"_s, u"Three"_s, u"Two"_s}; // the order of the scan
    for (const QString& name : names) {
        tasksXcodeProject(f, name, u"com.example."_s + name.toLower());
        // Each app's lookup has its own exact route, and every one is held until the gate opens.
        f.appStore.on("GET",
                      u"/lookup?bundleId=com.example.%1&country=fr"_s.arg(name.toLower()),
                      FakeResponse::ok(tasksListing(name)).heldBy(gate));
    }
    DashboardView* page = f.page();
    // Only the first lookup has gone out. The scan has already listed all three apps.
    ASSERT_TRUE(processEventsUntil([&f] { return f.appStore.requestCount() == 1; }));
    ASSERT_EQ(f.xcode.apps().size(), 3);
    EXPECT_TRUE(f.xcode.isLoading());
    delete page;
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.xcode.isLoading()) << "the refresh goes on without the page";
    gate.open();
    ASSERT_TRUE(processEventsUntil([&f] { return !f.xcode.isLoading(); }));
    EXPECT_EQ(f.appStore.requestCount(), 3) << "every app is looked up";
    ASSERT_EQ(f.xcode.apps().size(), 3);
    // Apps keep the scan order, so index i pairs with names[i].
    for (qsizetype index = 0; index < names.size(); ++index) {
        const XcodeAppInfo& app = f.xcode.apps().at(index);
        SCOPED_TRACE(names.at(index).toStdString());
        EXPECT_NE(app.store, StoreState::notPublished());
        EXPECT_EQ(app.store.info().value_or(StoreInfo()).name, names.at(index));
    }
}
