/*
 * Checks AnalyticsStore's change notifications with table-driven cases, where each step runs one
 * setter through a lambda and the test reads signal counts from QSignalSpy. The first test tracks
 * the running total of changed() emissions, which rises only when a write alters the stored value.
 * The second test attaches fresh spies to every signal before each step, so counts cover that step
 * alone. It requires that only the step's own signal fires, plus changed() when properties or
 * streams change. Steps share one store and run in order, so each step sees the state left by the
 * previous ones.
 */
#include "analytics/AnalyticsStore.h"

#include "fakes/QtPrinters.h"

#include <QSignalSpy>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

TEST(AnalyticsStore, SettersNotifyOnlyOnARealChange)
{
    AnalyticsStore store;
    QSignalSpy changed(&store, &AnalyticsStore::changed);
    // The same fixtures are written twice so the repeat steps compare equal to what the store
    // already holds.
    const QList<GAPropertySummary> properties{{QStringLiteral("properties/1"), QStringLiteral("Blog")}};
    const QMap<QString, QList<GAStream>> streams{
        {QStringLiteral("properties/1"),
         {{QStringLiteral("42"), QStringLiteral("blog.example.org"), QStringLiteral("Blog web")}}}};

    // notices is the running total since the spy was created, not a per-step count: after "same
    // streams" it stays at 2 because the repeat adds nothing.
    const struct
    {
        const char* name;
        std::function<void()> write;
        int notices;
    } steps[] = {
        {"properties", [&] { store.setProperties(properties); }, 1},
        {"same properties", [&] { store.setProperties(properties); }, 1},
        {"streams", [&] { store.setStreams(streams); }, 2},
        {"same streams", [&] { store.setStreams(streams); }, 2},
        {"renamed stream",
         [&] {
             // Only the display name differs from the stored copy, which is enough to count as a
             // change and lift the total to 3.
             auto renamed = streams;
             renamed[QStringLiteral("properties/1")][0].displayName = QStringLiteral("Autre");
             store.setStreams(renamed);
         },
         3},
        {"renamed property",
         [&] {
             // Same id as before with only the display name changed, so it still notifies and
             // brings the total to 4.
             store.setProperties({{QStringLiteral("properties/1"), QStringLiteral("Blog 2")}});
         },
         4},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.write();
        EXPECT_EQ(changed.count(), step.notices);
    }
    // Confirms that the last non-equal writes replaced the stored values.
    EXPECT_EQ(store.properties().value(0).displayName, QStringLiteral("Blog 2"));
    EXPECT_EQ(store.streams().value(QStringLiteral("properties/1")).value(0).displayName, QStringLiteral("Autre"));
}

TEST(AnalyticsStore, EachFieldSignalsOnItsOwnAndWholeValuesOnlyWhenTheyDiffer)
{
    using Signal = void (AnalyticsStore::*)();
    AnalyticsStore store;
    const QString p = QStringLiteral("properties/1");
    // Host-level maps such as host reports, breakdowns and realtime pages are keyed by this
    // combination of property and host rather than by the property alone.
    const QString hostKey = AnalyticsStore::hostKey(p, QStringLiteral("a.com"));
    GAReport report;
    report.users = 3;

    const struct
    {
        const char* name;
        std::function<void()> write;
        Signal signal; // the one signal expected (and changed() for the sidebar's two), or none
    } steps[] = {
        {"properties",
         [&] {
             store.setProperties({{p, QStringLiteral("Blog")}});
         },
         &AnalyticsStore::propertiesChanged},
        {"equal properties",
         [&] {
             // An equal whole list expects nullptr, meaning no spy, changed() included, may record
             // anything.
             store.setProperties({{p, QStringLiteral("Blog")}});
         },
         nullptr},
        {"loading", [&] { store.setLoading(true); }, &AnalyticsStore::isLoadingChanged},
        {"equal loading", [&] { store.setLoading(true); }, nullptr},
        {"error", [&] { store.setLastError(QStringLiteral("x")); }, &AnalyticsStore::lastErrorChanged},
        {"equal error", [&] { store.setLastError(QStringLiteral("x")); }, nullptr},
        {"report", [&] { store.setReport(p, report); }, &AnalyticsStore::reportsChanged},
        {"same report again", [&] { store.setReport(p, report); }, &AnalyticsStore::reportsChanged},
        {"realtime entry", [&] { store.setRealtime(p, 2); }, &AnalyticsStore::realtimeChanged},
        {"same realtime entry", [&] { store.setRealtime(p, 2); }, &AnalyticsStore::realtimeChanged},
        {"equal realtime map",
         [&] {
             // The per-entry setRealtime steps left the map as {p: 2}, so this whole-map write is
             // equal and must stay silent. The per-entry setter notifies even on a repeat.
             store.setRealtime(QMap<QString, qint64>{{p, 2}});
         },
         nullptr},
        {"new realtime map", [&] { store.setRealtime(QMap<QString, qint64>{}); }, &AnalyticsStore::realtimeChanged},
        {"state", [&] { store.setEtat(p, SiteStatus::ok); }, &AnalyticsStore::etatsChanged},
        {"same state", [&] { store.setEtat(p, SiteStatus::ok); }, &AnalyticsStore::etatsChanged},
        {"equal states",
         [&] {
             // setEtats compares the whole map, while the repeated setEtat(p, ok) before it still
             // notified.
             store.setEtats({{p, SiteStatus::ok}});
         },
         nullptr},
        {"streams entry", [&] { store.setStreams(p, {}); }, &AnalyticsStore::streamsChanged},
        {"hosts", [&] { store.setHosts(p, {}); }, &AnalyticsStore::hostsChanged},
        {"host report", [&] { store.setHostReport(hostKey, report); }, &AnalyticsStore::hostReportsChanged},
        {"previous", [&] { store.setPrevious(hostKey, report); }, &AnalyticsStore::previousChanged},
        {"breakdowns", [&] { store.setRepartitions(hostKey, {}); }, &AnalyticsStore::repartitionsChanged},
        {"pages", [&] { store.setRealtimePages(hostKey, {}); }, &AnalyticsStore::realtimePagesChanged},
        {"minutes", [&] { store.setRealtimeMinutes(hostKey, {}); }, &AnalyticsStore::realtimeMinutesChanged},
    };
    // infosChanged is watched although no step expects it, so any emission of it fails the step.
    const Signal signals[] = {
        &AnalyticsStore::changed,
        &AnalyticsStore::propertiesChanged,
        &AnalyticsStore::streamsChanged,
        &AnalyticsStore::reportsChanged,
        &AnalyticsStore::realtimeChanged,
        &AnalyticsStore::hostsChanged,
        &AnalyticsStore::hostReportsChanged,
        &AnalyticsStore::previousChanged,
        &AnalyticsStore::repartitionsChanged,
        &AnalyticsStore::realtimePagesChanged,
        &AnalyticsStore::realtimeMinutesChanged,
        &AnalyticsStore::infosChanged,
        &AnalyticsStore::etatsChanged,
        &AnalyticsStore::isLoadingChanged,
        &AnalyticsStore::lastErrorChanged,
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // QSignalSpy is a QObject and cannot be copied, hence the unique_ptr; rebuilding the spies
        // per step resets every count to zero.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const Signal signal : signals) {
            spies.push_back(std::make_unique<QSignalSpy>(&store, signal));
        }
        step.write();
        for (std::size_t i = 0; i < spies.size(); ++i) {
            // changed() is additionally expected only for property and stream writes.
            const bool sidebarRedraws = signals[i] == &AnalyticsStore::changed
                                        && (step.signal == &AnalyticsStore::propertiesChanged
                                            || step.signal == &AnalyticsStore::streamsChanged);
            // A null step.signal makes every expectation zero.
            const bool expected = step.signal && (signals[i] == step.signal || sidebarRedraws);
            EXPECT_EQ(spies[i]->count(), expected ? 1 : 0) << "signal " << i;
        }
    }
    EXPECT_EQ(store.etats().value(p), SiteStatus::ok);
    // The final "new realtime map" step replaced the whole map with an empty one.
    EXPECT_TRUE(store.realtime().isEmpty());
}
