#include "platform/async/ClockTimer.h"

#include <stop_token>

// Shared by the timer and the coroutine asleep for it, so that either may go first.
struct ClockTimer::State
{
    ClockTimer* owner = nullptr; // null once the timer is destroyed
    bool armed = false;
    Clock::Instant deadline;
    // The sleep in progress, if any: its generation, the deadline it sleeps to and the way to end it early.
    bool sleeping = false;
    quint64 generation = 0;
    Clock::Instant sleepDeadline;
    std::stop_source stop;
};

ClockTimer::ClockTimer(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(&clock)
    , m_state(std::make_shared<State>())
{
    m_state->owner = this;
}

ClockTimer::~ClockTimer()
{
    stop();
    m_state->owner = nullptr;
}

void ClockTimer::start(Clock::Duration duration)
{
    if (!m_clock) {
        return;
    }
    State& state = *m_state;
    state.armed = true;
    state.deadline = Clock::later(m_clock->now(), duration);
    if (state.sleeping && state.sleepDeadline <= state.deadline) {
        return; // the sleep in progress wakes first and sleeps on to the new deadline
    }
    if (state.sleeping) {
        state.stop.request_stop();
    }
    state.sleeping = true;
    state.stop = std::stop_source();
    state.sleepDeadline = state.deadline;
    // The coroutine suspends on the clock before this returns; dropping its task lets it run to its end.
    QCoro::Task<> sleeping = wait(m_state, ++state.generation);
    Q_UNUSED(sleeping)
}

void ClockTimer::stop()
{
    State& state = *m_state;
    state.armed = false;
    if (state.sleeping) {
        state.sleeping = false;
        ++state.generation;
        state.stop.request_stop();
    }
}

bool ClockTimer::isActive() const
{
    return m_state->armed;
}

QCoro::Task<> ClockTimer::wait(std::shared_ptr<State> state, quint64 generation)
{
    while (true) {
        QPointer<Clock> clock = state->owner ? state->owner->m_clock : nullptr;
        if (!clock) {
            co_return;
        }
        co_await clock->sleepUntil(state->sleepDeadline, state->stop.get_token());
        if (state->generation != generation || !state->owner || !clock) {
            co_return; // stopped, replaced by an earlier deadline, or the timer is gone
        }
        if (clock->now() < state->deadline) {
            state->sleepDeadline = state->deadline; // restarted meanwhile: sleep on
            continue;
        }
        state->armed = false;
        state->sleeping = false;
        Q_EMIT state->owner->timeout();
        co_return;
    }
}
