/*
 * Default kickoff: a detached checkAll, skipped while an all-sites check already runs.
 */
#include "monitor/AppMonitor.h"

#include "platform/async/Detach.h"

void AppMonitor::kickoff(store::ModelContext& context)
{
    if (isRunning()) {
        return;
    }
    async::detach(checkAll(context));
}
