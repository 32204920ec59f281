/*
 * Reads what a site publishes through its public JSON API and writes the results into the Site's
 * content fields. refresh finds the origin and picks WordPress or Flarum from the stored kind or
 * the technology text; failing that, it tries WordPress then Flarum and stores the first kind that
 * works. The WordPress path makes four one-item requests for counters, their changes and the
 * newest post and comment, then checks the index for a wc/v3 namespace. The Flarum path makes one
 * request for five discussions. All requests share the Environment's Clock, and refreshAll handles
 * the sites strictly one after another.
 */
#include "monitor/ContentProbe.h"

#include "model/sites/ContentKind.h"
#include "model/sites/RecentItem.h"
#include "model/sites/Site.h"
#include "platform/Result.h"
#include "platform/async/Clock.h"
#include "platform/net/Http.h"
#include "platform/text/Numbers.h"
#include "platform/text/Text.h"
#include "platform/text/dates/DateFormat.h"
#include "platform/text/dates/Dates.h"
#include "platform/text/json/Json.h"
#include "platform/text/json/JsonReader.h"
#include "platform/text/web/HtmlEntities.h"
#include "platform/text/web/Url.h"

#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <utility>

using namespace std::chrono_literals;

namespace
{
constexpr auto pauseBetweenSites = 200ms;
// Set as each request's idleTimeout.
constexpr auto contentRequestTimeLimit = 12s;

// Raw values, because the Site stores contentKindRaw; effectiveKind treats wordpress through none
// as one contiguous range of raw values.
constexpr qint64 kindWordPress = qint64(ContentKind::wordpress);
constexpr qint64 kindFlarum = qint64(ContentKind::flarum);
constexpr qint64 kindNone = qint64(ContentKind::none);

struct WPItem
{
    std::optional<QString> date;
    std::optional<QString> title; // the rendered title, as HTML
};

// total is -1 when the server gave no usable X-WP-Total; items holds what the per_page=1 query
// returned, at most one item.
struct WPPage
{
    qint64 total = -1;
    QList<WPItem> items;
};

QDateTime nowFor(const ContentProbe::Environment& environment)
{
    return environment.now ? environment.now() : QDateTime::currentDateTimeUtc();
}

// Scheme, host and port of the site's address; its path, query and user information are dropped.
std::optional<QString> originOf(const Site* site)
{
    const std::optional<Url> url = Url::parse(site->urlString);
    if (!url) {
        return std::nullopt;
    }
    const std::optional<QString> scheme = url->scheme();
    std::optional<QString> host = url->host();
    if (!scheme || !host) {
        return std::nullopt;
    }
    if (host->contains(u':')) {
        host = u'[' + *host + u']'; // an IPv6 literal comes back without its brackets
    }
    QString origin = *scheme + QStringLiteral("://") + *host;
    if (const std::optional<int> port = url->port()) {
        origin += u':' + QString::number(*port);
    }
    if (!Url::parse(origin)) {
        return std::nullopt;
    }
    return origin;
}

// A stored kind inside the range is used as is; anything else is guessed from the technology text,
// and with no match the result is 0.
qint64 effectiveKind(const Site* site)
{
    if (site->contentKindRaw >= kindWordPress && site->contentKindRaw <= kindNone) {
        return site->contentKindRaw;
    }
    // Case-insensitive substring test: 'WooCommerce 8' gives WordPress and 'Flarum' gives Flarum;
    // WordPress is checked first.
    const QString technology = text::lowercased(site->technology);
    if (technology.contains(QLatin1String("wordpress")) || technology.contains(QLatin1String("woocommerce"))) {
        return kindWordPress;
    }
    if (technology.contains(QLatin1String("flarum"))) {
        return kindFlarum;
    }
    return 0;
}

// GET with the probe's two headers; anything but a final 200 is a failure, described as stored on the site.
QCoro::Task<Result<HttpResponse>> get(QString address, Clock* clock)
{
    HttpRequest request;
    request.url = QUrl(address, QUrl::StrictMode);
    request.headers = {{"User-Agent", "Varnetholm/1.0 (supervision)"}, {"Accept", "application/json"}};
    request.redirects = RedirectPolicy::any;
    request.idleTimeout = contentRequestTimeLimit;
    request.clock = clock;
    QCoro::Task<HttpExchange> exchanging = http::exchange(std::move(request));
    HttpExchange outcome = co_await exchanging;
    // With no response at all, a non-HTTP reply gets a fixed French text and any other failure
    // keeps the transport's message.
    if (!outcome.response) {
        if (outcome.failure.kind == HttpFailure::Kind::notHttp) {
            co_return Error{QStringLiteral("Réponse non HTTP")};
        }
        co_return Error{outcome.failure.message};
    }
    // Only 200 succeeds; a 404 becomes the text 'HTTP 404', and other 2xx statuses fail the same
    // way.
    if (outcome.response->status != 200) {
        co_return Error{QStringLiteral("HTTP ") + QString::number(outcome.response->status)};
    }
    co_return std::move(*outcome.response);
}

Result<QList<WPItem>> decodeItems(const QByteArray& body)
{
    Result<QJsonArray> array = json::parseArray(body);
    if (!array) {
        return Error{array.errorMessage()};
    }
    QList<WPItem> items;
    JsonReader root = JsonReader::forValue(QJsonObject{{QStringLiteral("items"), *array}});
    for (qsizetype i = 0; i < array->size(); ++i) {
        JsonReader element = root.element(u"items", i, array->at(i));
        WPItem item;
        item.date = element.optionalString(u"date");
        // The title must be an object, and its 'rendered' string is what gets kept; a title of any
        // other type leaves the item's title empty.
        if (element.optionalObject(u"title")) {
            item.title = element.nested(u"title").optionalString(u"rendered");
        }
        items.append(std::move(item));
    }
    return root.finish(std::move(items));
}

// The WordPress header carrying a collection's size: an optional sign and digits, else unknown (-1).
qint64 totalOf(const HttpResponse& response)
{
    // Example: '42' gives 42, while a missing header or 'n/a' gives -1.
    const std::optional<QByteArray> value = response.headers.value("X-WP-Total");
    if (!value) {
        return -1;
    }
    return numbers::parseInteger(QString::fromLatin1(*value)).value_or(-1);
}

// For type 'comments' and fields 'date', the address is the origin plus
// '/wp-json/wp/v2/comments?per_page=1&_fields=date'; a request or decoding failure keeps its
// message.
QCoro::Task<Result<WPPage>> wpQuery(QString origin, QString type, QString fields, Clock* clock)
{
    // Written out rather than built from items: the services expect exactly this query.
    QCoro::Task<Result<HttpResponse>> getting =
        get(origin + QStringLiteral("/wp-json/wp/v2/") + type + QStringLiteral("?per_page=1&_fields=") + fields, clock);
    const Result<HttpResponse> response = co_await getting;
    if (!response) {
        co_return Error{response.errorMessage()};
    }
    Result<QList<WPItem>> items = decodeItems(response->body);
    if (!items) {
        co_return Error{items.errorMessage()};
    }
    co_return WPPage{totalOf(*response), std::move(*items)};
}

// A WordPress date: local wall-clock time without zone, in the computer's time zone.
std::optional<QDateTime> wpDate(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const DateFormat format = DateFormat::fixed(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"), QTimeZone::systemTimeZone());
    return format.parse(*text);
}

// change is written only when both counts are known: stored 10 and total 13 give 3. A -1 on either
// side leaves the previous change in place.
void updateCounter(qint64& change, qint64 stored, qint64 total)
{
    if (stored >= 0 && total >= 0) {
        change = total - stored;
    }
}

QCoro::Task<bool> fetchWordPress(Site* site, QString origin, bool recordError, Clock* clock)
{
    // The requests run in this order, and the page list is indexed by it: 0 posts, 1 comments, 2
    // media, 3 pages.
    const std::pair<QString, QString> queries[] = {
        {QStringLiteral("posts"), QStringLiteral("date,title")},
        {QStringLiteral("comments"), QStringLiteral("date")},
        {QStringLiteral("media"), QStringLiteral("date")},
        {QStringLiteral("pages"), QStringLiteral("date")},
    };
    QList<WPPage> pages;
    for (const auto& [type, fields] : queries) {
        QCoro::Task<Result<WPPage>> querying = wpQuery(origin, type, fields, clock);
        Result<WPPage> page = co_await querying;
        // The first failed request stops the pass before any counter or date changes, so old and
        // new counts are never mixed.
        if (!page) {
            if (recordError) {
                site->contentError = page.errorMessage();
            }
            co_return false;
        }
        pages.append(std::move(*page));
    }
    const WPPage& posts = pages[0];
    const WPPage& comments = pages[1];
    // The changes must be computed before the counts below are overwritten, because they read the
    // stored counts; pages has no change counter.
    updateCounter(site->dPosts, site->cPosts, posts.total);
    updateCounter(site->dComments, site->cComments, comments.total);
    updateCounter(site->dMedia, site->cMedia, pages[2].total);
    site->cPosts = posts.total;
    site->cComments = comments.total;
    site->cMedia = pages[2].total;
    site->cPages = pages[3].total;
    // An empty posts list keeps the previous title and date, whereas the comment date below is
    // cleared when no comment came back.
    if (!posts.items.isEmpty()) {
        site->latestPostTitle = text::htmlDecoded(posts.items.first().title.value_or(QString()));
        site->latestPostDate = wpDate(posts.items.first().date);
    }
    site->latestCommentDate = comments.items.isEmpty() ? std::nullopt : wpDate(comments.items.first().date);
    site->contentError.clear();
    co_return true;
}

QCoro::Task<> detectWoo(Site* site, QString origin, Clock* clock)
{
    QCoro::Task<Result<HttpResponse>> getting = get(origin + QStringLiteral("/wp-json/"), clock);
    const Result<HttpResponse> response = co_await getting;
    if (!response) {
        co_return;
    }
    const Result<QJsonObject> index = json::parseObject(response->body);
    const std::optional<QStringList> namespaces =
        index ? json::toStringList(index->value(u"namespaces")) : std::nullopt;
    if (!namespaces) {
        co_return;
    }
    // True when any namespace starts with 'wc/v3'. A failed request, or an index without a
    // string-list 'namespaces', leaves wooDetected as it was.
    site->wooDetected = std::any_of(namespaces->begin(), namespaces->end(), [](const QString& name) {
        return name.startsWith(QLatin1String("wc/v3"));
    });
}

// Reads the 'data' array. A discussion without a title is skipped, a missing comment count counts
// as 0, a missing date stays empty, and a slug gives the address origin + '/d/' + slug.
Result<QList<RecentItem>> decodeDiscussions(const QByteArray& body, const QString& origin)
{
    Result<QJsonValue> parsed = json::parse(body);
    if (!parsed) {
        return Error{parsed.errorMessage()};
    }
    JsonReader root = JsonReader::forValue(*parsed);
    const QJsonArray data = root.array(u"data");
    QList<RecentItem> items;
    for (qsizetype i = 0; i < data.size(); ++i) {
        JsonReader discussion = root.element(u"data", i, data.at(i));
        JsonReader attributes = discussion.nested(u"attributes");
        const std::optional<QString> title = attributes.optionalString(u"title");
        const std::optional<QString> lastPostedAt = attributes.optionalString(u"lastPostedAt");
        const std::optional<qint64> commentCount = attributes.optionalInteger(u"commentCount");
        const std::optional<QString> slug = attributes.optionalString(u"slug");
        if (!title) {
            continue;
        }
        RecentItem item;
        item.title = text::htmlDecoded(*title);
        item.date = lastPostedAt ? dates::parseInternetDateTime(*lastPostedAt) : std::nullopt;
        item.comments = commentCount.value_or(0);
        if (slug) {
            item.url = origin + QStringLiteral("/d/") + *slug;
        }
        items.append(std::move(item));
    }
    return root.finish(std::move(items));
}

QCoro::Task<bool> fetchFlarum(Site* site, QString origin, bool recordError, Clock* clock)
{
    // The brackets of page[limit] travel percent-encoded, as the forum's own front end sends them.
    QCoro::Task<Result<HttpResponse>> getting =
        get(origin + QStringLiteral("/api/discussions?sort=-lastPostedAt&page%5Blimit%5D=5"), clock);
    const Result<HttpResponse> response = co_await getting;
    Result<QList<RecentItem>> items = response ? decodeDiscussions(response->body, origin)
                                               : Result<QList<RecentItem>>(Error{response.errorMessage()});
    if (!items) {
        if (recordError) {
            site->contentError = items.errorMessage();
        }
        co_return false;
    }
    site->recentJSON = RecentItem::encode(*items);
    std::optional<QDateTime> latest;
    // forumLastActivity becomes the latest date among the discussions, or empty when none has a
    // date.
    for (const RecentItem& item : std::as_const(*items)) {
        if (item.date && (!latest || *item.date > *latest)) {
            latest = item.date;
        }
    }
    site->forumLastActivity = latest;
    site->contentError.clear();
    co_return true;
}
} // namespace

namespace ContentProbe
{
QCoro::Task<> refreshAll(QList<Site*> sites, Environment environment)
{
    for (Site* site : std::as_const(sites)) {
        // Unmonitored sites and sites already found to publish nothing are skipped; an unknown or
        // out-of-range kind still refreshes.
        if (!site->isMonitored || site->contentKindRaw == kindNone) {
            continue; // no request, no pause
        }
        QCoro::Task<> refreshing = refresh(site, environment);
        co_await refreshing;
        // The pause follows every refreshed site, the last one included, so three refreshed sites
        // add about 0.6 s.
        co_await environment.clock->sleepFor(pauseBetweenSites);
    }
}

QCoro::Task<> refresh(Site* site, Environment environment)
{
    const std::optional<QString> origin = originOf(site);
    if (!origin) {
        co_return;
    }
    Clock* clock = environment.clock;
    // A stored or guessed WordPress or Flarum kind records its error on failure and keeps its
    // kind; the guessing path records no error.
    switch (effectiveKind(site)) {
    case kindWordPress: {
        QCoro::Task<bool> fetching = fetchWordPress(site, *origin, true, clock);
        if (co_await fetching) {
            // Writing the kind back pins a kind that effectiveKind guessed from the technology
            // text, so later refreshes skip the guess.
            site->contentKindRaw = kindWordPress;
            QCoro::Task<> detecting = detectWoo(site, *origin, clock);
            co_await detecting;
        }
        break;
    }
    case kindFlarum: {
        QCoro::Task<bool> fetching = fetchFlarum(site, *origin, true, clock);
        if (co_await fetching) {
            site->contentKindRaw = kindFlarum;
        }
        break;
    }
    case kindNone:
        break;
    default: {
        // Guessing: a failed try leaves no error text behind.
        QCoro::Task<bool> tryingWordPress = fetchWordPress(site, *origin, false, clock);
        if (co_await tryingWordPress) {
            site->contentKindRaw = kindWordPress;
            QCoro::Task<> detecting = detectWoo(site, *origin, clock);
            co_await detecting;
            break;
        }
        QCoro::Task<bool> tryingFlarum = fetchFlarum(site, *origin, false, clock);
        if (co_await tryingFlarum) {
            site->contentKindRaw = kindFlarum;
            break;
        }
        // Neither API answered, so the site is marked none, which refreshAll skips from then on,
        // and any old error text is cleared.
        site->contentKindRaw = kindNone;
        site->contentError.clear();
        break;
    }
    }
    // Stamped on every path past the origin check, failed fetches and the none kind included.
    site->contentCheckedAt = nowFor(environment);
}
} // namespace ContentProbe
