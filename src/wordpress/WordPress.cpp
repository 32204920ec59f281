/*
 * Implements the WordPress client declared in WordPress.h. Anonymous reads of categories and post
 * titles go through wpRead, which turns one exchange into an array of objects, a transport
 * failure, or nothing. The media upload goes through authenticatedOrigin and a POST that carries
 * the PNG with Basic credentials. Every request starts from sessionRequest, so all share its time
 * limits and clock; only reads then turn redirects on. The public entry points compute the site's
 * origin at once and hand it, possibly failed, to private coroutines that check it before sending
 * anything.
 */
#include "wordpress/WordPress.h"

#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "platform/async/AppClock.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Numbers.h"
#include "platform/text/Text.h"
#include "platform/text/Utf8.h"
#include "platform/text/json/Json.h"
#include "platform/text/web/HtmlEntities.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>

namespace
{
// Page-size cap for title reads; with wpMaxTitlePages it bounds recentTitles to three requests, so
// 300 titles when the server keeps to per_page.
constexpr int wpMaxPerPage = 100;
constexpr int wpMaxTitlePages = 3;

// Hosts that are this computer: a password sent there in clear never crosses the network.
bool wpIsLoopbackHost(const QString& host)
{
    if (text::lowercased(host) == QLatin1String("localhost")) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The origin has no path: the endpoint's path follows it as written.
Url wpEndpoint(const Url& origin, const QString& path)
{
    return Url::parse(origin.absoluteString() + path).value_or(origin);
}

// The answer of an anonymous read: the body of a 200, nothing for any other answer (the caller keeps what it
// has), or the transport's failure.
struct WPReadOutcome
{
    std::optional<QJsonArray> objects; // a 200 holding an array of objects
    std::optional<Error> failure;
};

// Anonymous, as a visitor reads the site; redirects are followed, no credential being sent.
HttpRequest wpReadRequest(const Url& address)
{
    // Keeps the session's time limits and clock; only the headers and the redirect policy differ
    // from an authenticated call.
    HttpRequest request = WordPress::sessionRequest("GET", address.toQUrl());
    request.headers = {{"User-Agent", "Varnetholm/1.0"}};
    request.redirects = RedirectPolicy::any;
    return request;
}

QCoro::Task<WPReadOutcome> wpRead(Url origin, QString path, QList<QueryItem> query)
{
    const HttpExchange exchange =
        co_await http::exchange(wpReadRequest(wpEndpoint(origin, path).withQueryItems(query)));
    WPReadOutcome outcome;
    // Without a response, a notHttp failure is handled like a non-200 answer (empty outcome, no
    // error); any other transport failure becomes the call's error.
    if (!exchange.response) {
        if (exchange.failure.kind != HttpFailure::Kind::notHttp) {
            outcome.failure = Error{exchange.failure.message};
        }
        co_return outcome;
    }
    // Any status but 200 leaves both fields empty, so callers keep what they already have and
    // report no error.
    if (exchange.response->status != 200) {
        co_return outcome;
    }
    const Result<QJsonValue> parsed = json::parse(exchange.response->body);
    // A body that is not JSON, or JSON that is not an array, also ends with an empty outcome.
    const std::optional<QJsonArray> array = parsed.ok() ? json::toArray(*parsed) : std::nullopt;
    // A single element that is not an object rejects the whole page, not just that element.
    if (!array || !std::all_of(array->begin(), array->end(), [](const QJsonValue& v) { return v.isObject(); })) {
        co_return outcome;
    }
    outcome.objects = *array;
    co_return outcome;
}

// The query items in the order sent; commas go as they are.
QList<QueryItem> wpCategoriesQuery()
{
    // orderby=count with order=desc gives the most used first; _fields trims each object to id and
    // name.
    return {
        {QStringLiteral("per_page"), QStringLiteral("100")},
        {QStringLiteral("orderby"), QStringLiteral("count")},
        {QStringLiteral("order"), QStringLiteral("desc")},
        {QStringLiteral("_fields"), QStringLiteral("id,name")},
    };
}

// WordPress serves a page from (page - 1) x per_page items: as per_page shrinks on the last pages, the offset
// of what is already gathered says where to go on.
QList<QueryItem> wpTitlesQuery(qsizetype perPage, int page, qsizetype gathered)
{
    // With limit 250, the three pages ask per_page 100 offset 0, then per_page 100 offset 100,
    // then per_page 50 offset 200.
    return {
        {QStringLiteral("per_page"), QString::number(perPage)},
        {QStringLiteral("page"), QString::number(page)},
        {QStringLiteral("offset"), QString::number(gathered)},
        {QStringLiteral("orderby"), QStringLiteral("date")},
        {QStringLiteral("order"), QStringLiteral("desc")},
        {QStringLiteral("_fields"), QStringLiteral("title")},
    };
}

QCoro::Task<WordPressResult<QList<WPCategory>>> wpCategoriesAt(WordPressResult<Url> origin)
{
    // A failed origin is passed through unchanged, before any request is sent.
    if (!origin) {
        co_return origin.failure();
    }
    const WPReadOutcome read =
        co_await wpRead(*origin, QStringLiteral("/wp-json/wp/v2/categories"), wpCategoriesQuery());
    // Only a transport failure is an error; a non-200 or malformed answer leaves objects empty and
    // yields an empty list.
    if (read.failure) {
        co_return *read.failure;
    }
    QList<WPCategory> categories;
    for (const QJsonValue& value : read.objects.value_or(QJsonArray())) {
        const QJsonObject object = value.toObject();
        const std::optional<qint64> id = json::toInteger(object.value(u"id"));
        const std::optional<QString> name = json::toString(object.value(u"name"));
        // An entry that lacks an id or a name, as the json helpers read them, is skipped; the
        // others keep the server's order.
        if (id && name) {
            categories.append(WPCategory{*id, text::htmlDecoded(*name)});
        }
    }
    co_return categories;
}

QCoro::Task<WordPressResult<QStringList>> wpRecentTitlesAt(WordPressResult<Url> origin, int limit)
{
    if (!origin) {
        co_return origin.failure();
    }
    QStringList titles;
    // Stops at the limit, after three pages, or earlier on an empty or unreadable page; a limit of
    // 0 or less sends nothing and returns an empty list.
    for (int page = 1; limit > 0 && titles.size() < limit && page <= wpMaxTitlePages; ++page) {
        // Asks only for what is still missing: a limit of 150 gives per_page 100, then 50.
        const qsizetype perPage = std::min<qsizetype>(wpMaxPerPage, limit - titles.size());
        const WPReadOutcome read = co_await wpRead(*origin,
                                                   QStringLiteral("/wp-json/wp/v2/posts"),
                                                   wpTitlesQuery(perPage, page, titles.size()));
        // A transport failure on a later page discards the titles already gathered from earlier
        // pages.
        if (read.failure) {
            co_return *read.failure;
        }
        // A non-200, malformed or empty page keeps what was gathered and stops the loop.
        if (!read.objects || read.objects->isEmpty()) {
            break;
        }
        for (const QJsonValue& value : *read.objects) {
            // A post whose title is not an object with a string "rendered" field is dropped and
            // does not count toward the limit.
            const std::optional<QJsonObject> title = json::toObject(value.toObject().value(u"title"));
            const std::optional<QString> rendered = title ? json::toString(title->value(u"rendered")) : std::nullopt;
            if (rendered) {
                titles.append(text::htmlDecoded(*rendered));
            }
        }
    }
    co_return titles;
}

// A header value cannot hold a line break: one in the name would start a header of its own.
QString wpWithoutControlCharacters(QString text)
{
    // Removes the C0 control characters (CR, LF and tab among them) and DEL; every other
    // character, non-ASCII included, stays and goes out as UTF-8.
    text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return text;
}

// The three headers in this order; the body is the PNG itself, not a form.
HttpRequest
wpUploadRequest(const Url& origin, const WPCredentials& credentials, const QString& filename, const QByteArray& png)
{
    HttpRequest request =
        WordPress::sessionRequest("POST", wpEndpoint(origin, QStringLiteral("/wp-json/wp/v2/media")).toQUrl());
    // basicAuth is Base64 text, so toLatin1 loses nothing.
    request.headers = {
        {"Authorization", "Basic " + credentials.basicAuth().toLatin1()},
        {"Content-Type", "image/png"},
        {"Content-Disposition", "attachment; filename=\"" + wpWithoutControlCharacters(filename).toUtf8() + '"'},
    };
    // The raw PNG bytes are the whole body.
    request.body = png;
    return request;
}

QCoro::Task<WordPressResult<WPMedia>>
wpUploadTo(WordPressResult<Url> origin, WPCredentials credentials, QByteArray png, QString filename)
{
    // An unparseable or plain-http remote origin fails here, before the credentials are put in any
    // request.
    if (!origin) {
        co_return origin.failure();
    }
    const HttpExchange exchange = co_await http::exchange(wpUploadRequest(*origin, credentials, filename, png));
    if (!exchange.response) {
        // A notHttp failure is reported as an http error with status 0 and no text, unlike the
        // anonymous reads, which ignore it.
        if (exchange.failure.kind == HttpFailure::Kind::notHttp) {
            co_return WordPressError::http(0, QString());
        }
        co_return Error{exchange.failure.message};
    }
    const HttpResponse& response = *exchange.response;
    // Decoded only for the error text and the fallback extraction; invalid UTF-8 gives an empty
    // string, so neither finds anything.
    const QString text = utf8::decodeStrictly(response.body).value_or(QString());
    // Only 200 and 201 count as success; a 3xx lands here, as sessionRequest follows no redirect.
    if (response.status != 200 && response.status != 201) {
        co_return WordPressError::http(response.status, text);
    }
    const Result<QJsonValue> parsed = json::parse(response.body);
    const std::optional<QJsonObject> object = parsed.ok() ? json::toObject(*parsed) : std::nullopt;
    // The JSON path needs an id; the address falls back from source_url to guid.rendered, and to
    // an empty string when both are missing.
    if (const std::optional<qint64> id = object ? json::toInteger(object->value(u"id")) : std::nullopt) {
        std::optional<QString> source = json::toString(object->value(u"source_url"));
        if (!source) {
            const std::optional<QJsonObject> guid = json::toObject(object->value(u"guid"));
            source = guid ? json::toString(guid->value(u"rendered")) : std::nullopt;
        }
        co_return WPMedia{*id, source.value_or(QString())};
    }
    // A PHP notice printed before the JSON makes it unreadable; the fields are still there in the text.
    const std::optional<qint64> id = WordPress::extractInt(QStringLiteral("id"), text);
    // No id in the raw text either leaves the upload unidentified: badResponse.
    if (!id) {
        co_return WordPressError::badResponse();
    }
    // The address is optional here too: an empty string when the text has no source_url.
    co_return WPMedia{*id, WordPress::extractString(QStringLiteral("source_url"), text).value_or(QString())};
}

std::optional<QRegularExpressionMatch>
wpFirstFieldMatch(const QString& key, const QString& valuePattern, const QString& text)
{
    // For key "id" the pattern is "id":\s*(\d+); the key goes in unescaped, so regex characters in
    // it act as such, and the first match anywhere wins, nested objects included.
    const QRegularExpression pattern(u'"' + key + QStringLiteral(R"(":\s*)") + valuePattern,
                                     QRegularExpression::UseUnicodePropertiesOption);
    // A key with broken regex syntax gives an invalid pattern, and so nothing rather than a match.
    if (!pattern.isValid()) {
        return std::nullopt;
    }
    QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match;
}
} // namespace

namespace WordPress
{
QString passwordAccount(const QString& host)
{
    // The host is used as given, case included, so each distinct host text gets its own account.
    return QStringLiteral("wp.pass.") + host;
}

WordPressResult<Url> origin(const Site& site)
{
    // Parses the full address only to pull out its scheme, host and port.
    const std::optional<Url> url = Url::parse(site.urlString);
    const std::optional<QString> scheme = url ? url->scheme() : std::nullopt;
    std::optional<QString> host = url ? url->host() : std::nullopt;
    // An empty host counts as missing, like an absent one.
    if (!scheme || !host || host->isEmpty()) {
        return WordPressError::badSite();
    }
    if (host->contains(u':')) {
        host = u'[' + *host + u']'; // an IPv6 literal comes back without its brackets
    }
    QString text = *scheme + QStringLiteral("://") + *host;
    if (const std::optional<int> port = url->port()) {
        text += u':' + QString::number(*port);
    }
    // Reparsing the rebuilt text catches a combination that no longer forms a valid URL.
    std::optional<Url> result = Url::parse(text);
    if (!result) {
        return WordPressError::badSite();
    }
    return std::move(*result);
}

WordPressResult<Url> authenticatedOrigin(const Site& site)
{
    WordPressResult<Url> result = origin(site);
    if (!result) {
        return result;
    }
    const bool secure = text::lowercased(result->scheme().value_or(QString())) == QLatin1String("https");
    if (!secure && !wpIsLoopbackHost(result->host().value_or(QString()))) {
        return WordPressError::insecureOrigin();
    }
    return result;
}

std::optional<WPCredentials> credentials(const Site& site)
{
    const QString user = text::trimmingWhiteSpace(site.wpUsername);
    if (user.isEmpty()) {
        return std::nullopt;
    }
    // Looked up under the site's host, so sites on the same host share one password.
    const std::optional<QByteArray> stored = Keychain::load(passwordAccount(site.host()));
    // Bytes that are not valid UTF-8 count as no password rather than being decoded lossily.
    const std::optional<QString> password = stored ? utf8::decodeStrictly(*stored) : std::nullopt;
    if (!password || password->isEmpty()) {
        return std::nullopt;
    }
    return WPCredentials{user, *password};
}

bool savePassword(const QString& password, const Site& site)
{
    // A password pasted with a trailing newline is stored without it; empty or whitespace-only
    // input returns true without touching the keychain.
    const QString trimmed = text::trimmingWhiteSpaceAndLineBreaks(password);
    if (trimmed.isEmpty()) {
        return true;
    }
    return Keychain::save(passwordAccount(site.host()), trimmed.toUtf8());
}

void purgePasswordWhenRemoved(Site& site, store::ModelContext& context)
{
    // The host is captured by value now, as the site may be gone when the callback runs; the
    // context is captured by reference and must outlive the pending removal.
    context.whenRemovalWritten(site, [&context, host = site.host()] {
        // Checked when the removal is written, against the sites that remain, so a site still on
        // the same host keeps the shared password.
        const QList<Site*> remaining = context.fetch<Site>();
        const bool hostInUse = std::any_of(remaining.cbegin(), remaining.cend(), [&host](const Site* other) {
            return other->host() == host;
        });
        if (!hostInUse) {
            (void)Keychain::delete_(passwordAccount(host));
        }
    });
}

HttpRequest sessionRequest(const QByteArray& method, const QUrl& url)
{
    HttpRequest request;
    request.method = method;
    request.url = url;
    // Authenticated calls keep this; only wpReadRequest turns redirects on.
    request.redirects = RedirectPolicy::none;
    request.idleTimeout = std::chrono::seconds(60);
    request.totalTimeout = std::chrono::seconds(600);
    // Every request points at the one app-wide clock.
    request.clock = &async::appClock();
    return request;
}

QCoro::Task<WordPressResult<QList<WPCategory>>> categories(const Site& site)
{
    // origin() runs now, before the coroutine's first wait, so the site is not read once the
    // request is in flight.
    return wpCategoriesAt(origin(site));
}

QCoro::Task<WordPressResult<QStringList>> recentTitles(const Site& site, int limit)
{
    // As with categories, the origin is computed before the first wait; limit is checked only
    // inside the loop.
    return wpRecentTitlesAt(origin(site), limit);
}

QCoro::Task<WordPressResult<WPMedia>>
uploadMedia(const Site& site, WPCredentials credentials, QByteArray png, QString filename, QString title)
{
    // The origin is computed now, and credentials, PNG and filename move into the coroutine's
    // parameters, so the upload keeps no reference to the caller's site.
    Q_UNUSED(title) // WordPress names the media after the file; the title is not sent
    return wpUploadTo(authenticatedOrigin(site), std::move(credentials), std::move(png), std::move(filename));
}

std::optional<qint64> extractInt(const QString& key, const QString& text)
{
    // UseUnicodePropertiesOption makes \d match non-ASCII decimal digits too.
    const std::optional<QRegularExpressionMatch> match = wpFirstFieldMatch(key, QStringLiteral(R"((\d+))"), text);
    if (!match) {
        return std::nullopt;
    }
    const QString matched = match->captured(0);
    // captured(0) holds the key and the colon too; for "id": 42 the slice from the first number
    // character is "42".
    const auto firstDigit = std::find_if(matched.begin(), matched.end(), [](QChar c) { return c.isNumber(); });
    return numbers::parseInteger(QStringView(matched).sliced(firstDigit - matched.begin()));
}

std::optional<QString> extractString(const QString& key, const QString& text)
{
    const std::optional<QRegularExpressionMatch> match = wpFirstFieldMatch(key, QStringLiteral(R"("[^"]*")"), text);
    if (!match) {
        return std::nullopt;
    }
    const QString matched = match->captured(0);
    // The value starts after the first quote that follows the colon and ends before the closing
    // quote: for "source_url": "a\/b.png" that gives a\/b.png, then a/b.png after the replace.
    const qsizetype colon = matched.indexOf(u':');
    const qsizetype open = matched.indexOf(u'"', colon + 1);
    QString value = matched.mid(open + 1, matched.size() - open - 2);
    return value.replace(QStringLiteral("\\/"), QStringLiteral("/"));
}
} // namespace WordPress
