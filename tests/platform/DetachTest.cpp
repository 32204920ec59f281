/*
 * Checks async::detach. A task detached from a function that has already returned keeps running as
 * a VirtualClock advances, for tasks with and without a result. An exception escaping a detached
 * task is logged as one "async" line, either with its what() text or with a fixed text for a
 * non-std exception. A task that ends without throwing logs nothing.
 */
#include "platform/async/Detach.h"

#include "fakes/LogRecorder.h"
#include "platform/async/VirtualClock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// Records the clock time after each of two 1 s sleeps.
QCoro::Task<> stepTwice(Clock* clock, std::vector<Clock::Instant>* steps)
{
    co_await clock->sleepFor(1s);
    steps->push_back(clock->now());
    co_await clock->sleepFor(1s);
    steps->push_back(clock->now());
}

// Records the time after one 1 s sleep, then returns a value that nobody reads.
QCoro::Task<int> stepThenAnswer(Clock* clock, std::vector<Clock::Instant>* steps)
{
    co_await clock->sleepFor(1s);
    steps->push_back(clock->now());
    co_return 42;
}

// Starts the work and returns at once: nothing of this function's frame is left when the work goes on.
void startAndReturn(Clock* clock, std::vector<Clock::Instant>* steps, bool withResult)
{
    if (withResult) {
        async::detach(stepThenAnswer(clock, steps));
    } else {
        async::detach(stepTwice(clock, steps));
    }
}

// Thrown so that the task throws a type that is not derived from std::exception.
struct NotAStdException
{ };

enum class Failure {
    stdBeforeSuspending,
    stdAfterSleeping,
    otherAfterSleeping,
    valueTaskAfterSleeping,
};

// stdBeforeSuspending throws before the first co_await. otherAfterSleeping throws NotAStdException
// after one sleep, and the other cases reach the final throw after the sleep.
QCoro::Task<> failing(Clock* clock, Failure failure)
{
    if (failure == Failure::stdBeforeSuspending) {
        throw std::runtime_error("broke at once");
    }
    co_await clock->sleepFor(1s);
    if (failure == Failure::otherAfterSleeping) {
        throw NotAStdException();
    }
    throw std::runtime_error("broke after a second");
}

// The int result of this task cannot be delivered, since it only throws.
QCoro::Task<int> failingWithValue(Clock* clock)
{
    co_await clock->sleepFor(1s);
    throw std::runtime_error("value task broke");
}
} // namespace

TEST(Detach, TaskKeepsRunningAfterTheCallerReturned)
{
    for (const bool withResult : {false, true}) {
        SCOPED_TRACE(withResult ? "task with a result" : "task without a result");
        VirtualClock clock;
        std::vector<Clock::Instant> steps;
        startAndReturn(&clock, &steps, withResult);
        // The task has run up to its first sleep and recorded nothing yet, so one sleeper waits on
        // the clock.
        EXPECT_TRUE(steps.empty());
        EXPECT_EQ(clock.pendingSleepers(), 1);

        // Each 1 s advance wakes one sleep. The int task finishes after the first, and the other
        // task finishes after the second.
        clock.advance(1s);
        clock.advance(1s);
        const std::vector<Clock::Instant> expected =
            withResult ? std::vector<Clock::Instant>{Clock::Instant(1s)}
                       : std::vector<Clock::Instant>{Clock::Instant(1s), Clock::Instant(2s)};
        EXPECT_EQ(steps, expected);
        EXPECT_EQ(clock.pendingSleepers(), 0);
    }
}

TEST(Detach, EscapingExceptionIsLoggedAndGoesNoFurther)
{
    struct Case
    {
        const char* name;
        Failure failure;
        QString expectedLine;
    };
    const Case cases[] = {
        {"std exception before the first suspension",
         Failure::stdBeforeSuspending,
         QStringLiteral("A detached task failed: broke at once")},
        {"std exception after a sleep",
         Failure::stdAfterSleeping,
         QStringLiteral("A detached task failed: broke after a second")},
        {"exception of another type",
         Failure::otherAfterSleeping,
         QStringLiteral("A detached task failed: an exception that is not a std::exception")},
        {"task with a result",
         Failure::valueTaskAfterSleeping,
         QStringLiteral("A detached task failed: value task broke")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        VirtualClock clock;
        // The value-returning task needs its own coroutine, since failing() returns no value.
        if (c.failure == Failure::valueTaskAfterSleeping) {
            async::detach(failingWithValue(&clock));
        } else {
            async::detach(failing(&clock, c.failure));
        }
        clock.advance(1s);
        QCoreApplication::processEvents();
        // Exactly one line is expected, with the exception's text after a fixed prefix.
        EXPECT_EQ(log.messages(QStringLiteral("async")), QStringList{c.expectedLine});
    }
}

TEST(Detach, TaskThatEndsWellLogsNothing)
{
    LogRecorder log;
    VirtualClock clock;
    std::vector<Clock::Instant> steps;
    async::detach(stepTwice(&clock, &steps));
    // One 5 s advance is expected to carry the task through both 1 s sleeps, including the second
    // sleep, which starts during the advance.
    clock.advance(5s);
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_TRUE(log.messages(QStringLiteral("async")).isEmpty());
}
