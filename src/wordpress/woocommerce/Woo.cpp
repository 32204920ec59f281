/*
 * Reads a site's WooCommerce REST API. Each public call first turns the site into a target (origin
 * and Basic login), builds the API address with its query, sends one GET (two for the best
 * sellers) and reads the JSON body into plain records. The target is taken from the site
 * synchronously in the public function and handed by value to the coroutines, which never touch
 * the site again. Failures pass through each step unchanged: login and address problems as
 * WooError, transport and JSON failures as the layer's own Error, a non-200 answer as an HTTP
 * WooError.
 */
#include "wordpress/woocommerce/Woo.h"

#include "model/sites/Site.h"
#include "platform/net/Http.h"
#include "platform/text/Numbers.h"
#include "platform/text/Text.h"
#include "platform/text/Utf8.h"
#include "platform/text/dates/DateFormat.h"
#include "platform/text/json/Json.h"
#include "wordpress/WordPress.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>

namespace
{
// Paired with status 0, this is the text of every address that cannot be built or used.
const QString wooInvalidUrl = QStringLiteral("URL invalide");

// Where a shop is asked and with which login, taken from the site before any wait.
struct WooTarget
{
    Url origin;
    QString basicAuth;
};

// Credentials are checked before the origin, so a site missing both reports missing credentials;
// any origin failure other than insecureOrigin becomes the status-0 address error.
WooResult<WooTarget> wooTargetOf(const Site& site)
{
    const std::optional<WPCredentials> credentials = WordPress::credentials(site);
    if (!credentials) {
        return WooError::missingCredentials();
    }
    WordPressResult<Url> origin = WordPress::authenticatedOrigin(site);
    if (!origin) {
        const std::optional<WordPressError> error = origin.wordPressError();
        if (error && error->cas == WordPressError::Case::insecureOrigin) {
            return WooError::insecureOrigin();
        }
        return WooError::http(0, wooInvalidUrl);
    }
    return WooTarget{std::move(origin).value(), credentials->basicAuth()};
}

// The origin and path are joined as text and parsed, so a path the parser rejects fails as the
// address error. QMap iterates in key order, so query items go out sorted: per_page and _fields
// give _fields first, since '_' sorts before 'p'.
WooResult<Url> wooUrlOf(const WooTarget& target, const QString& path, const QMap<QString, QString>& query)
{
    const std::optional<Url> base =
        Url::parse(target.origin.absoluteString() + QStringLiteral("/wp-json/wc/v3/") + path);
    if (!base) {
        return WooError::http(0, wooInvalidUrl);
    }
    if (query.isEmpty()) {
        return *base;
    }
    QList<QueryItem> items;
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        items.append(QueryItem{it.key(), it.value()});
    }
    std::optional<Url> withQuery = Url::parse(base->withQueryItems(items).absoluteString());
    if (!withQuery) {
        return WooError::http(0, wooInvalidUrl);
    }
    return std::move(*withQuery);
}

// Parameters are by value because a coroutine keeps them in its frame; references to the caller's
// temporaries would dangle after the first suspension. A target that already failed returns its
// failure with no request.
QCoro::Task<WooResult<QByteArray>> wooFetch(WooResult<WooTarget> target, QString path, QMap<QString, QString> query)
{
    if (!target) {
        co_return target.failure();
    }
    const WooResult<Url> url = wooUrlOf(*target, path, query);
    if (!url) {
        co_return url.failure();
    }
    HttpRequest request = WordPress::sessionRequest("GET", url->toQUrl());
    // Ours sends nothing but Host and the login; the login never leaves the shop's origin.
    request.client = HttpClient::minimal;
    request.redirects = RedirectPolicy::sameOrigin;
    // Assigning replaces whatever headers sessionRequest set, leaving only this one, built from
    // basicAuth in Latin-1.
    request.headers = {{"Authorization", "Basic " + target->basicAuth.toLatin1()}};
    const HttpExchange exchange = co_await http::exchange(std::move(request));
    if (!exchange.response) {
        // An answer that is not HTTP becomes an HTTP error with status 0 and no text; any other
        // transport failure keeps its own message as Error.
        if (exchange.failure.kind == HttpFailure::Kind::notHttp) {
            co_return WooError::http(0, QString());
        }
        co_return Error{exchange.failure.message};
    }
    // Only 200 counts as success, so a 201 or 204 is reported as an HTTP error too. The body
    // becomes the error text only when it decodes as strict UTF-8; otherwise the text is empty.
    if (exchange.response->status != 200) {
        co_return WooError::http(exchange.response->status,
                                 utf8::decodeStrictly(exchange.response->body).value_or(QString()));
    }
    co_return exchange.response->body;
}

// The objects of an answer that is an array of objects; nothing for any other valid JSON.
WooResult<std::optional<QList<QJsonObject>>> wooObjectsOf(const QByteArray& body)
{
    // A body that is not JSON fails the call with the reader's error; valid JSON of the wrong
    // shape yields nothing, which the callers treat as no data.
    const Result<QJsonValue> parsed = json::parse(body);
    if (!parsed) {
        return parsed.error();
    }
    const std::optional<QJsonArray> array = json::toArray(*parsed);
    if (!array) {
        return std::optional<QList<QJsonObject>>();
    }
    QList<QJsonObject> objects;
    for (const QJsonValue& value : *array) {
        // One non-object element discards the whole array, not just itself: [{}, 3] gives nothing.
        if (!value.isObject()) {
            return std::optional<QList<QJsonObject>>();
        }
        objects.append(value.toObject());
    }
    return std::optional<QList<QJsonObject>>(std::move(objects));
}

// First and last name are joined by a space and trimmed of spaces and tabs: first X with no last
// name gives "X ", trimmed to "X"; both empty leave " ", trimmed to empty, which moves on to the
// email and then the dash.
QString wooCustomerOf(const QJsonObject& order)
{
    const std::optional<QJsonObject> billing = json::toObject(order.value(u"billing"));
    const QString first = billing ? json::toString(billing->value(u"first_name")).value_or(QString()) : QString();
    const QString last = billing ? json::toString(billing->value(u"last_name")).value_or(QString()) : QString();
    const QString name = text::trimmingCharacters(first + u' ' + last, u" \t");
    if (!name.isEmpty()) {
        return name;
    }
    if (const std::optional<QString> email = billing ? json::toString(billing->value(u"email")) : std::nullopt) {
        return *email;
    }
    return QStringLiteral("—");
}

std::optional<WooOrder> wooOrderOf(const QJsonObject& object)
{
    // An order without an integer id is dropped by the caller; every other field falls back to the
    // same default WooOrder has, except the number, which falls back to the id in decimal.
    const std::optional<qint64> id = json::toInteger(object.value(u"id"));
    if (!id) {
        return std::nullopt;
    }
    WooOrder order;
    order.id = *id;
    order.number = json::toString(object.value(u"number")).value_or(QString::number(*id));
    order.status = json::toString(object.value(u"status")).value_or(QString());
    order.total = json::toString(object.value(u"total")).value_or(QStringLiteral("0"));
    order.currency = json::toString(object.value(u"currency")).value_or(QStringLiteral("EUR"));
    order.date = Woo::wooDate(json::toString(object.value(u"date_created")));
    order.customer = wooCustomerOf(object);
    return order;
}

// A decimal number written as a JSON string; 0 for anything else.
double wooAmountOf(const QJsonValue& value)
{
    // Only strings are read: "12.50" gives 12.5, while the JSON number 12.5 gives 0, as does a
    // string that does not parse.
    const std::optional<QString> text = json::toString(value);
    return text ? numbers::parseDouble(*text).value_or(0) : 0;
}

// An integer, or a string of decimal digits with an optional sign; 0 for anything else.
qint64 wooQuantityOf(const QJsonValue& value)
{
    if (const std::optional<qint64> integer = json::toInteger(value)) {
        return *integer;
    }
    const std::optional<QString> text = json::toString(value);
    return text ? numbers::parseInteger(*text).value_or(0) : 0;
}

// Takes an already created request task, so the caller's site was read before this coroutine first
// waits. Orders keep the answer's order; an answer that is not an array of objects gives an empty
// list.
QCoro::Task<WooResult<QList<WooOrder>>> wooRecentOrders(QCoro::Task<WooResult<QByteArray>> request)
{
    const WooResult<QByteArray> body = co_await std::move(request);
    if (!body) {
        co_return body.failure();
    }
    const WooResult<std::optional<QList<QJsonObject>>> objects = wooObjectsOf(*body);
    if (!objects) {
        co_return objects.failure();
    }
    QList<WooOrder> orders;
    for (const QJsonObject& object : objects->value_or(QList<QJsonObject>())) {
        if (std::optional<WooOrder> order = wooOrderOf(object)) {
            orders.append(std::move(*order));
        }
    }
    co_return orders;
}

QCoro::Task<WooResult<WooStats>> wooSalesMonth(QCoro::Task<WooResult<QByteArray>> request)
{
    const WooResult<QByteArray> body = co_await std::move(request);
    if (!body) {
        co_return body.failure();
    }
    const WooResult<std::optional<QList<QJsonObject>>> objects = wooObjectsOf(*body);
    if (!objects) {
        co_return objects.failure();
    }
    // A non-array answer and an empty array both give four zeros; otherwise only the first object
    // is read.
    if (!objects->has_value() || (*objects)->isEmpty()) {
        co_return WooStats{};
    }
    const QJsonObject& first = (*objects)->first();
    WooStats stats;
    stats.totalSales = wooAmountOf(first.value(u"total_sales"));
    stats.netSales = wooAmountOf(first.value(u"net_sales"));
    // The counts must be JSON integers; a count written as a string reads as 0, the reverse of the
    // amounts above.
    stats.orders = json::toInteger(first.value(u"total_orders")).value_or(0);
    stats.items = json::toInteger(first.value(u"total_items")).value_or(0);
    co_return stats;
}

QCoro::Task<WooResult<QList<WooStatusTotal>>> wooOrderTotals(QCoro::Task<WooResult<QByteArray>> request)
{
    const WooResult<QByteArray> body = co_await std::move(request);
    if (!body) {
        co_return body.failure();
    }
    const WooResult<std::optional<QList<QJsonObject>>> objects = wooObjectsOf(*body);
    if (!objects) {
        co_return objects.failure();
    }
    QList<WooStatusTotal> totals;
    for (const QJsonObject& object : objects->value_or(QList<QJsonObject>())) {
        const std::optional<QString> slug = json::toString(object.value(u"slug"));
        const std::optional<QString> name = json::toString(object.value(u"name"));
        const std::optional<qint64> total = json::toInteger(object.value(u"total"));
        // A status missing its slug, its name or an integer total is left out rather than shown
        // with a default.
        if (slug && name && total) {
            totals.append(WooStatusTotal{*slug, *name, *total});
        }
    }
    co_return totals;
}

// The target comes by value, so both requests use the origin and login read once from the site.
QCoro::Task<WooResult<QList<WooTopSeller>>> wooTopSellers(WooResult<WooTarget> target, int limit)
{
    QMap<QString, QString> reportQuery;
    reportQuery.insert(QString::fromLatin1("period"), QString::fromLatin1("month"));
    reportQuery.insert(QString::fromLatin1("per_page"), QString::number(limit));
    const WooResult<QByteArray> body =
        co_await wooFetch(target, QString::fromLatin1("reports/top_sellers"), reportQuery);
    if (!body) {
        co_return body.failure();
    }
    const WooResult<std::optional<QList<QJsonObject>>> objects = wooObjectsOf(*body);
    if (!objects) {
        co_return objects.failure();
    }
    QList<WooTopSeller> sellers;
    for (const QJsonObject& object : objects->value_or(QList<QJsonObject>())) {
        const std::optional<qint64> id = json::toInteger(object.value(QLatin1String("product_id")));
        if (!id) {
            continue;
        }
        // The name comes from name, else title, else stays empty; an empty name is what marks a
        // seller for the second request.
        std::optional<QString> name = json::toString(object.value(QLatin1String("name")));
        if (!name) {
            name = json::toString(object.value(QLatin1String("title")));
        }
        sellers.append(
            WooTopSeller{*id, wooQuantityOf(object.value(QLatin1String("quantity"))), name.value_or(QString())});
    }
    QStringList unnamed;
    for (const WooTopSeller& seller : sellers) {
        if (seller.name.isEmpty()) {
            unnamed.append(QString::number(seller.productID));
        }
    }
    if (unnamed.isEmpty()) {
        co_return sellers;
    }
    // All unnamed products are asked for at once: ids 12 and 40 give include=12,40, and _fields
    // keeps only id and name.
    QMap<QString, QString> namesQuery;
    namesQuery.insert(QString::fromLatin1("include"), unnamed.join(u','));
    namesQuery.insert(QString::fromLatin1("_fields"), QString::fromLatin1("id,name"));
    const WooResult<QByteArray> namesBody = co_await wooFetch(target, QString::fromLatin1("products"), namesQuery);
    // A failed names request fails the whole call, discarding the sellers already read.
    if (!namesBody) {
        co_return namesBody.failure();
    }
    const WooResult<std::optional<QList<QJsonObject>>> products = wooObjectsOf(*namesBody);
    if (!products) {
        co_return products.failure();
    }
    // An answer that is not an array of objects leaves the unnamed sellers with empty names.
    if (!products->has_value()) {
        co_return sellers;
    }
    QHash<qint64, QString> names;
    for (const QJsonObject& product : **products) {
        const std::optional<qint64> id = json::toInteger(product.value(QLatin1String("id")));
        const std::optional<QString> name = json::toString(product.value(QLatin1String("name")));
        if (id && name) {
            names.insert(*id, *name); // a product listed twice: the last name wins
        }
    }
    for (WooTopSeller& seller : sellers) {
        if (seller.name.isEmpty()) {
            // A product the shop did not return is named by its id: product 12 becomes #12.
            seller.name = names.value(seller.productID, u'#' + QString::number(seller.productID));
        }
    }
    co_return sellers;
}
} // namespace

namespace Woo
{
QCoro::Task<WooResult<QList<WooOrder>>> recentOrders(const Site& site, int limit)
{
    // _fields trims each order to what wooOrderOf and wooCustomerOf read.
    return wooRecentOrders(
        get(site,
            QStringLiteral("orders"),
            {{QStringLiteral("per_page"), QString::number(limit)},
             {QStringLiteral("_fields"), QStringLiteral("id,number,status,total,currency,date_created,billing")}}));
}

QCoro::Task<WooResult<WooStats>> salesMonth(const Site& site)
{
    return wooSalesMonth(
        get(site, QStringLiteral("reports/sales"), {{QStringLiteral("period"), QStringLiteral("month")}}));
}

QCoro::Task<WooResult<QList<WooStatusTotal>>> orderTotals(const Site& site)
{
    return wooOrderTotals(get(site, QStringLiteral("reports/orders/totals"), {}));
}

QCoro::Task<WooResult<QList<WooTopSeller>>> topSellers(const Site& site, int limit)
{
    // Resolves the target itself, rather than through get, because it is needed for two requests.
    return wooTopSellers(wooTargetOf(site), limit);
}

QString statusTint(const QString& status)
{
    // The comparison is exact and case-sensitive: "Completed" falls through to "secondary", as
    // does any unlisted slug.
    if (status == u"completed") {
        return QStringLiteral("ok");
    }
    if (status == u"processing") {
        return QStringLiteral("sky");
    }
    if (status == u"on-hold" || status == u"pending") {
        return QStringLiteral("amber");
    }
    if (status == u"cancelled" || status == u"failed") {
        return QStringLiteral("down");
    }
    return QStringLiteral("secondary");
}

WooResult<Url> endpoint(const Site& site, const QString& path, const QMap<QString, QString>& query)
{
    // Resolves the target as get does, so this is the address get would request.
    const WooResult<WooTarget> target = wooTargetOf(site);
    if (!target) {
        return target.failure();
    }
    return wooUrlOf(*target, path, query);
}

QCoro::Task<WooResult<QByteArray>> get(const Site& site, const QString& path, const QMap<QString, QString>& query)
{
    // wooTargetOf runs here, before the returned task first waits.
    return wooFetch(wooTargetOf(site), path, query);
}

std::optional<QDateTime> wooDate(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    // The format has no zone, so the text is read as wall time in the system time zone.
    return DateFormat::fixed(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"), QTimeZone::systemTimeZone()).parse(*text);
}
} // namespace Woo
