/*
 * Exercises the Clock interface through its two implementations. VirtualClock's time moves only
 * when advance or advanceTo is called, while ContinuousClock reads the boot-time clock. Small
 * coroutines started with async::detach sleep on a clock and then append their name and the
 * clock's current time to a vector of Wake, and each test compares that vector against the
 * expected order and instants. Across the tests, a due sleep resumes only on a later turn of the
 * Qt event loop or inside advance, never inside the call that started it. The tests also cover
 * stop tokens, dropped tasks, a clock destroyed under its sleepers, and saturating duration
 * conversion.
 */
#include "platform/TestHelpers.h"
#include "platform/async/ContinuousClock.h"
#include "platform/async/Detach.h"
#include "platform/async/VirtualClock.h"

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>
#include <stop_token>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// One wake-up as the sleeper saw it.
struct Wake
{
    std::string who;
    Clock::Instant at;

    // The defaulted equality lets whole vectors of wakes be compared with EXPECT_EQ.
    bool operator==(const Wake&) const = default;
};

// gtest picks up this overload to print a Wake in failure messages as name@milliseconds.
void PrintTo(const Wake& wake, std::ostream* out)
{
    *out << wake.who << "@" << std::chrono::duration<double, std::milli>(wake.at.time_since_epoch()).count() << "ms";
}

// The time is read from the clock after the sleep resumes, so a wake that comes late or early
// shows up in `at`.
QCoro::Task<> sleepThenNote(Clock* clock, Clock::Duration duration, std::string who, std::vector<Wake>* wakes)
{
    co_await clock->sleepFor(duration);
    wakes->push_back({who, clock->now()});
}

// The stop token goes to sleepUntil; as the stop tests show, a stopped sleep still resumes, so the
// wake is still recorded.
QCoro::Task<> sleepUntilThenNote(Clock* clock,
                                 Clock::Instant deadline,
                                 std::string who,
                                 std::vector<Wake>* wakes,
                                 std::stop_token stop)
{
    co_await clock->sleepUntil(deadline, stop);
    wakes->push_back({who, clock->now()});
}

// Each iteration sleeps `step` from the time the previous sleep resumed, so on VirtualClock the
// wakes fall at step, 2*step, and so on.
QCoro::Task<> sleepRepeatedly(Clock* clock, Clock::Duration step, int times, std::string who, std::vector<Wake>* wakes)
{
    for (int i = 0; i < times; ++i) {
        co_await clock->sleepFor(step);
        wakes->push_back({who, clock->now()});
    }
}

// Reads the boot-time clock directly, so ContinuousClock::now can be bracketed by two independent
// readings.
Clock::Instant bootTime()
{
    timespec time{};
    clock_gettime(CLOCK_BOOTTIME, &time);
    // Adds the timespec's seconds and nanoseconds into a single Instant measured from the same
    // epoch.
    return Clock::Instant(std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec));
}
} // namespace

TEST(VirtualClock, SleepersWakeInDeadlineOrderWithTiesInOrderOfSleepingAndNeverEarly)
{
    VirtualClock clock;
    std::vector<Wake> wakes;
    const std::pair<const char*, Clock::Duration> sleepers[] = {
        {"c", 30s},
        {"a", 10s},
        {"b1", 20s},
        {"b2", 20s},
        {"a2", 10s},
    };
    for (const auto& [who, duration] : sleepers) {
        async::detach(sleepThenNote(&clock, duration, who, &wakes));
    }
    // Each sleep is registered with the clock inside detach itself, before any time has passed.
    EXPECT_EQ(clock.pendingSleepers(), 5);

    struct Step
    {
        Clock::Duration advance;
        std::vector<Wake> wakesSoFar;
        std::optional<Clock::Instant> nextDeadline;
    };
    // A worked trace of the steps. At 9.999 s no one has woken yet, so nothing wakes early. The
    // extra 1 ms reaches 10 s and wakes a then a2, in the order they started sleeping. A 15 s step
    // to 25 s wakes b1 and b2. 29.999 s wakes no one. The last 1 ms wakes c, which leaves no
    // deadline.
    const Step steps[] = {
        {9999ms, {}, at(10s)},
        {1ms, {{"a", at(10s)}, {"a2", at(10s)}}, at(20s)},
        {15s, {{"a", at(10s)}, {"a2", at(10s)}, {"b1", at(20s)}, {"b2", at(20s)}}, at(30s)},
        {4999ms, {{"a", at(10s)}, {"a2", at(10s)}, {"b1", at(20s)}, {"b2", at(20s)}}, at(30s)},
        {1ms, {{"a", at(10s)}, {"a2", at(10s)}, {"b1", at(20s)}, {"b2", at(20s)}, {"c", at(30s)}}, std::nullopt},
    };
    Clock::Duration elapsed{};
    for (const Step& step : steps) {
        elapsed += step.advance;
        // Traces the elapsed time in milliseconds, so a failure names the step.
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
        clock.advance(step.advance);
        EXPECT_EQ(wakes, step.wakesSoFar);
        EXPECT_EQ(clock.now(), at(elapsed));
        EXPECT_EQ(clock.nextDeadline(), step.nextDeadline);
    }
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

// A single advance(10s) also wakes any sleeps registered during that advance whose deadlines fall
// within it. With 1 s steps, r wakes at 1, 2 and 3 s and "other" wakes at 2.5 s between them. With
// 4 s steps, r wakes at 4 and 8 s, and its third sleep, due at 12 s, is left as the next deadline.
TEST(VirtualClock, SleeperThatSleepsAgainWithinTheStepWakesInTheSameAdvance)
{
    struct Case
    {
        const char* name;
        Clock::Duration repeatStep;
        int repeats;
        std::vector<Wake> expected;
        std::optional<Clock::Instant> nextDeadline;
    };
    const Case cases[] = {
        {"every re-sleep ends within the step",
         1s,
         3,
         {{"r", at(1s)}, {"r", at(2s)}, {"other", at(2500ms)}, {"r", at(3s)}},
         std::nullopt},
        {"a re-sleep past the step waits", 4s, 5, {{"other", at(2500ms)}, {"r", at(4s)}, {"r", at(8s)}}, at(12s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock clock;
        std::vector<Wake> wakes;
        async::detach(sleepRepeatedly(&clock, c.repeatStep, c.repeats, "r", &wakes));
        async::detach(sleepThenNote(&clock, 2500ms, "other", &wakes));
        clock.advance(10s);
        EXPECT_EQ(wakes, c.expected);
        EXPECT_EQ(clock.now(), at(10s));
        EXPECT_EQ(clock.nextDeadline(), c.nextDeadline);
        // The remaining 4 s sleeps, due at 12, 16 and 20 s, all end within the extra minute, so
        // the loop finishes and its frame is freed.
        clock.advance(1min); // let the loop end, so its frame is freed
        EXPECT_EQ(clock.pendingSleepers(), 0);
    }
}

// A deadline that is now or already past does not resume the sleeper inside the call that began
// the sleep. nextDeadline reports such a deadline as the current time: a deadline of 95 s on a
// clock at 100 s shows as 100 s. The sleeper then wakes at 100 s on the next event-loop turn or on
// advance(0).
TEST(VirtualClock, SleepWhoseDeadlineHasPassedStillWaitsForTheNextTurnOrAdvance)
{
    struct Case
    {
        const char* name;
        Clock::Duration deadlineFromNow;
        bool byAdvance; // else by a turn of the event loop
    };
    const Case cases[] = {
        {"zero sleep, event loop", 0s, false},
        {"zero sleep, advance(0)", 0s, true},
        {"negative sleep, event loop", -5s, false},
        {"past instant, advance(0)", -1ms, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock clock(at(100s));
        std::vector<Wake> wakes;
        async::detach(sleepUntilThenNote(&clock, clock.now() + c.deadlineFromNow, "due", &wakes, {}));
        EXPECT_TRUE(wakes.empty()) << "resumed inside the call that began the sleep";
        EXPECT_EQ(clock.pendingSleepers(), 1);
        EXPECT_EQ(clock.nextDeadline(), at(100s));
        if (c.byAdvance) {
            clock.advance(0s);
        } else {
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(wakes, (std::vector<Wake>{{"due", at(100s)}}));
        EXPECT_EQ(clock.pendingSleepers(), 0);
    }
}

// A zero sleep started during a turn waits for the next turn, so each event-loop turn or
// advance(0) moves the loop on by exactly one iteration: three turns give three wakes.
TEST(VirtualClock, LoopOfZeroSleepsResumesOncePerTurn)
{
    for (const bool byAdvance : {false, true}) {
        SCOPED_TRACE(byAdvance ? "advance(0)" : "event loop");
        VirtualClock clock;
        std::vector<Wake> wakes;
        async::detach(sleepRepeatedly(&clock, 0s, 3, "z", &wakes));
        for (std::size_t turn = 1; turn <= 3; ++turn) {
            if (byAdvance) {
                clock.advance(0s);
            } else {
                QCoreApplication::processEvents();
            }
            EXPECT_EQ(wakes.size(), turn);
        }
        EXPECT_EQ(clock.pendingSleepers(), 0);
    }
}

// Whether the stop comes before the sleep begins or during it, the stopped sleeper's deadline
// becomes the current time (100 s). It wakes on the next event-loop turn at 100 s, while the other
// sleeper stays due at 130 s and wakes only when advance(30s) reaches it.
TEST(VirtualClock, StopRequestEndsTheSleepOnTheNextTurnAndLeavesOthersAsleep)
{
    for (const bool stopBeforeSleeping : {true, false}) {
        SCOPED_TRACE(stopBeforeSleeping ? "stopped before sleeping" : "stopped while asleep");
        VirtualClock clock(at(100s));
        std::vector<Wake> wakes;
        std::stop_source stop;
        if (stopBeforeSleeping) {
            stop.request_stop();
        }
        async::detach(sleepUntilThenNote(&clock, at(160s), "stoppable", &wakes, stop.get_token()));
        async::detach(sleepUntilThenNote(&clock, at(130s), "other", &wakes, {}));
        if (!stopBeforeSleeping) {
            EXPECT_EQ(clock.nextDeadline(), at(130s));
            stop.request_stop();
        }
        EXPECT_TRUE(wakes.empty());
        EXPECT_EQ(clock.nextDeadline(), at(100s)) << "the stopped sleeper is due now";

        QCoreApplication::processEvents();
        EXPECT_EQ(wakes, (std::vector<Wake>{{"stoppable", at(100s)}}));
        EXPECT_EQ(clock.pendingSleepers(), 1);
        EXPECT_EQ(clock.nextDeadline(), at(130s));

        clock.advance(30s);
        EXPECT_EQ(wakes, (std::vector<Wake>{{"stoppable", at(100s)}, {"other", at(130s)}}));
    }
}

// Destroying the Task object before its sleep ends neither cancels the sleep nor frees the frame
// too early: the coroutine still resumes at 5 s and records its wake.
TEST(VirtualClock, SleepWhoseTaskIsDroppedGoesOnAndResumesItsCoroutine)
{
    // Run under AddressSanitizer: a resume of a freed frame fails the test.
    VirtualClock clock;
    std::vector<Wake> wakes;
    {
        // The Task goes out of scope at the closing brace while its coroutine is asleep.
        QCoro::Task<> task = sleepThenNote(&clock, 5s, "dropped", &wakes);
    }
    EXPECT_EQ(clock.pendingSleepers(), 1);
    clock.advance(4s);
    EXPECT_TRUE(wakes.empty());
    clock.advance(1s);
    EXPECT_EQ(wakes, (std::vector<Wake>{{"dropped", at(5s)}}));
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

// Both clocks are checked the same way: one sleeper is due in an hour behind a stop token, and one
// is due at once. After the clock is destroyed, neither a stop request nor a turn of the event
// loop resumes either of them.
TEST(Clock, ClockDestroyedWhileCoroutinesSleepNeverResumesThem)
{
    // Run under AddressSanitizer and the leak checker: the abandoned frames must neither be resumed nor be
    // reported as leaks, and a later stop request must not reach the dead clock.
    const std::pair<const char*, std::function<std::unique_ptr<Clock>()>> clocks[] = {
        {"virtual",
         [] {
             return std::make_unique<VirtualClock>();
         }},
        {"continuous",
         [] {
             return std::make_unique<ContinuousClock>();
         }},
    };
    for (const auto& [name, makeClock] : clocks) {
        SCOPED_TRACE(name);
        std::unique_ptr<Clock> clock = makeClock();
        std::vector<Wake> wakes;
        std::stop_source stop;
        async::detach(sleepUntilThenNote(clock.get(), clock->now() + 1h, "stoppable", &wakes, stop.get_token()));
        // This sleeper is already due, so without the destruction it would resume on the next turn
        // of the event loop.
        async::detach(sleepUntilThenNote(clock.get(), clock->now(), "due", &wakes, {}));
        ASSERT_EQ(clock->pendingSleepers(), 2);
        clock.reset();
        // The stop request comes after the clock is gone, so the sleep's stop callback has to be
        // detached from the dead clock.
        stop.request_stop();
        QCoreApplication::processEvents();
        EXPECT_TRUE(wakes.empty());
    }
}

TEST(Clock, DurationsAreRoundedUpAndBoundedInsteadOfOverflowing)
{
    using Duration = Clock::Duration;
    struct Case
    {
        const char* name;
        Duration converted;
        Duration expected;
    };
    const Case cases[] = {
        {"0.3 s as a real number", Clock::toDuration(std::chrono::duration<double>(0.3)), 300ms},
        {"15 minutes", Clock::toDuration(std::chrono::minutes(15)), 900s},
        {"1.5 ns rounds up", Clock::toDuration(std::chrono::duration<long long, std::pico>(1500)), 2ns},
        {"-1.5 ns rounds up", Clock::toDuration(std::chrono::duration<long long, std::pico>(-1500)), -1ns},
        {"NaN", Clock::toDuration(std::chrono::duration<double>(std::numeric_limits<double>::quiet_NaN())), 0ns},
        {"largest hours", Clock::toDuration(std::chrono::hours::max()), Duration::max()},
        {"smallest minutes", Clock::toDuration(std::chrono::minutes::min()), Duration::min()},
        {"huge real minutes", Clock::toDuration(std::chrono::duration<double, std::ratio<60>>(1e300)), Duration::max()},
        {"largest nanoseconds", Clock::toDuration(Duration::max()), Duration::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.converted.count(), c.expected.count());
    }

    EXPECT_EQ(Clock::later(at(100ns), Duration::max()), Clock::Instant::max());
    EXPECT_EQ(Clock::later(at(-100ns), Duration::min()), Clock::Instant::min());
    EXPECT_EQ(Clock::later(at(100ns), -40ns), at(60ns));
}

// The longest possible sleep saturates its deadline at Instant::max rather than overflowing past
// it. Nothing wakes 1 ns before that limit, and the sleeper wakes at exactly the last instant.
TEST(VirtualClock, SleepTooLongToRepresentEndsAtTheLastInstant)
{
    VirtualClock clock(at(100s));
    std::vector<Wake> wakes;
    async::detach(sleepThenNote(&clock, Clock::toDuration(std::chrono::hours::max()), "forever", &wakes));
    EXPECT_EQ(clock.nextDeadline(), Clock::Instant::max());
    clock.advanceTo(Clock::Instant::max() - 1ns);
    EXPECT_TRUE(wakes.empty());
    clock.advance(1ns);
    EXPECT_EQ(wakes, (std::vector<Wake>{{"forever", Clock::Instant::max()}}));
}

// Every reading of now must lie between two direct boot-time readings taken around it and must
// never be lower than the reading before it, checked across 1000 consecutive calls.
TEST(ContinuousClock, NowIsTimeSinceBootAndNeverGoesBack)
{
    ContinuousClock clock;
    const Clock::Instant before = bootTime();
    Clock::Instant previous = clock.now();
    for (int i = 0; i < 1000; ++i) {
        const Clock::Instant next = clock.now();
        ASSERT_GE(next, previous);
        previous = next;
    }
    const Clock::Instant after = bootTime();
    EXPECT_GE(previous, before);
    EXPECT_LE(previous, after);
}

TEST(ContinuousClock, SleepsEndInDeadlineOrderAndNeverEarly)
{
    ContinuousClock clock;
    std::vector<Wake> wakes;
    // Deadlines from one instant, filed in another order than theirs, and far enough apart that a test
    // process held up for a while between two filings keeps every deadline ahead of it.
    const std::pair<const char*, Clock::Duration> sleepers[] = {
        {"c", 300ms},
        {"a", 100ms},
        {"b", 200ms},
    };
    const Clock::Instant start = clock.now();
    // The zero sleep starts first and is expected to wake first, but only after the event loop has
    // turned.
    async::detach(sleepThenNote(&clock, 0ms, "zero", &wakes));
    for (const auto& [who, duration] : sleepers) {
        async::detach(sleepUntilThenNote(&clock, start + duration, who, &wakes, std::stop_token()));
    }
    EXPECT_TRUE(wakes.empty()) << "a zero sleep still waits for the event loop";
    // qWaitFor runs the event loop until all four sleepers have woken, or fails after 5 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wakes.size() == 4; }, 5000));

    const std::pair<const char*, Clock::Duration> expected[] = {{"zero", 0ms},
                                                                {"a", 100ms},
                                                                {"b", 200ms},
                                                                {"c", 300ms}};
    ASSERT_EQ(wakes.size(), std::size(expected));
    for (std::size_t i = 0; i < wakes.size(); ++i) {
        SCOPED_TRACE(wakes[i].who);
        EXPECT_EQ(wakes[i].who, expected[i].first);
        // Each sleeper must wake at or after its own deadline measured from `start`; only this
        // lower bound is checked, because real wakes may come late.
        EXPECT_GE(wakes[i].at, start + expected[i].second) << "woke early";
    }
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

// A stop request ends an hour-long sleep within qWaitFor's 5 s window, well before its deadline,
// and the clock is left with no sleepers.
TEST(ContinuousClock, StopRequestEndsALongSleepAtOnce)
{
    ContinuousClock clock;
    std::vector<Wake> wakes;
    std::stop_source stop;
    const Clock::Instant deadline = clock.now() + 1h;
    async::detach(sleepUntilThenNote(&clock, deadline, "stopped", &wakes, stop.get_token()));
    stop.request_stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wakes.empty(); }, 5000));
    EXPECT_LT(wakes.front().at, deadline);
    EXPECT_EQ(clock.pendingSleepers(), 0);
}
