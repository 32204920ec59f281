/*
 * Forwards every AppMonitor call and property to one Monitor built on a ContinuousClock. It relays
 * the Monitor's four change signals as AppMonitor's own, so observers of the app's monitor see the
 * engine's changes without holding the engine.
 */
#include "monitor/SiteMonitor.h"

#include "monitor/EnginePasses.h"
#include "monitor/Monitor.h"
#include "platform/async/ContinuousClock.h"

SiteMonitor::SiteMonitor(QObject* parent)
    : AppMonitor(parent)
    , m_clock(std::make_unique<ContinuousClock>())
{
    // m_clock is set before this body runs, since it is declared first. The app environment and
    // EnginePasses::app are both built on that same clock. The passes replace the environment's
    // own before the Monitor takes the environment by move.
    Monitor::Environment environment = Monitor::appEnvironment(*m_clock);
    environment.passes = EnginePasses::app(*m_clock);
    m_monitor = std::make_unique<Monitor>(std::move(environment));
    // Each connection forwards signal to signal, so AppMonitor's signals fire exactly when the
    // engine's do.
    connect(m_monitor.get(), &Monitor::symboleBarreChanged, this, &AppMonitor::symboleBarreChanged);
    connect(m_monitor.get(), &Monitor::isRunningChanged, this, &AppMonitor::isRunningChanged);
    connect(m_monitor.get(), &Monitor::progressDoneChanged, this, &AppMonitor::progressDoneChanged);
    connect(m_monitor.get(), &Monitor::progressTotalChanged, this, &AppMonitor::progressTotalChanged);
}

SiteMonitor::~SiteMonitor() = default;

void SiteMonitor::startAuto(store::ModelContext& context)
{
    m_monitor->startAuto(context);
}

QString SiteMonitor::symboleBarre() const
{
    return m_monitor->symboleBarre();
}

bool SiteMonitor::isRunning() const
{
    return m_monitor->isRunning();
}

QCoro::Task<> SiteMonitor::checkAll(store::ModelContext& context)
{
    return m_monitor->checkAll(context);
}

QCoro::Task<> SiteMonitor::check(Site* site, store::ModelContext& context)
{
    return m_monitor->check(site, context);
}

qint64 SiteMonitor::progressDone() const
{
    return m_monitor->progressDone();
}

qint64 SiteMonitor::progressTotal() const
{
    return m_monitor->progressTotal();
}

void SiteMonitor::kickoff(store::ModelContext& context)
{
    m_monitor->kickoff(context);
}
