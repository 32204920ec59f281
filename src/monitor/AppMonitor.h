#pragma once

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class Site;

namespace store
{
class ModelContext;
}

/// What the app's windows use of the site monitor: starting its automatic loop, the symbol of the menu-bar
/// icon, and the all-sites check the menu-bar extra starts. One instance per run, made by the app on first use; main
/// thread.
class AppMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Starts the automatic loop on `context`; does nothing when it already runs. Returns at once.
    virtual void startAuto(store::ModelContext& context) = 0;

    /// The symbol name of the menu-bar icon, from the latest check pass.
    virtual QString symboleBarre() const = 0;

    /// True while an all-sites check runs.
    virtual bool isRunning() const = 0;

    /// One all-sites check on `context`; returns when it has ended, or at once when one already runs.
    virtual QCoro::Task<> checkAll(store::ModelContext& context) = 0;

    /// Checks `site` now on `context` and saves; returns when done. Does not change isRunning().
    virtual QCoro::Task<> check(Site* site, store::ModelContext& context) = 0;

    /// Sites checked so far and sites to check in the running all-sites check; 0 when none runs.
    virtual qint64 progressDone() const
    {
        return 0;
    }
    virtual qint64 progressTotal() const
    {
        return 0;
    }

    /// Starts an all-sites check on `context` without waiting, unless one already runs.
    virtual void kickoff(store::ModelContext& context);

Q_SIGNALS:
    void symboleBarreChanged();
    void isRunningChanged();
    void progressDoneChanged();
    void progressTotalChanged();
};
