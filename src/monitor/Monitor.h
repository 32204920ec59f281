#pragma once

#include "model/sites/CheckSample.h"
#include "model/sites/SiteStatus.h"
#include "monitor/MonitorPasses.h"
#include "monitor/probe/ProbeResult.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Query.h"
#include "platform/text/web/Url.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class Site;

// Checks the monitored sites: the app's one automatic task, which wakes every refreshMinutes (at least one
// minute) for the life of the process, the all-sites run (at most two probes in flight) and the single-site
// check. Every result becomes the site's last-check fields, a history sample and, when the status changes,
// a notice: back online at once, down only after a second probe 8 s later agrees.
//
// One instance for the app, on the main thread. Each observed value notifies only when it really changes.
class Monitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(qint64 progressDone READ progressDone NOTIFY progressDoneChanged)
    Q_PROPERTY(qint64 progressTotal READ progressTotal NOTIFY progressTotalChanged)
    Q_PROPERTY(QString symboleBarre READ symboleBarre NOTIFY symboleBarreChanged)

public:
    /// One HTTP check of an address; never fails, every failure is in the result.
    using Probe = std::function<QCoro::Task<ProbeResult>(Url url)>;

    /// What the monitor uses from outside. The clock and the probe are required; the clock must outlive
    /// every task the monitor starts (the app's runs for the life of the process).
    struct Environment
    {
        Clock* clock = nullptr; // the cycle's sleep, the 0.3 s spacing of probes, the 8 s confirmation
        Probe probe;
        std::function<QDateTime()> now;        // wall-clock time of checks and runs; the system's when empty
        std::unique_ptr<MonitorPasses> passes; // the passes doing nothing when empty
    };

    /// The app's environment: the real prober, sleeping and timing on `clock` (the app's ContinuousClock, which
    /// must outlive the monitor's tasks), and the system's time; the passes left for the caller to set.
    static Environment appEnvironment(Clock& clock);

    explicit Monitor(Environment environment, QObject* parent = nullptr);
    ~Monitor() override;

    /// True while an all-sites run is under way.
    bool isRunning() const
    {
        return m_isRunning;
    }
    /// Results applied so far in the current or last all-sites run.
    qint64 progressDone() const
    {
        return m_progressDone;
    }
    /// Monitored sites in the current or last all-sites run.
    qint64 progressTotal() const
    {
        return m_progressTotal;
    }
    /// When the last all-sites run ended; absent until one has ended.
    const std::optional<QDateTime>& lastRunAt() const
    {
        return m_lastRunAt;
    }
    /// The monitored sites of the last completed all-sites run, in the order it fetched them. A record
    /// deleted since stays listed (and counts as not monitored) until the next run replaces the list.
    const QList<Site*>& derniersSites() const
    {
        return m_derniersSites;
    }
    /// The symbol name standing for the sites of the last run: a down one, else a warn one, else the gauge.
    QString symboleBarre() const;

    /// Starts the automatic task the first time; every later call does nothing. Returns at once.
    void startAuto(store::ModelContext& context);
    /// One all-sites run. Returns when it has ended, or at once when a run is under way or no site is
    /// monitored.
    QCoro::Task<> checkAll(store::ModelContext& context);
    /// Checks one site, monitored or not, then runs its follow-up and saves. Not guarded against a run.
    QCoro::Task<> check(Site* site, store::ModelContext& context);
    /// Starts an all-sites run in a task of its own unless one is under way. Returns at once.
    void kickoff(store::ModelContext& context);

    /// The status a result stands for, given the code the site answers when healthy. Never unknown.
    static SiteStatus derive(const ProbeResult& result, qint64 expected);
    /// The stored versions updated with those a probe detected: new names added, versions replaced unless
    /// the new one is empty and the stored one is not, and stored empty versions the probe did not name
    /// again dropped. Callers skip it when the probe detected nothing.
    static QMap<QString, QString> mergeVersions(const QMap<QString, QString>& stored,
                                                const QMap<QString, QString>& detected);
    /// What a site whose address does not parse gets instead of a probe: "URL invalide".
    static ProbeResult invalidAddressResult();
    /// Merges the user's own server version report (one GET of AppSettings::versionsEndpoint answering
    /// {host: {software: version}}) into the versions of the sites whose host is a key, exactly as written.
    /// No setting, a failed exchange, a status other than 200 or any other shape changes nothing. Does not
    /// save. `clock` runs the 10 s time limit (Qt's timers when absent).
    static QCoro::Task<> fusionnerReleveServeur(QList<Site*> sites, Clock* clock);

Q_SIGNALS:
    void isRunningChanged();
    void progressDoneChanged();
    void progressTotalChanged();
    void lastRunAtChanged();
    void derniersSitesChanged();
    void symboleBarreChanged();

private:
    static QCoro::Task<> autoLoop(QPointer<Monitor> monitor, QPointer<store::ModelContext> context);
    static QCoro::Task<> confirm(QPointer<Monitor> monitor,
                                 QPointer<store::ModelContext> context,
                                 Site* site,
                                 Url url,
                                 Clock* clock,
                                 Probe probe);

    enum class Recovery {
        announce, // a result that is ok after down posts the back-online notice
        quiet,    // the confirmation's own result: its outage was never announced
    };
    // The history prunes of a run, made together once its results are saved.
    using PruneBatch = QList<store::Query<CheckSample>>;

    void apply(const ProbeResult& result,
               Site* site,
               store::ModelContext& context,
               Recovery recovery = Recovery::announce,
               PruneBatch* batch = nullptr);
    void confirmerPanne(Site* site, store::ModelContext& context);
    void pruneHistory(Site* site, store::ModelContext& context, const QDateTime& now, PruneBatch* batch);
    void prune(const PruneBatch& batch, store::ModelContext& context);
    QDateTime now() const;

    void setIsRunning(bool value);
    void setProgressDone(qint64 value);
    void setProgressTotal(qint64 value);
    void setLastRunAt(const QDateTime& value);
    void setDerniersSites(const QList<Site*>& sites, store::ModelContext& context);
    void refreshSymboleBarre();
    void forgetSites();

    Clock* m_clock;
    Probe m_probe;
    std::function<QDateTime()> m_now;
    std::unique_ptr<MonitorPasses> m_passes;

    bool m_isRunning = false;
    qint64 m_progressDone = 0;
    qint64 m_progressTotal = 0;
    std::optional<QDateTime> m_lastRunAt;
    QList<Site*> m_derniersSites;
    QString m_symboleBarre;
    bool m_autoTaskStarted = false;
};
