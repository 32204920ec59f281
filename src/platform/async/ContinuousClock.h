#pragma once

#include "platform/async/Clock.h"

class QSocketNotifier;

// The app's clock: time since boot that keeps counting while the computer sleeps (CLOCK_BOOTTIME), so a
// sleep that spans a suspend of the system ends when its deadline passes, not that much later. Qt's timers
// stop during a suspend; this one wakes through a timerfd on the same clock, watched by the event loop.
class ContinuousClock : public Clock
{
    Q_OBJECT

public:
    explicit ContinuousClock(QObject* parent = nullptr);
    ~ContinuousClock() override;

    /// Time since boot, sleep included.
    Instant now() const override;

protected:
    void deadlinesChanged() override;

private:
    void timerFired();

    int m_timer = -1; // timerfd
    QSocketNotifier* m_notifier = nullptr;
    std::optional<Instant> m_armedFor;
};
