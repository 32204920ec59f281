/*
 * Checks async::yieldToEventLoop. A coroutine that awaits it resumes only on a later event-loop
 * turn, after events already queued, and once per processEvents call. A coroutine frame destroyed
 * before that turn must not be resumed.
 */
#include "platform/async/EventLoopTurn.h"

#include "fakes/OwnedCoroutine.h"
#include "platform/async/Detach.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
QCoro::Task<> yieldRepeatedly(int times, std::vector<std::string>* events)
{
    for (int i = 0; i < times; ++i) {
        co_await async::yieldToEventLoop();
        events->push_back("resumed");
    }
}

OwnedCoroutine ownedYield(bool* resumed)
{
    co_await async::yieldToEventLoop();
    *resumed = true;
}
} // namespace

TEST(EventLoopTurn, ResumesOncePerTurnAfterEventsAlreadyPosted)
{
    QObject context;
    std::vector<std::string> events;
    // Queued before the task starts, so this event must run before the first resumption.
    QMetaObject::invokeMethod(
        &context,
        [&events] { events.push_back("posted before"); },
        Qt::QueuedConnection);
    async::detach(yieldRepeatedly(2, &events));
    // detach ran the task up to its first yield, and nothing has resumed yet.
    EXPECT_TRUE(events.empty());

    QCoreApplication::processEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"posted before", "resumed"}));
    // The second resumption needs another turn of its own.
    QCoreApplication::processEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"posted before", "resumed", "resumed"}));
}

TEST(EventLoopTurn, FrameDestroyedBeforeTheTurnIsNotResumed)
{
    // Run under AddressSanitizer: resuming the destroyed frame fails the test.
    bool resumed = false;
    {
        // The frame is destroyed at the end of this scope while it is still waiting for its turn.
        OwnedCoroutine waiting = ownedYield(&resumed);
        EXPECT_FALSE(waiting.done());
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(resumed);
}
