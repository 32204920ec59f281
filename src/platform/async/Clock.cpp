#include "platform/async/Clock.h"

#include "platform/async/AsyncLog.h"

#include <QPointer>

#include <coroutine>
#include <mutex>
#include <vector>

// One sleep on a clock, as awaited by sleepUntil's coroutine, in whose frame it lives. It unregisters itself
// if that frame is destroyed while it sleeps, which QCoro 0.8 never does but a task type that owns its frame
// would.
class Clock::Sleep
{
public:
    Sleep(Clock& clock, Instant deadline, std::stop_token stop);
    /// Only before it is awaited: GCC moves an awaited temporary into the coroutine frame.
    Sleep(Sleep&& other) noexcept;
    Sleep(const Sleep&) = delete;
    Sleep& operator=(const Sleep&) = delete;
    Sleep& operator=(Sleep&&) = delete;
    ~Sleep();

    bool await_ready() const noexcept
    {
        return false;
    }
    bool await_suspend(std::coroutine_handle<> handle);
    void await_resume() const noexcept { }

private:
    friend class Clock;

    struct WakeEarly
    {
        Sleep* sleep;
        void operator()() const noexcept;
    };

    Clock* m_clock; // null once the clock is gone
    Instant m_deadline;
    std::stop_token m_stop;
    std::optional<std::stop_callback<WakeEarly>> m_onStop;
    std::coroutine_handle<> m_handle;
    Queue m_queue = Queue::none;
    std::uint64_t m_order = 0;
};

namespace
{
// Frames of coroutines whose clock went away while they slept. They never resume and cannot be freed (a task
// may still name them); kept reachable here so that the leak checker does not count them.
std::mutex s_parkedMutex;
std::vector<std::coroutine_handle<>>* s_parked = nullptr;

void park(std::coroutine_handle<> frame)
{
    const std::lock_guard lock(s_parkedMutex);
    if (!s_parked) {
        s_parked = new std::vector<std::coroutine_handle<>>(); // never freed, on purpose
    }
    s_parked->push_back(frame);
}
} // namespace

Clock::Clock(QObject* parent)
    : QObject(parent)
{ }

Clock::~Clock()
{
    // Their frames outlive us: their destructors and stop callbacks must leave us alone.
    const std::size_t orphans = m_timed.size() + m_ready.size();
    const auto orphan = [](Sleep* sleep) {
        sleep->m_clock = nullptr;
        sleep->m_queue = Queue::none;
        park(sleep->m_handle);
    };
    for (const auto& entry : m_timed) {
        orphan(entry.second);
    }
    for (const auto& entry : m_ready) {
        orphan(entry.second);
    }
    if (orphans > 0) {
        qCDebug(lcAsync) << "A clock went away with" << orphans << "coroutines asleep on it; they will not resume";
    }
}

QCoro::Task<> Clock::sleepUntil(Instant deadline, std::stop_token stop)
{
    co_await Sleep(*this, deadline, std::move(stop));
}

int Clock::pendingSleepers() const
{
    return static_cast<int>(m_timed.size() + m_ready.size());
}

std::optional<Clock::Instant> Clock::nextDeadline() const
{
    if (!m_ready.empty()) {
        return now();
    }
    return earliestDeadline();
}

Clock::Instant Clock::later(Instant from, Duration by)
{
    Duration::rep sum = 0;
    if (__builtin_add_overflow(from.time_since_epoch().count(), by.count(), &sum)) {
        return by > Duration::zero() ? Instant::max() : Instant::min();
    }
    return Instant(Duration(sum));
}

bool Clock::resumeDue(Instant limit)
{
    const QPointer<Clock> alive(this);
    // Sleepers that become due while this pass runs wait for the next one, so a loop of zero sleeps cannot
    // keep a pass going for ever.
    const std::uint64_t boundary = m_nextOrder;
    while (!m_ready.empty() && m_ready.begin()->first < boundary) {
        Sleep* sleep = m_ready.begin()->second;
        m_ready.erase(m_ready.begin());
        sleep->m_queue = Queue::none;
        sleep->m_handle.resume();
        if (!alive) {
            return false;
        }
    }
    while (!m_timed.empty() && m_timed.begin()->first.first <= limit) {
        Sleep* sleep = m_timed.begin()->second;
        m_timed.erase(m_timed.begin());
        sleep->m_queue = Queue::none;
        reached(sleep->m_deadline);
        sleep->m_handle.resume();
        if (!alive) {
            return false;
        }
    }
    deadlinesChanged();
    return true;
}

std::optional<Clock::Instant> Clock::earliestDeadline() const
{
    if (m_timed.empty()) {
        return std::nullopt;
    }
    return m_timed.begin()->first.first;
}

void Clock::deadlinesChanged() { }

void Clock::reached(Instant) { }

void Clock::file(Sleep* sleep)
{
    sleep->m_order = m_nextOrder++;
    if (sleep->m_deadline <= now()) {
        fileReady(sleep);
        return;
    }
    const auto where = m_timed.emplace(std::pair(sleep->m_deadline, sleep->m_order), sleep).first;
    sleep->m_queue = Queue::timed;
    if (where == m_timed.begin()) {
        deadlinesChanged();
    }
}

void Clock::fileReady(Sleep* sleep)
{
    m_ready.emplace(sleep->m_order, sleep);
    sleep->m_queue = Queue::ready;
    postReadyPass();
}

void Clock::wakeEarly(Sleep* sleep)
{
    if (sleep->m_queue != Queue::timed) {
        return;
    }
    m_timed.erase(std::pair(sleep->m_deadline, sleep->m_order));
    sleep->m_order = m_nextOrder++;
    fileReady(sleep);
    deadlinesChanged();
}

void Clock::forget(Sleep* sleep)
{
    if (sleep->m_queue == Queue::timed) {
        m_timed.erase(std::pair(sleep->m_deadline, sleep->m_order));
    } else if (sleep->m_queue == Queue::ready) {
        m_ready.erase(sleep->m_order);
    }
    sleep->m_queue = Queue::none;
}

void Clock::postReadyPass()
{
    if (m_readyPassPosted) {
        return;
    }
    m_readyPassPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_readyPassPosted = false;
            resumeDue(now());
        },
        Qt::QueuedConnection);
}

Clock::Sleep::Sleep(Clock& clock, Instant deadline, std::stop_token stop)
    : m_clock(&clock)
    , m_deadline(deadline)
    , m_stop(std::move(stop))
{ }

Clock::Sleep::Sleep(Sleep&& other) noexcept
    : m_clock(other.m_clock)
    , m_deadline(other.m_deadline)
    , m_stop(std::move(other.m_stop))
{
    Q_ASSERT_X(other.m_queue == Queue::none, "Clock::Sleep", "moved while asleep");
}

Clock::Sleep::~Sleep()
{
    m_onStop.reset();
    if (m_clock && m_queue != Queue::none) {
        m_clock->forget(this); // the awaiting frame is being destroyed while it sleeps
    }
}

bool Clock::Sleep::await_suspend(std::coroutine_handle<> handle)
{
    m_handle = handle;
    if (!m_clock) {
        return false; // the clock is gone: nothing could ever wake us
    }
    m_clock->file(this);
    if (m_stop.stop_possible()) {
        // Runs WakeEarly at once when the stop was already requested: the sleep then ends on the next turn.
        m_onStop.emplace(m_stop, WakeEarly{this});
    }
    return true;
}

void Clock::Sleep::WakeEarly::operator()() const noexcept
{
    if (sleep->m_clock) {
        sleep->m_clock->wakeEarly(sleep);
    }
}
