#include "app/startup/AppMonitor.h"

#include "app/AppLog.h"
#include "platform/async/Detach.h"

void NoMonitor::startAuto(store::ModelContext&)
{
    if (m_started) {
        return;
    }
    m_started = true;
    qCInfo(lcApp) << "No site monitor in this build: sites are not checked";
}

QString NoMonitor::symboleBarre() const
{
    return QStringLiteral("gauge.with.needle");
}

bool NoMonitor::isRunning() const
{
    return false;
}

QCoro::Task<> NoMonitor::checkAll(store::ModelContext&)
{
    co_return;
}

QCoro::Task<> NoMonitor::check(Site*, store::ModelContext&)
{
    co_return;
}

void AppMonitor::kickoff(store::ModelContext& context)
{
    if (isRunning()) {
        return;
    }
    async::detach(checkAll(context));
}

void NoMonitor::kickoff(store::ModelContext&) { }
