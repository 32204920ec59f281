/*
 * Exercises ContentProbe::refresh and ContentProbe::refreshAll against a local fake HTTP server, a
 * virtual clock and a fixed wall-clock instant. Each test registers canned answers and builds Site
 * objects through the fixture. It then runs a refresh to completion and checks both the Site
 * fields and the exact request targets the server received. A stored kind of 1 leads to WordPress
 * REST queries and 2 to one Flarum discussions query. Kind 3 sends no request, while 0 or an
 * unknown value leads to detection. The fixture's server must listen before any site is built,
 * because siteHere takes its address from the server.
 */
#include "monitor/ContentProbe.h"

#include "fakes/EventLoop.h"
#include "fakes/QtPrinters.h"
#include "fakes/net/FakeHttpServer.h"
#include "model/sites/RecentItem.h"
#include "model/sites/Site.h"
#include "platform/async/Detach.h"
#include "platform/async/VirtualClock.h"

#include <QTimeZone>

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Returned by the environment's wall-clock function, so every contentCheckedAt stamp in these
// tests equals this instant.
const QDateTime s_now(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

// The X-WP-Total header is added only when a total is given, so nullopt leaves it out entirely,
// while an empty array still sends an empty header value.
FakeResponse collection(const QByteArray& body, const std::optional<QByteArray>& total)
{
    FakeResponse response = FakeResponse::ok(body);
    if (total) {
        response.header("X-WP-Total", *total);
    }
    return response;
}

// A WordPress site: 12 posts, the newest titled with entities, 40 comments, 7 media, 3 pages, WooCommerce on.
void serveWordPress(FakeHttpServer& server)
{
    // The post date carries no offset and the title holds HTML entities, which the first test
    // expects to be read as local time and decoded to "Tom & Jerry's".
    server.on("GET",
              u"/wp-json/wp/v2/posts"_s,
              collection(R"([{"date":"2024-03-05T14:07:09","title":{"rendered":"Tom &amp; Jerry&#8217;s"}}])", "12"));
    server.on("GET", u"/wp-json/wp/v2/comments"_s, collection(R"([{"date":"2024-03-06T08:00:00"}])", "40"));
    server.on("GET", u"/wp-json/wp/v2/media"_s, collection("[]", "7"));
    server.on("GET", u"/wp-json/wp/v2/pages"_s, collection("[]", "3"));
    // The root index lists the "wc/v3" namespace, which is what turns wooDetected on.
    server.on("GET",
              u"/wp-json/"_s,
              FakeResponse::ok(R"({"name":"Blog","namespaces":["oembed/1.0","wp/v2","wc/v3","wc/store/v1"]})"));
}

// The bracketed page[limit] parameter is percent-encoded here because the fake matches the request
// target byte for byte.
const char* const s_flarumTarget = "/api/discussions?sort=-lastPostedAt&page%5Blimit%5D=5";

void serveFlarum(FakeHttpServer& server)
{
    // Discussion 2 has no title and is left out of the result, and 3 has no slug, so it gets no
    // address. Discussion 4's fractional seconds give it no date. Discussion 5 lacks commentCount,
    // so it counts 0, and its +02:00 offset makes 12:00 read as 10:00 UTC.
    server.on("GET", QString::fromLatin1(s_flarumTarget), FakeResponse::ok(R"({"data":[
        {"type":"discussions","id":"1","attributes":{"title":"Bienvenue &amp; r\u00e8gles","lastPostedAt":"2025-05-01T10:00:00+00:00","commentCount":12,"slug":"1-bienvenue"}},
        {"type":"discussions","id":"2","attributes":{"lastPostedAt":"2025-05-05T10:00:00Z","commentCount":4,"slug":"2-sans-titre"}},
        {"type":"discussions","id":"3","attributes":{"title":"Sans slug","lastPostedAt":"2025-05-03T09:00:00Z","commentCount":3}},
        {"type":"discussions","id":"4","attributes":{"title":"Fraction","lastPostedAt":"2025-05-04T09:00:00.123Z","commentCount":1,"slug":"4-fraction"}},
        {"type":"discussions","id":"5","attributes":{"title":"Sans compte","lastPostedAt":"2025-05-02T12:00:00+02:00","slug":"5-sans-compte"}}
    ]})"));
}

class ContentProbeTest : public testing::Test
{
protected:
    ContentProbeTest()
    {
        EXPECT_TRUE(server.listen());
    }

    // Sites are owned through unique_ptr, so the returned pointers stay valid when the vector
    // grows. The kind argument goes straight into contentKindRaw.
    Site* site(const QString& url, qint64 kind = 0, const QString& technology = {})
    {
        sites.push_back(std::make_unique<Site>(u"Blog"_s, url, QString(), technology, QString(), 0, 200, nullptr));
        sites.back()->contentKindRaw = kind;
        return sites.back().get();
    }
    Site* siteHere(qint64 kind = 0, const QString& technology = {})
    {
        // The address has a path, query and fragment, yet the WordPress test expects requests
        // under /wp-json at the bare origin.
        return site(server.url(u"/blog/?x=1#top"_s).toString(), kind, technology);
    }

    void refresh(Site* target)
    {
        // Spins the event loop until the coroutine finishes, so fields can be checked right after
        // this call.
        QCoro::waitFor(ContentProbe::refresh(target, environment()));
    }

    ContentProbe::Environment environment()
    {
        // The virtual clock drives pauses and time limits, and the lambda supplies the fixed "now"
        // for stamps.
        return {&clock, [] {
                    return s_now;
                }};
    }

    // Keeps the order in which the server received requests, so comparisons also check the query
    // order.
    QStringList targets() const
    {
        QStringList list;
        for (const FakeRequest& request : server.requests()) {
            list.append(QString::fromLatin1(request.target));
        }
        return list;
    }

    VirtualClock clock;
    FakeHttpServer server;
    std::vector<std::unique_ptr<Site>> sites;
};
} // namespace

TEST_F(ContentProbeTest, WordPressCountsAtTheOriginWithTheExactQueries)
{
    serveWordPress(server);
    Site* blog = siteHere(1);
    refresh(blog);

    // The four collection queries come first, in this order, and the root index is queried last.
    EXPECT_EQ(targets(),
              (QStringList{u"/wp-json/wp/v2/posts?per_page=1&_fields=date,title"_s,
                           u"/wp-json/wp/v2/comments?per_page=1&_fields=date"_s,
                           u"/wp-json/wp/v2/media?per_page=1&_fields=date"_s,
                           u"/wp-json/wp/v2/pages?per_page=1&_fields=date"_s,
                           u"/wp-json/"_s}));
    for (const FakeRequest& request : server.requests()) {
        EXPECT_EQ(request.header("User-Agent"), "Varnetholm/1.0 (supervision)");
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_TRUE(request.header("Authorization").isEmpty());
    }
    EXPECT_EQ(blog->cPosts, 12);
    EXPECT_EQ(blog->cComments, 40);
    EXPECT_EQ(blog->cMedia, 7);
    EXPECT_EQ(blog->cPages, 3);
    EXPECT_EQ(blog->latestPostTitle, u"Tom & Jerry's"_s);
    // Offset-less WordPress dates are compared as system-local times, not UTC.
    const QTimeZone local = QTimeZone::systemTimeZone();
    EXPECT_EQ(blog->latestPostDate, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), local));
    EXPECT_EQ(blog->latestCommentDate, QDateTime(QDate(2024, 3, 6), QTime(8, 0), local));
    EXPECT_TRUE(blog->wooDetected);
    EXPECT_EQ(blog->contentKindRaw, 1);
    EXPECT_EQ(blog->contentError, QString());
    EXPECT_EQ(blog->contentCheckedAt, s_now);
}

TEST_F(ContentProbeTest, ChangesAreTheDifferenceBetweenTwoSuccessiveTotals)
{
    serveWordPress(server);
    // Successive refreshes of posts get 12, 15, 15, then 14. The other routes keep their fixed
    // answers from serveWordPress.
    server.onSequence("GET",
                      u"/wp-json/wp/v2/posts"_s,
                      {collection("[]", "12"), collection("[]", "15"), collection("[]", "15"), collection("[]", "14")});
    Site* blog = siteHere(1);
    // Each change is the new total minus the previous one: 15−12 = 3, 15−15 = 0, 14−15 = −1. The
    // first refresh has no earlier total, so the change stays 0.
    const std::pair<qint64, qint64> expected[] = {{12, 0}, {15, 3}, {15, 0}, {14, -1}};
    for (const auto& [total, change] : expected) {
        SCOPED_TRACE(total);
        refresh(blog);
        EXPECT_EQ(blog->cPosts, total);
        EXPECT_EQ(blog->dPosts, change);
        EXPECT_EQ(blog->dComments, 0);               // 40 every time
        EXPECT_EQ(blog->latestPostTitle, QString()); // empty lists keep the title
    }
}

TEST_F(ContentProbeTest, AMissingOrMalformedTotalCountsMinusOneAndKeepsTheChange)
{
    serveWordPress(server);
    // "+5" and "-3" parse as integers, while empty, trailing letters, decimals and overflowing
    // values give −1.
    const std::pair<std::optional<QByteArray>, qint64> cases[] = {
        {std::nullopt, -1},
        {"", -1},
        {"12a", -1},
        {"1.0", -1},
        {"99999999999999999999", -1},
        {"+5", 5},
        {"-3", -3},
    };
    for (const auto& [header, total] : cases) {
        SCOPED_TRACE(header.value_or("(none)").constData());
        server.on("GET", u"/wp-json/wp/v2/posts"_s, collection("[]", header));
        Site* blog = siteHere(1);
        blog->cPosts = 10;
        blog->dPosts = 2;
        refresh(blog);
        EXPECT_EQ(blog->cPosts, total);
        // A non-negative total replaces the change, e.g. "+5" gives 5−10 = −5. A negative result
        // (−1 or −3) keeps the earlier change of 2.
        EXPECT_EQ(blog->dPosts, total >= 0 ? total - 10 : 2);
        EXPECT_EQ(blog->contentError, QString());
    }
}

TEST_F(ContentProbeTest, AFailingQueryRecordsItsCauseAndChangesNoCounter)
{
    serveWordPress(server);
    struct Case
    {
        const char* what;
        const char* path;
        FakeResponse response;
        QString error; // empty: only checked to be non-empty
    };
    // A non-200 status, 204 included, or a body of the wrong shape fails the whole refresh, even
    // when only one route misbehaves.
    const Case cases[] = {
        {"comments 404", "/wp-json/wp/v2/comments", FakeResponse::withStatus(404, "[]"), u"HTTP 404"_s},
        {"pages 204", "/wp-json/wp/v2/pages", FakeResponse::withStatus(204), u"HTTP 204"_s},
        {"media not an array", "/wp-json/wp/v2/media", collection(R"({"code":"rest_no_route"})", "7"), {}},
        {"title of the wrong type", "/wp-json/wp/v2/posts", collection(R"([{"title":"plain"}])", "1"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Re-registering every route first ensures each case breaks exactly one of them.
        serveWordPress(server);
        server.on("GET", QString::fromLatin1(c.path), c.response);
        Site* blog = siteHere(1);
        blog->latestPostTitle = u"Before"_s;
        refresh(blog);
        // Posts and comments both stay at −1 whichever route failed, so no partial result is
        // written.
        EXPECT_EQ(blog->cPosts, -1);
        EXPECT_EQ(blog->cComments, -1);
        EXPECT_EQ(blog->latestPostTitle, u"Before"_s);
        EXPECT_FALSE(blog->wooDetected);
        EXPECT_EQ(blog->contentKindRaw, 1);
        EXPECT_EQ(blog->contentCheckedAt, s_now);
        if (c.error.isEmpty()) {
            EXPECT_FALSE(blog->contentError.isEmpty());
        } else {
            EXPECT_EQ(blog->contentError, c.error);
        }
    }
}

TEST_F(ContentProbeTest, WooCommerceIsSeenOnlyInTheVersion3Namespace)
{
    // nullopt means the index could not be read, so wooDetected must keep whatever value it had
    // before.
    const std::pair<QByteArray, std::optional<bool>> cases[] = {
        {R"({"namespaces":["wp/v2","wc/v3"]})", true},
        {R"({"namespaces":["wp/v2","wc/v2"]})", false},
        {R"({"routes":{}})", std::nullopt},
        {R"({"namespaces":["wc/v3",3]})", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto& [index, seen] : cases) {
        SCOPED_TRACE(index.constData());
        serveWordPress(server);
        server.on("GET", u"/wp-json/"_s, FakeResponse::ok(index));
        // Running with both prior values shows whether a case sets the flag or merely leaves it.
        for (const bool before : {false, true}) {
            Site* blog = siteHere(1);
            blog->wooDetected = before;
            refresh(blog);
            EXPECT_EQ(blog->wooDetected, seen.value_or(before));
        }
    }
}

TEST_F(ContentProbeTest, FlarumListsTheTitledDiscussionsWithTheirDatesAndAddresses)
{
    serveFlarum(server);
    Site* forum = siteHere(2);
    refresh(forum);

    ASSERT_EQ(targets(), QStringList{QString::fromLatin1(s_flarumTarget)});
    const QString origin = server.baseUrl().toString();
    // Only titled discussions are listed, in the order of the answer, with addresses formed as
    // origin + "/d/" + slug.
    const QList<RecentItem> expected{
        {u"Bienvenue & règles"_s,
         QDateTime(QDate(2025, 5, 1), QTime(10, 0), Qt::UTC),
         12,
         origin + u"/d/1-bienvenue"_s},
        {u"Sans slug"_s, QDateTime(QDate(2025, 5, 3), QTime(9, 0), Qt::UTC), 3, std::nullopt},
        {u"Fraction"_s, std::nullopt, 1, origin + u"/d/4-fraction"_s},
        {u"Sans compte"_s, QDateTime(QDate(2025, 5, 2), QTime(10, 0), Qt::UTC), 0, origin + u"/d/5-sans-compte"_s},
    };
    EXPECT_EQ(forum->recentDiscussions(), expected);
    // The latest date among listed items is 2025-05-03. The untitled 2025-05-05 discussion does
    // not count, and neither does the undated one.
    EXPECT_EQ(forum->forumLastActivity, QDateTime(QDate(2025, 5, 3), QTime(9, 0), Qt::UTC));
    EXPECT_EQ(forum->contentKindRaw, 2);
    EXPECT_EQ(forum->contentError, QString());
    EXPECT_EQ(forum->cPosts, -1); // a forum check leaves the counters alone
}

TEST_F(ContentProbeTest, AFlarumAnswerOfTheWrongShapeKeepsTheDiscussions)
{
    // A missing data key, an object instead of an array, and an item without attributes must each
    // set an error and leave the stored list intact.
    const QByteArray bodies[] = {R"({"links":{}})", R"({"data":{}})", R"({"data":[{"id":"1"}]})"};
    for (const QByteArray& body : bodies) {
        SCOPED_TRACE(body.constData());
        server.on("GET", QString::fromLatin1(s_flarumTarget), FakeResponse::ok(body));
        Site* forum = siteHere(2);
        forum->recentJSON = RecentItem::encode({{u"Kept"_s, std::nullopt, 1, std::nullopt}});
        refresh(forum);
        EXPECT_EQ(forum->recentDiscussions().size(), 1);
        EXPECT_FALSE(forum->contentError.isEmpty());
    }
    // A well-formed empty list does replace the stored items with "[]" and clears
    // forumLastActivity.
    server.on("GET", QString::fromLatin1(s_flarumTarget), FakeResponse::ok(R"({"data":[]})"));
    Site* empty = siteHere(2);
    empty->forumLastActivity = s_now;
    refresh(empty);
    EXPECT_EQ(empty->recentJSON, QByteArray("[]"));
    EXPECT_EQ(empty->forumLastActivity, std::nullopt);
}

TEST_F(ContentProbeTest, AutomaticDetectionSettlesOnWordPressFlarumOrNone)
{
    struct Case
    {
        const char* what;
        bool wordpress;
        bool flarum;
        QString technology;
        qint64 storedKind;
        qint64 kind;
        bool error;
    };
    // Without a technology hint, WordPress wins when both answer, and neither answering settles on
    // 3 without error. A hint naming WooCommerce or Flarum tests only that one, so its failure
    // leaves kind 0 and sets an error.
    const Case cases[] = {
        {"WordPress answers", true, true, {}, 0, 1, false},
        {"only Flarum answers", false, true, {}, 0, 2, false},
        {"neither answers", false, false, {}, 0, 3, false},
        {"invalid stored kind, neither", false, false, {}, 7, 3, false},
        {"technology names WooCommerce, WordPress fails", false, true, u"WooCommerce shop"_s, 0, 0, true},
        {"technology names Flarum, Flarum fails", true, false, u"Forum Flarum"_s, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh server per case keeps handlers from one case out of the next.
        FakeHttpServer peer;
        ASSERT_TRUE(peer.listen());
        if (c.wordpress) {
            serveWordPress(peer);
        }
        if (c.flarum) {
            serveFlarum(peer);
        }
        Site* target = site(peer.baseUrl().toString(), c.storedKind, c.technology);
        // A stale error is planted so successful cases show that detection clears it.
        target->contentError = u"old"_s;
        refresh(target);
        EXPECT_EQ(target->contentKindRaw, c.kind);
        EXPECT_EQ(!target->contentError.isEmpty(), c.error) << target->contentError.toStdString();
        EXPECT_EQ(target->contentCheckedAt, s_now);
    }
}

TEST_F(ContentProbeTest, ASiteWithoutOriginIsLeftUntouchedAndKindNoneIsOnlyStamped)
{
    // Without a scheme the address has no origin, so nothing is stamped.
    Site* bare = site(u"example.org"_s, 1);
    refresh(bare);
    EXPECT_EQ(bare->contentCheckedAt, std::nullopt);

    Site* none = siteHere(3);
    refresh(none);
    EXPECT_EQ(none->contentCheckedAt, s_now);
    // Neither site may reach the server, not even the bare one with kind 1.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ContentProbeTest, RefreshAllSkipsUntrackedSitesAndPausesAfterEachRefresh)
{
    serveWordPress(server);
    FakeHttpServer forum;
    // A second loopback address gives the forum an origin distinct from the blog's.
    ASSERT_TRUE(forum.listen(u"127.0.0.2"_s));
    serveFlarum(forum);
    std::vector<std::pair<QString, qint64>> seen; // server, virtual milliseconds
    const auto record = [&](const QString& who) {
        return [&, who](const FakeRequest&) {
            seen.emplace_back(
                who,
                std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch()).count());
        };
    };
    QObject::connect(&server, &FakeHttpServer::requestReceived, &server, record(u"blog"_s));
    QObject::connect(&forum, &FakeHttpServer::requestReceived, &forum, record(u"forum"_s));

    Site* blog = siteHere(1);
    // Skipped because it is not monitored, and the kind-3 site below is skipped by refreshAll too,
    // unlike a direct refresh.
    Site* hidden = siteHere(1);
    hidden->isMonitored = false;
    Site* untracked = site(forum.baseUrl().toString(), 3);
    Site* board = site(forum.baseUrl().toString(), 2);

    bool done = false;
    // Runs refreshAll detached so the test can step the virtual clock while it sleeps.
    async::detach([](QList<Site*> sites, ContentProbe::Environment environment, bool* finished) -> QCoro::Task<> {
        co_await ContentProbe::refreshAll(sites, environment);
        *finished = true;
    }({blog, hidden, untracked, board}, environment(), &done));
    // Twenty rounds bound the loop should the pause never come. Each round advances the clock only
    // after the single 200 ms pause is the last sleeper.
    for (int round = 0; round < 20 && !done; ++round) {
        processEventsUntil([&] {
            // Only the pause is left asleep: every request has ended and its time limits with it.
            const std::optional<Clock::Instant> next = clock.nextDeadline();
            return done || (clock.pendingSleepers() == 1 && next == clock.now() + 200ms);
        });
        clock.advance(200ms);
    }
    ASSERT_TRUE(done);
    // Signals for received requests may still be queued after completion, so the test waits for
    // all six.
    processEventsUntil([&] { return seen.size() >= 6; });

    // The blog's five requests happen at 0 ms and the forum's at 200 ms, after one pause.
    const std::vector<std::pair<QString, qint64>> expected{{u"blog"_s, 0},
                                                           {u"blog"_s, 0},
                                                           {u"blog"_s, 0},
                                                           {u"blog"_s, 0},
                                                           {u"blog"_s, 0},
                                                           {u"forum"_s, 200}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(hidden->contentCheckedAt, std::nullopt);
    EXPECT_EQ(untracked->contentCheckedAt, std::nullopt);
    EXPECT_EQ(board->contentKindRaw, 2);
    EXPECT_EQ(clock.now().time_since_epoch(), 400ms); // a pause after the last site too
}
