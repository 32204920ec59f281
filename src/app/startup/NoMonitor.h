#pragma once

#include "monitor/AppMonitor.h"

/// The monitor of a build without the monitoring engine: it never checks anything, says so once in the log,
/// and shows the symbol of a monitor that has checked no site.
class NoMonitor final : public AppMonitor
{
    Q_OBJECT

public:
    using AppMonitor::AppMonitor;

    void startAuto(store::ModelContext& context) override;
    QString symboleBarre() const override;
    bool isRunning() const override;
    QCoro::Task<> checkAll(store::ModelContext& context) override;
    QCoro::Task<> check(Site* site, store::ModelContext& context) override;
    void kickoff(store::ModelContext& context) override;

    bool autoStarted() const
    {
        return m_started;
    }

private:
    bool m_started = false;
};
