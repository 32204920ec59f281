/*
 * Tests SingleInstance, keyed by an app folder: the first acquire on a folder makes that instance
 * primary, and a later acquire on the same folder hands its arguments to the primary through
 * activationRequested and returns false. The lock is free again once the primary is destroyed, and
 * two different folders give different socket names and never meet.
 */
#include "platform/process/SingleInstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

TEST(SingleInstance, SecondStartHandsItsArgumentsToTheRunningOneAndQuits)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    SingleInstance first(folder.path());
    ASSERT_TRUE(first.acquire({}));
    EXPECT_TRUE(first.isPrimary());
    QSignalSpy activations(&first, &SingleInstance::activationRequested);

    // The second start runs its blocking hand-over on a thread of its own, as a second process would,
    // while this thread's event loop lets the first instance answer.
    std::atomic<int> secondResult = -1;
    std::thread second([&] {
        SingleInstance other(folder.path());
        // Stores 0 when acquire returns false, which means the start handed over its arguments
        // instead of becoming primary.
        secondResult = other.acquire({QStringLiteral("varnetholm://callback?code=1")}) ? 1 : 0;
    });
    // The wait runs this thread's event loop for up to 5 s; joining first would block the thread
    // that must answer the hand-over.
    ASSERT_TRUE(activations.wait(5000));
    second.join();

    EXPECT_EQ(secondResult, 0);
    ASSERT_EQ(activations.size(), 1);
    EXPECT_EQ(activations.at(0).at(0).toStringList(), QStringList{QStringLiteral("varnetholm://callback?code=1")});
}

TEST(SingleInstance, LockIsFreeAgainOnceTheRunningInstanceIsGone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        SingleInstance first(folder.path());
        ASSERT_TRUE(first.acquire({}));
    }
    SingleInstance next(folder.path());
    EXPECT_TRUE(next.acquire({}));
}

TEST(SingleInstance, TwoAppFoldersDoNotMeet)
{
    QTemporaryDir a;
    QTemporaryDir b;
    SingleInstance first(a.path());
    SingleInstance second(b.path());
    // The socket name is derived from the folder, so two temporary folders give two names and both
    // instances become primary.
    EXPECT_NE(first.socketName(), second.socketName());
    EXPECT_TRUE(first.acquire({}));
    EXPECT_TRUE(second.acquire({}));
}
