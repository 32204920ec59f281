/*
 * Provides the test doubles around Monitor and the fixture that wires them together.
 * MonitorFixture opens an in-memory store with the app schema, installs its
 * RecordingNotificationCentre as Notifier's centre and fixes French texts. It then builds the
 * Monitor with its virtual clock, a wall clock derived from it, a probe function and a
 * RecordingPasses. Probes go to ScriptedProbes::answer unless the test passes its own probe, and
 * each pass the monitor runs lands in RecordingPasses::note, which appends to the fixture's passes
 * vector. The monitor is destroyed before the centre is cleared.
 */
#include "monitor/MonitorFixture.h"

#include "app/startup/AppSchema.h"
#include "model/AppSettings.h"
#include "model/Notifier.h"
#include "model/sites/CheckSample.h"
#include "platform/store/ModelContext.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

// The virtual time at construction is the origin: now() returns start plus the virtual time
// elapsed since then, so 1.5 s of clock.advance gives start.addMSecs(1500), with any part below a
// millisecond truncated away.
VirtualWallClock::VirtualWallClock(const VirtualClock& clock, QDateTime start)
    : m_clock(clock)
    , m_origin(clock.now())
    , m_start(std::move(start))
{ }

QDateTime VirtualWallClock::now() const
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.now() - m_origin);
    return m_start.addMSecs(elapsed.count());
}

ScriptedProbes::ScriptedProbes(VirtualClock& clock)
    : m_clock(clock)
{ }

void ScriptedProbes::script(const QString& url, std::vector<Answer> answers)
{
    // Replaces any earlier script for the URL. The key must equal the absolute string of the URL
    // the monitor probes.
    m_scripts.insert(url, std::deque<Answer>(answers.begin(), answers.end()));
}

Monitor::Probe ScriptedProbes::function()
{
    // The lambda keeps this, so the ScriptedProbes must outlive every probe the Monitor starts.
    return [this](Url url) {
        return answer(this, std::move(url));
    };
}

QStringList ScriptedProbes::calledUrls() const
{
    QStringList urls;
    for (const Call& call : m_calls) {
        urls.append(call.url);
    }
    return urls;
}

QCoro::Task<ProbeResult> ScriptedProbes::answer(ScriptedProbes* self, Url url)
{
    const QString address = url.absoluteString();
    // Every call is logged with its time, whether it is scripted or not.
    self->m_calls.push_back({address, self->m_clock.now()});
    // An unscripted URL, or an empty script, answers 200 at once.
    Answer next{answered(200), Clock::Duration::zero()};
    const auto found = self->m_scripts.find(address);
    if (found != self->m_scripts.end() && !found->empty()) {
        next = found->front();
        // The last answer is never popped, so it repeats: a script of 503 then 200 gives 503, then
        // 200 for every later call.
        if (found->size() > 1) {
            found->pop_front();
        }
    }
    // The count includes a call even when it answers without waiting, so the peak is at least 1
    // after any call.
    ++self->m_inFlight;
    self->m_maxInFlight = std::max(self->m_maxInFlight, self->m_inFlight);
    if (next.takes > Clock::Duration::zero()) {
        co_await self->m_clock.sleepFor(next.takes);
    }
    --self->m_inFlight;
    co_return next.result;
}

RecordingPasses::RecordingPasses(const VirtualClock& clock, std::vector<Entry>* entries)
    : m_clock(clock)
    , m_entries(entries)
{ }

void RecordingPasses::note(const QString& pass, const QList<Site*>& sites, store::ModelContext& context)
{
    Entry entry;
    entry.pass = pass;
    for (const Site* site : sites) {
        entry.siteNames.append(site->name);
    }
    entry.at = m_clock.now();
    // Before setMonitor the monitor is null, so running and lastSitesSet both read false.
    entry.running = m_monitor && m_monitor->isRunning();
    entry.unsavedChanges = context.hasChanges();
    // This is true only for a non-empty list equal to the monitor's latest sites, so the startup
    // and cycle passes, noted with no sites, never set it.
    entry.lastSitesSet = m_monitor && !sites.isEmpty() && m_monitor->derniersSites() == sites;
    m_entries->push_back(entry);
}

QCoro::Task<> RecordingPasses::startup(store::ModelContext& context)
{
    note(QStringLiteral("startup"), {}, context);
    co_return;
}

QCoro::Task<> RecordingPasses::cycle(store::ModelContext& context)
{
    note(QStringLiteral("cycle"), {}, context);
    co_return;
}

QCoro::Task<> RecordingPasses::runFollowUp(QList<Site*> sites, store::ModelContext& context)
{
    note(QStringLiteral("runFollowUp"), sites, context);
    co_return;
}

QCoro::Task<> RecordingPasses::runExamination(QList<Site*> sites, store::ModelContext& context)
{
    note(QStringLiteral("runExamination"), sites, context);
    co_return;
}

QCoro::Task<> RecordingPasses::checkFollowUp(Site* site, store::ModelContext& context)
{
    note(QStringLiteral("checkFollowUp"), {site}, context);
    co_return;
}

MonitorFixture::MonitorFixture(Monitor::Probe probe)
{
    auto opened = store::Store::open(store::Store::inMemory(), appSchema());
    // Aborts because every later call goes through store; ADD_FAILURE first records the reason.
    if (!opened) {
        ADD_FAILURE() << "in-memory store: " << opened.errorMessage().toStdString();
        std::abort();
    }
    store = std::move(*opened);
    Notifier::setCentre(&centre);
    AppSettings::shared().setLanguageChoice(QStringLiteral("fr")); // not the system's: the texts are checked

    auto recording = std::make_unique<RecordingPasses>(clock, &passes);
    RecordingPasses* recorder = recording.get();
    Monitor::Environment environment;
    environment.clock = &clock;
    // An empty probe falls back to the scripted probes.
    environment.probe = probe ? std::move(probe) : probes.function();
    environment.now = [this] {
        return wall.now();
    };
    environment.passes = std::move(recording);
    monitor = std::make_unique<Monitor>(std::move(environment));
    // The recorder is made before the Monitor exists, so it is told afterwards, through the raw
    // pointer kept before the unique_ptr was moved into the environment.
    recorder->setMonitor(monitor.get());
}

MonitorFixture::~MonitorFixture()
{
    // The monitor is destroyed first, so none of its work runs once the centre is cleared or the
    // fixture's other members are torn down.
    monitor.reset();
    Notifier::setCentre(nullptr);
}

store::ModelContext& MonitorFixture::context()
{
    return store->mainContext();
}

Site* MonitorFixture::addSite(const QString& name, const QString& url, bool monitored, SiteStatus status)
{
    Site* site = context().insert(std::make_unique<Site>(name, url, QString(), QString(), QString(), 0, 200, nullptr));
    site->isMonitored = monitored;
    site->lastStatusRaw = qint64(status);
    return site;
}

QStringList MonitorFixture::passNames() const
{
    QStringList names;
    for (const RecordingPasses::Entry& entry : passes) {
        names.append(entry.pass);
    }
    return names;
}

void MonitorFixture::advance(Clock::Duration step)
{
    // Events run before the clock moves, so freshly started work reaches its waits, and again
    // after, so the waits that the step ended can resume.
    QCoreApplication::processEvents();
    clock.advance(step);
    QCoreApplication::processEvents();
}

QList<std::shared_ptr<CheckSample>> MonitorFixture::samplesOf(const Site* site)
{
    return context().fetch(store::Query<CheckSample>().where(&CheckSample::site, site).sortBy(&CheckSample::date));
}

ProbeResult answered(qint64 code, qint64 ms, qint64 certDays)
{
    ProbeResult result;
    result.code = code;
    result.ms = ms;
    result.certDays = certDays;
    result.headers = 4;
    return result;
}

ProbeResult failed(const QString& error)
{
    ProbeResult result;
    result.error = error;
    return result;
}

void PrintTo(SiteStatus status, std::ostream* out)
{
    // The raw value is clamped to 0..3, so any out-of-range status still indexes one of the four
    // names; for example, 7 prints "down".
    static const char* const names[] = {"unknown", "ok", "warn", "down"};
    *out << names[std::clamp<qint64>(qint64(status), 0, 3)];
}
