#pragma once

#include "analytics/GABreak.h"
#include "analytics/GAHostRow.h"
#include "analytics/GAMinute.h"
#include "analytics/GAPropertyInfo.h"
#include "analytics/GAPropertySummary.h"
#include "analytics/GAReport.h"
#include "analytics/GAStream.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// What travels to and from Google's Analytics Admin and Data APIs: the addresses, the request bodies, the
// records of the answers and the rules that turn them into the store's records. Pure functions: nothing here
// sends anything.
//
// Answers are read strictly typed: a required member missing, or any member of another JSON type, fails the
// whole answer; a null optional member counts as absent; members not listed are ignored.
namespace analyticsWire
{
/// A property's resource name as the Admin API lists it: "properties/" followed by ASCII digits. The name
/// goes into request paths, and the site edit sheet lets the user type it: nothing else is sent.
bool isPropertyName(const QString& property);

/// The Admin API address of the property listing: "pageSize" 200, then the page token when one is held.
std::optional<QUrl> propertyListingAddress(const std::optional<QString>& pageToken);
/// The Admin API address of a property's data streams, with "pageSize" 200; nothing for an invalid name.
std::optional<QUrl> streamsAddress(const QString& property);
/// The Admin API address of the property resource; nothing for an invalid name.
std::optional<QUrl> propertyAddress(const QString& property);
/// The Data API address of `method` (":runReport", ":batchRunReports", ":runRealtimeReport") of the property;
/// nothing for an invalid name.
std::optional<QUrl> dataAddress(const QString& property, QStringView method);

/// A count (users, sessions, minutes ago): an optional sign and decimal digits only, within 64 bits; any
/// other text reads 0 ("12.5", "1e3", " 5", "").
qint64 count(QStringView text);
/// A rate or average: the whole text a decimal floating-point number, no white space; any other text reads 0.
double rate(QStringView text);

// --- Admin API answers

/// One page of the property listing.
struct PropertyPage
{
    QList<GAPropertySummary> properties; // every account's property summaries, in order
    std::optional<QString> nextPageToken;
};

Result<PropertyPage> decodePropertyPage(const QByteArray& body);

/// The web streams of a data-streams page, in the answer's order: app streams and streams whose "defaultUri"
/// has no host are left out.
Result<QList<GAStream>> decodeStreams(const QByteArray& body);

/// The facts of a property resource: the account number without "accounts/" and the date part of its
/// creation time.
Result<GAPropertyInfo> decodePropertyInfo(const QByteArray& body);

// --- Data API requests

/// runReport: the nine metrics over [debut, fin]; the host filter when `host` is not empty; the date
/// dimension in ascending order when `daily`.
QJsonObject reportBody(bool daily, const QString& host, const QString& debut, const QString& fin);
/// batchRunReports: one breakdown of the last 28 days per dimension, busiest first, `limite` rows each.
QJsonObject batchBody(const QString& host, const QStringList& dimensions, qint64 limite);
/// runReport: the 50 busiest host names of the last 28 days.
QJsonObject hostReportBody();
/// runRealtimeReport: the users active now.
QJsonObject realtimeBody();
/// runRealtimeReport: the users active now per data stream.
QJsonObject realtimeByStreamBody();
/// runRealtimeReport: the users active now by `dimension`, 10 rows, on one stream when an id is given
/// (even an empty one).
QJsonObject realtimeDetailBody(const QString& dimension, const std::optional<QString>& streamId);

// --- Data API answers

struct ReportRow
{
    QStringList dimensionValues; // empty when the row has none
    QStringList metricValues;
};

struct ReportResponse
{
    QList<ReportRow> rows;
};

Result<ReportResponse> decodeReport(const QByteArray& body);
/// The answer of batchRunReports: its reports in order.
Result<QList<ReportResponse>> decodeBatch(const QByteArray& body);

/// The totals of an answer without dimension (the last row's figures stand), or the users-per-day series
/// when `daily`, oldest day first; `loadedAt` as given.
GAReport reportOf(const ReportResponse& response, bool daily, const QDateTime& loadedAt);
/// Each dimension name paired with the report at its position; a name without a report has no entry.
QMap<QString, QList<GABreak>> breakdownsOf(const QList<ReportResponse>& reports, const QStringList& dimensions);
/// The rows of the host-name table in the answer's order, `live` 0.
QList<GAHostRow> hostRowsOf(const ReportResponse& response);
/// The first metric value of the first row.
qint64 realtimeOf(const ReportResponse& response);
/// Stream id to users now; a later row for the same id replaces the earlier one.
QMap<QString, qint64> realtimeByStreamOf(const ReportResponse& response);
/// The pages being viewed now, in the answer's order.
QList<GABreak> realtimePagesOf(const ReportResponse& response);
/// The users of the last minutes, oldest first; rows whose minute does not read are left out.
QList<GAMinute> realtimeMinutesOf(const ReportResponse& response);
} // namespace analyticsWire
