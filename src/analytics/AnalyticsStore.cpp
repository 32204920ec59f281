/*
 * Fetches Google Analytics data for the store and writes it into the store's in-memory fields,
 * each write followed by its change signal. A request goes the same way every time: an
 * analyticsWire function builds the address, which is refused when the property name is invalid.
 * authedGET or authedPOST then gets a bearer token from auth(), perform() sends it through
 * http::send, and the answer bytes go back to an analyticsWire decoder. The setters that replace a
 * whole collection emit only when the new value differs, except setReports; the per-key setters
 * always emit. Several coroutines hold a QPointer to the store and return a cancellation once it
 * has been destroyed during a co_await.
 */
#include "analytics/AnalyticsStore.h"

#include "analytics/AnalyticsWire.h"
#include "analytics/GoogleAuth.h"
#include "platform/async/AppClock.h"
#include "platform/net/Http.h"
#include "platform/text/Characters.h"

#include <QJsonDocument>
#include <QPointer>
#include <QSet>
#include <QStringDecoder>

#include <chrono>

namespace
{
// Used as both the idle and the total timeout, so no request runs longer than 60 seconds, however
// steadily bytes arrive.
constexpr std::chrono::seconds analyticsRequestLimit{60};
constexpr qsizetype analyticsRefusalLength = 300; // characters of Google's answer quoted in the error

// The body as UTF-8 text; empty when it is not valid UTF-8.
QString analyticsStrictUtf8(const QByteArray& bytes)
{
    // Stateless: the whole body is decoded in one call, and hasError() reports any invalid
    // sequence in it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    return decoder.hasError() ? QString() : decoded;
}

// Builds the error text from the status and the start of the answer, for example status 403 gives
// "Google API 403 : " followed by at most 300 characters of the body. A body that is not UTF-8
// leaves nothing after the colon.
QString analyticsRefusal(int status, const QByteArray& body)
{
    return QStringLiteral("Google API ") + QString::number(status) + QStringLiteral(" : ")
           + characters::prefix(analyticsStrictUtf8(body), analyticsRefusalLength);
}

// The property name goes into the request's path: anything but "properties/" and digits is refused before
// a request is built.
GoogleAuthError analyticsInvalidProperty(const QString& property)
{
    // Quotes at most 80 characters of the refused name, so a very long name cannot swell the
    // message.
    return GoogleAuthError::server(QStringLiteral("Propriété Google Analytics invalide : « ")
                                   + characters::prefix(property, 80)
                                   + QStringLiteral(" » (attendu : « properties/ » suivi de chiffres)."));
}

// A next-page token already followed would make the listing go round for ever.
GoogleAuthError analyticsEndlessListing()
{
    return GoogleAuthError::server(
        QStringLiteral("La liste des propriétés Google Analytics renvoie une page déjà lue : lecture interrompue."));
}

// Returned when analyticsWire cannot build a listing address from the current page token.
GoogleAuthError analyticsBadAddress()
{
    return GoogleAuthError::server(QStringLiteral("Adresse de l'API Google Analytics invalide."));
}

// A request whose store went away while it ran: nobody reads this.
GoogleAuthError analyticsStoreGone()
{
    return GoogleAuthError::cancelled();
}

// Shared by GET and POST. A null clock falls back to the app's clock, so time limits hold even
// without an Environment.
HttpRequest analyticsRequest(QByteArray method, QUrl url, Clock* clock)
{
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.redirects = RedirectPolicy::none; // a 3xx is an answer: the bearer token goes nowhere else
    request.idleTimeout = analyticsRequestLimit;
    request.totalTimeout = analyticsRequestLimit;
    request.clock = clock ? clock : &async::appClock();
    return request;
}

QByteArray analyticsBearer(const QString& token)
{
    return QByteArrayLiteral("Bearer ") + token.toUtf8();
}
} // namespace

// An empty Environment makes auth(), the clock and now() use their shared or system defaults.
AnalyticsStore::AnalyticsStore(QObject* parent)
    : QObject(parent)
{ }

AnalyticsStore::AnalyticsStore(Environment environment, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{ }

AnalyticsStore& AnalyticsStore::shared()
{
    // Built on the first call only and never deleted; it has no parent.
    static AnalyticsStore* store = new AnalyticsStore(); // lives as long as the app
    return *store;
}

// For example, "properties/123" and "example.org" give "properties/123|example.org".
QString AnalyticsStore::hostKey(const QString& property, const QString& host)
{
    return property + QLatin1Char('|') + host;
}

void AnalyticsStore::setProperties(const QList<GAPropertySummary>& properties)
{
    // An equal list emits nothing. A different one emits both propertiesChanged and changed,
    // because the sidebar's tree depends on it.
    if (m_properties == properties) {
        return;
    }
    m_properties = properties;
    Q_EMIT propertiesChanged();
    Q_EMIT changed();
}

void AnalyticsStore::setStreams(const QMap<QString, QList<GAStream>>& streams)
{
    if (m_streams == streams) {
        return;
    }
    m_streams = streams;
    Q_EMIT streamsChanged();
    Q_EMIT changed();
}

// Replaces one property's entry and always emits, even for an equal or empty list. An empty entry
// still counts as listed for listStreamsIfMissing.
void AnalyticsStore::setStreams(const QString& property, const QList<GAStream>& streams)
{
    m_streams.insert(property, streams);
    Q_EMIT streamsChanged();
    Q_EMIT changed();
}

void AnalyticsStore::setReports(const QMap<QString, GAReport>& reports)
{
    m_reports = reports; // reports have no equality: a new map is always news
    Q_EMIT reportsChanged();
}

void AnalyticsStore::setReport(const QString& property, const GAReport& report)
{
    m_reports.insert(property, report); // fresh figures are news even when they equal the last ones
    Q_EMIT reportsChanged();
}

void AnalyticsStore::setRealtime(const QMap<QString, qint64>& realtime)
{
    if (m_realtime == realtime) {
        return;
    }
    m_realtime = realtime;
    Q_EMIT realtimeChanged();
}

// Per-key write: it always emits, unlike the whole-map setter above.
void AnalyticsStore::setRealtime(const QString& key, qint64 users)
{
    m_realtime.insert(key, users);
    Q_EMIT realtimeChanged();
}

// Like every per-key setter here, it replaces the entry and emits its own signal only, never
// changed().
void AnalyticsStore::setHosts(const QString& property, const QList<GAHostRow>& rows)
{
    m_hosts.insert(property, rows);
    Q_EMIT hostsChanged();
}

void AnalyticsStore::setHostReport(const QString& key, const GAReport& report)
{
    m_hostReports.insert(key, report);
    Q_EMIT hostReportsChanged();
}

void AnalyticsStore::setPrevious(const QString& key, const GAReport& report)
{
    m_previous.insert(key, report);
    Q_EMIT previousChanged();
}

void AnalyticsStore::setInfo(const QString& property, const GAPropertyInfo& info)
{
    m_infos.insert(property, info);
    Q_EMIT infosChanged();
}

void AnalyticsStore::setRepartitions(const QString& key, const QMap<QString, QList<GABreak>>& breakdowns)
{
    m_repartitions.insert(key, breakdowns);
    Q_EMIT repartitionsChanged();
}

void AnalyticsStore::setRealtimePages(const QString& key, const QList<GABreak>& pages)
{
    m_realtimePages.insert(key, pages);
    Q_EMIT realtimePagesChanged();
}

void AnalyticsStore::setRealtimeMinutes(const QString& key, const QList<GAMinute>& minutes)
{
    m_realtimeMinutes.insert(key, minutes);
    Q_EMIT realtimeMinutesChanged();
}

void AnalyticsStore::setEtats(const QMap<QString, SiteStatus>& etats)
{
    if (m_etats == etats) {
        return;
    }
    m_etats = etats;
    Q_EMIT etatsChanged();
}

// Always emits, so a repeated ok or down still tells listeners a load has ended.
void AnalyticsStore::setEtat(const QString& key, SiteStatus etat)
{
    m_etats.insert(key, etat);
    Q_EMIT etatsChanged();
}

// Emits only on a real transition between true and false.
void AnalyticsStore::setLoading(bool loading)
{
    if (loading == m_loading) {
        return;
    }
    m_loading = loading;
    Q_EMIT isLoadingChanged();
}

// An empty text clears the error; setting the same text again emits nothing.
void AnalyticsStore::setLastError(const QString& text)
{
    if (text == m_lastError) {
        return;
    }
    m_lastError = text;
    Q_EMIT lastErrorChanged();
}

// A null Environment auth means the app-wide GoogleAuth.
GoogleAuth& AnalyticsStore::auth() const
{
    return m_environment.auth ? *m_environment.auth : GoogleAuth::shared();
}

// An empty now function means the system's UTC time; tests can pin it here.
QDateTime AnalyticsStore::now() const
{
    return m_environment.now ? m_environment.now() : QDateTime::currentDateTimeUtc();
}

QCoro::Task<GoogleResult<QByteArray>> AnalyticsStore::perform(HttpRequest request)
{
    // A transport failure such as a timeout is passed through unchanged.
    const Result<HttpResponse> answer = co_await http::send(std::move(request));
    if (!answer) {
        co_return answer.error();
    }
    // Because redirects are not followed, a 3xx lands here as an error, as do 4xx and 5xx.
    if (answer->status < 200 || answer->status > 299) {
        co_return GoogleAuthError::server(analyticsRefusal(answer->status, answer->body));
    }
    // Raw bytes; decoding is left to the caller's analyticsWire function.
    co_return answer->body;
}

QCoro::Task<GoogleResult<QByteArray>> AnalyticsStore::authedGET(QUrl url)
{
    // The request is built before the token is awaited; only the Authorization header is added
    // afterwards.
    HttpRequest request = analyticsRequest("GET", std::move(url), m_environment.clock);
    // The token wait may outlast the store, so it is checked before the request goes out.
    const QPointer<AnalyticsStore> self(this);
    const GoogleResult<QString> token = co_await auth().validAccessToken();
    if (!self) {
        co_return analyticsStoreGone();
    }
    if (!token) {
        co_return token.failure();
    }
    // The header is added only after a valid token, so a failed token sends nothing.
    request.headers.append(HttpHeaders::Field{"Authorization", analyticsBearer(token.value())});
    co_return co_await perform(std::move(request));
}

QCoro::Task<GoogleResult<QByteArray>> AnalyticsStore::authedPOST(QUrl url, QJsonObject json)
{
    HttpRequest request = analyticsRequest("POST", std::move(url), m_environment.clock);
    const QPointer<AnalyticsStore> self(this);
    const GoogleResult<QString> token = co_await auth().validAccessToken();
    if (!self) {
        co_return analyticsStoreGone();
    }
    if (!token) {
        co_return token.failure();
    }
    request.headers.append(HttpHeaders::Field{"Authorization", analyticsBearer(token.value())});
    request.headers.append(HttpHeaders::Field{"Content-Type", "application/json"});
    // The JSON is compact; the Content-Type header above tells Google how to read it.
    request.body = QJsonDocument(json).toJson(QJsonDocument::Compact);
    co_return co_await perform(std::move(request));
}

QCoro::Task<GoogleResult<QList<GAPropertySummary>>> AnalyticsStore::listProperties()
{
    QList<GAPropertySummary> collected;
    // nullopt asks for the first page.
    std::optional<QString> pageToken;
    // Tokens already requested. For example, answers with tokens A, B, then A again stop with
    // analyticsEndlessListing on the third page.
    QSet<QString> followed;
    const QPointer<AnalyticsStore> self(this);
    for (;;) {
        const std::optional<QUrl> address = analyticsWire::propertyListingAddress(pageToken);
        if (!address) {
            co_return analyticsBadAddress();
        }
        const GoogleResult<QByteArray> body = co_await authedGET(*address);
        if (!self) {
            co_return analyticsStoreGone();
        }
        if (!body) {
            co_return body.failure();
        }
        // A page that fails to decode ends the whole listing, and the pages already collected are
        // dropped.
        Result<analyticsWire::PropertyPage> page = analyticsWire::decodePropertyPage(body.value());
        if (!page) {
            co_return page.error();
        }
        collected.append(page->properties);
        // An empty token ends the listing as a missing one does; one already followed would loop for ever.
        if (!page->nextPageToken || page->nextPageToken->isEmpty()) {
            co_return collected;
        }
        if (followed.contains(*page->nextPageToken)) {
            co_return analyticsEndlessListing();
        }
        followed.insert(*page->nextPageToken);
        pageToken = page->nextPageToken;
    }
}

QCoro::Task<GoogleResult<QList<GAStream>>> AnalyticsStore::listStreams(QString property)
{
    // A nullopt address means an invalid property name, so no token is requested and nothing is
    // sent.
    const std::optional<QUrl> address = analyticsWire::streamsAddress(property);
    if (!address) {
        co_return analyticsInvalidProperty(property);
    }
    // Nothing in the store is touched afterwards, so the result is returned without checking self.
    const GoogleResult<QByteArray> body = co_await authedGET(*address);
    if (!body) {
        co_return body.failure();
    }
    Result<QList<GAStream>> streams = analyticsWire::decodeStreams(body.value());
    if (!streams) {
        co_return streams.error();
    }
    co_return std::move(streams).value();
}

QCoro::Task<> AnalyticsStore::loadPropertyInfo(QString property)
{
    // Any entry counts. A failed read leaves no entry, so a later call tries again.
    if (m_infos.contains(property)) {
        co_return; // read once per run
    }
    const std::optional<QUrl> address = analyticsWire::propertyAddress(property);
    if (!address) {
        co_return;
    }
    const QPointer<AnalyticsStore> self(this);
    const GoogleResult<QByteArray> body = co_await authedGET(*address);
    // Every failure is silent: neither lastError nor any state is changed.
    if (!self || !body) {
        co_return;
    }
    Result<GAPropertyInfo> info = analyticsWire::decodePropertyInfo(body.value());
    if (!info) {
        co_return;
    }
    // This and the other setters are the only way a request here writes into the store.
    setInfo(property, info.value());
}

QCoro::Task<GoogleResult<GAReport>>
AnalyticsStore::runReport(QString property, bool daily, QString host, QString debut, QString fin)
{
    // The operation suffix is appended to the property's Data API path.
    const std::optional<QUrl> address = analyticsWire::dataAddress(property, u":runReport");
    if (!address) {
        co_return analyticsInvalidProperty(property);
    }
    const QPointer<AnalyticsStore> self(this);
    const GoogleResult<QByteArray> body =
        co_await authedPOST(*address, analyticsWire::reportBody(daily, host, debut, fin));
    if (!self) {
        co_return analyticsStoreGone();
    }
    if (!body) {
        co_return body.failure();
    }
    const Result<analyticsWire::ReportResponse> response = analyticsWire::decodeReport(body.value());
    if (!response) {
        co_return response.error();
    }
    // now() supplies the instant the report records, so an Environment clock makes loadedAt
    // predictable.
    co_return analyticsWire::reportOf(*response, daily, now());
}

QCoro::Task<GoogleResult<QMap<QString, QList<GABreak>>>>
AnalyticsStore::runBatch(QString property, QString host, QStringList dimensions, qint64 limite)
{
    const std::optional<QUrl> address = analyticsWire::dataAddress(property, u":batchRunReports");
    if (!address) {
        co_return analyticsInvalidProperty(property);
    }
    const GoogleResult<QByteArray> body =
        co_await authedPOST(*address, analyticsWire::batchBody(host, dimensions, limite));
    if (!body) {
        co_return body.failure();
    }
    const Result<QList<analyticsWire::ReportResponse>> reports = analyticsWire::decodeBatch(body.value());
    if (!reports) {
        co_return reports.error();
    }
    // breakdownsOf pairs the batch's reports with the requested dimension names to key the map.
    co_return analyticsWire::breakdownsOf(*reports, dimensions);
}

QCoro::Task<GoogleResult<QList<GAHostRow>>> AnalyticsStore::runHostReport(QString property)
{
    const std::optional<QUrl> address = analyticsWire::dataAddress(property, u":runReport");
    if (!address) {
        co_return analyticsInvalidProperty(property);
    }
    const GoogleResult<QByteArray> body = co_await authedPOST(*address, analyticsWire::hostReportBody());
    if (!body) {
        co_return body.failure();
    }
    const Result<analyticsWire::ReportResponse> response = analyticsWire::decodeReport(body.value());
    if (!response) {
        co_return response.error();
    }
    // Builds the rows from the single decoded report.
    co_return analyticsWire::hostRowsOf(*response);
}

QCoro::Task<GoogleResult<qint64>> AnalyticsStore::runRealtime(QString property)
{
    const std::optional<QUrl> address = analyticsWire::dataAddress(property, u":runRealtimeReport");
    if (!address) {
        co_return analyticsInvalidProperty(property);
    }
    const GoogleResult<QByteArray> body = co_await authedPOST(*address, analyticsWire::realtimeBody());
    if (!body) {
        co_return body.failure();
    }
    const Result<analyticsWire::ReportResponse> response = analyticsWire::decodeReport(body.value());
    if (!response) {
        co_return response.error();
    }
    co_return analyticsWire::realtimeOf(*response);
}

QCoro::Task<GoogleResult<QMap<QString, qint64>>> AnalyticsStore::runRealtimeByStream(QString property)
{
    const std::optional<QUrl> address = analyticsWire::dataAddress(property, u":runRealtimeReport");
    if (!address) {
        co_return analyticsInvalidProperty(property);
    }
    const GoogleResult<QByteArray> body = co_await authedPOST(*address, analyticsWire::realtimeByStreamBody());
    if (!body) {
        co_return body.failure();
    }
    const Result<analyticsWire::ReportResponse> response = analyticsWire::decodeReport(body.value());
    if (!response) {
        co_return response.error();
    }
    // Keyed by stream id; callers match the ids against their streams.
    co_return analyticsWire::realtimeByStreamOf(*response);
}

QCoro::Task<AnalyticsStore::RealtimeDetail> AnalyticsStore::runRealtimeDetail(QString property,
                                                                              std::optional<QString> streamId)
{
    // An invalid property gives an empty detail rather than an error, keeping the promise that
    // this never fails.
    const std::optional<QUrl> address = analyticsWire::dataAddress(property, u":runRealtimeReport");
    if (!address) {
        co_return RealtimeDetail{};
    }
    // Both requests are on their way before either is awaited.
    QCoro::Task<GoogleResult<QByteArray>> pagesRequest =
        authedPOST(*address, analyticsWire::realtimeDetailBody(QStringLiteral("unifiedScreenName"), streamId));
    QCoro::Task<GoogleResult<QByteArray>> minutesRequest =
        authedPOST(*address, analyticsWire::realtimeDetailBody(QStringLiteral("minutesAgo"), streamId));

    RealtimeDetail detail;
    // The pages are awaited first. A failed request or an undecodable answer leaves pages empty,
    // and the minutes are still awaited.
    const GoogleResult<QByteArray> pages = co_await std::move(pagesRequest);
    if (pages) {
        if (const Result<analyticsWire::ReportResponse> response = analyticsWire::decodeReport(pages.value())) {
            detail.pages = analyticsWire::realtimePagesOf(*response);
        }
    }
    const GoogleResult<QByteArray> minutes = co_await std::move(minutesRequest);
    if (minutes) {
        if (const Result<analyticsWire::ReportResponse> response = analyticsWire::decodeReport(minutes.value())) {
            detail.minutes = analyticsWire::realtimeMinutesOf(*response);
        }
    }
    // The detail never touches the store, so no self check is needed before returning it.
    co_return detail;
}
