#include "monitor/SiteMonitor.h"

#include "app/AppServices.h"
#include "fakes/MemoryStore.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/PublicVersionsFake.h"
#include "model/sites/Site.h"
#include "platform/store/ModelContext.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// The app's monitor is the real engine: started on the store, its first pass probes the monitored sites over
// the network at once and the menu-bar symbol follows what it found.
TEST(SiteMonitor, AppMonitorProbesTheSitesForRealAndItsSymbolFollows)
{
    PublicVersionsFake publicServices; // the start-up pass asks for the latest versions
    FakeHttpServer server;
    ASSERT_TRUE(server.listen(QStringLiteral("127.0.0.1")));
    server.on("GET", QStringLiteral("/"), FakeResponse::withStatus(503, "<html>down for maintenance</html>"));

    auto store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    context.insert(std::make_unique<Site>(QStringLiteral("Blog"),
                                          server.url(QStringLiteral("/")).toString(QUrl::FullyEncoded),
                                          QString(),
                                          QString(),
                                          QString(),
                                          0,
                                          200,
                                          nullptr));

    std::unique_ptr<AppMonitor> monitor = appServices().makeMonitor();
    ASSERT_NE(dynamic_cast<SiteMonitor*>(monitor.get()), nullptr);
    EXPECT_EQ(monitor->symboleBarre(), QStringLiteral("gauge.with.needle"));

    QSignalSpy symbol(monitor.get(), &AppMonitor::symboleBarreChanged);
    monitor->startAuto(context);
    ASSERT_TRUE(symbol.wait(20000));
    EXPECT_EQ(monitor->symboleBarre(), QStringLiteral("exclamationmark.octagon.fill"));
    // One probe of the page; the run's follow-up then asks the content APIs, which this site lacks.
    qsizetype pageRequests = 0;
    for (const FakeRequest& request : server.requests()) {
        pageRequests += request.target == "/" ? 1 : 0;
    }
    EXPECT_EQ(pageRequests, 1);
}
