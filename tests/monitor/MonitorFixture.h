#pragma once

#include "model/sites/Site.h"
#include "monitor/Monitor.h"
#include "monitor/MonitorPasses.h"
#include "monitor/probe/ProbeResult.h"
#include "platform/async/VirtualClock.h"
#include "platform/notify/RecordingNotificationCentre.h"
#include "platform/store/Store.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <memory>
#include <ostream>
#include <vector>

// Wall-clock time that follows a virtual clock from a fixed date, so dates written by the monitor move only
// when a test advances the clock.
class VirtualWallClock
{
public:
    explicit VirtualWallClock(const VirtualClock& clock,
                              QDateTime start = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC));

    QDateTime now() const;
    QDateTime start() const
    {
        return m_start;
    }

private:
    const VirtualClock& m_clock;
    Clock::Instant m_origin;
    QDateTime m_start;
};

// Probes answered from a script per address, each after a chosen time on the virtual clock. Records every
// call with the virtual time it was made at, and how many were in flight at once.
class ScriptedProbes
{
public:
    struct Answer
    {
        ProbeResult result;
        Clock::Duration takes{0};
    };
    struct Call
    {
        QString url;
        Clock::Instant at;
    };

    explicit ScriptedProbes(VirtualClock& clock);

    /// The answers for `url`, in order; the last one repeats. An address without a script answers 200 at once.
    void script(const QString& url, std::vector<Answer> answers);

    Monitor::Probe function();

    const std::vector<Call>& calls() const
    {
        return m_calls;
    }
    QStringList calledUrls() const;
    int inFlight() const
    {
        return m_inFlight;
    }
    int maxInFlight() const
    {
        return m_maxInFlight;
    }

private:
    static QCoro::Task<ProbeResult> answer(ScriptedProbes* self, Url url);

    VirtualClock& m_clock;
    QHash<QString, std::deque<Answer>> m_scripts;
    std::vector<Call> m_calls;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
};

// Passes that only note when they ran, what they were given and whether a run was under way.
class RecordingPasses : public MonitorPasses
{
public:
    struct Entry
    {
        QString pass;          // "startup", "cycle", "runFollowUp", "runExamination", "checkFollowUp"
        QStringList siteNames; // the sites given, in order
        Clock::Instant at;
        bool running = false;        // Monitor::isRunning() when it ran
        bool unsavedChanges = false; // the context had changes to save when it ran
        bool lastSitesSet = false;   // Monitor::derniersSites() already held the given sites
    };

    RecordingPasses(const VirtualClock& clock, std::vector<Entry>* entries);
    void setMonitor(const Monitor* monitor)
    {
        m_monitor = monitor;
    }

    QCoro::Task<> startup(store::ModelContext& context) override;
    QCoro::Task<> cycle(store::ModelContext& context) override;
    QCoro::Task<> runFollowUp(QList<Site*> sites, store::ModelContext& context) override;
    QCoro::Task<> runExamination(QList<Site*> sites, store::ModelContext& context) override;
    QCoro::Task<> checkFollowUp(Site* site, store::ModelContext& context) override;

private:
    void note(const QString& pass, const QList<Site*>& sites, store::ModelContext& context);

    const VirtualClock& m_clock;
    std::vector<Entry>* m_entries;
    const Monitor* m_monitor = nullptr;
};

// An in-memory store, a virtual clock, scripted probes, recording passes and the recording notification
// centre, around one monitor.
class MonitorFixture
{
public:
    /// The monitor probes with `probe` when given, else with the scripted probes.
    explicit MonitorFixture(Monitor::Probe probe = {});
    ~MonitorFixture();

    store::ModelContext& context();
    Site*
    addSite(const QString& name, const QString& url, bool monitored = true, SiteStatus status = SiteStatus::unknown);
    /// The names of the passes run so far, in order.
    QStringList passNames() const;
    /// Advances the virtual clock by `step`, letting the event loop run the work already due first.
    void advance(Clock::Duration step);
    /// The samples stored for `site`, oldest first.
    QList<std::shared_ptr<CheckSample>> samplesOf(const Site* site);

    VirtualClock clock;
    VirtualWallClock wall{clock};
    ScriptedProbes probes{clock};
    RecordingNotificationCentre centre;
    std::vector<RecordingPasses::Entry> passes;
    std::unique_ptr<store::Store> store;
    std::unique_ptr<Monitor> monitor;
};

/// A probe result with an HTTP answer and nothing wrong.
ProbeResult answered(qint64 code, qint64 ms = 120, qint64 certDays = 60);
/// A probe result without an answer.
ProbeResult failed(const QString& error);

/// A status by name in test messages.
void PrintTo(SiteStatus status, std::ostream* out);

inline Clock::Instant atTime(Clock::Duration sinceStart)
{
    return Clock::Instant(sinceStart);
}
