/*
 * Checks the Site model and its companions: default field values, decoding of status and content
 * kind from raw integers, host and registrable-domain extraction, the ordered rules behind
 * issueText, the admin address, cached decoding of version JSON, encoding of recent discussions,
 * icon choice and the order of sites in a SiteGroup. Most tests build a Site by value, set raw
 * fields directly and read the derived values. The SiteGroup test inserts objects into an
 * in-memory store context, since an uninserted group has no sites. The last test changes the
 * shared AppSettings language and reads texts that follow it.
 */
#include "model/sites/Site.h"

#include "app/startup/AppSchema.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "model/AppSettings.h"
#include "model/sites/CheckSample.h"
#include "model/sites/ContentKind.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/SocialNetwork.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/text/json/Json.h"
#include "platform/ui/theme/Theme.h"

#include <QJsonObject>

#include <gtest/gtest.h>
#include <limits>

namespace
{
// Builds a Site that differs only by its URL: order 0, expected code 200, no group and empty texts
// otherwise.
Site siteAt(const QString& urlString)
{
    return Site(QStringLiteral("n"), urlString, QString(), QString(), QString(), 0, 200, nullptr);
}
} // namespace

TEST(Site, InitializerKeepsEveryDefaultItDoesNotSet)
{
    SiteGroup group(QStringLiteral("g"), 3, QStringLiteral("ff6b6b"));
    const Site site(QStringLiteral("Blog"),
                    QStringLiteral("https://blog.example.org"),
                    QStringLiteral("https://blog.example.org/wp-admin"),
                    QStringLiteral("WordPress"),
                    QStringLiteral("notes"),
                    4,
                    301,
                    &group);
    EXPECT_EQ(site.name, QStringLiteral("Blog"));
    EXPECT_EQ(site.order, 4);
    EXPECT_EQ(site.expectedCode, 301);
    EXPECT_EQ(site.group, &group);
    EXPECT_TRUE(site.isMonitored);
    const std::pair<const char*, qint64> integers[] = {
        {"lastStatusRaw", site.lastStatusRaw},
        {"lastCode", site.lastCode},
        {"lastCertDays", site.lastCertDays},
        {"lastHeaders", site.lastHeaders},
        {"cPosts", site.cPosts},
        {"cComments", site.cComments},
        {"cMedia", site.cMedia},
        {"cPages", site.cPages},
        {"dPosts", site.dPosts},
        {"dComments", site.dComments},
        {"dMedia", site.dMedia},
        {"contentKindRaw", site.contentKindRaw},
        {"lastResponseMs", site.lastResponseMs},
        {"lastRedirects", site.lastRedirects},
    };
    // These values line up index by index with the pairs above: index 2, lastCertDays, expects -1
    // while index 8, dPosts, expects 0, so a new field must be added to both lists.
    const qint64 expected[] = {0, 0, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < std::size(integers); ++i) {
        SCOPED_TRACE(integers[i].first);
        EXPECT_EQ(integers[i].second, expected[i]);
    }
    EXPECT_FALSE(site.wooDetected);
    // All five optional dates start without a value.
    for (const auto* date : {&site.latestPostDate,
                             &site.latestCommentDate,
                             &site.forumLastActivity,
                             &site.contentCheckedAt,
                             &site.lastCheckedAt}) {
        EXPECT_FALSE(date->has_value());
    }
    EXPECT_FALSE(site.recentJSON.has_value());
    EXPECT_FALSE(site.versionsJSON.has_value());
    EXPECT_FALSE(site.versionsCache.has_value());
    EXPECT_FALSE(site.versionsCacheSource.has_value());
    // A default-constructed group gets its own colour, unlike the one passed in above.
    EXPECT_EQ(SiteGroup().colorHex, QStringLiteral("4da3ff"));
}

TEST(CheckSample, InitializerSetsTheMeasurementAndNoSite)
{
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    // SiteStatus::warn is stored as raw 2, the same value the SiteStatus table maps back to warn.
    const CheckSample sample(when, SiteStatus::warn, 503, 1234, 12, 3, 2, QStringLiteral("HTTP 503"));
    EXPECT_EQ(sample.date, when);
    EXPECT_EQ(sample.statusRaw, 2);
    EXPECT_EQ(sample.code, 503);
    EXPECT_EQ(sample.responseMs, 1234);
    EXPECT_EQ(sample.certDays, 12);
    EXPECT_EQ(sample.headers, 3);
    EXPECT_EQ(sample.redirects, 2);
    EXPECT_EQ(sample.error, QStringLiteral("HTTP 503"));
    EXPECT_EQ(sample.site, nullptr);

    // A default sample takes the current UTC time when built, so its date must fall between two
    // clock reads taken around it.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const CheckSample fresh;
    EXPECT_GE(fresh.date, before);
    EXPECT_LE(fresh.date, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(fresh.certDays, -1);
    EXPECT_EQ(fresh.headers, -1);
    EXPECT_EQ(fresh.site, nullptr);
}

TEST(SiteStatus, RawValuesOutsideTheTableGiveNothingAndTheSiteReadsUnknown)
{
    // Only 0 to 3 are in the table; anything else, including -1 and the qint64 extremes, decodes
    // to nothing.
    const std::pair<qint64, std::optional<SiteStatus>> cases[] = {
        {0, SiteStatus::unknown},
        {1, SiteStatus::ok},
        {2, SiteStatus::warn},
        {3, SiteStatus::down},
        {4, std::nullopt},
        {7, std::nullopt},
        {-1, std::nullopt},
        {std::numeric_limits<qint64>::max(), std::nullopt},
        {std::numeric_limits<qint64>::min(), std::nullopt},
    };
    for (const auto& [raw, expected] : cases) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(siteStatus::fromRaw(raw), expected);
        Site site;
        site.lastStatusRaw = raw;
        // status() reads an out-of-table raw value as unknown, and an unmonitored site as unknown
        // whatever its raw value.
        EXPECT_EQ(site.status(), expected.value_or(SiteStatus::unknown));
        site.isMonitored = false;
        EXPECT_EQ(site.status(), SiteStatus::unknown);
    }
}

TEST(ContentKind, RawValuesZeroToThreeOnlyAndTrackingForWordPressAndFlarum)
{
    const struct
    {
        qint64 raw;
        std::optional<ContentKind> kind;
        bool tracked;
    } cases[] = {
        {0, ContentKind::automatic, false},
        {1, ContentKind::wordpress, true},
        {2, ContentKind::flarum, true},
        {3, ContentKind::none, false},
        {4, std::nullopt, false},
        {-1, std::nullopt, false},
        {std::numeric_limits<qint64>::max(), std::nullopt, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(contentKind::fromRaw(row.raw), row.kind);
        Site site;
        site.contentKindRaw = row.raw;
        // Tracking holds only for raw 1 and 2; automatic (0), none (3) and raws outside the table
        // do not track.
        EXPECT_EQ(site.hasContentTracking(), row.tracked);
    }
}

TEST(Site, HostKeepsItsCaseAndApexIsTheRegistrableDomain)
{
    const struct
    {
        const char* urlString;
        const char* host;
        const char* apex;
    } cases[] = {
        {"https://W.X.Y:8443/path?q=1", "W.X.Y", "x.y"},
        {"https://www.example.org", "www.example.org", "example.org"},
        {"x.y", "x.y", "x.y"}, // no scheme: a relative path, the typed text is the host
        {"", "", ""},
        {".y", ".y", ".y"}, // one non-empty label: the whole lower-cased host, dot kept
        {"https://a..b.example.org/", "a..b.example.org", "example.org"},
        {"https://W.X.Y./", "W.X.Y.", "x.y"},
        {"https://a.b.co.uk/", "a.b.co.uk", "b.co.uk"},
        {"https://shop.example.fr/", "shop.example.fr", "example.fr"},
        {"https://co.uk/", "co.uk", "co.uk"}, // a public suffix is its own domain
        {"http://192.168.1.20:8080/", "192.168.1.20", "192.168.1.20"},
        {"http://127.0.0.1:8099/", "127.0.0.1", "127.0.0.1"},
        {"http://localhost:3000/", "localhost", "localhost"},
        {"http://[::1]:8080/", "::1", "::1"},
        {"http://[2001:DB8::1]/", "2001:DB8::1", "2001:db8::1"},
        {"http://Intranet/", "Intranet", "intranet"},
        {"https://user@Host.Example.ORG/", "Host.Example.ORG", "example.org"},
        {"not a url", "not a url", "not a url"},
    };
    // One site whose address changes from row to row: the domain follows each new address.
    Site site = siteAt(QStringLiteral("https://first.example.net/"));
    // The apex is read once before the rows, so a value kept from the earlier address would show
    // as a mismatch in the first row.
    ASSERT_EQ(site.apexDomain(), QStringLiteral("example.net"));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.urlString);
        site.urlString = QString::fromUtf8(row.urlString);
        // host() keeps the typed case and drops scheme, user info, port, path, query and IPv6
        // brackets; apexDomain() lower-cases and keeps the label just above the public suffix, so
        // W.X.Y. gives x.y and a.b.co.uk gives b.co.uk, while addresses, single labels and a bare
        // public suffix come back whole.
        EXPECT_EQ(site.host(), QString::fromUtf8(row.host));
        EXPECT_EQ(site.apexDomain(), QString::fromUtf8(row.apex));
    }
}

TEST(Site, ApexOfAnyHostFollowsThePublicSuffixList)
{
    const std::pair<const char*, const char*> cases[] = {
        {"www.example.com", "example.com"},
        {"a.b.example.co.uk", "example.co.uk"},
        {"shop.example.co.uk", "example.co.uk"},
        {"blog.other.co.uk", "other.co.uk"},
        {"127.0.0.1", "127.0.0.1"},
        {"[::1]", "::1"},
        {"::1", "::1"},
        {"[FE80::1]", "fe80::1"},
        {"localhost", "localhost"},
        {"LOCALHOST", "localhost"},
        {"Example.COM", "example.com"},
        {"www.example.com.", "example.com"},
        {"www..example.com", "example.com"},
        {".example.com", "example.com"},
        {"co.uk", "co.uk"},
        {"www.deadbeef.cafe", "deadbeef.cafe"}, // hexadecimal letters only, yet no address
        {"x.y.intranet", "y.intranet"},         // a suffix the list does not know counts as one label
    };
    for (const auto& [host, apex] : cases) {
        SCOPED_TRACE(host);
        // apexOf works on host text alone: IPv6 brackets are removed and the result is
        // lower-cased, so [FE80::1] gives fe80::1, and leading, trailing or doubled dots do not
        // change the domain found.
        EXPECT_EQ(Site::apexOf(QString::fromUtf8(host)), QString::fromUtf8(apex));
    }
}

TEST(Site, IssueTextTakesTheFirstRuleThatApplies)
{
    struct Row
    {
        const char* name;
        bool monitored;
        qint64 status;
        QString error;
        qint64 code;
        qint64 certDays;
        qint64 ms;
        LString text;
    };
    const LString unknown{QStringLiteral("Pas encore vérifié"),
                          QStringLiteral("Not checked yet"),
                          QStringLiteral("Sin comprobar"),
                          QStringLiteral("Noch nicht geprüft")};
    const LString http503{QStringLiteral("HTTP 503"),
                          QStringLiteral("HTTP 503"),
                          QStringLiteral("HTTP 503"),
                          QStringLiteral("HTTP 503")};
    // A stored error wins even when unmonitored; an unmonitored site otherwise reads unknown, even
    // when down with a code; 429 beats status, a 5-day certificate and 9000 ms; down with a code
    // beats a 5-day certificate; a certificate at 0 or 21 days beats 9000 ms; at 22 days, 4001 ms
    // reads slow; 4000 ms is not slow; otherwise the status label applies, raw 7 reading as
    // unknown.
    const Row rows[] = {
        {"error first, even unmonitored",
         false,
         3,
         QStringLiteral("Délai dépassé"),
         500,
         5,
         9000,
         {QStringLiteral("Délai dépassé"),
          QStringLiteral("Délai dépassé"),
          QStringLiteral("Délai dépassé"),
          QStringLiteral("Délai dépassé")}},
        {"unmonitored down with a code is unknown", false, 3, QString(), 500, -1, 0, unknown},
        {"429 whatever the status",
         true,
         1,
         QString(),
         429,
         5,
         9000,
         {QStringLiteral("Limité par l'hébergeur (429)"),
          QStringLiteral("Rate-limited by host (429)"),
          QStringLiteral("Limitado por el alojamiento (429)"),
          QStringLiteral("Vom Hoster limitiert (429)")}},
        {"down with a code", true, 3, QString(), 503, 5, 9000, http503},
        {"down without a code goes on to the label",
         true,
         3,
         QString(),
         0,
         -1,
         0,
         {QStringLiteral("Hors ligne"), QStringLiteral("Down"), QStringLiteral("Caído"), QStringLiteral("Offline")}},
        {"certificate on day 0",
         true,
         1,
         QString(),
         200,
         0,
         9000,
         {QStringLiteral("Certificat expire bientôt (0 j)"),
          QStringLiteral("Certificate expiring soon (0 d)"),
          QStringLiteral("El certificado caduca pronto (0 d)"),
          QStringLiteral("Zertifikat läuft bald ab (0 T)")}},
        {"certificate on day 21",
         true,
         2,
         QString(),
         200,
         21,
         0,
         {QStringLiteral("Certificat expire bientôt (21 j)"),
          QStringLiteral("Certificate expiring soon (21 d)"),
          QStringLiteral("El certificado caduca pronto (21 d)"),
          QStringLiteral("Zertifikat läuft bald ab (21 T)")}},
        {"slow at 4001 ms, certificate at 22 days",
         true,
         1,
         QString(),
         200,
         22,
         4001,
         {QStringLiteral("Réponse lente (4001 ms)"),
          QStringLiteral("Slow response (4001 ms)"),
          QStringLiteral("Respuesta lenta (4001 ms)"),
          QStringLiteral("Langsame Antwort (4001 ms)")}},
        {"4000 ms is not slow",
         true,
         1,
         QString(),
         200,
         -1,
         4000,
         {QStringLiteral("En ligne"), QStringLiteral("Online"), QStringLiteral("En línea"), QStringLiteral("Online")}},
        {"warning label",
         true,
         2,
         QString(),
         200,
         -1,
         0,
         {QStringLiteral("À surveiller"),
          QStringLiteral("Needs attention"),
          QStringLiteral("Vigilar"),
          QStringLiteral("Beobachten")}},
        {"raw 7 reads unknown", true, 7, QString(), 0, -1, 0, unknown},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Site site;
        site.isMonitored = row.monitored;
        site.lastStatusRaw = row.status;
        site.lastError = row.error;
        site.lastCode = row.code;
        site.lastCertDays = row.certDays;
        site.lastResponseMs = row.ms;
        // Every row is checked in every language, so a rule followed by only some translations
        // fails here.
        for (Language language : language::allCases) {
            SCOPED_TRACE(language::rawValue(language).toStdString());
            EXPECT_EQ(site.issueText(language), row.text.in(language));
        }
    }
}

TEST(Site, AdminAddressComesFromItsOwnTextOnly)
{
    const struct
    {
        const char* admin;
        const char* url;
        std::optional<QString> expected;
    } cases[] = {
        {"https://example.org/wp-admin/", "https://example.org", QStringLiteral("https://example.org/wp-admin/")},
        {"", "https://example.org", std::nullopt},
        {"https://exa mple.org/", "https://example.org", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.admin);
        Site site = siteAt(QString::fromUtf8(row.url));
        site.adminURLString = QString::fromUtf8(row.admin);
        // adminURL() parses adminURLString alone: empty text gives nothing rather than the site
        // address, and text that does not parse, like a host with a space, gives nothing too.
        const std::optional<Url> admin = site.adminURL();
        ASSERT_EQ(admin.has_value(), row.expected.has_value());
        if (admin) {
            EXPECT_EQ(admin->absoluteString(), *row.expected);
        }
    }
}

TEST(Site, VersionsAreDecodedOncePerChangeOfTheirBytes)
{
    const QMap<QString, QString> wordpress{{QStringLiteral("WordPress"), QStringLiteral("6.5.2")},
                                           {QStringLiteral("PHP"), QStringLiteral("8.2")},
                                           {QStringLiteral("server"), QString()}};
    // What a read decodes: a sentinel left in the cache shows that a second read did not decode again.
    const QMap<QString, QString> sentinel{{QStringLiteral("cached"), QStringLiteral("not decoded again")}};
    const struct
    {
        const char* name;
        std::optional<QByteArray> bytes;
        QMap<QString, QString> decoded;
    } cases[] = {
        {"object of texts", QByteArrayLiteral(R"({"WordPress":"6.5.2","PHP":"8.2","server":""})"), wordpress},
        {"array", QByteArrayLiteral(R"(["WordPress","6.5.2"])"), {}},
        {"invalid JSON", QByteArrayLiteral("{\"PHP\":"), {}},
        {"a number is not a version text", QByteArrayLiteral(R"({"PHP":8.2})"), {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Site site;
        // versionsJSON is set directly while the cache and its source are still empty, so the
        // first read must decode.
        site.versionsJSON = row.bytes;
        // Only an object whose members are all strings decodes; an array, broken JSON or a single
        // numeric member yields an empty map, not a partial one.
        EXPECT_EQ(site.versions(), row.decoded);
        ASSERT_TRUE(site.versionsCacheSource.has_value());
        // The source bytes are recorded even when decoding fails, so the same bad bytes are not
        // decoded again on the next read.
        EXPECT_EQ(*site.versionsCacheSource, *row.bytes);
        site.versionsCache = sentinel;
        // The bytes still equal the recorded source, so the cache is returned as it is, sentinel
        // included.
        EXPECT_EQ(site.versions(), sentinel);
        // New bytes, even of the same length, are decoded.
        site.versionsJSON = QByteArrayLiteral(R"({"Flarum":"1.8"})");
        EXPECT_EQ(site.versions(), (QMap<QString, QString>{{QStringLiteral("Flarum"), QStringLiteral("1.8")}}));
    }

    Site site;
    EXPECT_TRUE(site.versions().isEmpty());
    EXPECT_FALSE(site.versionsCache.has_value()); // no bytes: the cache stays as it is
    // setVersions encodes the map into versionsJSON and records those same bytes as the cache
    // source.
    site.setVersions(wordpress);
    ASSERT_TRUE(site.versionsJSON.has_value());
    EXPECT_EQ(site.versionsCacheSource, site.versionsJSON);
    site.versionsCache = sentinel; // the read right after a write does not decode
    EXPECT_EQ(site.versions(), sentinel);
    site.versionsCache.reset();
    EXPECT_EQ(site.versions(), wordpress); // and the bytes written decode back to the map
}

TEST(RecentItem, RoundTripsAndOneBadElementEmptiesTheList)
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1'717'171'717'250, Qt::UTC);
    const QList<RecentItem> items{
        {QStringLiteral("Première discussion"), date, 12, QStringLiteral("https://forum.example.org/d/1")},
        {QStringLiteral("Sans date ni adresse"), std::nullopt, 0, std::nullopt},
    };
    Site site;
    // Encoding then decoding must give back equal items, absent dates and URLs included.
    site.recentJSON = RecentItem::encode(items);
    EXPECT_EQ(site.recentDiscussions(), items);
    // Dates are seconds since 2001-01-01 UTC; absent members write no key.
    const auto written = json::parseArray(*site.recentJSON);
    ASSERT_TRUE(written.ok());
    // Worked number: Unix time 1717171717.25 s minus 978307200 s to the 2001 reference gives
    // 738864517.25, fraction kept.
    EXPECT_DOUBLE_EQ(written->at(0).toObject().value(QStringLiteral("date")).toDouble(), 738864517.25);
    EXPECT_FALSE(written->at(1).toObject().contains(QStringLiteral("date")));
    EXPECT_FALSE(written->at(1).toObject().contains(QStringLiteral("url")));

    // Decoding is all or nothing: a null date or url counts as absent, unknown keys are ignored
    // and 3.0 is taken as a count, but one element lacking comments, a text or fractional count,
    // or a text date empties the whole list, as do a non-array and empty bytes.
    const struct
    {
        const char* name;
        QByteArray json;
        QList<RecentItem> expected;
    } cases[] = {
        {"null date and url, extra key, whole float count",
         QByteArrayLiteral(R"([{"title":"t","date":null,"comments":3.0,"url":null,"extra":1}])"),
         {{QStringLiteral("t"), std::nullopt, 3, std::nullopt}}},
        {"one element without comments", QByteArrayLiteral(R"([{"title":"ok","comments":1},{"title":"bad"}])"), {}},
        {"comments as text", QByteArrayLiteral(R"([{"title":"t","comments":"3"}])"), {}},
        {"fractional comments", QByteArrayLiteral(R"([{"title":"t","comments":1.5}])"), {}},
        {"date as text", QByteArrayLiteral(R"([{"title":"t","comments":1,"date":"2024-01-01"}])"), {}},
        {"not an array", QByteArrayLiteral(R"({"title":"t","comments":1})"), {}},
        {"empty bytes", QByteArray(), {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        site.recentJSON = row.json;
        EXPECT_EQ(site.recentDiscussions(), row.expected);
    }
    site.recentJSON.reset();
    EXPECT_TRUE(site.recentDiscussions().isEmpty());
}

TEST(Site, IconComesFromTheContentKindThenTheFirstKeywordOfTheName)
{
    const struct
    {
        const char* name;
        qint64 kind;
        const char* symbol;
        ThemeColor tint;
    } cases[] = {
        {"Boutique du forum", 0, "cart.fill", Theme::horizon()},
        {"Mon CV", 0, "person.text.rectangle.fill", Theme::sky()},
        {"Web shop", 0, "cart.fill", Theme::horizon()},
        {"Boutique", 2, "bubble.left.and.bubble.right.fill", ThemeColor::fixed(QStringLiteral("e37bd4"))},
        {"Forum des amis", 0, "bubble.left.and.bubble.right.fill", ThemeColor::fixed(QStringLiteral("e37bd4"))},
        {"Anything", 1, "doc.text.fill", Theme::sky()},
        {"DÉPANNAGE express", 0, "lifepreserver.fill", Theme::ok()},
        {"Centre de Formation", 0, "graduationcap.fill", Theme::amber()},
        {"Apple fans", 0, "apple.logo", Theme::text()},
        {"Mes apps", 0, "square.grid.2x2.fill", Theme::sky()},
        {"Job board", 0, "briefcase.fill", Theme::horizon()},
        {"Contrôle technique", 0, "gauge.with.needle", Theme::amber()},
        {"Le blog", 0, "doc.text.fill", Theme::sky()},
        {"Examinateur", 0, "checklist", Theme::sky()},
        {"Webzine", 0, "safari.fill", Theme::sky()},
        {"Maison", 3, "globe", Theme::sky()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Site site;
        site.name = QString::fromUtf8(row.name);
        site.contentKindRaw = row.kind;
        // The content kind decides first: kind 2 gives the forum bubble even for a name reading
        // Boutique, kind 1 the document icon for any name. Otherwise the first keyword in the name
        // wins, so Boutique du forum gets the cart, and matching ignores case, accented capitals
        // included as in DÉPANNAGE.
        EXPECT_EQ(site.icone(), QString::fromUtf8(row.symbol));
        EXPECT_EQ(site.iconeCouleur(), row.tint);
    }
}

TEST(SiteGroup, SortedSitesByOrderThenCodePointThenInsertion)
{
    // The group lists only sites inserted into this context that point at it.
    auto store = fakes::openMemoryStore();
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    SiteGroup* group = context.insert(std::make_unique<SiteGroup>(QStringLiteral("g"), 0, QStringLiteral("7c5cff")));
    const auto add = [&](const QString& name, qint64 order) {
        return context.insert(
            std::make_unique<Site>(name, QString(), QString(), QString(), QString(), order, 200, group));
    };
    Site* b = add(QStringLiteral("b"), 1);
    Site* z = add(QStringLiteral("z"), 0);
    Site* a = add(QStringLiteral("a"), 1);
    Site* alpha = add(QStringLiteral("alpha"), 5);
    Site* beta = add(QStringLiteral("Beta"), 5);
    Site* eAcute = add(QStringLiteral("\u00e9t\u00e9"), 5);
    Site* zed = add(QStringLiteral("zed"), 5);
    Site* eDecomposed = add(QStringLiteral("e\u0301t\u00e9"), 5); // the same name, decomposed: a tie
    // A site with no group, in the same context, must appear in neither list.
    context.insert(std::make_unique<
                   Site>(QStringLiteral("elsewhere"), QString(), QString(), QString(), QString(), 0, 200, nullptr));

    EXPECT_EQ(group->sites(), (QList<Site*>{b, z, a, alpha, beta, eAcute, zed, eDecomposed}));
    // sites() keeps insertion order; sortedSites() sorts by order, then by name in code-point
    // order, so Beta (0x42) precedes alpha (0x61) and zed precedes été (0xE9). The decomposed été
    // ties with the composed one and stays after it by insertion, even though its first code point
    // e is below z.
    EXPECT_EQ(group->sortedSites(), (QList<Site*>{z, a, b, beta, alpha, zed, eAcute, eDecomposed}));
    EXPECT_TRUE(SiteGroup().sortedSites().isEmpty()); // not inserted: no sites
}

TEST(Site, StateTextAndNetworkNameFollowTheInterfaceLanguageAtEachRead)
{
    Site site;
    // Raw 1 (ok) with 5230 ms, above the 4000 ms limit, so issueText reads as a slow response.
    site.lastStatusRaw = 1;
    site.lastResponseMs = 5230;
    const struct
    {
        const char* choice;
        const char* issue;
        const char* autre;
    } cases[] = {
        {"en", "Slow response (5230 ms)", "Other network"},
        {"de", "Langsame Antwort (5230 ms)", "Anderes Netzwerk"},
        {"fr", "Réponse lente (5230 ms)", "Autre réseau"},
        {"es", "Respuesta lenta (5230 ms)", "Otra red"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.choice);
        // issueText() without an argument and socialNetwork::nom read the shared language choice
        // at each call; the same Site is reused across rows with nothing reset.
        AppSettings::shared().setLanguageChoice(QString::fromUtf8(row.choice));
        EXPECT_EQ(site.issueText(), QString::fromUtf8(row.issue));
        EXPECT_EQ(socialNetwork::nom(SocialNetwork::autre), QString::fromUtf8(row.autre));
        EXPECT_EQ(socialNetwork::nom(SocialNetwork::bluesky), QStringLiteral("Bluesky"));
    }
}
