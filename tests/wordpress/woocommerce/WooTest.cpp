/*
 * Tests the Woo client's REST calls against a fake server. It covers how an endpoint URL is built
 * from a site and what blocks it, the exact target and headers of each report request, and how
 * non-200 answers, unreadable JSON and transport failures are reported. It also covers the lenient
 * typed reading of orders, sales, totals and top sellers. WooShop gives a test a listening server,
 * a site under a /boutique subfolder with a stored password, and a helper that serves a body at a
 * REST path. Woo::statusTint and Woo::wooDate are checked directly, with no network.
 */
#include "wordpress/woocommerce/Woo.h"

#include "fakes/KeychainGuard.h"
#include "fakes/WaitForTask.h"
#include "fakes/net/FakeHttpServer.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "platform/secrets/MemoryKeychain.h"
#include "wordpress/WordPress.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
Site wooSiteAt(const QString& address, const QString& user = u"admin"_s)
{
    // Only the name, address and WordPress user are set here. The password is stored separately
    // through WordPress::savePassword, and some tests deliberately leave it out.
    Site site(u"Shop"_s, address, QString(), QString(), QString(), 0, 200, nullptr);
    site.wpUsername = user;
    return site;
}

// The request's path and its query items, sorted: the items' order is not significant.
QStringList wooTargetParts(const FakeRequest& request)
{
    // For example, /x?b=2&a=1 becomes [/x?, a=1, b=2], and a target without a query becomes a
    // one-item list. Items are split on & only and are not decoded, so each must match its
    // expected text exactly as sent.
    const QString target = QString::fromUtf8(request.target);
    const qsizetype mark = target.indexOf(u'?');
    QStringList items = mark < 0 ? QStringList() : target.mid(mark + 1).split(u'&');
    items.sort();
    items.prepend(mark < 0 ? target : target.left(mark) + u'?');
    return items;
}

QStringList wooExpectedParts(const QString& target)
{
    // Applies the same splitting to an expected target string, so both sides compare in the same
    // form.
    const qsizetype mark = target.indexOf(u'?');
    QStringList items = mark < 0 ? QStringList() : target.mid(mark + 1).split(u'&');
    items.sort();
    items.prepend(mark < 0 ? target : target.left(mark) + u'?');
    return items;
}

struct WooShop
{
    MemoryKeychain keychain;
    KeychainGuard guard{&keychain};
    FakeHttpServer server;
    // Members initialise in declaration order, so the server is listening before the site reads
    // its base URL. The /boutique suffix shows that the REST path is built on the origin and not
    // appended to the subfolder.
    bool listening = server.listen();
    Site site = wooSiteAt(server.baseUrl().toString() + u"/boutique"_s);

    WooShop()
    {
        EXPECT_TRUE(listening);
        WordPress::savePassword(u"abcd efgh"_s, site);
    }
    void answer(const QString& path, const QByteArray& body, int status = 200)
    {
        server.on("GET", u"/wp-json/wc/v3/"_s + path, FakeResponse::withStatus(status, body));
    }
};
} // namespace

TEST(Woo, CredentialsComeFirstThenTheAddressThenTheHttpsRule)
{
    MemoryKeychain keychain;
    KeychainGuard guard(&keychain);
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    const Site withoutPassword = wooSiteAt(server.baseUrl().toString());
    // Without a stored password the call fails with missingCredentials before any request goes
    // out.
    const WooResult<WooStats> missing = fakes::waitForTask(Woo::salesMonth(withoutPassword));
    EXPECT_EQ(missing.wooError(), WooError::missingCredentials());
    EXPECT_EQ(server.requestCount(), 0);

    // Credentials are checked before the address. A bare host with no scheme first reports
    // missingCredentials, and only once a password is saved does it report the invalid URL, as
    // HTTP 0 with a reason.
    const Site bare = wooSiteAt(u"blog.test"_s);
    EXPECT_EQ(Woo::endpoint(bare, u"orders"_s, {}).wooError(), WooError::missingCredentials());
    WordPress::savePassword(u"secret"_s, bare);
    const WooResult<Url> invalid = Woo::endpoint(bare, u"orders"_s, {});
    EXPECT_EQ(invalid.errorDescription(), u"WooCommerce HTTP 0 — URL invalide"_s);

    // The site's path and query are dropped, while its scheme, host and port are kept and the REST
    // path is appended to them.
    const Site shop = wooSiteAt(u"https://shop.test:8443/boutique?x=1"_s);
    WordPress::savePassword(u"secret"_s, shop);
    const WooResult<Url> url = Woo::endpoint(shop, u"reports/orders/totals"_s, {});
    ASSERT_TRUE(url.ok()) << url.errorDescription().toStdString();
    EXPECT_EQ(url->absoluteString(), u"https://shop.test:8443/wp-json/wc/v3/reports/orders/totals"_s);

    // Plain http to this host is refused with insecureOrigin, while WooShop's site on the fake
    // server's http address is accepted elsewhere.
    const Site clear = wooSiteAt(u"http://shop.test/"_s);
    WordPress::savePassword(u"secret"_s, clear);
    EXPECT_EQ(Woo::endpoint(clear, u"orders"_s, {}).wooError(), WooError::insecureOrigin());
}

TEST(Woo, EachReportAsksItsExactTargetWithTheLoginAlone)
{
    WooShop shop;
    shop.answer(u"orders"_s, "[]");
    shop.answer(u"reports/sales"_s, "[]");
    shop.answer(u"reports/orders/totals"_s, "[]");
    // Each answer only needs to parse. The top seller without a name triggers a fifth, products
    // request, which is why four calls produce five requests.
    shop.answer(u"reports/top_sellers"_s, R"([{"product_id":11,"quantity":1}])");
    shop.answer(u"products"_s, "[]");
    ASSERT_TRUE(fakes::waitForTask(Woo::recentOrders(shop.site, 3)).ok());
    ASSERT_TRUE(fakes::waitForTask(Woo::salesMonth(shop.site)).ok());
    ASSERT_TRUE(fakes::waitForTask(Woo::orderTotals(shop.site)).ok());
    ASSERT_TRUE(fakes::waitForTask(Woo::topSellers(shop.site, 5)).ok());
    const QStringList expected[] = {
        wooExpectedParts(
            u"/wp-json/wc/v3/orders?per_page=3&_fields=id,number,status,total,currency,date_created,billing"_s),
        wooExpectedParts(u"/wp-json/wc/v3/reports/sales?period=month"_s),
        wooExpectedParts(u"/wp-json/wc/v3/reports/orders/totals"_s),
        wooExpectedParts(u"/wp-json/wc/v3/reports/top_sellers?period=month&per_page=5"_s),
        wooExpectedParts(u"/wp-json/wc/v3/products?include=11&_fields=id,name"_s),
    };
    const QList<FakeRequest> requests = shop.server.requests();
    ASSERT_EQ(requests.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(wooTargetParts(requests[i]), expected[i]);
        EXPECT_EQ(requests[i].method, "GET");
        // Basic auth is user:password in base64, with the space inside the password kept as it is.
        EXPECT_EQ(requests[i].headers.value("Authorization"),
                  std::optional<QByteArray>("Basic " + QByteArray("admin:abcd efgh").toBase64()));
        EXPECT_FALSE(requests[i].headers.contains("User-Agent")) << "nothing of our own but the login";
    }
}

TEST(Woo, AnswerOtherThan200IsAnHttpErrorWithTheStartOfItsText)
{
    WooShop shop;
    // The 300-character message makes the body longer than 200 characters. The error value keeps
    // the whole body, while its description shows only the first 200 bytes after the status.
    const QByteArray body =
        R"({"code":"woocommerce_rest_cannot_view","message":")" + QByteArray(300, 'x') + R"(","data":{"status":401}})";
    shop.answer(u"reports/orders/totals"_s, body, 401);
    const WooResult<QList<WooStatusTotal>> totals = fakes::waitForTask(Woo::orderTotals(shop.site));
    ASSERT_EQ(totals.wooError(), WooError::http(401, QString::fromUtf8(body)));
    EXPECT_EQ(totals.errorDescription(), u"WooCommerce HTTP 401 — "_s + QString::fromUtf8(body.left(200)));

    shop.answer(u"orders"_s, "not json");
    const WooResult<QList<WooOrder>> unreadable = fakes::waitForTask(Woo::recentOrders(shop.site, 3));
    ASSERT_FALSE(unreadable.ok());
    EXPECT_FALSE(unreadable.wooError()) << "the JSON reader's own error";

    // unusedPort gives a port with nothing listening, so the call fails in transport and that
    // error is returned as it is.
    const Site refused = wooSiteAt(u"http://127.0.0.1:"_s + QString::number(FakeHttpServer::unusedPort()));
    WordPress::savePassword(u"secret"_s, refused);
    const WooResult<WooStats> transport = fakes::waitForTask(Woo::salesMonth(refused));
    ASSERT_FALSE(transport.ok());
    EXPECT_FALSE(transport.wooError()) << "a transport error is passed on";
}

TEST(Woo, OrdersAreReadStrictlyTyped)
{
    // Missing fields take defaults: the number becomes the id as text, the total "0", the currency
    // EUR, and there is no date. The customer is the trimmed, joined billing names. Without
    // billing it is a dash, but blank names and e-mail give an empty string. Values of the wrong
    // JSON type count as missing, an entry without an integer id is dropped, and an object root
    // yields no orders.
    const struct
    {
        const char* name;
        QByteArray body;
        QList<WooOrder> expected;
    } cases[] = {
        {"defaults",
         R"([{"id":3,"billing":{"first_name":"Ann","last_name":""}}])",
         {WooOrder{3, u"3"_s, QString(), u"0"_s, u"EUR"_s, std::nullopt, u"Ann"_s}}},
        {"no billing",
         R"([{"id":4,"number":"A-4","status":"processing","total":"12.50","currency":"USD"}])",
         {WooOrder{4, u"A-4"_s, u"processing"_s, u"12.50"_s, u"USD"_s, std::nullopt, u"—"_s}}},
        {"empty names and e-mail",
         R"([{"id":5,"billing":{"first_name":" ","last_name":"\t","email":""}}])",
         {WooOrder{5, u"5"_s, QString(), u"0"_s, u"EUR"_s, std::nullopt, QString()}}},
        {"numbers are not strings",
         R"([{"id":6,"number":6,"total":12.5,"currency":1}])",
         {WooOrder{6, u"6"_s, QString(), u"0"_s, u"EUR"_s, std::nullopt, u"—"_s}}},
        {"without an integer id", R"([{"id":"7"},{"number":"8"}])", {}},
        {"an object", R"({"id":3})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WooShop shop;
        shop.answer(u"orders"_s, c.body);
        const WooResult<QList<WooOrder>> orders = fakes::waitForTask(Woo::recentOrders(shop.site, 3));
        ASSERT_TRUE(orders.ok()) << orders.errorDescription().toStdString();
        EXPECT_EQ(*orders, c.expected);
    }
}

TEST(Woo, SalesReadOnlyTheFirstReportAndStringAmounts)
{
    // Only the first report in the array is read, so the second entry's 9 is ignored. Amounts must
    // be strings and counts integers: a numeric total_sales, a non-numeric net_sales and a string
    // total_orders each give 0, while total_items 6 is kept. An empty array or an object gives
    // default WooStats.
    const struct
    {
        const char* name;
        QByteArray body;
        WooStats expected;
    } cases[] = {
        {"report",
         R"([{"total_sales":"300.00","net_sales":"250.00","total_orders":4,"total_items":6},{"total_orders":9}])",
         {300, 250, 4, 6}},
        {"number amounts", R"([{"total_sales":300,"net_sales":"x","total_orders":"4","total_items":6}])", {0, 0, 0, 6}},
        {"empty", "[]", {}},
        {"object", "{}", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WooShop shop;
        shop.answer(u"reports/sales"_s, c.body);
        const WooResult<WooStats> stats = fakes::waitForTask(Woo::salesMonth(shop.site));
        ASSERT_TRUE(stats.ok()) << stats.errorDescription().toStdString();
        EXPECT_EQ(*stats, c.expected);
    }
}

TEST(Woo, TotalsKeepOnlyCompleteEntries)
{
    // An entry is kept only when it has a string slug and name and an integer total. The middle
    // entry's string total drops it, while a total of 0 is still kept.
    WooShop shop;
    shop.answer(u"reports/orders/totals"_s,
                R"([{"slug":"processing","name":"Processing","total":2},{"slug":"x","name":"X","total":"1"},)"
                R"({"slug":"on-hold","name":"On hold","total":0}])");
    const WooResult<QList<WooStatusTotal>> totals = fakes::waitForTask(Woo::orderTotals(shop.site));
    ASSERT_TRUE(totals.ok());
    EXPECT_EQ(*totals, (QList<WooStatusTotal>{{u"processing"_s, u"Processing"_s, 2}, {u"on-hold"_s, u"On hold"_s, 0}}));
}

TEST(Woo, TopSellersNameTheUnnamedWithOneMoreRequest)
{
    WooShop shop;
    // Products 11 and 13 have no name, so one products request asks for both with include=11,13.
    // Product 11 comes back as Tee, while 13 is missing and becomes #13. The integer string "3" is
    // read as 3, the decimal string gives 0, and the entry without product_id is dropped.
    shop.answer(u"reports/top_sellers"_s,
                R"([{"product_id":11,"quantity":"3"},{"product_id":12,"quantity":2,"name":"Mug"},)"
                R"({"product_id":13,"quantity":"1.5"},{"quantity":4}])");
    shop.answer(u"products"_s, R"([{"id":11,"name":"Tee"}])");
    const WooResult<QList<WooTopSeller>> sellers = fakes::waitForTask(Woo::topSellers(shop.site, 5));
    ASSERT_TRUE(sellers.ok()) << sellers.errorDescription().toStdString();
    EXPECT_EQ(*sellers, (QList<WooTopSeller>{{11, 3, u"Tee"_s}, {12, 2, u"Mug"_s}, {13, 0, u"#13"_s}}));
    EXPECT_EQ(wooTargetParts(shop.server.requests().last()),
              wooExpectedParts(u"/wp-json/wc/v3/products?include=11,13&_fields=id,name"_s));

    WooShop named;
    named.answer(
        u"reports/top_sellers"_s,
        R"([{"product_id":1,"quantity":"+3","name":"A"},{"product_id":2,"quantity":"-2","title":"B"},)"
        R"({"product_id":3,"quantity":"","name":"C"},{"product_id":4,"quantity":"12345678901234567890","name":"D"}])");
    const WooResult<QList<WooTopSeller>> all = fakes::waitForTask(Woo::topSellers(named.site, 5));
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(*all, (QList<WooTopSeller>{{1, 3, u"A"_s}, {2, -2, u"B"_s}, {3, 0, u"C"_s}, {4, 0, u"D"_s}}));
    EXPECT_EQ(named.server.requestCount(), 1);

    WooShop failing;
    failing.answer(u"reports/top_sellers"_s, R"([{"product_id":1,"quantity":1}])");
    // A failed products request fails the whole call with that HTTP error, instead of falling back
    // to #id names.
    failing.answer(u"products"_s, "oops", 500);
    EXPECT_EQ(fakes::waitForTask(Woo::topSellers(failing.site, 5)).wooError(), WooError::http(500, u"oops"_s));
}

TEST(Woo, StatusTintIsAnExactTable)
{
    // Matching is exact and case-sensitive. Capitalised Processing, unknown statuses and an empty
    // string all fall to secondary.
    const std::pair<QString, QString> cases[] = {
        {u"completed"_s, u"ok"_s},
        {u"processing"_s, u"sky"_s},
        {u"on-hold"_s, u"amber"_s},
        {u"pending"_s, u"amber"_s},
        {u"cancelled"_s, u"down"_s},
        {u"failed"_s, u"down"_s},
        {u"Processing"_s, u"secondary"_s},
        {u"refunded"_s, u"secondary"_s},
        {QString(), u"secondary"_s},
    };
    for (const auto& [status, token] : cases) {
        EXPECT_EQ(Woo::statusTint(status), token) << status.toStdString();
    }
}

TEST(Woo, DatesAreReadExactlyInLocalTime)
{
    // TZ is saved and restored so that later tests run in the process's original zone.
    const QByteArray saved = qgetenv("TZ");
    for (const char* zone : {"Europe/Paris", "UTC"}) {
        SCOPED_TRACE(zone);
        qputenv("TZ", zone);
        const std::optional<QDateTime> date = Woo::wooDate(u"2026-01-15T10:30:00"_s);
        ASSERT_TRUE(date);
        // The text is read as local wall-clock time. In the zone with a 3600-second offset, the
        // same text gives an epoch value one hour earlier than under UTC.
        const int offset = QByteArray(zone) == "UTC" ? 0 : 3600;
        EXPECT_EQ(date->toSecsSinceEpoch(),
                  QDateTime(QDate(2026, 1, 15), QTime(10, 30), Qt::UTC).toSecsSinceEpoch() - offset);
        // Only the bare form without a zone or fraction is accepted. A Z suffix, an explicit
        // offset or fractional seconds each give nullopt, as does an absent value.
        for (const QString& text :
             {u"2026-01-15T10:30:00Z"_s, u"2026-01-15T10:30:00+01:00"_s, u"2026-01-15T10:30:00.123"_s}) {
            EXPECT_FALSE(Woo::wooDate(text)) << text.toStdString();
        }
    }
    EXPECT_FALSE(Woo::wooDate(std::nullopt));
    qputenv("TZ", saved);
}
