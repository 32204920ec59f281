/*
 * Drives TaskGroup<int> and TaskGroup<void> with coroutine bodies whose time comes from a
 * VirtualClock, so virtual time moves only inside clock.advance. Bodies are added as factories;
 * the group starts at most its limit of them at once and keeps the rest waiting. Consumer
 * coroutines, started with async::detach, pull results through next() until it yields nullopt, or
 * collect them with waitAll(). Flight records how many bodies overlapped and the order they
 * started in; Taken stamps each result with the virtual time it was taken. The cases cover the
 * limit, bodies adding bodies, waits on signals and the event loop, exceptions, and destroying the
 * group or a waiting consumer.
 */
#include "platform/async/TaskGroup.h"

#include "fakes/OwnedCoroutine.h"
#include "platform/TestHelpers.h"
#include "platform/async/Detach.h"
#include "platform/async/EventLoopTurn.h"
#include "platform/async/VirtualClock.h"

#include <QAction>
#include <QCoreApplication>
#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// How many bodies ran at once, at most, and in which order they started.
struct Flight
{
    // Raised by enter and lowered by leave, so it counts the bodies that are between those two
    // calls right now.
    int running = 0;
    // Highest value running has reached, compared against the group's limit.
    int peak = 0;
    std::vector<int> started;

    void enter(int body)
    {
        ++running;
        peak = std::max(peak, running);
        started.push_back(body);
    }
    void leave()
    {
        --running;
    }
};

// A result as the consumer took it, and when.
struct Taken
{
    int value;
    Clock::Instant at;

    bool operator==(const Taken&) const = default;
};

// Lets gtest print a Taken in failure messages as value@milliseconds since the clock's origin, for
// example 2@4300ms.
void PrintTo(const Taken& taken, std::ostream* out)
{
    *out << taken.value << "@" << std::chrono::duration<double, std::milli>(taken.at.time_since_epoch()).count()
         << "ms";
}

// enter runs before the first suspension, so Flight records the moment the group starts the body,
// not when its result is taken.
QCoro::Task<int> sleepThenAnswer(Clock* clock, Clock::Duration duration, int value, Flight* flight)
{
    flight->enter(value);
    co_await clock->sleepFor(duration);
    flight->leave();
    co_return value;
}

// Finishes without suspending, so its result is ready when the group starts it.
QCoro::Task<int> answerAtOnce(int value)
{
    co_return value;
}

QCoro::Task<int> answerAfterSignal(QAction* action, int value)
{
    // Resumes only after the action's triggered signal fires.
    co_await qCoro(action, &QAction::triggered);
    co_return value;
}

QCoro::Task<int> answerAfterEventLoopTurn(int value)
{
    co_await async::yieldToEventLoop();
    co_return value;
}

// The exception is thrown after the sleep; the tests expect the consumer's next() to rethrow it in
// place of a value.
QCoro::Task<int> failAfter(Clock* clock, Clock::Duration duration, std::string message)
{
    co_await clock->sleepFor(duration);
    throw std::runtime_error(message);
}

// Loops until next() yields nullopt, stamping each value with the clock's current time; ended
// turns true only after that empty answer.
QCoro::Task<> consume(TaskGroup<int>* group, Clock* clock, std::vector<Taken>* taken, bool* ended)
{
    while (true) {
        std::optional<int> value = co_await group->next();
        if (!value) {
            break;
        }
        taken->push_back({*value, clock->now()});
    }
    *ended = true;
}

// Each body's value is its index in durations; clock and flight are captured as pointers, so both
// must outlive every body the group runs.
void addSleepers(TaskGroup<int>& group, Clock& clock, const std::vector<Clock::Duration>& durations, Flight& flight)
{
    for (std::size_t i = 0; i < durations.size(); ++i) {
        group.add([clock = &clock, duration = durations[i], value = static_cast<int>(i), flight = &flight] {
            return sleepThenAnswer(clock, duration, value, flight);
        });
    }
}

// A run shaped like the sites check: two bodies at once, each later one added by the consumer after it took
// a result, and waiting 0.3 s inside its own body before its work starts.
QCoro::Task<int> spacedWork(Clock* clock, bool spaced, Clock::Duration work, int value, std::vector<Taken>* sent)
{
    if (spaced) {
        co_await clock->sleepFor(300ms);
    }
    // Records the moment the real work starts, after the optional 0.3 s wait inside the body
    // itself.
    sent->push_back({value, clock->now()});
    co_await clock->sleepFor(work);
    co_return value;
}

// With works 5 s, 1 s, 3 s and 2 s: bodies 0 and 1 start at 0; body 1 ends at 1 s, body 2 then
// waits until 1.3 s and ends at 4.3 s; body 3 starts work at 4.6 s and ends at 6.6 s; body 0 ends
// at 5 s.
QCoro::Task<> spacedRun(Clock* clock,
                        std::vector<Clock::Duration> works,
                        std::vector<Taken>* sent,
                        std::vector<Taken>* taken,
                        int* peak)
{
    TaskGroup<int> group(2);
    std::size_t cursor = 0;
    // Adds the next entry of works if one is left, and records the group's running count after
    // each call, so peak shows the limit was never exceeded.
    const auto launchNext = [&](bool spaced) {
        if (cursor < works.size()) {
            const int value = static_cast<int>(cursor);
            group.add([=] { return spacedWork(clock, spaced, works[value], value, sent); });
            ++cursor;
        }
        *peak = std::max(*peak, group.running());
    };
    // The first two bodies are not spaced, so both start work at time 0.
    launchNext(false);
    launchNext(false);
    while (true) {
        std::optional<int> value = co_await group.next();
        if (!value) {
            break;
        }
        taken->push_back({*value, clock->now()});
        // Each result taken adds one spaced body, so a slot freed by a finished body is filled by
        // the consumer rather than by the group's queue.
        launchNext(true);
    }
}

// Builds a binary tree: node n adds nodes 2n+1 and 2n+2 after its one-second sleep. With a limit
// of 2, node 0 ends at 1 s, nodes 1 and 2 at 2 s, nodes 3 and 4 at 3 s, and nodes 5 and 6 at 4 s.
QCoro::Task<int> spawnChildren(TaskGroup<int>* group, Clock* clock, int node, Flight* flight)
{
    flight->enter(node);
    co_await clock->sleepFor(1s);
    if (node < 3) { // nodes 0, 1 and 2 each add two children: 7 nodes in all
        for (const int child : {2 * node + 1, 2 * node + 2}) {
            // Children are added while this body is still running, so the group is not yet empty
            // when its result is delivered and the consumer keeps waiting.
            group->add([=] { return spawnChildren(group, clock, child, flight); });
        }
    }
    flight->leave();
    co_return node;
}

// next() rethrows a body's exception; the consumer notes it and goes on, so the results after it
// still arrive.
QCoro::Task<> consumeNoting(TaskGroup<int>* group, std::vector<std::string>* notes, bool* ended)
{
    while (true) {
        std::optional<int> value;
        try {
            value = co_await group->next();
        } catch (const std::exception& error) {
            notes->push_back(std::string("error: ") + error.what());
            continue;
        }
        if (!value) {
            break;
        }
        notes->push_back(std::to_string(*value));
    }
    *ended = true;
}

// The returned OwnedCoroutine's frame is what the test destroys while it is suspended in next().
OwnedCoroutine ownedConsume(TaskGroup<int>* group, std::vector<int>* taken)
{
    while (true) {
        std::optional<int> value = co_await group->next();
        if (!value) {
            break;
        }
        taken->push_back(*value);
    }
}

// Takes one result with next() and then collects whatever is left with waitAll().
QCoro::Task<> takeOneThenWaitAll(TaskGroup<int>* group, std::optional<int>* first, std::vector<int>* rest)
{
    *first = co_await group->next();
    *rest = co_await group->waitAll();
}

QCoro::Task<> sleepVoid(Clock* clock, int value, Flight* flight)
{
    flight->enter(value);
    co_await clock->sleepFor(1s);
    flight->leave();
}

// A void group gives one monostate per body, so the count of results equals the number of bodies
// that ran.
QCoro::Task<> waitAllVoid(TaskGroup<void>* group, std::size_t* results, bool* ended)
{
    const std::vector<std::monostate> all = co_await group->waitAll();
    *results = all.size();
    *ended = true;
}
} // namespace

// With a limit of 2: bodies 0 (5 s) and 1 (1 s) start; body 1 ends at 1 s and starts body 2, which
// ends at 4 s; body 3 then runs from 4 s to 6 s; body 0 ends at 5 s.
TEST(TaskGroup, KeepsAtMostLimitInFlightAndHandsResultsOverInCompletionOrder)
{
    struct Case
    {
        int limit;
        std::vector<Taken> expected;
        int peak;
    };
    // Bodies 0..3 sleep 5 s, 1 s, 3 s and 2 s, added in that order before the consumer starts.
    const Case cases[] = {
        {1, {{0, at(5s)}, {1, at(6s)}, {2, at(9s)}, {3, at(11s)}}, 1},
        {2, {{1, at(1s)}, {2, at(4s)}, {0, at(5s)}, {3, at(6s)}}, 2},
        {3, {{1, at(1s)}, {2, at(3s)}, {3, at(3s)}, {0, at(5s)}}, 3},
        {10, {{1, at(1s)}, {3, at(2s)}, {2, at(3s)}, {0, at(5s)}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        VirtualClock clock;
        Flight flight;
        TaskGroup<int> group(c.limit);
        addSleepers(group, clock, {5s, 1s, 3s, 2s}, flight);
        // add() starts bodies at once up to the limit, so before any consumer exists min(limit, 4)
        // are running and the rest are waiting.
        EXPECT_EQ(group.running(), c.peak);
        EXPECT_EQ(group.waiting(), 4 - c.peak);

        std::vector<Taken> taken;
        bool ended = false;
        async::detach(consume(&group, &clock, &taken, &ended));
        // One minute covers every sleep in each case, so all bodies end within this call.
        clock.advance(1min);

        EXPECT_EQ(taken, c.expected);
        EXPECT_EQ(flight.peak, c.peak);
        EXPECT_EQ(flight.started, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_TRUE(ended);
        EXPECT_TRUE(group.isEmpty());
    }
}

TEST(TaskGroup, ConsumerAddsWorkAsResultsArriveAndEachLaterBodyWaitsInItsOwnTask)
{
    VirtualClock clock;
    std::vector<Taken> sent;
    std::vector<Taken> taken;
    int peak = 0;
    async::detach(spacedRun(&clock, {5s, 1s, 3s, 2s}, &sent, &taken, &peak));
    // Before the clock moves, only the two unspaced bodies have started their work.
    EXPECT_EQ(sent, (std::vector<Taken>{{0, at(0s)}, {1, at(0s)}}));

    clock.advance(1min);
    EXPECT_EQ(sent, (std::vector<Taken>{{0, at(0s)}, {1, at(0s)}, {2, at(1300ms)}, {3, at(4600ms)}}));
    EXPECT_EQ(taken, (std::vector<Taken>{{1, at(1s)}, {2, at(4300ms)}, {0, at(5s)}, {3, at(6600ms)}}));
    EXPECT_EQ(peak, 2);
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

// A single root body grows the tree; the limit of 2 caps how many nodes sleep at once.
TEST(TaskGroup, BodiesAddMoreBodiesAndEveryResultIsDelivered)
{
    VirtualClock clock;
    Flight flight;
    TaskGroup<int> group(2);
    group.add([&] { return spawnChildren(&group, &clock, 0, &flight); });
    std::vector<Taken> taken;
    bool ended = false;
    async::detach(consume(&group, &clock, &taken, &ended));

    clock.advance(1min);
    EXPECT_EQ(taken,
              (std::vector<
                  Taken>{{0, at(1s)}, {1, at(2s)}, {2, at(2s)}, {3, at(3s)}, {4, at(3s)}, {5, at(4s)}, {6, at(4s)}}));
    EXPECT_EQ(flight.peak, 2);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(group.isEmpty());
}

// Bodies that never suspend finish during add(), so their results are stored before any consumer
// asks for them.
TEST(TaskGroup, GroupWithNothingLeftAnswersNothingWithoutSuspending)
{
    struct Case
    {
        const char* name;
        int bodies; // each finishes without suspending
    };
    const Case cases[] = {{"no body at all", 0}, {"bodies that never suspend", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock clock;
        TaskGroup<int> group(2);
        for (int i = 0; i < c.bodies; ++i) {
            group.add([i] { return answerAtOnce(i); });
        }
        std::vector<Taken> taken;
        bool ended = false;
        async::detach(consume(&group, &clock, &taken, &ended));
        // The consumer runs to its end inside the detach call, without the clock moving and
        // without the event loop.
        EXPECT_TRUE(ended);
        EXPECT_EQ(taken.size(), static_cast<std::size_t>(c.bodies));
        for (std::size_t i = 0; i < taken.size(); ++i) {
            EXPECT_EQ(taken[i].value, static_cast<int>(i));
        }

        // The 42s are sentinels: seeing them replaced shows that next() yielded nullopt and
        // waitAll() yielded an empty list on an exhausted group.
        std::optional<int> first = 42;
        std::vector<int> rest{42};
        async::detach(takeOneThenWaitAll(&group, &first, &rest));
        EXPECT_EQ(first, std::nullopt);
        EXPECT_TRUE(rest.empty());
    }
}

TEST(TaskGroup, BodiesMayWaitForSignalsTheClockOrTheEventLoop)
{
    VirtualClock clock;
    QAction action; // its triggered() is a signal the test can fire at will
    Flight flight;
    TaskGroup<int> group(2);
    group.add([&] { return answerAfterSignal(&action, 1); });
    group.add([] { return answerAtOnce(2); });
    group.add([&] { return sleepThenAnswer(&clock, 1s, 3, &flight); });
    group.add([] { return answerAfterEventLoopTurn(4); });
    // Bodies 1 and 2 start, and body 2 ends at once, which frees a slot for body 3; the signal
    // body and the sleeper now fill both slots and body 4 waits.
    EXPECT_EQ(group.running(), 2);
    EXPECT_EQ(group.waiting(), 1);

    std::vector<Taken> taken;
    bool ended = false;
    async::detach(consume(&group, &clock, &taken, &ended));
    const auto values = [&] {
        std::vector<int> result;
        for (const Taken& t : taken) {
            result.push_back(t.value);
        }
        return result;
    };
    EXPECT_EQ(values(), std::vector<int>{2});

    // Turning the event loop cannot start body 4, because the signal body and the sleeper still
    // hold both slots.
    QCoreApplication::processEvents();
    EXPECT_EQ(values(), std::vector<int>{2}) << "the fourth body must not have started";

    // The sleeper's end frees a slot, so body 4 starts and suspends on its event-loop turn, which
    // brings running back to 2.
    clock.advance(1s);
    EXPECT_EQ(values(), (std::vector<int>{2, 3}));
    EXPECT_EQ(group.running(), 2);

    QCoreApplication::processEvents();
    EXPECT_EQ(values(), (std::vector<int>{2, 3, 4}));
    EXPECT_FALSE(ended);

    action.trigger(); // QCoro resumes a signal's awaiter from the event loop
    QCoreApplication::processEvents();
    EXPECT_EQ(values(), (std::vector<int>{2, 3, 4, 1}));
    EXPECT_TRUE(ended);
}

// With a limit of 3 all three bodies start together; the failure at 2 s falls between the results
// at 1 s and 3 s.
TEST(TaskGroup, ExceptionOfABodyReachesTheConsumerInItsPlaceAndOthersStillArrive)
{
    VirtualClock clock;
    Flight flight;
    TaskGroup<int> group(3);
    group.add([&] { return sleepThenAnswer(&clock, 1s, 1, &flight); });
    group.add([&] { return failAfter(&clock, 2s, "probe broke"); });
    group.add([&] { return sleepThenAnswer(&clock, 3s, 3, &flight); });
    std::vector<std::string> notes;
    bool ended = false;
    async::detach(consumeNoting(&group, &notes, &ended));

    clock.advance(5s);
    EXPECT_EQ(notes, (std::vector<std::string>{"1", "error: probe broke", "3"}));
    EXPECT_TRUE(ended);
}

// A limit of 1 with three one-second bodies: at 1 s body 0 has been taken and body 1 is running,
// while body 2 has not started.
TEST(TaskGroup, DestroyedGroupWakesItsConsumerWithNothingAndLetsRunningBodiesEnd)
{
    VirtualClock clock;
    Flight flight;
    auto group = std::make_unique<TaskGroup<int>>(1);
    addSleepers(*group, clock, {1s, 1s, 1s}, flight);
    std::vector<Taken> taken;
    bool ended = false;
    async::detach(consume(group.get(), &clock, &taken, &ended));
    clock.advance(1s);
    ASSERT_EQ(taken, (std::vector<Taken>{{0, at(1s)}}));
    ASSERT_EQ(flight.running, 1);

    group.reset();
    EXPECT_FALSE(ended) << "woken inside the destructor";
    // The consumer is resumed from the event loop, so it sees the end only after this turn.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ended);
    EXPECT_EQ(taken.size(), 1u);

    // Body 1 still ends on its own after the group is gone, and body 2 is never started.
    clock.advance(5s);
    EXPECT_EQ(flight.running, 0) << "the running body did not run to its end";
    EXPECT_EQ(flight.started, (std::vector<int>{0, 1})) << "a waiting body started after the group was gone";
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

TEST(TaskGroup, ConsumerFrameDestroyedWhileWaitingIsForgotten)
{
    // Run under AddressSanitizer: waking the destroyed frame fails the test.
    VirtualClock clock;
    Flight flight;
    TaskGroup<int> group(2);
    addSleepers(group, clock, {1s, 2s}, flight);
    std::vector<int> lost;
    {
        OwnedCoroutine consumer = ownedConsume(&group, &lost);
        EXPECT_FALSE(consumer.done());
    }
    // Body 0 ends here while no consumer is waiting, so its result is kept for the next one.
    clock.advance(1s);
    EXPECT_TRUE(lost.empty());

    std::vector<Taken> taken;
    bool ended = false;
    async::detach(consume(&group, &clock, &taken, &ended));
    clock.advance(1s);
    // Body 0's result is stamped at 1 s because the new consumer takes the stored value as soon as
    // it starts.
    EXPECT_EQ(taken, (std::vector<Taken>{{0, at(1s)}, {1, at(2s)}}));
    EXPECT_TRUE(ended);
}

TEST(TaskGroup, WaitAllGivesTheResultsNotTakenYetInCompletionOrder)
{
    VirtualClock clock;
    Flight flight;
    TaskGroup<int> group(2);
    // With a limit of 2, body 1 ends at 1 s and starts body 2, which then ends at 3 s together
    // with body 0.
    addSleepers(group, clock, {3s, 1s, 2s}, flight);
    std::optional<int> first;
    std::vector<int> rest;
    async::detach(takeOneThenWaitAll(&group, &first, &rest));
    clock.advance(1s);
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(rest.empty());
    clock.advance(2s);
    EXPECT_EQ(rest, (std::vector<int>{0, 2})); // both end at 3 s: body 0 began to sleep first
}

// Five one-second bodies under a limit of 2 run in three waves ending at 1 s, 2 s and 3 s, so
// waitAll() resolves only at 3 s.
TEST(TaskGroup, VoidBodiesAreCountedAndBounded)
{
    VirtualClock clock;
    Flight flight;
    TaskGroup<void> group(2);
    for (int i = 0; i < 5; ++i) {
        group.add([&clock, &flight, i] { return sleepVoid(&clock, i, &flight); });
    }
    std::size_t results = 0;
    bool ended = false;
    async::detach(waitAllVoid(&group, &results, &ended));
    clock.advance(2s);
    EXPECT_FALSE(ended);
    clock.advance(1s);
    EXPECT_TRUE(ended);
    EXPECT_EQ(results, 5u);
    EXPECT_EQ(flight.peak, 2);
}
