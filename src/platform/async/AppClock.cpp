#include "platform/async/AppClock.h"

#include "platform/async/ContinuousClock.h"

namespace async
{
Clock& appClock()
{
    // Never destroyed: tasks sleeping on it may outlive every other static.
    static auto* clock = new ContinuousClock();
    return *clock;
}
} // namespace async
