#include "wordpress/WordPress.h"

#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "fakes/WaitForTask.h"
#include "fakes/net/FakeWordPress.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "platform/secrets/MemoryKeychain.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace
{
Site siteAt(const QString& address, const QString& user = QString())
{
    Site site(u"Blog"_s, address, QString(), QString(), QString(), 0, 200, nullptr);
    site.wpUsername = user;
    return site;
}

/// The value as text, or the failure's text, for readable failures.
template <typename T>
std::string outcomeOf(const WordPressResult<T>& result)
{
    return result.ok() ? std::string("a value") : "error \"" + result.errorDescription().toStdString() + "\"";
}

QStringList namesOf(const QList<FakeRequest>& requests)
{
    QStringList targets;
    for (const FakeRequest& request : requests) {
        targets.append(QString::fromUtf8(request.target));
    }
    return targets;
}

/// The names of the request's headers, in the order sent.
QList<QByteArray> headerNames(const FakeRequest& request)
{
    QList<QByteArray> names;
    for (const HttpHeaders::Field& field : request.headers.fields()) {
        names.append(field.first);
    }
    return names;
}

QByteArray png()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\x01');
}
} // namespace

TEST(WordPress, OriginKeepsSchemeHostAsWrittenAndExplicitPort)
{
    const struct
    {
        QString address;
        QString origin; // or the error's text
    } cases[] = {
        {u"https://blog.test:8443/sub/dir?x=1"_s, u"https://blog.test:8443"_s},
        {u"https://Blog.Test/"_s, u"https://Blog.Test"_s},
        {u"https://admin:secret@blog.test/wp#top"_s, u"https://blog.test"_s},
        {u"http://[::1]:8080/wp"_s, u"http://[::1]:8080"_s},
        {u"https://blog.test:/"_s, u"https://blog.test"_s}, // an empty port is no port
        {u"blog.test"_s, u"Adresse du site invalide"_s},
        {u"/wp"_s, u"Adresse du site invalide"_s},
        {u"mailto:admin@blog.test"_s, u"Adresse du site invalide"_s},
        {u"https://blog test/"_s, u"Adresse du site invalide"_s},
        {QString(), u"Adresse du site invalide"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const WordPressResult<Url> origin = WordPress::origin(siteAt(c.address));
        EXPECT_EQ(origin.ok() ? origin->absoluteString() : origin.errorDescription(), c.origin);
    }
}

TEST(WordPress, ThePasswordGoesOnlyOverHttpsOrToThisComputer)
{
    const struct
    {
        QString address;
        bool allowed;
    } cases[] = {
        {u"https://blog.test/"_s, true},
        {u"HTTPS://blog.test/"_s, true},
        {u"http://blog.test/"_s, false},
        {u"http://10.0.0.1:8080/"_s, false},
        {u"http://localhost.blog.test/"_s, false},
        {u"http://127.0.0.1:8080/"_s, true},
        {u"http://127.4.5.6/"_s, true},
        {u"http://localhost/"_s, true},
        {u"http://LocalHost:8080/"_s, true},
        {u"http://[::1]/"_s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const WordPressResult<Url> origin = WordPress::authenticatedOrigin(siteAt(c.address));
        EXPECT_EQ(origin.ok(), c.allowed) << outcomeOf(origin);
        if (!c.allowed) {
            EXPECT_EQ(origin.wordPressError(), WordPressError::insecureOrigin());
        }
    }
    EXPECT_EQ(WordPress::authenticatedOrigin(siteAt(u"blog.test"_s)).wordPressError(), WordPressError::badSite());
}

TEST(WordPress, CredentialsTakeTheTrimmedUserAndTheStoredPassword)
{
    const struct
    {
        const char* name;
        QString user;
        std::optional<QByteArray> stored;
        std::optional<WPCredentials> expected;
    } cases[] = {
        {"spaces and tabs trimmed, a line break kept",
         u" \tadmin\n"_s,
         QByteArray(" pw "),
         WPCredentials{u"admin\n"_s, u" pw "_s}},
        {"no user", u" \t"_s, QByteArray("pw"), std::nullopt},
        {"no password", u"admin"_s, std::nullopt, std::nullopt},
        {"an empty password", u"admin"_s, QByteArray(), std::nullopt},
        {"a password that is not UTF-8", u"admin"_s, QByteArray("\xC3("), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryKeychain keychain;
        KeychainGuard guard(&keychain);
        if (c.stored) {
            ASSERT_TRUE(Keychain::save(u"wp.pass.Blog.Test"_s, *c.stored));
        }
        EXPECT_EQ(WordPress::credentials(siteAt(u"https://Blog.Test/wp"_s, c.user)), c.expected);
    }
}

TEST(WordPress, SavePasswordStoresTheTrimmedTextUnderTheSitesHostAndNeverDeletes)
{
    MemoryKeychain keychain;
    KeychainGuard guard(&keychain);
    const Site site = siteAt(u"https://Blog.Example.org/wp"_s, u"admin"_s);
    const Site sameHost = siteAt(u"http://Blog.Example.org:8080/autre"_s, u"admin"_s);
    const struct
    {
        QString typed;
        std::optional<QByteArray> stored;
    } steps[] = {
        {u" \n\t"_s, std::nullopt},
        {u"  pw \n"_s, QByteArray("pw")},
        {QString(), QByteArray("pw")}, // an empty field keeps the password
        {u"   "_s, QByteArray("pw")},
        {u"  abcd efgh\r\n"_s, QByteArray("abcd efgh")},
        {u"mötdepässe"_s, u"mötdepässe"_s.toUtf8()},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed.toStdString());
        WordPress::savePassword(s.typed, site);
        EXPECT_EQ(keychain.load(u"wp.pass.Blog.Example.org"_s), s.stored);
    }
    // One host, one password: the other site on that host reads it, and saving there replaces it.
    EXPECT_EQ(WordPress::credentials(sameHost), (WPCredentials{u"admin"_s, u"mötdepässe"_s}));
    WordPress::savePassword(u"autre"_s, sameHost);
    EXPECT_EQ(WordPress::credentials(site), (WPCredentials{u"admin"_s, u"autre"_s}));
    EXPECT_EQ(keychain.tousLesComptes().valueOr({}), QStringList{u"wp.pass.Blog.Example.org"_s});
}

TEST(WordPress, BasicAuthIsTheBase64OfUserColonPassword)
{
    EXPECT_EQ((WPCredentials{u"admin"_s, u"abcd efgh"_s}.basicAuth()), u"YWRtaW46YWJjZCBlZmdo"_s);
    EXPECT_EQ((WPCredentials{u"élise"_s, u"a:b"_s}.basicAuth()), u"w6lsaXNlOmE6Yg=="_s);
}

TEST(WordPress, CategoriesAreReadAnonymouslyAtTheSiteRoot)
{
    MemoryKeychain keychain;
    KeychainGuard guard(&keychain);
    FakeWordPress wordpress;
    const Site site = siteAt(wordpress.origin() + u"/sub/dir?x=1"_s, u"admin"_s);
    WordPress::savePassword(u"abcd efgh"_s, site); // stored, yet never sent by a read

    const WordPressResult<QList<WPCategory>> categories = fakes::waitForTask(WordPress::categories(site));
    ASSERT_TRUE(categories.ok()) << outcomeOf(categories);
    EXPECT_EQ(*categories, (QList<WPCategory>{{2, u"Tom & Jerry"_s}, {1, u"Non classé"_s}}));

    const QList<FakeRequest> requests = wordpress.requestsTo(FakeWordPress::categoriesPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().target,
              "/wp-json/wp/v2/categories?per_page=100&orderby=count&order=desc&_fields=id,name");
    EXPECT_EQ(requests.first().method, "GET");
    EXPECT_EQ(requests.first().header("User-Agent"), "Varnetholm/1.0");
    EXPECT_FALSE(requests.first().headers.contains("Authorization"));
}

TEST(WordPress, CategoriesKeepTheUsableOnesAndAnyOtherAnswerIsAnEmptyList)
{
    const struct
    {
        const char* name;
        FakeResponse answer;
        QList<WPCategory> expected;
    } cases[] = {
        {"a string id and a missing name skipped, the order kept",
         FakeResponse::ok(
             R"([{"id":"7","name":"Sept"},{"id":9},{"id":4,"name":"Quatre &#8211; 4"},{"id":3,"name":"Trois"}])"),
         {{4, u"Quatre – 4"_s}, {3, u"Trois"_s}}},
        {"403", FakeResponse::withStatus(403, R"({"code":"rest_forbidden"})"), {}},
        {"401", FakeResponse::withStatus(401, R"([{"id":1,"name":"x"}])"), {}},
        {"an HTML page", FakeResponse::ok("<!doctype html><html><body>Maintenance</body></html>"), {}},
        {"an object", FakeResponse::ok(R"({"id":1,"name":"x"})"), {}},
        {"an array holding a number", FakeResponse::ok(R"([{"id":1,"name":"x"},2])"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer server;
        ASSERT_TRUE(server.listen());
        server.on("GET", QString::fromLatin1(FakeWordPress::categoriesPath), c.answer);
        const WordPressResult<QList<WPCategory>> categories =
            fakes::waitForTask(WordPress::categories(siteAt(server.baseUrl().toString())));
        ASSERT_TRUE(categories.ok()) << outcomeOf(categories);
        EXPECT_EQ(*categories, c.expected);
    }
}

TEST(WordPress, ReadsFollowRedirectsAndFailOnlyInTransport)
{
    FakeWordPress wordpress;
    FakeHttpServer moved;
    ASSERT_TRUE(moved.listen());
    moved.redirect(QString::fromLatin1(FakeWordPress::categoriesPath),
                   wordpress.server.url(u"/wp-json/wp/v2/categories?per_page=100"_s),
                   301);
    const WordPressResult<QList<WPCategory>> followed =
        fakes::waitForTask(WordPress::categories(siteAt(moved.baseUrl().toString())));
    ASSERT_TRUE(followed.ok()) << outcomeOf(followed);
    EXPECT_EQ(followed->size(), 2);

    const WordPressResult<QList<WPCategory>> refused = fakes::waitForTask(
        WordPress::categories(siteAt(u"http://127.0.0.1:"_s + QString::number(FakeHttpServer::unusedPort()))));
    ASSERT_FALSE(refused.ok());
    EXPECT_FALSE(refused.wordPressError().has_value()) << "a transport error is passed on: " << outcomeOf(refused);

    const WordPressResult<QList<WPCategory>> bare = fakes::waitForTask(WordPress::categories(siteAt(u"blog.test"_s)));
    EXPECT_EQ(bare.wordPressError(), WordPressError::badSite());
}

TEST(WordPress, RecentTitlesGoOnFromWhatIsGatheredAtMostThreePages)
{
    const QString prefix = u"/wp-json/wp/v2/posts?"_s;
    const QString suffix = u"&orderby=date&order=desc&_fields=title"_s;
    const struct
    {
        const char* name;
        int posts;
        int limit;
        QStringList targets; // between prefix and suffix
        qsizetype titles;
    } cases[] = {
        {"120 posts, limit 120",
         120,
         120,
         {u"per_page=100&page=1&offset=0"_s, u"per_page=20&page=2&offset=100"_s},
         120},
        {"120 posts, limit 250: the third page is past the end",
         120,
         250,
         {u"per_page=100&page=1&offset=0"_s, u"per_page=100&page=2&offset=100"_s, u"per_page=100&page=3&offset=120"_s},
         120},
        {"350 posts, limit 1000: three pages at most",
         350,
         1000,
         {u"per_page=100&page=1&offset=0"_s, u"per_page=100&page=2&offset=100"_s, u"per_page=100&page=3&offset=200"_s},
         300},
        {"30 posts, limit 5", 30, 5, {u"per_page=5&page=1&offset=0"_s}, 5},
        {"no post", 0, 10, {u"per_page=10&page=1&offset=0"_s}, 0},
        {"limit 0", 120, 0, {}, 0},
        {"limit -1", 120, -1, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWordPress wordpress;
        for (int i = c.posts; i >= 1; --i) {
            wordpress.postTitles.append(u"Post "_s + QString::number(i));
        }
        const WordPressResult<QStringList> titles =
            fakes::waitForTask(WordPress::recentTitles(siteAt(wordpress.origin() + u"/"_s), c.limit));
        ASSERT_TRUE(titles.ok()) << outcomeOf(titles);
        ASSERT_EQ(titles->size(), c.titles);
        EXPECT_EQ(QSet<QString>(titles->begin(), titles->end()).size(), c.titles) << "every title once";
        if (c.titles > 0) {
            EXPECT_EQ(titles->first(), wordpress.postTitles.first());
            EXPECT_EQ(titles->last(), wordpress.postTitles.at(c.titles - 1));
        }
        QStringList expected;
        for (const QString& target : c.targets) {
            expected.append(prefix + target + suffix);
        }
        const QList<FakeRequest> requests = wordpress.requestsTo(FakeWordPress::postsPath);
        EXPECT_EQ(namesOf(requests), expected);
        for (const FakeRequest& request : requests) {
            EXPECT_EQ(request.header("User-Agent"), "Varnetholm/1.0");
            EXPECT_FALSE(request.headers.contains("Authorization"));
        }
    }
}

TEST(WordPress, RecentTitlesAreDecodedAndKeepWhatCameBeforeAnUnreadablePage)
{
    const QByteArray hundred = [] {
        QByteArray items = "[";
        for (int i = 0; i < 100; ++i) {
            items += (i ? "," : "") + QByteArray(R"({"title":{"rendered":"T &#038; J&#8217;s )") + QByteArray::number(i)
                     + "\"}}";
        }
        return items + "]";
    }();
    const struct
    {
        const char* name;
        QList<FakeResponse> pages;
        qsizetype titles;
    } cases[] = {
        {"a second page in error", {FakeResponse::ok(hundred), FakeResponse::withStatus(500, "oops")}, 100},
        {"a second page of HTML", {FakeResponse::ok(hundred), FakeResponse::ok("<html></html>")}, 100},
        {"items without a rendered title skipped",
         {FakeResponse::ok(R"([{"title":{"rendered":"A"}},{"title":"B"},{"title":{"raw":"C"}},{"id":4}])"),
          FakeResponse::ok("[]")},
         1},
        {"more than asked is not cut", {FakeResponse::ok(hundred)}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer server;
        ASSERT_TRUE(server.listen());
        server.onSequence("GET", QString::fromLatin1(FakeWordPress::postsPath), c.pages);
        const int limit = c.pages.size() == 1 ? 3 : 150;
        const WordPressResult<QStringList> titles =
            fakes::waitForTask(WordPress::recentTitles(siteAt(server.baseUrl().toString()), limit));
        ASSERT_TRUE(titles.ok()) << outcomeOf(titles);
        EXPECT_EQ(titles->size(), c.titles);
        if (c.titles == 100) {
            EXPECT_EQ(titles->at(7), u"T & J's 7"_s);
        }
    }
}

TEST(WordPress, ATransportErrorOnALaterPageFailsTheTitles)
{
    FakeWordPress wordpress;
    for (int i = 0; i < 150; ++i) {
        wordpress.postTitles.append(u"Post "_s + QString::number(i));
    }
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    const QByteArray first = [&] {
        QByteArray items = "[";
        for (int i = 0; i < 100; ++i) {
            items += (i ? "," : "") + QByteArray(R"({"title":{"rendered":"P"}})");
        }
        return items + "]";
    }();
    server.onSequence("GET",
                      QString::fromLatin1(FakeWordPress::postsPath),
                      {FakeResponse::ok(first), FakeResponse::cutShort(first, 10)});
    const WordPressResult<QStringList> titles =
        fakes::waitForTask(WordPress::recentTitles(siteAt(server.baseUrl().toString()), 150));
    ASSERT_FALSE(titles.ok());
    EXPECT_FALSE(titles.wordPressError().has_value()) << outcomeOf(titles);
    EXPECT_EQ(server.requestCount(), 2);
}

TEST(WordPress, UploadSendsThePngWithItsThreeHeadersInOrder)
{
    FakeWordPress wordpress;
    const Site site = siteAt(wordpress.origin() + u"/blog/"_s, u"admin"_s);
    const WordPressResult<WPMedia> media =
        fakes::waitForTask(WordPress::uploadMedia(site,
                                                  WPCredentials{u"admin"_s, u"abcd efgh"_s},
                                                  png(),
                                                  u"mon-slug-1.png"_s,
                                                  u"Titre"_s));
    ASSERT_TRUE(media.ok()) << outcomeOf(media);
    EXPECT_EQ(*media, (WPMedia{125, wordpress.origin() + u"/wp-content/uploads/2026/12/mon-slug-1.png"_s}));

    const QList<FakeRequest> requests = wordpress.requestsTo(FakeWordPress::mediaPath);
    ASSERT_EQ(requests.size(), 1);
    const FakeRequest& request = requests.first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/wp-json/wp/v2/media");
    EXPECT_EQ(request.body, png());
    EXPECT_EQ(request.header("Authorization"), "Basic YWRtaW46YWJjZCBlZmdo");
    EXPECT_EQ(request.header("Content-Type"), "image/png");
    EXPECT_EQ(request.header("Content-Disposition"), "attachment; filename=\"mon-slug-1.png\"");
    const QList<QByteArray> names = headerNames(request);
    const qsizetype authorization = names.indexOf("Authorization");
    EXPECT_LT(authorization, names.indexOf("Content-Type"));
    EXPECT_LT(names.indexOf("Content-Type"), names.indexOf("Content-Disposition"));
    EXPECT_GE(authorization, 0);
    EXPECT_FALSE(request.body.contains("Titre")) << "the title is not sent";

    const WordPressResult<WPMedia> refused = fakes::waitForTask(
        WordPress::uploadMedia(site, WPCredentials{u"admin"_s, u"wrong"_s}, png(), u"a.png"_s, QString()));
    ASSERT_TRUE(refused.wordPressError().has_value()) << outcomeOf(refused);
    EXPECT_EQ(refused.wordPressError()->status, 401);
    EXPECT_TRUE(refused.errorDescription().startsWith(u"WordPress HTTP 401 — {\"code\":\"incorrect_password\""_s))
        << refused.errorDescription().toStdString();
}

TEST(WordPress, UploadReadsTheMediaFromWhatTheServerAnswers)
{
    const QString xs = QString(300, u'x');
    const struct
    {
        const char* name;
        FakeResponse answer;
        QString expected; // "id address", or the error's text
    } cases[] = {
        {"200 with an id only: no fallback reading",
         FakeResponse::ok(R"({"id":7,"note":"\"source_url\":\"https:\/\/x\/y.png\""})"),
         u"7 "_s},
        {"the guid when there is no source_url",
         FakeResponse::ok(R"({"id":8,"guid":{"rendered":"https:\/\/blog.test\/g.png"}})"),
         u"8 https://blog.test/g.png"_s},
        {"a warning before the JSON",
         FakeResponse::ok(R"(Warning: x<br>{"id":12,"source_url":"https:\/\/blog.test\/b.png"})"),
         u"12 https://blog.test/b.png"_s},
        {"a warning and no address", FakeResponse::withStatus(201, R"(<b>Notice</b> {"id": 13})"), u"13 "_s},
        {"413", FakeResponse::withStatus(413, xs.toUtf8()), u"WordPress HTTP 413 — "_s + QString(200, u'x')},
        {"no id", FakeResponse::ok("<html>Erreur</html>"), u"Réponse WordPress illisible"_s},
        {"a string id", FakeResponse::ok(R"({"id":"14"})"), u"Réponse WordPress illisible"_s},
        {"301 is not followed",
         FakeResponse::redirect(QUrl(u"http://127.0.0.1:1/ailleurs"_s), 301),
         u"WordPress HTTP 301 — "_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer server;
        ASSERT_TRUE(server.listen());
        server.on("POST", QString::fromLatin1(FakeWordPress::mediaPath), c.answer);
        const WordPressResult<WPMedia> media =
            fakes::waitForTask(WordPress::uploadMedia(siteAt(server.baseUrl().toString()),
                                                      WPCredentials{u"a"_s, u"b"_s},
                                                      png(),
                                                      u"a.png"_s,
                                                      QString()));
        EXPECT_EQ(media.ok() ? QString::number(media->id) + u' ' + media->sourceURL : media.errorDescription(),
                  c.expected);
        EXPECT_EQ(server.requestCount(), 1);
    }
}

TEST(WordPress, UploadRefusesAClearOriginOnTheNetworkBeforeSending)
{
    FakeWordPress wordpress;
    // The fake listens on loopback; give it a name that is not this computer's.
    wordpress.server.setHostName(u"blog.test"_s);
    const QString cases[] = {wordpress.server.baseUrl().toString(), u"http://192.0.2.1/"_s};
    for (const QString& address : cases) {
        SCOPED_TRACE(address.toStdString());
        const WordPressResult<WPMedia> media =
            fakes::waitForTask(WordPress::uploadMedia(siteAt(address),
                                                      WPCredentials{u"admin"_s, u"abcd efgh"_s},
                                                      png(),
                                                      u"a.png"_s,
                                                      QString()));
        EXPECT_EQ(media.wordPressError(), WordPressError::insecureOrigin()) << outcomeOf(media);
    }
    EXPECT_EQ(wordpress.server.requestCount(), 0);
}

TEST(WordPress, UploadKeepsLineBreaksOfTheFileNameOutOfTheHeaders)
{
    FakeWordPress wordpress;
    const WordPressResult<WPMedia> media =
        fakes::waitForTask(WordPress::uploadMedia(siteAt(wordpress.origin()),
                                                  WPCredentials{u"admin"_s, u"abcd efgh"_s},
                                                  png(),
                                                  u"a.png\r\nX-Injected: 1\r\n"_s,
                                                  QString()));
    ASSERT_TRUE(media.ok()) << outcomeOf(media);
    const FakeRequest request = wordpress.requestsTo(FakeWordPress::mediaPath).value(0);
    EXPECT_FALSE(request.headers.contains("X-Injected"));
    EXPECT_EQ(request.header("Content-Disposition"), "attachment; filename=\"a.pngX-Injected: 1\"");
    EXPECT_EQ(request.body, png());
}

TEST(WordPress, ExtractIntAndExtractStringReadTheFirstFieldOfThatName)
{
    const QString text =
        u"Notice: <b>\"id\": 1x</b>{\"id\" : 5, \"id\":  \t42,\"media\":{\"id\":7},"
        "\"source_url\":\"https:\\/\\/b.test\\/a\\u00e9.png\",\"link\":\"a\\\"b\",\"big\":99999999999999999999}"_s;
    const struct
    {
        QString key;
        std::optional<qint64> integer;
        std::optional<QString> string;
    } cases[] = {
        {u"id"_s, 1, std::nullopt},
        {u"source_url"_s, std::nullopt, u"https://b.test/a\\u00e9.png"_s},
        {u"link"_s, std::nullopt, u"a\\"_s}, // ends at the first quote, escaped or not
        {u"big"_s, std::nullopt, std::nullopt},
        {u"missing"_s, std::nullopt, std::nullopt},
        {u"(unbalanced"_s, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(WordPress::extractInt(c.key, text), c.integer);
        EXPECT_EQ(WordPress::extractString(c.key, text), c.string);
    }
    EXPECT_EQ(WordPress::extractInt(u"id"_s, u"{\"id\":\n  125,\"x\":1}"_s), 125);
    EXPECT_EQ(WordPress::extractString(u"source_url"_s, u"{\"source_url\" :\"a\"}"_s), std::nullopt);
}

TEST(WordPressError, DescriptionsFollowTheLanguageWhereTheyHaveOne)
{
    const struct
    {
        Language language;
        QString missing;
        QString insecure;
    } cases[] = {
        {Language::fr,
         u"Compte WordPress manquant — à renseigner dans la fiche du site (Modifier)."_s,
         u"Connexion WordPress refusée : le mot de passe d'application ne part qu'en HTTPS — l'adresse du site doit commencer par https://."_s},
        {Language::en,
         u"WordPress account missing — set it in the site form (Edit)."_s,
         u"WordPress connection refused: the application password is only sent over HTTPS — the site address must start with https://."_s},
        {Language::es,
         u"Falta la cuenta de WordPress; configúrela en la ficha del sitio (Editar)."_s,
         u"Conexión con WordPress rechazada: la contraseña de aplicación solo se envía por HTTPS; la dirección del sitio debe empezar por https://."_s},
        {Language::de,
         u"WordPress-Konto fehlt — in der Website-Karte (Bearbeiten) eintragen."_s,
         u"WordPress-Verbindung abgelehnt: Das Anwendungspasswort wird nur über HTTPS gesendet — die Website-Adresse muss mit https:// beginnen."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(language::rawValue(c.language).toStdString());
        EXPECT_EQ(WordPressError::missingCredentials().localizedDescription(c.language), c.missing);
        EXPECT_EQ(WordPressError::insecureOrigin().localizedDescription(c.language), c.insecure);
        EXPECT_EQ(WordPressError::badSite().localizedDescription(c.language), u"Adresse du site invalide"_s);
        EXPECT_EQ(WordPressError::badResponse().localizedDescription(c.language), u"Réponse WordPress illisible"_s);
        // 200 characters as the user counts them: a flag is one.
        EXPECT_EQ(WordPressError::http(502, u"🇫🇷"_s.repeated(250)).localizedDescription(c.language),
                  u"WordPress HTTP 502 — "_s + u"🇫🇷"_s.repeated(200));
    }
    AppSettings::shared().setLanguageChoice(u"de"_s);
    EXPECT_EQ(WordPressError::missingCredentials().localizedDescription(),
              u"WordPress-Konto fehlt — in der Website-Karte (Bearbeiten) eintragen."_s);
}
