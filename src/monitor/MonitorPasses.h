#pragma once

#include <QList>
#include <QtGlobal>
#include <qcoro/qcorotask.h>

class Site;

namespace store
{
class ModelContext;
}

// The work the monitor hands to the rest of the engine and of the app at fixed points of its loop, its
// all-sites runs and its single checks: the notification permission, the latest public versions, the server
// version report, the content counters, the watcher, the backups, the mailboxes and the console summary.
// The monitor awaits each pass before it goes on. Every pass runs on the main thread, never throws and
// reports nothing back: each service keeps its own failures.
class MonitorPasses
{
    Q_DISABLE_COPY_MOVE(MonitorPasses)

public:
    MonitorPasses() = default;
    virtual ~MonitorPasses() = default;

    /// First step of the automatic task, before its first run.
    virtual QCoro::Task<> startup(store::ModelContext& context);
    /// Each cycle of the automatic task, after the cycle's run, or in its place when no run is due.
    virtual QCoro::Task<> cycle(store::ModelContext& context);
    /// In an all-sites run, after the first save, with the sites the run fetched, in their order.
    virtual QCoro::Task<> runFollowUp(QList<Site*> sites, store::ModelContext& context);
    /// In an all-sites run, once the run's sites are the monitor's last ones.
    virtual QCoro::Task<> runExamination(QList<Site*> sites, store::ModelContext& context);
    /// In a single check, after the result is applied and before the save.
    virtual QCoro::Task<> checkFollowUp(Site* site, store::ModelContext& context);
};
