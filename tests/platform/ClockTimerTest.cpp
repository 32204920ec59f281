/*
 * Checks ClockTimer, a Qt timer driven by a Clock, running here on a VirtualClock whose time moves
 * only when the test moves it. The timer emits timeout once, at the deadline of its latest start,
 * and stop cancels it. A timer that is stopped or destroyed leaves no sleeper on the clock once
 * the event loop has turned. The tests move time with advanceTo and advance and turn the event
 * loop between steps, because a due sleep resumes only on a turn of the event loop or inside an
 * advance.
 */
#include "platform/async/ClockTimer.h"

#include "platform/TestHelpers.h"
#include "platform/async/VirtualClock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// At `when`, do `action`: start for `duration`, or stop.
struct Step
{
    Clock::Duration when;
    enum { start, stop } action;
    // Only start uses `duration`; a stop step leaves it at zero.
    Clock::Duration duration{};
};

// Converts an instant to milliseconds since the epoch for failure messages.
double milliseconds(Clock::Instant instant)
{
    return std::chrono::duration<double, std::milli>(instant.time_since_epoch()).count();
}
} // namespace

// Every case fires at the deadline of its last start, counted from the moment of that start. A
// restart at 10 s for 15 s fires at 25 s, not 15 s. A restart at 2 s for 3 s fires at 5 s. A stop
// before the deadline leaves no firing. A start after an earlier firing gives a second firing.
TEST(ClockTimer, FiresOnceAtTheDeadlineOfItsLastStart)
{
    const struct
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<Clock::Duration> fires;
    } cases[] = {
        {"one start", {{0s, Step::start, 15s}}, {15s}},
        {"restarted later, as a limit on silence is", {{0s, Step::start, 15s}, {10s, Step::start, 15s}}, {25s}},
        {"restarted with a sooner deadline", {{0s, Step::start, 15s}, {2s, Step::start, 3s}}, {5s}},
        {"stopped", {{0s, Step::start, 15s}, {14s, Step::stop}}, {}},
        {"stopped then started again", {{0s, Step::start, 15s}, {1s, Step::stop}, {2s, Step::start, 4s}}, {6s}},
        {"started again after firing", {{0s, Step::start, 1s}, {5s, Step::start, 1s}}, {1s, 6s}},
        {"zero duration", {{3s, Step::start, 0s}}, {3s}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        VirtualClock clock;
        ClockTimer timer(clock);
        std::vector<Clock::Duration> fired;
        QObject::connect(&timer, &ClockTimer::timeout, &timer, [&] {
            fired.push_back(clock.now().time_since_epoch());
        });
        for (const Step& step : row.steps) {
            // The clock is brought to each step's time, and the event loop is turned before
            // acting, so any sleep already due has run first.
            clock.advanceTo(at(step.when));
            QCoreApplication::processEvents(); // a due sleep resumes on a turn of the event loop
            if (step.action == Step::start) {
                timer.start(step.duration);
                EXPECT_TRUE(timer.isActive());
            } else {
                timer.stop();
                EXPECT_FALSE(timer.isActive());
            }
        }
        // Two hour-long advances with a turn of the event loop between them give a sleep that
        // resumes and then sleeps on to a later deadline the chance to finish before the firings
        // are compared.
        clock.advance(1h);
        QCoreApplication::processEvents();
        clock.advance(1h);
        EXPECT_EQ(fired, row.fires);
        EXPECT_FALSE(timer.isActive());
    }
}

// One nanosecond short of 15 s the timer is still active and silent; the final nanosecond makes it
// fire exactly once.
TEST(ClockTimer, NotYetAtItsDeadlineItStaysQuiet)
{
    VirtualClock clock;
    ClockTimer timer(clock);
    int fired = 0;
    QObject::connect(&timer, &ClockTimer::timeout, &timer, [&] { ++fired; });
    timer.start(15s);
    clock.advance(15s - 1ns);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer.isActive());
    clock.advance(1ns);
    EXPECT_EQ(fired, 1) << "at " << milliseconds(clock.now()) << " ms";
}

// Restarting with a later deadline keeps a single sleeper on the clock. After a stop or
// destruction and one turn of the event loop that sleeper is gone, and an hour's advance fires
// nothing.
TEST(ClockTimer, StoppedOrDestroyedTimerLeavesNoSleeperOnTheClock)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "stopped");
        VirtualClock clock;
        int fired = 0;
        auto timer = std::make_unique<ClockTimer>(clock);
        QObject::connect(timer.get(), &ClockTimer::timeout, timer.get(), [&] { ++fired; });
        timer->start(25s);
        timer->start(30s);
        EXPECT_EQ(clock.pendingSleepers(), 1) << "a later deadline reuses the sleep in progress";
        if (destroy) {
            timer.reset();
        } else {
            timer->stop();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(clock.pendingSleepers(), 0);
        clock.advance(1h);
        EXPECT_EQ(fired, 0);
    }
}
