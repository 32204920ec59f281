/*
 * Implements AppMonitor as a monitor that does nothing: both check tasks finish at once, isRunning
 * is always false, and kickoff does nothing. startAuto logs its single line only on its first
 * call, which m_started remembers.
 */
#include "app/startup/NoMonitor.h"

#include "app/AppLog.h"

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

void NoMonitor::kickoff(store::ModelContext&) { }
