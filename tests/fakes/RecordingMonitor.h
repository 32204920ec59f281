#pragma once

#include "monitor/AppMonitor.h"

#include <QList>

#include <functional>

// A monitor that records each start of its loop and each check asked of it, and shows the symbol and the
// running state a test sets.
class RecordingMonitor final : public AppMonitor
{
    Q_OBJECT

public:
    using AppMonitor::AppMonitor;

    void startAuto(store::ModelContext& context) override
    {
        starts.append(&context);
    }

    QString symboleBarre() const override
    {
        return m_symbol;
    }

    bool isRunning() const override
    {
        return m_running;
    }

    QCoro::Task<> checkAll(store::ModelContext& context) override
    {
        checks.append(&context);
        co_return;
    }

    QCoro::Task<> check(Site* site, store::ModelContext& context) override
    {
        sitesChecked.append(site);
        contextsOfSiteChecks.append(&context);
        if (onCheck) {
            onCheck(site);
        }
        co_return;
    }

    void setRunning(bool running)
    {
        if (running != m_running) {
            m_running = running;
            Q_EMIT isRunningChanged();
        }
    }

    void setSymbol(const QString& symbol)
    {
        if (symbol != m_symbol) {
            m_symbol = symbol;
            Q_EMIT symboleBarreChanged();
        }
    }

    QList<store::ModelContext*> starts;
    QList<store::ModelContext*> checks;
    QList<Site*> sitesChecked;
    QList<store::ModelContext*> contextsOfSiteChecks;
    /// Runs in each check of one site (a test writes a result there).
    std::function<void(Site*)> onCheck;

private:
    QString m_symbol = QStringLiteral("gauge.with.needle");
    bool m_running = false;
};
