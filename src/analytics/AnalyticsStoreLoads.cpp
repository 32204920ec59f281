// The loads of AnalyticsStore: the overview (properties, streams, every property's report) and the detail of
// one property or host. They run on the main thread, never fail towards their caller and leave their
// outcome in the store's fields. A store may go away while a load waits: each load checks it after every
// co_await and then touches nothing.
#include "analytics/AnalyticsStore.h"
#include "platform/async/TaskGroup.h"
#include "platform/text/Text.h"

#include <QPointer>

#include <algorithm>

namespace
{
constexpr int analyticsLoadWindow = 3; // properties loaded at once by loadAllReports

// The freshness rule: a report is due when it is strictly older than `fraicheur` seconds.
bool analyticsReportIsDue(const GAReport& report, const QDateTime& instant, double fraicheur)
{
    if (!report.loadedAt.isValid() || !instant.isValid()) {
        return true;
    }
    return static_cast<double>(report.loadedAt.msecsTo(instant)) > fraicheur * 1000.0;
}
} // namespace

const QStringList AnalyticsStore::dimensionsFiche{
    QStringLiteral("sessionDefaultChannelGroup"),
    QStringLiteral("sessionSource"),
    QStringLiteral("landingPage"),
    QStringLiteral("pagePath"),
    QStringLiteral("eventName"),
    QStringLiteral("country"),
    QStringLiteral("city"),
    QStringLiteral("deviceCategory"),
    QStringLiteral("browser"),
    QStringLiteral("operatingSystem"),
    QStringLiteral("language"),
    QStringLiteral("newVsReturning"),
};

QCoro::Task<> AnalyticsStore::loadProperties()
{
    const QPointer<AnalyticsStore> self(this);
    setLoading(true);
    setLastError(QString());
    const GoogleResult<QList<GAPropertySummary>> listing = co_await listProperties();
    if (!self) {
        co_return;
    }
    if (listing) {
        QList<GAPropertySummary> properties = listing.value();
        std::stable_sort(properties.begin(),
                         properties.end(),
                         [](const GAPropertySummary& a, const GAPropertySummary& b) {
                             return text::lessThan(a.displayName, b.displayName);
                         });
        setProperties(properties);
    } else {
        setLastError(listing.errorDescription()); // the pages already read are dropped
    }
    co_await loadStreams();
    if (!self) {
        co_return;
    }
    setLoading(false);
}

QCoro::Task<> AnalyticsStore::loadStreams()
{
    const QPointer<AnalyticsStore> self(this);
    const QList<GAPropertySummary> properties = m_properties; // properties added meanwhile wait for the next call
    for (const GAPropertySummary& summary : properties) {
        co_await listStreamsIfMissing(summary.property);
        if (!self) {
            co_return;
        }
    }
}

QCoro::Task<> AnalyticsStore::listStreamsIfMissing(QString property)
{
    if (m_streams.contains(property)) {
        co_return; // an empty list too: a property without web streams is not listed again
    }
    const QPointer<AnalyticsStore> self(this);
    const GoogleResult<QList<GAStream>> listing = co_await listStreams(property);
    if (!self || !listing) {
        co_return;
    }
    QList<GAStream> streams = listing.value();
    std::stable_sort(streams.begin(), streams.end(), [](const GAStream& a, const GAStream& b) {
        return text::lessThan(a.host, b.host);
    });
    setStreams(property, streams);
}

QCoro::Task<> AnalyticsStore::loadAllReports(double fraicheur)
{
    const QDateTime instant = now();
    QStringList dus; // fixed for the whole run
    for (const GAPropertySummary& summary : std::as_const(m_properties)) {
        const auto found = m_reports.constFind(summary.property);
        if (found == m_reports.cend() || analyticsReportIsDue(*found, instant, fraicheur)) {
            dus.append(summary.property);
        }
    }
    if (dus.isEmpty()) {
        co_return;
    }
    const QPointer<AnalyticsStore> self(this);
    setLoading(true);
    setLastError(QString());

    TaskGroup<std::optional<ChargeDe>> group(analyticsLoadWindow);
    qsizetype started = 0;
    // Starts the next due property, in due-list order; nothing once all have started.
    const auto lancer = [this, &group, &dus, &started] {
        if (started >= dus.size()) {
            return;
        }
        const QString property = dus.at(started);
        ++started;
        group.add([this, property] { return chargerEnFond(property); });
    };
    for (qsizetype i = 0; i < std::min<qsizetype>(dus.size(), analyticsLoadWindow); ++i) {
        lancer();
    }
    // Results in the order the loads finish; each finish starts at most one more.
    while (true) {
        std::optional<std::optional<ChargeDe>> fini = co_await group.next();
        if (!self) {
            co_return;
        }
        if (!fini) {
            break;
        }
        if (*fini) {
            const ChargeDe& loaded = **fini;
            setReport(loaded.property, loaded.charge.report);
            setRealtime(loaded.property, loaded.charge.realtime);
            setEtat(loaded.property, SiteStatus::ok);
        }
        lancer();
    }
    setLoading(false);
}

QCoro::Task<std::optional<AnalyticsStore::ChargeDe>> AnalyticsStore::chargerEnFond(QString property)
{
    const QPointer<AnalyticsStore> self(this);
    GoogleResult<Charge> charge = co_await charger(property);
    if (!self) {
        co_return std::nullopt;
    }
    if (!charge) {
        noter(charge.failure(), property);
        co_return std::nullopt;
    }
    co_return ChargeDe{property, std::move(charge).value()};
}

QCoro::Task<GoogleResult<AnalyticsStore::Charge>> AnalyticsStore::charger(QString property)
{
    // The three requests travel together; the first failure in this order ends the load, and the answers
    // of the others are ignored when they come.
    QCoro::Task<GoogleResult<GAReport>> totalsRequest =
        runReport(property, false, QString(), QStringLiteral("28daysAgo"), QStringLiteral("today"));
    QCoro::Task<GoogleResult<GAReport>> seriesRequest =
        runReport(property, true, QString(), QStringLiteral("28daysAgo"), QStringLiteral("today"));
    QCoro::Task<GoogleResult<qint64>> realtimeRequest = runRealtime(property);

    const GoogleResult<GAReport> totals = co_await std::move(totalsRequest);
    if (!totals) {
        co_return totals.failure();
    }
    const GoogleResult<GAReport> series = co_await std::move(seriesRequest);
    if (!series) {
        co_return series.failure();
    }
    const GoogleResult<qint64> users = co_await std::move(realtimeRequest);
    if (!users) {
        co_return users.failure();
    }
    Charge charge{totals.value(), users.value()};
    charge.report.daily = series.value().daily; // the totals and loadedAt stay those of the first answer
    co_return charge;
}

void AnalyticsStore::noter(const GoogleFailure& erreur, const QString& propriete)
{
    setLastError(localizedDescription(erreur));
    if (!propriete.isEmpty()) {
        setEtat(propriete, SiteStatus::down); // the earlier report and count stay
    }
}

QCoro::Task<> AnalyticsStore::loadReport(QString property)
{
    if (property.isEmpty()) {
        co_return;
    }
    const QPointer<AnalyticsStore> self(this);
    setLoading(true);
    setLastError(QString());
    const GoogleResult<Charge> charge = co_await charger(property);
    if (!self) {
        co_return;
    }
    if (charge) {
        setReport(property, charge.value().report);
        setRealtime(property, charge.value().realtime);
        setEtat(property, SiteStatus::ok);
    } else {
        noter(charge.failure(), property);
    }
    setLoading(false);
}

QCoro::Task<> AnalyticsStore::loadDetail(QString property, QString host)
{
    if (property.isEmpty()) {
        co_return;
    }
    const QString key = host.isEmpty() ? property : hostKey(property, host);
    const QPointer<AnalyticsStore> self(this);
    setLoading(true);
    setLastError(QString());
    const GoogleResult<> outcome = co_await loadDetailSteps(property, host, key);
    if (!self) {
        co_return;
    }
    if (outcome) {
        setEtat(key, SiteStatus::ok);
    } else {
        setLastError(outcome.errorDescription()); // what was stored before the failure stays
        setEtat(key, SiteStatus::down);
    }
    co_await loadPropertyInfo(property);
    if (!self) {
        co_return;
    }
    setLoading(false);
}

QCoro::Task<GoogleResult<>> AnalyticsStore::loadDetailSteps(QString property, QString host, QString key)
{
    const QPointer<AnalyticsStore> self(this);
    const QString current = QStringLiteral("28daysAgo");
    const QString today = QStringLiteral("today");
    // Every request whose answer the others do not need starts now, before any is awaited. They are awaited
    // in a fixed order, and the first failure in that order ends the load: the answers not awaited yet are
    // then ignored when they come.
    QCoro::Task<GoogleResult<GAReport>> totalsRequest = runReport(property, false, host, current, today);
    QCoro::Task<GoogleResult<GAReport>> seriesRequest = runReport(property, true, host, current, today);
    QCoro::Task<GoogleResult<GAReport>> previousRequest =
        runReport(property, false, host, QStringLiteral("56daysAgo"), QStringLiteral("29daysAgo"));
    QCoro::Task<GoogleResult<QMap<QString, qint64>>> liveRequest = runRealtimeByStream(property);
    QCoro::Task<GoogleResult<QMap<QString, QList<GABreak>>>> batch1 =
        runBatch(property, host, dimensionsFiche.mid(0, 4), 10);
    QCoro::Task<GoogleResult<QMap<QString, QList<GABreak>>>> batch2 =
        runBatch(property, host, dimensionsFiche.mid(4, 4), 10);
    QCoro::Task<GoogleResult<QMap<QString, QList<GABreak>>>> batch3 =
        runBatch(property, host, dimensionsFiche.mid(8, 4), 10);

    const GoogleResult<GAReport> totals = co_await std::move(totalsRequest);
    if (!self) {
        co_return GoogleFait{};
    }
    if (!totals) {
        co_return totals.failure();
    }
    const GoogleResult<GAReport> series = co_await std::move(seriesRequest);
    if (!self) {
        co_return GoogleFait{};
    }
    if (!series) {
        co_return series.failure();
    }
    GAReport report = totals.value();
    report.daily = series.value().daily; // the totals and loadedAt stay those of the first answer
    if (host.isEmpty()) {
        setReport(property, report);
    } else {
        setHostReport(key, report);
    }

    const GoogleResult<GAReport> before = co_await std::move(previousRequest);
    if (!self) {
        co_return GoogleFait{};
    }
    if (!before) {
        co_return before.failure();
    }
    setPrevious(key, before.value());

    // A dimension named in two batches keeps the later list.
    QMap<QString, QList<GABreak>> breakdowns;
    for (QCoro::Task<GoogleResult<QMap<QString, QList<GABreak>>>>* batch : {&batch1, &batch2, &batch3}) {
        const GoogleResult<QMap<QString, QList<GABreak>>> part = co_await std::move(*batch);
        if (!self) {
            co_return GoogleFait{};
        }
        if (!part) {
            co_return part.failure();
        }
        breakdowns.insert(part.value());
    }
    setRepartitions(key, breakdowns);

    co_await listStreamsIfMissing(property); // a failure here is no failure of the load
    if (!self) {
        co_return GoogleFait{};
    }
    std::optional<QString> streamId;
    if (!host.isEmpty()) {
        for (const GAStream& stream : m_streams.value(property)) {
            if (stream.host == host) {
                streamId = stream.id;
                break;
            }
        }
    }

    const GoogleResult<QMap<QString, qint64>> live = co_await std::move(liveRequest);
    if (!self) {
        co_return GoogleFait{};
    }
    if (!live) {
        co_return live.failure();
    }
    qint64 users = 0;
    if (host.isEmpty()) {
        for (const qint64 count : live.value()) {
            users += count; // every stream, app streams included
        }
    } else if (streamId) {
        users = live.value().value(*streamId, 0);
    }
    setRealtime(key, users);

    // Without a stream for the host, the pages and minutes are the whole property's.
    const RealtimeDetail detail = co_await runRealtimeDetail(property, streamId);
    if (!self) {
        co_return GoogleFait{};
    }
    setRealtimePages(key, detail.pages);
    setRealtimeMinutes(key, detail.minutes);
    co_return GoogleFait{};
}

QCoro::Task<> AnalyticsStore::loadHosts(QString property)
{
    if (property.isEmpty()) {
        co_return;
    }
    const QPointer<AnalyticsStore> self(this);
    const GoogleResult<> outcome = co_await loadHostsSteps(property);
    if (!self || outcome) {
        co_return;
    }
    setLastError(outcome.errorDescription()); // the previous table and host states stay
    setEtat(property, SiteStatus::down);
}

QCoro::Task<GoogleResult<>> AnalyticsStore::loadHostsSteps(QString property)
{
    const QPointer<AnalyticsStore> self(this);
    QCoro::Task<GoogleResult<QList<GAHostRow>>> tableRequest = runHostReport(property);
    QCoro::Task<GoogleResult<QMap<QString, qint64>>> liveRequest = runRealtimeByStream(property);
    co_await listStreamsIfMissing(property); // while both requests run; a failure leaves no web stream
    if (!self) {
        co_return GoogleFait{};
    }
    const QList<GAStream> web = m_streams.value(property);

    const GoogleResult<QList<GAHostRow>> table = co_await std::move(tableRequest);
    if (!self) {
        co_return GoogleFait{};
    }
    if (!table) {
        co_return table.failure(); // the realtime answer is then ignored
    }
    QList<GAHostRow> rows = table.value();
    // Every web stream has its row, also a host without traffic in the period.
    for (const GAStream& stream : web) {
        const bool listed = std::any_of(rows.cbegin(), rows.cend(), [&stream](const GAHostRow& row) {
            return row.host == stream.host;
        });
        if (!listed) {
            rows.append(GAHostRow{stream.host, 0, 0, 0, 0});
        }
    }
    // Stream ids are unique within a property; should two streams share one, the first keeps it.
    QMap<QString, QString> hostOfStream;
    for (const GAStream& stream : web) {
        if (!hostOfStream.contains(stream.id)) {
            hostOfStream.insert(stream.id, stream.host);
        }
    }

    const GoogleResult<QMap<QString, qint64>> live = co_await std::move(liveRequest);
    if (!self) {
        co_return GoogleFait{};
    }
    if (!live) {
        co_return live.failure();
    }
    for (auto count = live.value().cbegin(); count != live.value().cend(); ++count) {
        const auto mapped = hostOfStream.constFind(count.key());
        if (count.value() <= 0 || mapped == hostOfStream.cend()) {
            continue; // nobody there, or not a web stream
        }
        const auto row = std::find_if(rows.begin(), rows.end(), [&mapped](const GAHostRow& candidate) {
            return candidate.host == *mapped;
        });
        if (row != rows.end()) {
            row->live = count.value();
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const GAHostRow& a, const GAHostRow& b) {
        if (a.users != b.users) {
            return a.users > b.users;
        }
        return text::lessThan(a.host, b.host);
    });
    setHosts(property, rows);
    for (const GAHostRow& row : std::as_const(rows)) {
        setEtat(hostKey(property, row.host), SiteStatus::ok);
    }
    setEtat(property, SiteStatus::ok);
    co_return GoogleFait{};
}
