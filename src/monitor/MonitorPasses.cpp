#include "monitor/MonitorPasses.h"

// The services these passes call arrive with the watcher, the content probe and the latest versions; until
// then each pass has nothing to do.

QCoro::Task<> MonitorPasses::startup(store::ModelContext& context)
{
    Q_UNUSED(context)
    co_return;
}

QCoro::Task<> MonitorPasses::cycle(store::ModelContext& context)
{
    Q_UNUSED(context)
    co_return;
}

QCoro::Task<> MonitorPasses::runFollowUp(QList<Site*> sites, store::ModelContext& context)
{
    Q_UNUSED(sites)
    Q_UNUSED(context)
    co_return;
}

QCoro::Task<> MonitorPasses::runExamination(QList<Site*> sites, store::ModelContext& context)
{
    Q_UNUSED(sites)
    Q_UNUSED(context)
    co_return;
}

QCoro::Task<> MonitorPasses::checkFollowUp(Site* site, store::ModelContext& context)
{
    Q_UNUSED(site)
    Q_UNUSED(context)
    co_return;
}
