#include "monitor/Monitor.h"

#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/Notifier.h"
#include "model/sites/CheckSample.h"
#include "model/sites/Site.h"
#include "monitor/MonitorLog.h"
#include "monitor/probe/Prober.h"
#include "platform/async/Clock.h"
#include "platform/async/Detach.h"
#include "platform/async/TaskGroup.h"
#include "platform/net/Http.h"
#include "platform/text/Numbers.h"
#include "platform/text/Text.h"
#include "platform/text/json/Json.h"

#include <QtNumeric>

#include <algorithm>
#include <chrono>
#include <utility>

using namespace std::chrono_literals;

namespace
{
constexpr auto probeSpacing = 300ms;        // before each probe that takes a slot another probe freed
constexpr auto confirmationDelay = 8s;      // between a check that finds a site newly down and the second probe
constexpr qint64 slowResponseMs = 4000;     // slower answers warn
constexpr quint64 certificateWarnDays = 21; // certificates with fewer days left warn
constexpr qint64 millisecondsPerDay = 86'400'000;

const QString symbolDown = QStringLiteral("exclamationmark.octagon.fill");
const QString symbolWarn = QStringLiteral("exclamationmark.triangle.fill");
const QString symbolCalm = QStringLiteral("gauge.with.needle");

// A record the monitor may still write to: inserted and not deleted since.
bool writable(const Site* site)
{
    return site->isAlive();
}

QString noticeIdentifier(const Site* site)
{
    return QStringLiteral("panne.") + site->host();
}

void postBackOnline(const Site* site)
{
    const QString title = numbers::format(pick(AppSettings::shared().language(),
                                               QStringLiteral("De nouveau en ligne : %@"),
                                               QStringLiteral("Back online: %@"),
                                               QStringLiteral("De nuevo en línea: %@"),
                                               QStringLiteral("Wieder online: %@")),
                                          site->name);
    Notifier::envoyer(title, site->host(), noticeIdentifier(site), Notifier::Categorie::pannes);
}

void postDown(const Site* site, const ProbeResult& result)
{
    const QString title = numbers::format(pick(AppSettings::shared().language(),
                                               QStringLiteral("Site hors ligne : %@"),
                                               QStringLiteral("Site down: %@"),
                                               QStringLiteral("Sitio caído: %@"),
                                               QStringLiteral("Website offline: %@")),
                                          site->name);
    const QString detail =
        result.error.isEmpty() ? QStringLiteral("HTTP ") + QString::number(result.code) : result.error;
    Notifier::envoyer(title,
                      site->host() + QStringLiteral(" — ") + detail,
                      noticeIdentifier(site),
                      Notifier::Categorie::pannes);
}

// The server version report: host to software to version, every value a text; anything else is no report.
std::optional<QMap<QString, QMap<QString, QString>>> readReport(const QByteArray& body)
{
    const Result<QJsonObject> top = json::parseObject(body);
    if (!top) {
        return std::nullopt;
    }
    QMap<QString, QMap<QString, QString>> report;
    for (auto host = top->constBegin(); host != top->constEnd(); ++host) {
        const std::optional<QJsonObject> entry = json::toObject(host.value());
        if (!entry) {
            return std::nullopt;
        }
        QMap<QString, QString> versions;
        for (auto software = entry->constBegin(); software != entry->constEnd(); ++software) {
            const std::optional<QString> version = json::toString(software.value());
            if (!version) {
                return std::nullopt;
            }
            versions.insert(software.key(), *version);
        }
        report.insert(host.key(), versions);
    }
    return report;
}

using Outcome = std::pair<qsizetype, ProbeResult>;

// One child of a run: the site at `position`, probed after the spacing when it took a freed slot.
QCoro::Task<Outcome> probeTarget(Monitor::Probe probe, Clock* clock, Url url, qsizetype position, bool delayed)
{
    if (delayed) {
        co_await clock->sleepFor(probeSpacing);
    }
    QCoro::Task<ProbeResult> probing = probe(std::move(url));
    ProbeResult result = co_await probing;
    co_return Outcome{position, std::move(result)};
}

// The sites of a run still in the store; the passes never see a record deleted during the run.
QList<Site*> stillStored(const QList<Site*>& sites)
{
    QList<Site*> kept;
    kept.reserve(sites.size());
    for (Site* site : sites) {
        if (writable(site)) {
            kept.append(site);
        }
    }
    return kept;
}
} // namespace

Monitor::Environment Monitor::appEnvironment(Clock& clock)
{
    Environment environment;
    environment.clock = &clock;
    environment.probe = [&clock](Url url) {
        return Prober::probe(std::move(url), clock);
    };
    return environment;
}

Monitor::Monitor(Environment environment, QObject* parent)
    : QObject(parent)
    , m_clock(environment.clock)
    , m_probe(std::move(environment.probe))
    , m_now(std::move(environment.now))
    , m_passes(std::move(environment.passes))
    , m_symboleBarre(symbolCalm)
{
    Q_ASSERT_X(m_clock && m_probe, "Monitor", "a clock and a probe are required");
    if (!m_passes) {
        m_passes = std::make_unique<MonitorPasses>();
    }
}

Monitor::~Monitor() = default;

ProbeResult Monitor::invalidAddressResult()
{
    ProbeResult result;
    result.code = 0;
    result.ms = 0;
    result.certDays = -1;
    result.headers = -1;
    result.redirects = 0;
    result.error = QStringLiteral("URL invalide");
    return result;
}

QCoro::Task<> Monitor::fusionnerReleveServeur(QList<Site*> sites, Clock* clock)
{
    const QString address = text::trimmingWhiteSpace(AppSettings::shared().versionsEndpoint());
    if (address.isEmpty()) {
        co_return;
    }
    const std::optional<Url> url = Url::parse(address);
    if (!url) {
        co_return;
    }
    HttpRequest request;
    request.url = url->toQUrl();
    request.redirects = RedirectPolicy::any;
    request.idleTimeout = std::chrono::seconds(10);
    request.clock = clock;
    QCoro::Task<HttpExchange> exchanging = http::exchange(std::move(request));
    const HttpExchange outcome = co_await exchanging;
    if (!outcome.response || outcome.response->status != 200) {
        co_return;
    }
    const std::optional<QMap<QString, QMap<QString, QString>>> report = readReport(outcome.response->body);
    if (!report) {
        co_return;
    }
    for (Site* site : std::as_const(sites)) {
        const QMap<QString, QString> entry = report->value(site->host());
        if (entry.isEmpty()) {
            continue;
        }
        QMap<QString, QString> versions = site->versions();
        versions.insert(entry);
        site->setVersions(versions);
    }
}

SiteStatus Monitor::derive(const ProbeResult& result, qint64 expected)
{
    if (!result.error.isEmpty()) {
        return SiteStatus::down;
    }
    if (result.code == 429) {
        return SiteStatus::warn;
    }
    if (result.code != expected && (result.code < 200 || result.code > 399)) {
        return SiteStatus::down;
    }
    // Read as unsigned, so -1 (no certificate seen) never warns.
    if (static_cast<quint64>(result.certDays) <= certificateWarnDays) {
        return SiteStatus::warn;
    }
    if (result.ms > slowResponseMs) {
        return SiteStatus::warn;
    }
    return SiteStatus::ok;
}

QMap<QString, QString> Monitor::mergeVersions(const QMap<QString, QString>& stored,
                                              const QMap<QString, QString>& detected)
{
    QMap<QString, QString> merged = stored;
    for (auto it = detected.begin(); it != detected.end(); ++it) {
        const auto known = stored.constFind(it.key());
        // A page that names the software without its version this time does not erase the known version.
        if (known != stored.constEnd() && it.value().isEmpty() && !known.value().isEmpty()) {
            continue;
        }
        merged.insert(it.key(), it.value());
    }
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (it.value().isEmpty() && !detected.contains(it.key())) {
            merged.remove(it.key());
        }
    }
    return merged;
}

QString Monitor::symboleBarre() const
{
    return m_symboleBarre;
}

void Monitor::startAuto(store::ModelContext& context)
{
    if (m_autoTaskStarted) {
        return;
    }
    m_autoTaskStarted = true;
    async::detach(autoLoop(QPointer<Monitor>(this), QPointer<store::ModelContext>(&context)));
}

QCoro::Task<> Monitor::autoLoop(QPointer<Monitor> monitor, QPointer<store::ModelContext> context)
{
    // The task holds the monitor weakly: once it is gone there is nothing left to do, and the task ends.
    if (!monitor || !context) {
        co_return;
    }
    co_await monitor->m_passes->startup(*context);
    if (!monitor || !context) {
        co_return;
    }
    if (AppSettings::shared().refreshMinutes() > 0) {
        co_await monitor->checkAll(*context);
    }
    while (monitor && context) {
        const qint64 minutes = AppSettings::shared().refreshMinutes();
        // A huge stored value is bounded by the clock (to some centuries), never an overflow.
        co_await monitor->m_clock->sleepFor(std::chrono::minutes(std::max<qint64>(minutes, 1)));
        if (!monitor || !context) {
            co_return;
        }
        // The value read before the sleep decides, so a change made during a sleep counts from the next cycle.
        if (minutes > 0) {
            co_await monitor->checkAll(*context);
            if (!monitor || !context) {
                co_return;
            }
        }
        co_await monitor->m_passes->cycle(*context);
    }
}

QCoro::Task<> Monitor::checkAll(store::ModelContext& contextRef)
{
    // No suspension from here to setIsRunning(true): two runs can never both pass this test.
    if (m_isRunning) {
        co_return;
    }
    const QList<Site*> sites = contextRef.fetch(store::Query<Site>().where(&Site::isMonitored, store::Op::equal, true));
    if (sites.isEmpty()) {
        co_return;
    }
    setIsRunning(true);
    setProgressTotal(sites.size());
    setProgressDone(0);

    const QPointer<Monitor> self(this);
    const QPointer<store::ModelContext> context(&contextRef);
    std::vector<std::optional<Url>> targets;
    targets.reserve(std::size_t(sites.size()));
    for (const Site* site : sites) {
        targets.push_back(Url::parse(site->urlString));
    }

    PruneBatch prunes;
    {
        TaskGroup<Outcome> group(2);
        qsizetype cursor = 0;
        // Applies the invalid addresses on the way and starts the next probe, if any is left.
        const auto launchNext = [&](bool delayed) {
            while (cursor < sites.size()) {
                const qsizetype position = cursor++;
                if (!targets[std::size_t(position)]) {
                    if (writable(sites[position])) {
                        apply(invalidAddressResult(), sites[position], *context, Recovery::announce, &prunes);
                    }
                    setProgressDone(m_progressDone + 1);
                    continue;
                }
                group.add([probe = m_probe, clock = m_clock, url = *targets[std::size_t(position)], position, delayed] {
                    return probeTarget(probe, clock, url, position, delayed);
                });
                return;
            }
        };
        launchNext(false);
        launchNext(false);
        while (true) {
            std::optional<Outcome> outcome = co_await group.next();
            if (!self) {
                co_return;
            }
            if (!context) {
                setIsRunning(false); // the store closed under the run: nothing left to write to
                co_return;
            }
            if (!outcome) {
                break;
            }
            Site* site = sites[outcome->first];
            // A record deleted while it was probed is not written to; its result still counts as done.
            if (writable(site)) {
                apply(outcome->second, site, *context, Recovery::announce, &prunes);
            }
            setProgressDone(m_progressDone + 1);
            launchNext(true);
        }
    }

    VRN_ENREGISTRER(*context);
    // In one transaction, after the save: the run's new samples are in the file, and none is held in memory.
    prune(prunes, *context);
    const QList<Site*> stored = stillStored(sites);
    co_await m_passes->runFollowUp(stored, *context);
    if (!self) {
        co_return;
    }
    if (!context) {
        setIsRunning(false);
        co_return;
    }
    setDerniersSites(sites, *context);
    const QList<Site*> examined = stillStored(sites);
    co_await m_passes->runExamination(examined, *context);
    if (!self) {
        co_return;
    }
    setIsRunning(false);
    setLastRunAt(now());
}

QCoro::Task<> Monitor::check(Site* site, store::ModelContext& contextRef)
{
    if (!writable(site)) {
        co_return;
    }
    const std::optional<Url> url = Url::parse(site->urlString);
    if (!url) {
        apply(invalidAddressResult(), site, contextRef);
        co_return;
    }
    const QPointer<Monitor> self(this);
    const QPointer<store::ModelContext> context(&contextRef);
    QCoro::Task<ProbeResult> probing = m_probe(*url);
    const ProbeResult result = co_await probing;
    if (!self || !context || !writable(site)) {
        co_return;
    }
    apply(result, site, *context);
    co_await m_passes->checkFollowUp(site, *context);
    if (!context) {
        co_return;
    }
    VRN_ENREGISTRER(*context);
}

void Monitor::kickoff(store::ModelContext& context)
{
    if (m_isRunning) {
        return;
    }
    async::detach(checkAll(context));
}

void Monitor::apply(const ProbeResult& result,
                    Site* site,
                    store::ModelContext& context,
                    Recovery recovery,
                    PruneBatch* batch)
{
    const SiteStatus status = derive(result, site->expectedCode);
    const SiteStatus previous = site->status();
    const qint64 previousRaw = site->lastStatusRaw;
    const QDateTime checkedAt = now();

    site->lastStatusRaw = qint64(status);
    site->lastCode = result.code;
    site->lastResponseMs = result.ms;
    site->lastCertDays = result.certDays;
    site->lastHeaders = result.headers;
    site->lastRedirects = result.redirects;
    site->lastError = result.error;
    site->lastCheckedAt = checkedAt;

    // A failed probe detects nothing: the known versions stay as they are.
    if (!result.versions.isEmpty()) {
        site->setVersions(mergeVersions(site->versions(), result.versions));
    }

    const auto sample = context.insert(std::make_unique<CheckSample>(checkedAt,
                                                                     status,
                                                                     result.code,
                                                                     result.ms,
                                                                     result.certDays,
                                                                     result.headers,
                                                                     result.redirects,
                                                                     result.error));
    sample->site = site;
    pruneHistory(site, context, checkedAt, batch);

    if (status == SiteStatus::ok && previous == SiteStatus::down) {
        if (recovery == Recovery::announce) {
            postBackOnline(site);
        }
    } else if (status == SiteStatus::down && (previous == SiteStatus::ok || previous == SiteStatus::warn)) {
        confirmerPanne(site, context);
    }
    if (previousRaw != site->lastStatusRaw) {
        refreshSymboleBarre();
    }
}

void Monitor::pruneHistory(Site* site, store::ModelContext& context, const QDateTime& now, PruneBatch* batch)
{
    const qint64 days = std::max<qint64>(AppSettings::shared().historiqueJours(), 1);
    qint64 span = 0;
    qint64 cutoffMs = 0;
    // A number of days reaching back past any representable date keeps everything.
    if (qMulOverflow(days, millisecondsPerDay, &span) || qSubOverflow(now.toMSecsSinceEpoch(), span, &cutoffMs)) {
        return;
    }
    const QDateTime cutoff = QDateTime::fromMSecsSinceEpoch(cutoffMs, Qt::UTC);
    if (!cutoff.isValid()) {
        return;
    }
    auto query =
        store::Query<CheckSample>().where(&CheckSample::site, site).where(&CheckSample::date, store::Op::less, cutoff);
    if (batch) {
        batch->append(std::move(query));
        return;
    }
    prune({query}, context);
}

void Monitor::prune(const PruneBatch& batch, store::ModelContext& context)
{
    const Result<qint64> pruned = context.prune(batch);
    if (!pruned) {
        qCWarning(lcMonitor).noquote() << QStringLiteral("Check history not pruned: %1").arg(pruned.errorMessage());
    }
}

void Monitor::confirmerPanne(Site* site, store::ModelContext& context)
{
    const std::optional<Url> url = Url::parse(site->urlString);
    if (!url) {
        return;
    }
    async::detach(
        confirm(QPointer<Monitor>(this), QPointer<store::ModelContext>(&context), site, *url, m_clock, m_probe));
}

QCoro::Task<> Monitor::confirm(QPointer<Monitor> monitor,
                               QPointer<store::ModelContext> context,
                               Site* site,
                               Url url,
                               Clock* clock,
                               Probe probe)
{
    co_await clock->sleepFor(confirmationDelay);
    // The context keeps a deleted record allocated while it lives: test the context first, then the record.
    if (!context || !writable(site)) {
        co_return;
    }
    QCoro::Task<ProbeResult> probing = probe(std::move(url));
    const ProbeResult second = co_await probing;
    if (!context || !writable(site)) {
        co_return;
    }
    if (derive(second, site->expectedCode) == SiteStatus::down) {
        postDown(site, second);
    }
    // When the second probe is not down, no down notice went out: saying the site is back would announce
    // a recovery from an outage the user never heard of.
    if (monitor) {
        monitor->apply(second, site, *context, Recovery::quiet);
    }
}

QDateTime Monitor::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

void Monitor::setIsRunning(bool value)
{
    if (m_isRunning == value) {
        return;
    }
    m_isRunning = value;
    Q_EMIT isRunningChanged();
}

void Monitor::setProgressDone(qint64 value)
{
    if (m_progressDone == value) {
        return;
    }
    m_progressDone = value;
    Q_EMIT progressDoneChanged();
}

void Monitor::setProgressTotal(qint64 value)
{
    if (m_progressTotal == value) {
        return;
    }
    m_progressTotal = value;
    Q_EMIT progressTotalChanged();
}

void Monitor::setLastRunAt(const QDateTime& value)
{
    if (m_lastRunAt == value) {
        return;
    }
    m_lastRunAt = value;
    Q_EMIT lastRunAtChanged();
}

void Monitor::setDerniersSites(const QList<Site*>& sites, store::ModelContext& context)
{
    // The symbol reads live fields of these records: a save (an edit, a deletion) may change it, and the
    // records go with their context.
    connect(&context, &store::ModelContext::changed, this, &Monitor::refreshSymboleBarre, Qt::UniqueConnection);
    connect(&context, &QObject::destroyed, this, &Monitor::forgetSites, Qt::UniqueConnection);
    if (m_derniersSites != sites) {
        m_derniersSites = sites;
        Q_EMIT derniersSitesChanged();
    }
    refreshSymboleBarre();
}

void Monitor::forgetSites()
{
    if (!m_derniersSites.isEmpty()) {
        m_derniersSites.clear();
        Q_EMIT derniersSitesChanged();
    }
    refreshSymboleBarre();
}

void Monitor::refreshSymboleBarre()
{
    const auto any = [this](SiteStatus status) {
        return std::any_of(m_derniersSites.begin(), m_derniersSites.end(), [status](const Site* site) {
            // A record deleted since the run counts as not monitored.
            return writable(site) && site->isMonitored && site->lastStatusRaw == qint64(status);
        });
    };
    const QString symbol = any(SiteStatus::down) ? symbolDown : any(SiteStatus::warn) ? symbolWarn : symbolCalm;
    if (symbol == m_symboleBarre) {
        return;
    }
    m_symboleBarre = symbol;
    Q_EMIT symboleBarreChanged();
}
