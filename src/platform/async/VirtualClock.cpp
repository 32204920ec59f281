/*
 * Holds the virtual time in m_now and only ever moves it forward: advance treats a negative step
 * as zero, advanceTo has resumeDue wake the due sleepers before it sets the time, and reached
 * lifts the time to a deadline the base reports.
 */
#include "platform/async/VirtualClock.h"

#include <algorithm>

VirtualClock::VirtualClock(Instant start, QObject* parent)
    : Clock(parent)
    , m_now(start)
{ }

Clock::Instant VirtualClock::now() const
{
    return m_now;
}

void VirtualClock::advance(Duration step)
{
    advanceTo(later(m_now, std::max(step, Duration::zero())));
}

void VirtualClock::advanceTo(Instant target)
{
    if (!resumeDue(target)) {
        return; // a resumed coroutine destroyed this clock
    }
    m_now = std::max(m_now, target);
}

void VirtualClock::reached(Instant deadline)
{
    m_now = std::max(m_now, deadline);
}
