#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <stop_token>
#include <utility>

// The time that the app's waits are measured in: a monotonic line of instants, and sleeps a coroutine awaits.
// ContinuousClock runs in the app and VirtualClock in tests, so no test waits for real time to pass.
///
/// Contract, for every clock:
/// - One thread: the clock, its sleepers and the stop requests given to them belong to the thread the clock
///   lives in, whose event loop resumes them.
/// - `co_await clock.sleepUntil(deadline)` always suspends. Sleepers resume one at a time, in deadline order,
///   ties in the order they began to sleep; a resumed coroutine runs until its next suspension before the
///   next sleeper resumes.
/// - A deadline that has already passed when the sleep begins (a zero or negative `sleepFor`) is due at once
///   but never resumes inside the call that began it, nor inside the resume pass running at that moment: it
///   resumes on the next turn of the event loop (or, on VirtualClock, the next advance if that comes first).
///   So a loop of zero sleeps yields to the event loop on each round and cannot freeze it.
/// - A sleep given a stop token ends early once a stop is requested, on the next turn of the event loop, as
///   if its deadline had passed; the caller tells the two apart by asking the token.
/// - A sleep whose task is dropped goes on (QCoro keeps a started coroutine until it ends), and so does the
///   coroutine that awaited it.
/// - A clock destroyed while coroutines sleep on it never resumes them. Their frames are kept for the rest of
///   the process, since tasks may still name them; so a test that ends with a loop asleep on its clock is
///   not reported as leaking.
class Clock : public QObject
{
    Q_OBJECT

public:
    using Duration = std::chrono::nanoseconds;
    /// A point on one clock's own line, from an origin of that clock's choosing: instants of two clocks do not
    /// compare.
    using Instant = std::chrono::time_point<Clock, Duration>;

    explicit Clock(QObject* parent = nullptr);
    ~Clock() override;

    virtual Instant now() const = 0;

    /// A sleep until `deadline` (see the contract above); it begins at the call.
    QCoro::Task<> sleepUntil(Instant deadline, std::stop_token stop = {});
    /// A sleep of `duration` from now(). Any std::chrono duration, floating-point ones included, is rounded up
    /// to whole nanoseconds, and a duration too long to represent is bounded, never an error.
    template <typename Rep, typename Period>
    QCoro::Task<> sleepFor(std::chrono::duration<Rep, Period> duration, std::stop_token stop = {});

    /// How many coroutines sleep on this clock now.
    int pendingSleepers() const;
    /// When the next sleeper is due: the earliest deadline, or now() when a sleeper is already due and waits
    /// for the event loop; nothing when no one sleeps.
    std::optional<Instant> nextDeadline() const;

    /// `duration` in whole nanoseconds, rounded up, bounded to what Duration holds; NaN counts as zero.
    template <typename Rep, typename Period>
    static Duration toDuration(std::chrono::duration<Rep, Period> duration);
    /// `from` + `by`, bounded to the first and last instants instead of overflowing.
    static Instant later(Instant from, Duration by);

protected:
    /// Resumes the sleepers due at `limit`: first those already due before this pass began (in the order they
    /// became due), then those whose deadline is at or before `limit`, in deadline order, calling reached()
    /// with each of these deadlines just before that sleeper resumes. Returns false when a resumed coroutine
    /// destroyed the clock; then the caller must not touch it.
    bool resumeDue(Instant limit);
    /// The earliest deadline of the sleepers still waiting for their deadline.
    std::optional<Instant> earliestDeadline() const;
    /// Called whenever the earliest deadline may have changed; ContinuousClock arms its timer here.
    virtual void deadlinesChanged();
    /// Called just before a sleeper whose deadline is `deadline` resumes; VirtualClock moves its time there.
    virtual void reached(Instant deadline);

private:
    class Sleep; // the awaiter filed in the queues below; it lives in the sleeping coroutine's frame

    enum class Queue {
        none,
        timed, // waits for its deadline
        ready, // due already, waits for the next pass
    };

    void file(Sleep* sleep);
    void fileReady(Sleep* sleep);
    void wakeEarly(Sleep* sleep);
    void forget(Sleep* sleep);
    void postReadyPass();

    std::map<std::pair<Instant, std::uint64_t>, Sleep*> m_timed; // by deadline, then order of sleeping
    std::map<std::uint64_t, Sleep*> m_ready;                     // by order of becoming due
    std::uint64_t m_nextOrder = 0;
    bool m_readyPassPosted = false;
};

template <typename Rep, typename Period>
QCoro::Task<> Clock::sleepFor(std::chrono::duration<Rep, Period> duration, std::stop_token stop)
{
    return sleepUntil(later(now(), toDuration(duration)), std::move(stop));
}

template <typename Rep, typename Period>
Clock::Duration Clock::toDuration(std::chrono::duration<Rep, Period> duration)
{
    // long double holds every 64-bit count exactly (x86), so whole counts convert exactly and only the
    // bounds and fractions need care.
    using Wide = std::chrono::duration<long double, std::nano>;
    const long double nanoseconds = std::chrono::duration_cast<Wide>(duration).count();
    if (std::isnan(nanoseconds)) {
        return Duration::zero();
    }
    if (nanoseconds >= static_cast<long double>(Duration::max().count())) {
        return Duration::max();
    }
    if (nanoseconds <= static_cast<long double>(Duration::min().count())) {
        return Duration::min();
    }
    return Duration(static_cast<Duration::rep>(std::ceil(nanoseconds)));
}
