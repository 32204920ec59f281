/*
 * Tests XcodeAppsStore over temporary Xcode folders, with its timeouts on a virtual clock and its
 * lookups answered by the loopback fake. Each fixture test puts the folder in the shared settings
 * and waits for a refresh. The tests cover folders that yield nothing, tilde expansion, the order
 * and content of the change signals as lookups arrive one at a time, what a repeated refresh
 * signals, the lookup timeout and the shared instance.
 */
#include "xcodeapps/XcodeAppsStore.h"

#include "LookupFake.h"
#include "XcodeTree.h"
#include "fakes/EventLoop.h"
#include "fakes/QtPrinters.h"
#include "model/AppSettings.h"
#include "platform/async/VirtualClock.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
QByteArray listing(const QString& name)
{
    // Lookup body with one result whose trackName is `name`; the store shows such an answer as
    // publishedAs(name).
    return R"({"resultCount":1,"results":[{"trackName":")" + name.toUtf8() + R"("}]})";
}

StoreState publishedAs(const QString& name)
{
    StoreInfo info;
    info.name = name;
    return StoreState::published(info);
}

QByteArray withIdentifier(const QString& bundleID)
{
    // The build setting line a project file carries; a value such as $(X) counts as no identifier,
    // as the Unnamed project shows.
    return "PRODUCT_BUNDLE_IDENTIFIER = " + bundleID.toUtf8() + ";";
}

QList<StoreState> statesOf(const XcodeAppsStore& store)
{
    QList<StoreState> states;
    for (const XcodeAppInfo& app : store.apps()) {
        states.append(app.store);
    }
    return states;
}

// A store on a virtual clock, reading the Xcode folder from the app's settings (a fresh file per test).
class XcodeAppsStoreTest : public testing::Test
{
protected:
    // The setting goes through the shared settings, which the store reads at refresh; waitFor
    // spins the event loop until the refresh task ends.
    void refreshOver(const QString& setting)
    {
        AppSettings::shared().setXcodeDir(setting);
        QCoro::waitFor(store.refresh());
    }

    // Declared before the store, so the lookup variable points at the fake before the store exists
    // and is removed only after the store is destroyed.
    LookupFake fake;
    VirtualClock clock;
    // The store's timeouts run on `clock`, so a test moves them with clock.advance instead of
    // waiting.
    XcodeAppsStore store{{&clock, nullptr}};
};
} // namespace

TEST_F(XcodeAppsStoreTest, NoProjectFolderMeansAnEmptyListAndNoRequest)
{
    XcodeTree tree;
    const QString file = tree.write(u"file.txt"_s, "x");
    // An empty setting, a path that does not exist and a plain file: none of them is a folder to
    // walk.
    for (const QString& setting : {QString(), tree.path(u"missing"_s), file}) {
        SCOPED_TRACE(setting.toStdString());
        refreshOver(setting);
        EXPECT_TRUE(store.apps().isEmpty());
        EXPECT_FALSE(store.isLoading());
    }
    EXPECT_EQ(fake.server.requestCount(), 0);
}

TEST_F(XcodeAppsStoreTest, ALeadingTildeIsTheHomeFolder)
{
    const QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    ASSERT_TRUE(QDir().mkpath(home.path() + u"/xc/App/P.xcodeproj"_s));

    const struct
    {
        QString setting;
        QString expanded;
    } cases[] = {
        {u"~"_s, home.path()},
        {u"~/xc"_s, home.path() + u"/xc"_s},
        {u"~other/xc"_s, u"~other/xc"_s},
        {u"/srv/~/xc"_s, u"/srv/~/xc"_s},
        {QString(), QString()},
    };
    // Only a leading ~ expands, alone or followed by /; ~other stays as written, a ~ further in
    // stays, and an empty setting stays empty.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.setting.toStdString());
        EXPECT_EQ(XcodeAppsStore::expandedRoot(row.setting), row.expanded);
    }

    refreshOver(u"~/xc"_s);
    ASSERT_EQ(store.apps().size(), 1);
    EXPECT_EQ(store.apps().first().path, home.path() + u"/xc/App"_s);
    EXPECT_EQ(store.apps().first().store, StoreState::notPublished()) << "no identifier: nothing to look up";
    EXPECT_EQ(fake.server.requestCount(), 0);
    qputenv("HOME", oldHome);
}

TEST_F(XcodeAppsStoreTest, AppsAreLookedUpOneAtATimeAndShownAsTheyCome)
{
    XcodeTree tree;
    tree.project(u"One"_s, withIdentifier(u"com.example.one"_s));
    tree.project(u"Two"_s, withIdentifier(u"com.example.two"_s));
    tree.project(u"Three"_s, withIdentifier(u"com.example.three"_s));
    tree.project(u"Unnamed"_s, "PRODUCT_BUNDLE_IDENTIFIER = $(X);");
    fake.answer(u"com.example.one"_s, FakeResponse::ok(listing(u"First"_s)));
    fake.answer(u"com.example.two"_s, FakeResponse::ok(R"({"results":[]})"));
    fake.answer(u"com.example.three"_s, FakeResponse::ok(listing(u"Third"_s)));
    AppSettings::shared().setXcodeDir(tree.root());

    // What observers see at each signal.
    QList<QList<StoreState>> seen;
    QList<bool> loading;
    QObject::connect(&store, &XcodeAppsStore::changed, &store, [&] {
        seen.append(statesOf(store));
        loading.append(store.isLoading());
    });

    // isLoading is already true when refresh() hands back its task; the second call, made while
    // the first still runs, is ready at once and starts no second walk.
    QCoro::Task<> first = store.refresh();
    EXPECT_TRUE(store.isLoading());
    QCoro::Task<> second = store.refresh();
    EXPECT_TRUE(second.isReady()) << "a refresh during another returns at once";
    QCoro::waitFor(std::move(first));

    // Apps come in name order: One, Three, Two, Unnamed. Lookups follow that order and each turns
    // one state: First and Third are published, Two's empty results give notPublished, and
    // Unnamed, with no identifier, turns notPublished without a request. That makes seven signals:
    // loading on with an empty list, the list all unknown, four state changes, loading off.
    const StoreState unknown;
    const StoreState absent = StoreState::notPublished();
    const QList<QList<StoreState>> expected = {
        {},                                                                   // loading starts
        {unknown, unknown, unknown, unknown},                                 // One, Three, Two, Unnamed
        {publishedAs(u"First"_s), unknown, unknown, unknown},                 // one badge at a time
        {publishedAs(u"First"_s), publishedAs(u"Third"_s), unknown, unknown}, //
        {publishedAs(u"First"_s), publishedAs(u"Third"_s), absent, unknown},  //
        {publishedAs(u"First"_s), publishedAs(u"Third"_s), absent, absent},   // no identifier, no request
        {publishedAs(u"First"_s), publishedAs(u"Third"_s), absent, absent},   // loading ends
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(loading, (QList<bool>{true, true, true, true, true, true, false}));

    EXPECT_EQ(fake.server.requestCount(), 3) << "one request per app with an identifier, one walk";
    EXPECT_EQ(fake.server.maxInFlight(), 1) << "never two lookups at once";
}

TEST_F(XcodeAppsStoreTest, ARefreshThatChangesNothingSignalsOnlyTheLoadingState)
{
    XcodeTree tree;
    tree.project(u"App"_s);
    refreshOver(tree.root());
    int signals = 0;
    QObject::connect(&store, &XcodeAppsStore::changed, &store, [&] { ++signals; });
    refreshOver(tree.root());
    // With the same list its state still goes back to unknown and then to notPublished, so a
    // repeat sends four signals.
    EXPECT_EQ(signals, 4) << "loading on, the fresh list (state unknown), its state, loading off";

    signals = 0;
    refreshOver(tree.path(u"missing"_s));
    refreshOver(tree.path(u"missing"_s));
    // Traced: the first refresh over the missing folder sends loading on, the emptied list and
    // loading off (3); the second has nothing to change and sends only loading on and off (2).
    EXPECT_EQ(signals, 5) << "the list emptied once, then only the loading state";
}

TEST_F(XcodeAppsStoreTest, AHungLookupEndsAfterSixtySecondsOnTheStoresClock)
{
    XcodeTree tree;
    tree.project(u"App"_s, withIdentifier(u"com.example.app"_s));
    fake.answer(FakeResponse::silent());
    AppSettings::shared().setXcodeDir(tree.root());

    QCoro::Task<> refresh = store.refresh();
    ASSERT_TRUE(fake.waitForRequests(1));
    // The silent answer never comes, so only the 60 s timeout on the virtual clock ends the
    // lookup: 1 ms short it is still loading, and the last 1 ms ends it with notPublished.
    clock.advance(60s - 1ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(store.isLoading());
    clock.advance(1ms);
    ASSERT_TRUE(processEventsUntil([&] { return !store.isLoading(); }));
    EXPECT_EQ(statesOf(store), QList<StoreState>{StoreState::notPublished()});
}

TEST(XcodeAppsStoreSharedTest, TheAppHasOneStoreThatStartsEmpty)
{
    XcodeAppsStore& shared = XcodeAppsStore::shared();
    EXPECT_EQ(&shared, &XcodeAppsStore::shared());
    EXPECT_TRUE(shared.apps().isEmpty());
    EXPECT_FALSE(shared.isLoading());
}
