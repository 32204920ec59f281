/*
 * Checks that NoMonitor shows the same bar symbol before and after it starts, and that a second
 * startAuto, as a second window would make, logs nothing beyond the first call's single message.
 */
#include "app/startup/NoMonitor.h"
#include "fakes/LogRecorder.h"
#include "fakes/MemoryStore.h"
#include "platform/store/ModelContext.h"

#include <gtest/gtest.h>

TEST(NoMonitor, StartsOnceSaysSoAndShowsTheSymbolOfAMonitorThatCheckedNothing)
{
    auto store = fakes::openMemoryStore();
    NoMonitor monitor;
    EXPECT_EQ(monitor.symboleBarre(), QStringLiteral("gauge.with.needle"));
    const LogRecorder log;
    monitor.startAuto(store->mainContext());
    monitor.startAuto(store->mainContext()); // a second window
    EXPECT_TRUE(monitor.autoStarted());
    EXPECT_EQ(log.messages(QStringLiteral("app")).size(), 1);
    EXPECT_EQ(monitor.symboleBarre(), QStringLiteral("gauge.with.needle"));
}
