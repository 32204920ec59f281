/*
 * Keeps the latest published versions of five products and refreshes them from public JSON
 * services. recuperer decides whether the last refresh is still fresh; fetchAll starts five
 * fetches side by side and gathers them into a Fetched; apply copies each present result into its
 * field, signalling only real changes, then stamps the refresh time. Every fetch goes through
 * getJson, which turns a failed exchange or an unparsable body into absent, so a failing source
 * never overwrites a known version.
 */
#include "monitor/versions/DernieresVersions.h"

#include "platform/net/Endpoints.h"
#include "platform/net/Http.h"
#include "platform/text/Numbers.h"
#include "platform/text/json/Json.h"

#include <QPointer>

#include <chrono>

using namespace std::chrono_literals;

namespace
{
// One hour in seconds, compared with QDateTime::secsTo in recuperer.
constexpr qint64 freshSeconds = 3600;
// Only the idle limit is set from this; the total limit keeps whatever HttpRequest defaults to.
constexpr auto versionsRequestTimeLimit = 10s;

// One GET of a public service; the status is not looked at: whatever body came back is read as JSON.
QCoro::Task<std::optional<QJsonValue>> getJson(Clock* clock, QUrl url, QList<HttpHeaders::Field> headers)
{
    HttpRequest request;
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.redirects = RedirectPolicy::any;
    request.idleTimeout = versionsRequestTimeLimit;
    request.clock = clock;
    QCoro::Task<HttpExchange> exchanging = http::exchange(std::move(request));
    const HttpExchange outcome = co_await exchanging;
    if (!outcome.response) {
        co_return std::nullopt;
    }
    // An error page from a service is parsed too when it is JSON; it then lacks the fields the
    // callers read, and they give absent.
    Result<QJsonValue> parsed = json::parse(outcome.response->body);
    if (!parsed) {
        co_return std::nullopt;
    }
    co_return *parsed;
}

// Sets `field` and tells whether it changed; an absent fetch result leaves the field alone.
bool keep(std::optional<QString>& field, const std::optional<QString>& fetched)
{
    // Example: field "6.4" and fetched "6.4" give false and no signal; fetched absent gives false
    // and "6.4" stays; fetched "6.5" sets the field and gives true.
    if (!fetched || field == fetched) {
        return false;
    }
    field = fetched;
    return true;
}

QList<qint64> versionNumbers(const QString& version)
{
    QList<qint64> numbers;
    // Example: "6..4.x" splits into "6", "4", "x" and gives [6, 4, 0]: the empty part between the
    // dots is dropped and x counts 0.
    const QStringList parts = version.split(u'.', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        numbers.append(numbers::parseInteger(part).value_or(0));
    }
    return numbers;
}
} // namespace

DernieresVersions::DernieresVersions()
    : DernieresVersions(Environment{})
{ }

DernieresVersions::DernieresVersions(Environment environment, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{ }

DernieresVersions& DernieresVersions::shared()
{
    // Never deleted and without a parent, so it is not destroyed at static teardown.
    static DernieresVersions* instance = new DernieresVersions; // lives for the whole process
    return *instance;
}

// Exact text, case included: "wordpress" gives absent, as does any name outside the five.
std::optional<QString> DernieresVersions::derniere(const QString& logiciel) const
{
    if (logiciel == QLatin1String("WordPress")) {
        return m_wordpress;
    }
    if (logiciel == QLatin1String("Flarum")) {
        return m_flarum;
    }
    if (logiciel == QLatin1String("Moodle")) {
        return m_moodle;
    }
    if (logiciel == QLatin1String("FreeScout")) {
        return m_freescout;
    }
    if (logiciel == QLatin1String("WooCommerce")) {
        return m_woocommerce;
    }
    return std::nullopt;
}

bool DernieresVersions::plusAncienne(const QString& a, const QString& b)
{
    const QList<qint64> left = versionNumbers(a);
    const QList<qint64> right = versionNumbers(b);
    // Only the parts both texts have are compared: 6.4 is not older than 6.4.1, nor 6.5 than 6.5.1, so a
    // release that a source reports with fewer parts never shows as an update of itself.
    const qsizetype length = std::min(left.size(), right.size());
    // Example: a = "6.4", b = "6.10" give [6, 4] and [6, 10]; at index 1, 4 < 10 gives true, where
    // comparing the texts would say the opposite.
    for (qsizetype i = 0; i < length; ++i) {
        if (left[i] != right[i]) {
            return left[i] < right[i];
        }
    }
    // Also reached when either text has no parts at all: an empty list leaves length 0, so "" is
    // never older nor newer.
    return false;
}

QCoro::Task<> DernieresVersions::recuperer()
{
    // A refresh whose WordPress fetch failed is not fresh: the next call tries again, however soon.
    if (m_recupereeA && m_wordpress && m_recupereeA->secsTo(now()) < freshSeconds) {
        co_return;
    }
    // The object may be deleted while the fetches wait; the guarded pointer then turns null and
    // apply is skipped.
    const QPointer<DernieresVersions> self(this);
    // fetchAll is static and gets only the clock pointer, so nothing it runs touches this object
    // across the waits.
    QCoro::Task<Fetched> fetching = fetchAll(m_environment.clock);
    const Fetched fetched = co_await fetching;
    if (!self) {
        co_return;
    }
    apply(fetched);
}

QCoro::Task<DernieresVersions::Fetched> DernieresVersions::fetchAll(Clock* clock)
{
    // The five start together (each runs up to its first wait) and are collected in this order.
    QCoro::Task<std::optional<QString>> wordpress = derniereWordPress(clock);
    QCoro::Task<std::optional<QString>> flarum = derniereGitHub(clock,
                                                                QStringLiteral("flarum/framework"),
                                                                QStringLiteral("tag_name"),
                                                                QStringLiteral("releases/latest"));
    QCoro::Task<std::optional<QString>> moodle = derniereGitHub(clock,
                                                                QStringLiteral("moodle/moodle"),
                                                                QStringLiteral("name"),
                                                                QStringLiteral("tags?per_page=1"));
    QCoro::Task<std::optional<QString>> freescout = derniereGitHub(clock,
                                                                   QStringLiteral("freescout-helpdesk/freescout"),
                                                                   QStringLiteral("tag_name"),
                                                                   QStringLiteral("releases/latest"));
    QCoro::Task<std::optional<QString>> woocommerce = derniereExtensionWP(clock, QStringLiteral("woocommerce"));
    Fetched fetched;
    // Awaiting in this order does not serialise the fetches: a task that already finished hands
    // over its result at once.
    fetched.wordpress = co_await wordpress;
    fetched.flarum = co_await flarum;
    fetched.moodle = co_await moodle;
    fetched.freescout = co_await freescout;
    fetched.woocommerce = co_await woocommerce;
    co_return fetched;
}

void DernieresVersions::apply(const Fetched& fetched)
{
    if (keep(m_wordpress, fetched.wordpress)) {
        Q_EMIT wordpressChanged();
    }
    if (keep(m_flarum, fetched.flarum)) {
        Q_EMIT flarumChanged();
    }
    if (keep(m_moodle, fetched.moodle)) {
        Q_EMIT moodleChanged();
    }
    if (keep(m_freescout, fetched.freescout)) {
        Q_EMIT freescoutChanged();
    }
    if (keep(m_woocommerce, fetched.woocommerce)) {
        Q_EMIT woocommerceChanged();
    }
    // Stamped after the fetches even when all five failed, which is why recuperer's freshness
    // check also needs a known WordPress version.
    const QDateTime stamp = now();
    // With an injected now that returns a fixed time, a second refresh leaves the stamp equal and
    // emits nothing.
    if (m_recupereeA != stamp) {
        m_recupereeA = stamp;
        Q_EMIT recupereeAChanged();
    }
}

QCoro::Task<std::optional<QString>> DernieresVersions::derniereWordPress(Clock* clock)
{
    QCoro::Task<std::optional<QJsonValue>> fetching =
        getJson(clock, endpoints::url(Endpoint::wordPressCore, QStringLiteral("/core/version-check/1.7/")), {});
    const std::optional<QJsonValue> body = co_await fetching;
    if (!body) {
        co_return std::nullopt;
    }
    const std::optional<QJsonObject> top = json::toObject(*body);
    // Reads offers[0].version: a missing or non-array offers, an empty list or a first element
    // that is not an object all give absent.
    const std::optional<QJsonArray> offers = top ? json::toArray(top->value(u"offers")) : std::nullopt;
    if (!offers || offers->isEmpty()) {
        co_return std::nullopt;
    }
    const std::optional<QJsonObject> first = json::toObject(offers->first());
    co_return first ? json::toString(first->value(u"version")) : std::nullopt;
}

QCoro::Task<std::optional<QString>>
DernieresVersions::derniereGitHub(Clock* clock, QString depot, QString champ, QString chemin)
{
    const QUrl url = endpoints::url(Endpoint::gitHubApi, QStringLiteral("/repos/") + depot + u'/' + chemin);
    QCoro::Task<std::optional<QJsonValue>> fetching = getJson(clock, url, {{"Accept", "application/vnd.github+json"}});
    const std::optional<QJsonValue> body = co_await fetching;
    if (!body) {
        co_return std::nullopt;
    }
    std::optional<QJsonObject> record;
    // The tags endpoint answers a list and the releases endpoint a single object; the record is
    // the list's first element or the object itself, and an empty list is read as an object
    // instead.
    if (const std::optional<QJsonArray> list = json::toArray(*body); list && !list->isEmpty()) {
        record = json::toObject(list->first());
    } else {
        record = json::toObject(*body);
    }
    std::optional<QString> value = record ? json::toString(record->value(champ)) : std::nullopt;
    // Example: "v1.8.5" gives "1.8.5"; only one leading lowercase v is removed, so "V1.0" stays as
    // it is.
    if (value && value->startsWith(u'v')) {
        value->remove(0, 1);
    }
    co_return value;
}

QCoro::Task<std::optional<QString>> DernieresVersions::derniereExtensionWP(Clock* clock, QString slug)
{
    QCoro::Task<std::optional<QJsonValue>> fetching =
        getJson(clock,
                endpoints::url(Endpoint::wordPressPlugins,
                               QStringLiteral("/plugins/info/1.0/") + slug + QStringLiteral(".json")),
                {});
    const std::optional<QJsonValue> body = co_await fetching;
    // No early return needed: an absent body makes top absent, and so the result.
    const std::optional<QJsonObject> top = body ? json::toObject(*body) : std::nullopt;
    co_return top ? json::toString(top->value(u"version")) : std::nullopt;
}

QDateTime DernieresVersions::now() const
{
    // Checked on each call, so an injected function serves every stamp and every freshness check.
    return m_environment.now ? m_environment.now() : QDateTime::currentDateTimeUtc();
}
