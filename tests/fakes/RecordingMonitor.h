#pragma once

#include "app/AppMonitor.h"

#include <QList>

// A monitor that records each start of its loop and shows the symbol a test sets.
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

    void setSymbol(const QString& symbol)
    {
        if (symbol != m_symbol) {
            m_symbol = symbol;
            Q_EMIT symboleBarreChanged();
        }
    }

    QList<store::ModelContext*> starts;

private:
    QString m_symbol = QStringLiteral("gauge.with.needle");
};
