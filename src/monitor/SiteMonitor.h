#pragma once

#include "monitor/AppMonitor.h"

#include <memory>

class ContinuousClock;
class Monitor;

// The app's monitor: the monitoring engine with the real prober, sleeping on the continuous clock, so the
// automatic checks keep their rhythm across a system sleep.
class SiteMonitor final : public AppMonitor
{
    Q_OBJECT

public:
    explicit SiteMonitor(QObject* parent = nullptr);
    ~SiteMonitor() override;

    void startAuto(store::ModelContext& context) override;
    QString symboleBarre() const override;
    bool isRunning() const override;
    QCoro::Task<> checkAll(store::ModelContext& context) override;
    QCoro::Task<> check(Site* site, store::ModelContext& context) override;
    qint64 progressDone() const override;
    qint64 progressTotal() const override;
    void kickoff(store::ModelContext& context) override;

    Monitor& monitor()
    {
        return *m_monitor;
    }

private:
    // Declared before the monitor so that it outlives it: the monitor's tasks sleep on it.
    std::unique_ptr<ContinuousClock> m_clock;
    std::unique_ptr<Monitor> m_monitor;
};
