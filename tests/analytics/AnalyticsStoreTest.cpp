#include "analytics/AnalyticsStore.h"

#include "fakes/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(AnalyticsStore, SettersNotifyOnlyOnARealChange)
{
    AnalyticsStore store;
    QSignalSpy changed(&store, &AnalyticsStore::changed);
    const QList<GAPropertySummary> properties{{QStringLiteral("properties/1"), QStringLiteral("Blog")}};
    const QMap<QString, QList<GAStream>> streams{
        {QStringLiteral("properties/1"),
         {{QStringLiteral("42"), QStringLiteral("blog.example.org"), QStringLiteral("Blog web")}}}};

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
             auto renamed = streams;
             renamed[QStringLiteral("properties/1")][0].displayName = QStringLiteral("Autre");
             store.setStreams(renamed);
         },
         3},
        {"renamed property",
         [&] {
             store.setProperties({{QStringLiteral("properties/1"), QStringLiteral("Blog 2")}});
         },
         4},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.write();
        EXPECT_EQ(changed.count(), step.notices);
    }
    EXPECT_EQ(store.properties().value(0).displayName, QStringLiteral("Blog 2"));
    EXPECT_EQ(store.streams().value(QStringLiteral("properties/1")).value(0).displayName, QStringLiteral("Autre"));
}
