/*
 * Gives Clock its time and its wakeups from one boot-time timerfd. Each change of the earliest
 * deadline reprograms the descriptor to that absolute instant. The socket notifier reports it
 * readable through the event loop, and timerFired drains it and resumes the due sleepers. If the
 * timerfd cannot be created, the clock still reads time but no sleep ends.
 */
#include "platform/async/ContinuousClock.h"

#include "platform/async/AsyncLog.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace
{
constexpr Clock::Duration::rep nanosecondsPerSecond = 1'000'000'000;
}

ContinuousClock::ContinuousClock(QObject* parent)
    : Clock(parent)
{
    m_timer = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_timer < 0) {
        qCCritical(lcAsync) << "Cannot create a boot-time timer, sleeps on the continuous clock will not end:"
                            << std::strerror(errno);
        return;
    }
    m_notifier = new QSocketNotifier(m_timer, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ContinuousClock::timerFired);
}

ContinuousClock::~ContinuousClock()
{
    delete m_notifier; // before the descriptor it watches is closed
    if (m_timer >= 0) {
        ::close(m_timer);
    }
}

Clock::Instant ContinuousClock::now() const
{
    timespec time{};
    ::clock_gettime(CLOCK_BOOTTIME, &time);
    // Instants are nanoseconds since boot, the same origin the timerfd's absolute times use, so
    // deadlines pass to it unchanged.
    return Instant(std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec));
}

void ContinuousClock::deadlinesChanged()
{
    if (m_timer < 0) {
        return;
    }
    const std::optional<Instant> next = earliestDeadline();
    // m_armedFor remembers what the timer holds, so an unchanged earliest deadline costs no system
    // call.
    if (next == m_armedFor) {
        return;
    }
    itimerspec when{}; // all zero disarms
    if (next) {
        // A zero time would disarm the timer instead of firing at once.
        const Duration::rep at = std::max<Duration::rep>(next->time_since_epoch().count(), 1);
        // Splits nanoseconds into seconds and remainder, e.g. 2'500'000'000 gives 2 s and
        // 500'000'000 ns.
        when.it_value.tv_sec = static_cast<time_t>(at / nanosecondsPerSecond);
        when.it_value.tv_nsec = static_cast<long>(at % nanosecondsPerSecond);
    }
    if (::timerfd_settime(m_timer, TFD_TIMER_ABSTIME, &when, nullptr) != 0) {
        qCWarning(lcAsync) << "Cannot arm the boot-time timer:" << std::strerror(errno);
        m_armedFor.reset();
        return;
    }
    m_armedFor = next;
}

void ContinuousClock::timerFired()
{
    std::uint64_t expirations = 0;
    // The read clears the readable state so the notifier stops firing; EAGAIN just means no
    // expiration was pending.
    if (::read(m_timer, &expirations, sizeof expirations) < 0 && errno != EAGAIN) {
        qCWarning(lcAsync) << "Cannot read the boot-time timer:" << std::strerror(errno);
    }
    m_armedFor.reset(); // a one-shot timer is disarmed once it fired
    resumeDue(now());
}
