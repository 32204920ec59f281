#pragma once

#include <QObject>
#include <QString>

namespace store
{
class ModelContext;
}

/// What the app's windows use of the site monitor: starting its automatic loop and the symbol of the
/// menu-bar icon. One instance per run, made by the app on first use; main thread.
class AppMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Starts the automatic loop on `context`; does nothing when it already runs. Returns at once.
    virtual void startAuto(store::ModelContext& context) = 0;

    /// The symbol name of the menu-bar icon, from the latest check pass.
    virtual QString symboleBarre() const = 0;

Q_SIGNALS:
    void symboleBarreChanged();
};

/// The monitor of a build without the monitoring engine: it never checks anything, says so once in the log,
/// and shows the symbol of a monitor that has checked no site.
class NoMonitor final : public AppMonitor
{
    Q_OBJECT

public:
    using AppMonitor::AppMonitor;

    void startAuto(store::ModelContext& context) override;
    QString symboleBarre() const override;

    bool autoStarted() const
    {
        return m_started;
    }

private:
    bool m_started = false;
};
