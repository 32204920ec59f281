#pragma once

#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>

#include <memory>

// A one-shot timer on a Clock, for time limits: on ContinuousClock it keeps counting while the computer
// sleeps, and on VirtualClock a test moves it forward at will. Restarting it often (a limit on silence,
// restarted at each arrival of data) costs no more than moving its deadline.
///
/// Contract: same thread as its clock; the clock outlives every start() (a timer whose clock is gone never
/// fires). timeout() is emitted from the clock's resume pass, at most once per start(). Destroying the timer
/// or stopping it cancels the pending timeout; its sleep on the clock ends on the next turn of the event loop.
class ClockTimer : public QObject
{
    Q_OBJECT

public:
    explicit ClockTimer(Clock& clock, QObject* parent = nullptr);
    ~ClockTimer() override;

    /// Arms the timer for `duration` from now, replacing any earlier deadline (earlier or later).
    void start(Clock::Duration duration);
    /// Disarms it; no timeout() follows until the next start().
    void stop();
    bool isActive() const;

Q_SIGNALS:
    void timeout();

private:
    struct State;
    static QCoro::Task<> wait(std::shared_ptr<State> state, quint64 generation);

    QPointer<Clock> m_clock;
    std::shared_ptr<State> m_state;
};
