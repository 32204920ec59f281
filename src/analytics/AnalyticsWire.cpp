/*
 * Builds the addresses and JSON request bodies for the Google Analytics Admin and Data APIs, and
 * turns their answers into the store's records. Address functions first check the property name,
 * then join an endpoint base with a path and query. Body builders assemble small JSON pieces from
 * the local helpers. Decoders parse the bytes, walk them with a JsonReader and hand the result to
 * `finish`. The `*Of` functions then read metric values by position, so they rely on the metric
 * order that the request bodies list.
 */
#include "analytics/AnalyticsWire.h"

#include "platform/net/Endpoints.h"
#include "platform/text/Numbers.h"
#include "platform/text/dates/DateFormat.h"
#include "platform/text/json/Json.h"
#include "platform/text/json/JsonReader.h"
#include "platform/text/web/Url.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QTimeZone>

#include <algorithm>

namespace analyticsWire
{
namespace
{
// Sent as "pageSize" on both Admin API listings, the property listing and the data streams.
constexpr qint64 wirePageSize = 200;
// Row limit of the host-name report built by hostReportBody.
constexpr qint64 wireHostRows = 50;
// Row limit of each realtime detail report.
constexpr qint64 wireRealtimeRows = 10;

// The base address of an API followed by `path`, with `items` as its query.
std::optional<QUrl> wireAddress(Endpoint endpoint, const QString& path, const QList<QueryItem>& items)
{
    // The endpoint address is written out fully encoded and without its fragment, then parsed
    // again as a `Url`, so that query items can be added through `withQueryItems`.
    const std::optional<Url> address =
        Url::parse(endpoints::url(endpoint, path).toString(QUrl::FullyEncoded | QUrl::RemoveFragment));
    if (!address) {
        return std::nullopt;
    }
    // With no items the parsed address is used as it is; the final QUrl is checked again, and an
    // invalid one yields nothing, just as a failed parse does.
    const QUrl url = (items.isEmpty() ? *address : address->withQueryItems(items)).toQUrl();
    if (!url.isValid()) {
        return std::nullopt;
    }
    return url;
}

QList<QueryItem> wirePageSizeItem()
{
    // The page size is sent as query text produced by `numbers::integer`.
    return {{QStringLiteral("pageSize"), numbers::integer(wirePageSize)}};
}

// Each name becomes an object of the form the Data API takes for metrics and dimensions; for
// example {"date"} gives [{"name":"date"}], and an empty list gives an empty array.
QJsonArray wireNames(const QStringList& names)
{
    QJsonArray list;
    for (const QString& name : names) {
        list.append(QJsonObject{{QStringLiteral("name"), name}});
    }
    return list;
}

// Always a one-element array; the texts go out unchanged, whether relative ("28daysAgo", "today")
// or as given by the caller.
QJsonArray wireDateRange(const QString& debut, const QString& fin)
{
    return QJsonArray{QJsonObject{{QStringLiteral("startDate"), debut}, {QStringLiteral("endDate"), fin}}};
}

QJsonObject wireHostFilter(const QString& host)
{
    // An EXACT match on hostName, so only that host's traffic counts. realtimeDetailBody's stream
    // filter sets no match type.
    const QJsonObject stringFilter{{QStringLiteral("matchType"), QStringLiteral("EXACT")},
                                   {QStringLiteral("value"), host}};
    return QJsonObject{{QStringLiteral("filter"),
                        QJsonObject{{QStringLiteral("fieldName"), QStringLiteral("hostName")},
                                    {QStringLiteral("stringFilter"), stringFilter}}}};
}

// Sorts rows by activeUsers, largest first; this is the same metric the breakdown readers take at
// position 0.
QJsonArray wireBusiestFirst()
{
    return QJsonArray{QJsonObject{
        {QStringLiteral("metric"), QJsonObject{{QStringLiteral("metricName"), QStringLiteral("activeUsers")}}},
        {QStringLiteral("desc"), true}}};
}

// The order is a contract: reportOf reads positions 0–4 as counts (activeUsers … eventCount) and
// 5–8 as rates. Inserting or moving a name shifts every figure after it.
QStringList wireReportMetrics()
{
    return {QStringLiteral("activeUsers"),
            QStringLiteral("sessions"),
            QStringLiteral("screenPageViews"),
            QStringLiteral("newUsers"),
            QStringLiteral("eventCount"),
            QStringLiteral("engagementRate"),
            QStringLiteral("averageSessionDuration"),
            QStringLiteral("bounceRate"),
            QStringLiteral("screenPageViewsPerSession")};
}

// wireBreakOf and hostRowsOf read positions 0, 1 and 2 as users, sessions and page views, in this
// order.
QStringList wireBreakdownMetrics()
{
    return {QStringLiteral("activeUsers"), QStringLiteral("sessions"), QStringLiteral("screenPageViews")};
}

// The "value" texts of a list of `Value` records; a missing list reads as empty.
QStringList wireValues(JsonReader& row, QStringView key)
{
    QStringList values;
    // A row without this key gives an empty list rather than a failure.
    const std::optional<QJsonArray> list = row.optionalArray(key);
    if (!list) {
        return values;
    }
    // The loop stops once the row's reader reports a failed read, so no further values are taken
    // from an answer that is already lost. Each element's "value" is read as a required string.
    for (qsizetype i = 0; i < list->size() && row.ok(); ++i) {
        JsonReader value = row.element(key, i, list->at(i));
        values.append(value.string(u"value"));
    }
    return values;
}

ReportResponse wireReadReport(JsonReader& reader)
{
    ReportResponse response;
    // An answer without "rows" decodes to a response with no rows.
    const std::optional<QJsonArray> rows = reader.optionalArray(u"rows");
    if (!rows) {
        return response;
    }
    for (qsizetype i = 0; i < rows->size() && reader.ok(); ++i) {
        JsonReader row = reader.element(u"rows", i, rows->at(i));
        ReportRow read;
        // Both lists keep the answer's order, which is what the position-based readers below index
        // into.
        read.dimensionValues = wireValues(row, u"dimensionValues");
        read.metricValues = wireValues(row, u"metricValues");
        response.rows.append(std::move(read));
    }
    return response;
}

// The metric at `position` by the count rule; 0 when the row lacks it.
qint64 wireCountAt(const ReportRow& row, qsizetype position)
{
    // Both parts are read by position. A row with three metric values read at position 5 gives 0.
    // A present but malformed value also gives 0, through count.
    return position < row.metricValues.size() ? count(row.metricValues.at(position)) : 0;
}

double wireRateAt(const ReportRow& row, qsizetype position)
{
    // Same rule as wireCountAt, but parsed with rate; an absent position gives 0.0.
    return position < row.metricValues.size() ? rate(row.metricValues.at(position)) : 0.0;
}

// Rows without a dimension value tell nothing about a dimension: they are skipped.
bool wireIsUsable(const ReportRow& row)
{
    return !row.dimensionValues.isEmpty();
}

GABreak wireBreakOf(const ReportRow& row)
{
    // Precondition: wireIsUsable(row), since constFirst needs a non-empty list. The first
    // dimension value becomes the label, and metrics 0–2 fill the three counts.
    return GABreak{row.dimensionValues.constFirst(), wireCountAt(row, 0), wireCountAt(row, 1), wireCountAt(row, 2)};
}
} // namespace

bool isPropertyName(const QString& property)
{
    static const QString prefix = QStringLiteral("properties/");
    // The length check rejects the bare prefix "properties/". So "properties/123" passes, while
    // "properties/" and "properties/12a" fail.
    if (!property.startsWith(prefix) || property.size() == prefix.size()) {
        return false;
    }
    // Code units are compared with '0'..'9', so digits from other scripts are rejected too. Only
    // ASCII digits can follow the prefix in the paths built below.
    return std::all_of(property.cbegin() + prefix.size(), property.cend(), [](QChar c) {
        return c.unicode() >= u'0' && c.unicode() <= u'9';
    });
}

std::optional<QUrl> propertyListingAddress(const std::optional<QString>& pageToken)
{
    QList<QueryItem> items = wirePageSizeItem();
    // A held token is appended even when it is empty text; the page size always comes first.
    if (pageToken) {
        items.append({QStringLiteral("pageToken"), *pageToken});
    }
    return wireAddress(Endpoint::googleAnalyticsAdmin, QStringLiteral("/v1beta/accountSummaries"), items);
}

std::optional<QUrl> streamsAddress(const QString& property)
{
    if (!isPropertyName(property)) {
        return std::nullopt;
    }
    // For example "properties/123" gives "/v1beta/properties/123/dataStreams?pageSize=200" on the
    // Admin base.
    return wireAddress(Endpoint::googleAnalyticsAdmin,
                       QStringLiteral("/v1beta/") + property + QStringLiteral("/dataStreams"),
                       wirePageSizeItem());
}

std::optional<QUrl> propertyAddress(const QString& property)
{
    if (!isPropertyName(property)) {
        return std::nullopt;
    }
    return wireAddress(Endpoint::googleAnalyticsAdmin, QStringLiteral("/v1beta/") + property, {});
}

std::optional<QUrl> dataAddress(const QString& property, QStringView method)
{
    if (!isPropertyName(property)) {
        return std::nullopt;
    }
    // `method` is joined directly to the name with no slash: ":runReport" gives
    // "/v1beta/properties/123:runReport".
    return wireAddress(Endpoint::googleAnalyticsData, QStringLiteral("/v1beta/") + property + method.toString(), {});
}

qint64 count(QStringView text)
{
    // A failed parse and a real "0" both read 0, so callers cannot tell them apart.
    return numbers::parseInteger(text).value_or(0);
}

double rate(QStringView text)
{
    return numbers::parseDouble(text).value_or(0.0);
}

Result<PropertyPage> decodePropertyPage(const QByteArray& body)
{
    // A parse failure is passed on as the answer's error, before any reading.
    const Result<QJsonObject> object = json::parseObject(body);
    if (!object) {
        return object.error();
    }
    JsonReader reader(*object);
    PropertyPage page;
    // Properties of all accounts are flattened into one list in answer order. An account without
    // "propertySummaries" adds nothing, because of the `props &&` in the inner condition.
    if (const std::optional<QJsonArray> accounts = reader.optionalArray(u"accountSummaries")) {
        for (qsizetype a = 0; a < accounts->size() && reader.ok(); ++a) {
            JsonReader account = reader.element(u"accountSummaries", a, accounts->at(a));
            const std::optional<QJsonArray> props = account.optionalArray(u"propertySummaries");
            for (qsizetype p = 0; props && p < props->size() && account.ok(); ++p) {
                JsonReader prop = account.element(u"propertySummaries", p, props->at(p));
                GAPropertySummary summary;
                // "property" and "displayName" are read as required strings.
                summary.property = prop.string(u"property");
                summary.displayName = prop.string(u"displayName");
                page.properties.append(std::move(summary));
            }
        }
    }
    // Read after the listing; absent, it stays empty in the page.
    page.nextPageToken = reader.optionalString(u"nextPageToken");
    return reader.finish(std::move(page));
}

Result<QList<GAStream>> decodeStreams(const QByteArray& body)
{
    const Result<QJsonObject> object = json::parseObject(body);
    if (!object) {
        return object.error();
    }
    JsonReader reader(*object);
    QList<GAStream> streams;
    const std::optional<QJsonArray> list = reader.optionalArray(u"dataStreams");
    for (qsizetype i = 0; list && i < list->size() && reader.ok(); ++i) {
        JsonReader stream = reader.element(u"dataStreams", i, list->at(i));
        // "name" is required; "displayName" and the web data are optional.
        const QString name = stream.string(u"name");
        const std::optional<QString> displayName = stream.optionalString(u"displayName");
        std::optional<QString> defaultUri;
        // "defaultUri" is read only when "webStreamData" is present as an object.
        if (stream.optionalObject(u"webStreamData")) {
            JsonReader web = stream.nested(u"webStreamData");
            defaultUri = web.optionalString(u"defaultUri");
        }
        // A stream whose own reads failed is not appended.
        if (!stream.ok() || !defaultUri) {
            continue; // an app stream has no web data
        }
        const std::optional<Url> address = Url::parse(*defaultUri);
        const std::optional<QString> host = address ? address->host() : std::nullopt;
        if (!host) {
            continue; // a bare domain is a relative address, without host
        }
        // The stream id is the last non-empty path segment: "properties/1/dataStreams/456" gives
        // "456", and a name with no segments gives empty text.
        const QStringList segments = name.split(u'/', Qt::SkipEmptyParts);
        streams.append(
            GAStream{segments.isEmpty() ? QString() : segments.constLast(), *host, displayName.value_or(*host)});
    }
    return reader.finish(std::move(streams));
}

Result<GAPropertyInfo> decodePropertyInfo(const QByteArray& body)
{
    const Result<QJsonObject> object = json::parseObject(body);
    if (!object) {
        return object.error();
    }
    JsonReader reader(*object);
    GAPropertyInfo info;
    // Every member here is optional and reads as empty text when absent. `remove` drops every
    // "accounts/" occurrence, so "accounts/789" gives "789".
    info.account = reader.optionalString(u"parent").value_or(QString()).remove(QStringLiteral("accounts/"));
    info.timeZone = reader.optionalString(u"timeZone").value_or(QString());
    info.currency = reader.optionalString(u"currencyCode").value_or(QString());
    // Keeps the first ten characters, which for a yyyy-MM-ddThh:mm:ss timestamp is the yyyy-MM-dd
    // part; shorter text is kept whole.
    info.created = reader.optionalString(u"createTime").value_or(QString()).left(10);
    return reader.finish(std::move(info));
}

QJsonObject reportBody(bool daily, const QString& host, const QString& debut, const QString& fin)
{
    // Without dimensions the Data API sums the whole range into a single totals row, which
    // reportOf reads when not daily.
    QJsonObject body{{QStringLiteral("dateRanges"), wireDateRange(debut, fin)},
                     {QStringLiteral("metrics"), wireNames(wireReportMetrics())}};
    // An empty host sends no filter, so the whole property is counted.
    if (!host.isEmpty()) {
        body.insert(QStringLiteral("dimensionFilter"), wireHostFilter(host));
    }
    if (daily) {
        body.insert(QStringLiteral("dimensions"), wireNames({QStringLiteral("date")}));
        // The order has no "desc" key, which leaves it ascending by date.
        body.insert(QStringLiteral("orderBys"),
                    QJsonArray{QJsonObject{{QStringLiteral("dimension"),
                                            QJsonObject{{QStringLiteral("dimensionName"), QStringLiteral("date")}}}}});
    }
    return body;
}

QJsonObject batchBody(const QString& host, const QStringList& dimensions, qint64 limite)
{
    QJsonArray requests;
    // One request per dimension, in the order given, so that breakdownsOf can pair each answer
    // with its name by position. No dimensions gives an empty "requests" array.
    for (const QString& dimension : dimensions) {
        QJsonObject request{
            {QStringLiteral("dateRanges"), wireDateRange(QStringLiteral("28daysAgo"), QStringLiteral("today"))},
            {QStringLiteral("dimensions"), wireNames({dimension})},
            {QStringLiteral("metrics"), wireNames(wireBreakdownMetrics())},
            {QStringLiteral("orderBys"), wireBusiestFirst()},
            {QStringLiteral("limit"), limite}};
        if (!host.isEmpty()) {
            request.insert(QStringLiteral("dimensionFilter"), wireHostFilter(host));
        }
        requests.append(request);
    }
    return QJsonObject{{QStringLiteral("requests"), requests}};
}

QJsonObject hostReportBody()
{
    // Carries no host filter, since its purpose is to list the hosts themselves.
    return QJsonObject{
        {QStringLiteral("dateRanges"), wireDateRange(QStringLiteral("28daysAgo"), QStringLiteral("today"))},
        {QStringLiteral("dimensions"), wireNames({QStringLiteral("hostName")})},
        {QStringLiteral("metrics"), wireNames(wireBreakdownMetrics())},
        {QStringLiteral("orderBys"), wireBusiestFirst()},
        {QStringLiteral("limit"), wireHostRows}};
}

QJsonObject realtimeBody()
{
    // No dimension, so the answer holds the single row that realtimeOf reads.
    return QJsonObject{{QStringLiteral("metrics"), wireNames({QStringLiteral("activeUsers")})}};
}

QJsonObject realtimeByStreamBody()
{
    return QJsonObject{{QStringLiteral("dimensions"), wireNames({QStringLiteral("streamId")})},
                       {QStringLiteral("metrics"), wireNames({QStringLiteral("activeUsers")})}};
}

QJsonObject realtimeDetailBody(const QString& dimension, const std::optional<QString>& streamId)
{
    QJsonObject body{{QStringLiteral("dimensions"), wireNames({dimension})},
                     {QStringLiteral("metrics"), wireNames({QStringLiteral("activeUsers")})},
                     {QStringLiteral("limit"), wireRealtimeRows}};
    // A present id adds the filter even when it is empty text.
    if (streamId) {
        // No match type: the API's default match applies.
        const QJsonObject filter{{QStringLiteral("fieldName"), QStringLiteral("streamId")},
                                 {QStringLiteral("stringFilter"), QJsonObject{{QStringLiteral("value"), *streamId}}}};
        body.insert(QStringLiteral("dimensionFilter"), QJsonObject{{QStringLiteral("filter"), filter}});
    }
    return body;
}

Result<ReportResponse> decodeReport(const QByteArray& body)
{
    const Result<QJsonObject> object = json::parseObject(body);
    if (!object) {
        return object.error();
    }
    JsonReader reader(*object);
    // Report parsing is shared with decodeBatch, so single and batch answers read rows the same
    // way.
    ReportResponse response = wireReadReport(reader);
    return reader.finish(std::move(response));
}

Result<QList<ReportResponse>> decodeBatch(const QByteArray& body)
{
    const Result<QJsonObject> object = json::parseObject(body);
    if (!object) {
        return object.error();
    }
    JsonReader reader(*object);
    QList<ReportResponse> reports;
    const std::optional<QJsonArray> list = reader.optionalArray(u"reports");
    // A missing "reports" gives an empty list; each report is read through its own element reader.
    for (qsizetype i = 0; list && i < list->size() && reader.ok(); ++i) {
        JsonReader report = reader.element(u"reports", i, list->at(i));
        reports.append(wireReadReport(report));
    }
    return reader.finish(std::move(reports));
}

GAReport reportOf(const ReportResponse& response, bool daily, const QDateTime& loadedAt)
{
    GAReport report;
    report.loadedAt = loadedAt;
    // Each row overwrites every figure, so the last row's figures stand. With no rows the figures
    // stay as GAReport is constructed.
    if (!daily) {
        for (const ReportRow& row : response.rows) {
            report.users = wireCountAt(row, 0);
            report.sessions = wireCountAt(row, 1);
            report.pageViews = wireCountAt(row, 2);
            report.newUsers = wireCountAt(row, 3);
            report.events = wireCountAt(row, 4);
            report.engagementRate = wireRateAt(row, 5);
            report.avgDuration = wireRateAt(row, 6);
            report.bounceRate = wireRateAt(row, 7);
            report.viewsPerSession = wireRateAt(row, 8);
        }
        return report;
    }
    // Google writes days as "yyyyMMdd"; read in UTC so that a day is the same day on every machine.
    const DateFormat days = DateFormat::fixed(QStringLiteral("yyyyMMdd"), QTimeZone::utc());
    for (const ReportRow& row : response.rows) {
        // Rows with no date value or an unreadable date are dropped rather than placed at a
        // default date.
        if (!wireIsUsable(row)) {
            continue;
        }
        const std::optional<QDateTime> day = days.parse(row.dimensionValues.constFirst());
        if (!day) {
            continue;
        }
        report.daily.append(GADailyPoint{*day, wireCountAt(row, 0)});
    }
    // The sort is done here whatever order the answer came in. Being stable, rows with the same
    // day keep their answer order.
    std::stable_sort(report.daily.begin(), report.daily.end(), [](const GADailyPoint& a, const GADailyPoint& b) {
        return a.date < b.date;
    });
    return report;
}

QMap<QString, QList<GABreak>> breakdownsOf(const QList<ReportResponse>& reports, const QStringList& dimensions)
{
    QMap<QString, QList<GABreak>> breakdowns;
    // Only matching positions pair up. With three names and two reports, the third name gets no
    // entry, and extra reports are ignored.
    const qsizetype pairs = std::min(reports.size(), dimensions.size());
    for (qsizetype i = 0; i < pairs; ++i) {
        QList<GABreak> rows;
        for (const ReportRow& row : reports.at(i).rows) {
            if (wireIsUsable(row)) {
                rows.append(wireBreakOf(row));
            }
        }
        breakdowns.insert(dimensions.at(i), rows); // a repeated name: the later list stands
    }
    return breakdowns;
}

QList<GAHostRow> hostRowsOf(const ReportResponse& response)
{
    QList<GAHostRow> hosts;
    for (const ReportRow& row : response.rows) {
        if (wireIsUsable(row)) {
            // Metrics 0–2 fill users, sessions and page views; the last member is always 0 here.
            hosts.append(GAHostRow{row.dimensionValues.constFirst(),
                                   wireCountAt(row, 0),
                                   wireCountAt(row, 1),
                                   wireCountAt(row, 2),
                                   0});
        }
    }
    return hosts;
}

qint64 realtimeOf(const ReportResponse& response)
{
    // An answer with no rows reads 0 users.
    return response.rows.isEmpty() ? 0 : wireCountAt(response.rows.constFirst(), 0);
}

QMap<QString, qint64> realtimeByStreamOf(const ReportResponse& response)
{
    QMap<QString, qint64> users;
    for (const ReportRow& row : response.rows) {
        if (wireIsUsable(row)) {
            // QMap::insert replaces an existing key, which is why a later row wins.
            users.insert(row.dimensionValues.constFirst(), wireCountAt(row, 0));
        }
    }
    return users;
}

QList<GABreak> realtimePagesOf(const ReportResponse& response)
{
    QList<GABreak> pages;
    for (const ReportRow& row : response.rows) {
        if (wireIsUsable(row)) {
            // Only the first metric is read; the other two counts are 0.
            pages.append(GABreak{row.dimensionValues.constFirst(), wireCountAt(row, 0), 0, 0});
        }
    }
    return pages;
}

QList<GAMinute> realtimeMinutesOf(const ReportResponse& response)
{
    QList<GAMinute> minutes;
    for (const ReportRow& row : response.rows) {
        if (!wireIsUsable(row)) {
            continue;
        }
        // A minute that does not read is left out rather than taken for minute 0.
        if (const std::optional<qint64> ago = numbers::parseInteger(row.dimensionValues.constFirst())) {
            minutes.append(GAMinute{*ago, wireCountAt(row, 0)});
        }
    }
    // Descending by the parsed minute value, largest first; the stable sort keeps answer order for
    // equal values.
    std::stable_sort(minutes.begin(), minutes.end(), [](const GAMinute& a, const GAMinute& b) {
        return a.ilYA > b.ilYA;
    });
    return minutes;
}
} // namespace analyticsWire
