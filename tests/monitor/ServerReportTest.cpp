/*
 * Checks how Monitor::fusionnerReleveServeur fetches a JSON report from the versions endpoint
 * setting and merges its per-host version maps into the given Sites. The fixture starts one fake
 * server and points the shared AppSettings at it. It also owns every Site it creates, so the raw
 * pointers passed to merge stay valid. merge blocks until the coroutine ends, using the fixture's
 * virtual clock.
 */
#include "fakes/QtPrinters.h"
#include "fakes/net/FakeHttpServer.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "monitor/Monitor.h"
#include "platform/async/VirtualClock.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
class ServerReportTest : public testing::Test
{
protected:
    ServerReportTest()
    {
        EXPECT_TRUE(server.listen());
        // The spaces and tab around the URL check that the setting is trimmed before use.
        // AppSettings::shared is global, so each test's constructor overwrites it.
        AppSettings::shared().setVersionsEndpoint(u" \t"_s + server.url(u"/versions.php?k=1"_s).toString() + u" "_s);
    }

    Site* site(const QString& url, const QMap<QString, QString>& versions = {})
    {
        sites.push_back(std::make_unique<Site>(u"S"_s, url, QString(), QString(), QString(), 0, 200, nullptr));
        sites.back()->setVersions(versions);
        // The returned pointer stays valid because the unique_ptr remains in sites until the
        // fixture is destroyed.
        return sites.back().get();
    }

    void merge(const QList<Site*>& list)
    {
        QCoro::waitFor(Monitor::fusionnerReleveServeur(list, &clock));
    }

    VirtualClock clock;
    FakeHttpServer server;
    std::vector<std::unique_ptr<Site>> sites;
};
} // namespace

TEST_F(ServerReportTest, AReportMergesIntoTheSitesWhoseHostIsAKeyExactly)
{
    server.on("GET",
              u"/versions.php"_s,
              FakeResponse::ok(R"({"blog.example.org":{"WordPress":"6.1","PHP":"8.2","Redis":""},
                                  "Shop.example.org":{"WooCommerce":"8.0"},
                                  "bare-name":{"Moodle":"4.1"},
                                  "empty.example.org":{}})"));
    Site* blog = site(u"https://blog.example.org/path"_s, {{u"WordPress"_s, u"6.5"_s}, {u"server"_s, u"nginx"_s}});
    Site* www = site(u"https://www.blog.example.org/"_s);
    Site* shop = site(u"https://shop.example.org/"_s); // letter case differs
    Site* bare = site(u"bare-name"_s);
    Site* empty = site(u"https://empty.example.org/"_s);
    // Clearing versionsJSON first lets the later check tell whether the merge wrote to it at all.
    empty->versionsJSON.reset();
    merge({blog, www, shop, bare, empty});

    EXPECT_EQ(blog->versions(),
              (QMap<QString, QString>{{u"WordPress"_s, u"6.1"_s},
                                      {u"PHP"_s, u"8.2"_s},
                                      {u"Redis"_s, QString()},
                                      {u"server"_s, u"nginx"_s}}));
    EXPECT_TRUE(www->versions().isEmpty());
    EXPECT_TRUE(shop->versions().isEmpty());
    EXPECT_EQ(bare->versions(), (QMap<QString, QString>{{u"Moodle"_s, u"4.1"_s}}));
    EXPECT_EQ(empty->versionsJSON, std::nullopt); // an empty entry does not rewrite the map
    ASSERT_EQ(server.requestCount(), 1);
    // The request target keeps the setting's query string.
    EXPECT_EQ(server.requests().first().target, "/versions.php?k=1");
}

TEST_F(ServerReportTest, AnythingButA200WithAReportChangesNothing)
{
    const std::pair<const char*, FakeResponse> cases[] = {
        {"top-level array", FakeResponse::ok("[]")},
        {"number as version", FakeResponse::ok(R"({"blog.example.org":{"WordPress":6.1}})")},
        {"null as version", FakeResponse::ok(R"({"blog.example.org":{"WordPress":null}})")},
        {"one level deeper", FakeResponse::ok(R"({"blog.example.org":{"WordPress":{"v":"6.1"}}})")},
        {"not JSON", FakeResponse::ok("<html>")},
        {"201", FakeResponse::withStatus(201, R"({"blog.example.org":{"WordPress":"6.1"}})")},
        {"304", FakeResponse::withStatus(304)},
        {"500", FakeResponse::withStatus(500, R"({"blog.example.org":{"WordPress":"6.1"}})")},
    };
    for (const auto& [what, response] : cases) {
        SCOPED_TRACE(what);
        server.on("GET", u"/versions.php"_s, response);
        // A fresh site is made for each row, so no earlier row's merge can affect the check.
        Site* blog = site(u"https://blog.example.org/"_s, {{u"WordPress"_s, u"6.5"_s}});
        merge({blog});
        EXPECT_EQ(blog->versions(), (QMap<QString, QString>{{u"WordPress"_s, u"6.5"_s}}));
    }
}

TEST_F(ServerReportTest, ABlankOrUnparsableSettingMakesNoRequest)
{
    server.on("GET", u"/versions.php"_s, FakeResponse::ok(R"({"blog.example.org":{"WordPress":"6.1"}})"));
    Site* blog = site(u"https://blog.example.org/"_s);
    // An empty value, whitespace that includes a non-breaking space, and a URL that cannot be
    // parsed each skip the request entirely.
    for (const QString& setting : {QString(), u" \u00A0\t"_s, u"http://bad host/"_s}) {
        SCOPED_TRACE(setting.toStdString());
        AppSettings::shared().setVersionsEndpoint(setting);
        merge({blog});
    }
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(blog->versions().isEmpty());
}

TEST_F(ServerReportTest, ARedirectIsFollowedAndTheFinalAnswerCounts)
{
    // The endpoint answers with a redirect, and the merged versions come from the page it points
    // to.
    server.redirect(u"/versions.php"_s, server.url(u"/final.json"_s), 301);
    server.on("GET", u"/final.json"_s, FakeResponse::ok(R"({"blog.example.org":{"WordPress":"6.1"}})"));
    Site* blog = site(u"https://blog.example.org/"_s);
    merge({blog});
    EXPECT_EQ(blog->versions(), (QMap<QString, QString>{{u"WordPress"_s, u"6.1"_s}}));
}
