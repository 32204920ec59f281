/*
 * Tests appStoreLookup::lookup, a QCoro task that asks LookupFake's loopback server about a bundle
 * identifier and yields a StoreState: published with a StoreInfo, or notPublished. Each test
 * awaits the task with QCoro::waitFor, and a VirtualClock decides when the timeout passes.
 * fullListing and fullResult are the same listing as a struct and as the JSON the server sends.
 * The table test shows which bodies still yield a listing and which fall back to notPublished,
 * whatever the status code.
 */
#include "xcodeapps/AppStoreLookup.h"

#include "LookupFake.h"
#include "fakes/QtPrinters.h"
#include "platform/async/VirtualClock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// The values fullResult is expected to parse into, in StoreInfo's member order.
const StoreInfo fullListing{u"Mon App"_s,
                            u"1.2.3"_s,
                            u"4,99 €"_s,
                            u"https://apps.example/app/id1"_s,
                            u"https://art.example/100.png"_s,
                            4.5,
                            12};

const QByteArray fullResult =
    R"({"trackName":"Mon App","version":"1.2.3","formattedPrice":"4,99 €","trackViewUrl":"https://apps.example/app/id1",)"
    R"("artworkUrl100":"https://art.example/100.png","averageUserRating":4.5,"userRatingCount":12,"kind":"software"})";

// Wraps listings the way the store answers; for two elements a and b this gives
// {"resultCount":2,"results":[a,b]}.
QByteArray results(const QByteArrayList& elements)
{
    return R"({"resultCount":)" + QByteArray::number(elements.size()) + R"(,"results":[)" + elements.join(',') + "]}";
}

StoreState published(StoreInfo info)
{
    return StoreState::published(std::move(info));
}
} // namespace

TEST(AppStoreLookupTest, AsksTheFrenchStorefrontForTheIdentifier)
{
    LookupFake fake;
    fake.answer(FakeResponse::ok(results({fullResult})));
    VirtualClock clock;
    EXPECT_EQ(QCoro::waitFor(appStoreLookup::lookup(u"com.example.app"_s, clock)), published(fullListing));
    ASSERT_EQ(fake.server.requestCount(), 1);
    // The identifier goes in bundleId and the storefront is always country=fr.
    EXPECT_EQ(fake.server.requests().first().requestLine, "GET /lookup?bundleId=com.example.app&country=fr HTTP/1.1");
}

TEST(AppStoreLookupTest, OnlyTheBodyOfTheAnswerCounts)
{
    StoreInfo noPrice = fullListing;
    noPrice.price.clear();
    // Numbers sent as text are read as 0, for the rating and the count alike.
    StoreInfo textCounts = fullListing;
    textCounts.rating = 0;
    textCounts.ratingCount = 0;
    // A count of 12.5 becomes 0 while the rating keeps 4.5.
    StoreInfo fractionalCount = fullListing;
    fractionalCount.ratingCount = 0;
    const StoreInfo empty;
    const struct
    {
        const char* what;
        FakeResponse response;
        StoreState expected;
    } cases[] = {
        {"one result", FakeResponse::ok(results({fullResult})), published(fullListing)},
        {"two results: the first",
         FakeResponse::ok(results({fullResult, R"({"trackName":"Other"})"})),
         published(fullListing)},
        {"no result", FakeResponse::ok(R"({"results":[]})"), StoreState::notPublished()},
        {"an HTML error page",
         FakeResponse::withStatus(500, "<html><body>Oops</body></html>"),
         StoreState::notPublished()},
        {"an empty answer", FakeResponse::ok(), StoreState::notPublished()},
        {"results with an error status", FakeResponse::withStatus(500, results({fullResult})), published(fullListing)},
        {"no price",
         FakeResponse::ok(results({QByteArray(fullResult).replace(R"("formattedPrice":"4,99 €",)", "")})),
         published(noPrice)},
        {"numbers written as text",
         FakeResponse::ok(results({QByteArray(fullResult)
                                       .replace(R"("averageUserRating":4.5)", R"("averageUserRating":"4.5")")
                                       .replace(R"("userRatingCount":12)", R"("userRatingCount":"12")")})),
         published(textCounts)},
        {"a count that is no whole number",
         FakeResponse::ok(
             results({QByteArray(fullResult).replace(R"("userRatingCount":12)", R"("userRatingCount":12.5)")})),
         published(fractionalCount)},
        {"a listing without members", FakeResponse::ok(results({"{}"})), published(empty)},
        {"members of other types",
         FakeResponse::ok(results({R"({"trackName":3,"version":null,"trackViewUrl":[]})"})),
         published(empty)},
        {"a result that is not an object", FakeResponse::ok(results({fullResult, "3"})), StoreState::notPublished()},
        {"results that are not an array",
         FakeResponse::ok(R"({"results":{"trackName":"x"}})"),
         StoreState::notPublished()},
        {"no results member", FakeResponse::ok(R"({"resultCount":0})"), StoreState::notPublished()},
        {"an array at the top", FakeResponse::ok("[" + fullResult + "]"), StoreState::notPublished()},
    };
    LookupFake fake;
    VirtualClock clock;
    // The same fake and clock serve every row; each row sets the fake's answer before its own
    // lookup.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        fake.answer(row.response);
        EXPECT_EQ(QCoro::waitFor(appStoreLookup::lookup(u"com.example.app"_s, clock)), row.expected);
    }
}

TEST(AppStoreLookupTest, AnAddressThatDoesNotParseSendsNothing)
{
    LookupFake fake;
    VirtualClock clock;
    // A space, a non-ASCII letter and a stray "%" each give an address that does not parse, so the
    // lookup returns notPublished without a request.
    for (const QString& identifier : {u"com.example app"_s, u"é.app"_s, u"com.example.app%"_s}) {
        SCOPED_TRACE(identifier.toStdString());
        EXPECT_EQ(QCoro::waitFor(appStoreLookup::lookup(identifier, clock)), StoreState::notPublished());
    }
    EXPECT_EQ(fake.server.requestCount(), 0);
}

TEST(AppStoreLookupTest, ASilentServerIsLeftAfterSixtySeconds)
{
    LookupFake fake;
    fake.answer(FakeResponse::silent());
    VirtualClock clock;
    QCoro::Task<StoreState> lookup = appStoreLookup::lookup(u"com.example.app"_s, clock);
    ASSERT_TRUE(fake.waitForRequests(1));
    // One millisecond short of sixty seconds, with pending events handled, the task must still be
    // waiting.
    clock.advance(60s - 1ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(lookup.isReady());
    // The last millisecond ends the wait and the lookup gives up with notPublished.
    clock.advance(1ms);
    EXPECT_EQ(QCoro::waitFor(std::move(lookup)), StoreState::notPublished());
}

TEST(AppStoreLookupTest, AServerThatCannotBeReachedMeansNotPublished)
{
    LookupFake fake;
    // The environment variable points the lookup at a port nobody listens on, so the connection
    // fails and the result is notPublished.
    qputenv("VARNETHOLM_ENDPOINT_APP_STORE_LOOKUP",
            "http://127.0.0.1:" + QByteArray::number(FakeHttpServer::unusedPort()));
    VirtualClock clock;
    EXPECT_EQ(QCoro::waitFor(appStoreLookup::lookup(u"com.example.app"_s, clock)), StoreState::notPublished());
}
