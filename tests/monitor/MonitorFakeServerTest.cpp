// The monitor with the real prober against loopback servers: what the sites actually receive.
#include "fakes/EventLoop.h"
#include "fakes/net/FakeHttpServer.h"
#include "monitor/Monitor.h"
#include "monitor/MonitorFixture.h"
#include "monitor/probe/Prober.h"
#include "platform/async/Detach.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// The real prober on the test's virtual clock, noting the virtual time each probe is sent at.
struct NotedProbes
{
    // Set by RealProbes once its fixture exists; every noted probe reads the time from it.
    VirtualClock* clock = nullptr;
    // Holds one entry per probe, in the order the monitor starts them.
    std::vector<Clock::Instant> sentAt;
};

QCoro::Task<ProbeResult> probeNoted(NotedProbes* noted, Url url)
{
    // The time is taken before the request goes out, so it marks when the monitor released the
    // probe, not when the site answered.
    noted->sentAt.push_back(noted->clock->now());
    QCoro::Task<ProbeResult> probing = Prober::probe(std::move(url), *noted->clock);
    ProbeResult result = co_await probing;
    co_return result;
}

// A fixture whose monitor probes for real, with the probes noted.
struct RealProbes
{
    // noted is declared before fixture and so is built first, which keeps the lambda's pointer
    // valid. Its clock can only be set in the body, once fixture.clock exists.
    RealProbes()
        : fixture([this](Url url) { return probeNoted(&noted, std::move(url)); })
    {
        noted.clock = &fixture.clock;
    }

    NotedProbes noted;
    MonitorFixture fixture;
};

// Each server gets its own loopback address, so the sites are distinct hosts. It uses EXPECT
// rather than ASSERT because the function returns a value.
std::unique_ptr<FakeHttpServer> slowServer(const QString& address, std::chrono::milliseconds delay)
{
    auto server = std::make_unique<FakeHttpServer>();
    EXPECT_TRUE(server->listen(address)) << address.toStdString();
    server->on("GET", QStringLiteral("/"), FakeResponse::ok("<html>up</html>").after(delay));
    return server;
}

QString urlText(const FakeHttpServer& server, const QString& path = QStringLiteral("/"))
{
    // FullyEncoded yields the percent-encoded text that the sites store as their URL.
    return server.url(path).toString(QUrl::FullyEncoded);
}
} // namespace

TEST(MonitorFakeServers, FiveSlowSitesNeverSeeMoreThanTwoRequestsAndLaterOnesAreSpaced)
{
    RealProbes real;
    MonitorFixture& f = real.fixture;
    std::vector<std::unique_ptr<FakeHttpServer>> servers;
    int mostInFlight = 0;
    for (int i = 0; i < 5; ++i) {
        // Unequal delays, so results come back in another order than the probes went out.
        const auto delay = std::chrono::milliseconds(i == 0 ? 400 : 120);
        servers.push_back(slowServer(QStringLiteral("127.0.0.%1").arg(i + 2), delay));
        f.addSite(QStringLiteral("S%1").arg(i), urlText(*servers.back()));
        // Sums the requests still open on all five servers at the moment one arrives, so
        // mostInFlight is the peak the monitor ever let through.
        QObject::connect(servers.back().get(), &FakeHttpServer::requestReceived, servers.back().get(), [&] {
            int inFlight = 0;
            for (const auto& server : servers) {
                inFlight += server->inFlight();
            }
            mostInFlight = std::max(mostInFlight, inFlight);
        });
    }
    std::vector<qint64> progress;
    std::vector<Clock::Instant> appliedAt;
    QObject::connect(f.monitor.get(), &Monitor::progressDoneChanged, f.monitor.get(), [&] {
        progress.push_back(f.monitor->progressDone());
        appliedAt.push_back(f.clock.now());
    });

    async::detach(f.monitor->checkAll(f.context()));
    EXPECT_EQ(f.monitor->progressTotal(), 5);
    EXPECT_EQ(f.monitor->progressDone(), 0);
    // Each applied result frees a slot whose probe waits 0.3 s on the virtual clock: give it that time.
    std::size_t spaced = 0;
    // Each time one or more results are applied, the clock moves 300 ms per new result, which
    // releases the probe waiting in each freed slot. If neither a result nor the end of the run
    // arrives, the ASSERT stops the test.
    while (f.monitor->isRunning()) {
        ASSERT_TRUE(processEventsUntil([&] { return !f.monitor->isRunning() || appliedAt.size() > spaced; }));
        while (spaced < appliedAt.size()) {
            ++spaced;
            f.advance(300ms);
        }
    }

    std::size_t requests = 0;
    for (const auto& server : servers) {
        EXPECT_EQ(server->requestCount(), 1);
        requests += std::size_t(server->requestCount());
    }
    EXPECT_EQ(requests, 5u);
    EXPECT_LE(mostInFlight, 2);
    // Each applied result raises progressDone by exactly one, so the five changes read 1 to 5.
    EXPECT_EQ(progress, (std::vector<qint64>{1, 2, 3, 4, 5}));
    ASSERT_EQ(real.noted.sentAt.size(), 5u);
    // The first two probes fill both slots at the start, with no wait between them.
    EXPECT_EQ(real.noted.sentAt[0], real.noted.sentAt[1]);
    for (std::size_t probe = 2; probe < 5; ++probe) {
        SCOPED_TRACE(probe + 1);
        // The result applied (probe - 2)th is the one that freed this probe's slot.
        EXPECT_GE(real.noted.sentAt[probe] - appliedAt[probe - 2], 300ms);
    }
    // All five sites answered 200 despite the unequal delays and the spacing.
    for (Site* site : f.monitor->derniersSites()) {
        SCOPED_TRACE(site->name.toStdString());
        EXPECT_EQ(site->lastCode, 200);
        EXPECT_EQ(site->lastError, QString());
        EXPECT_EQ(site->lastStatusRaw, qint64(SiteStatus::ok));
    }
}

TEST(MonitorFakeServers, AnInvalidAddressIsNeverProbedAndARunOfOnlyThoseSendsNothing)
{
    RealProbes real;
    MonitorFixture& f = real.fixture;
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    server.on("GET", QStringLiteral("/ok"), FakeResponse::ok());
    Site* valid = f.addSite(QStringLiteral("Valid"), urlText(server, QStringLiteral("/ok")));
    // The same server, behind addresses that do not parse.
    const QString base = urlText(server, QString());
    // A space, a bad percent escape "%zz" and a raw non-ASCII letter each make the text fail to
    // parse.
    const QString invalidTexts[] = {base + QStringLiteral("/a b"),
                                    base + QStringLiteral("/%zz"),
                                    base + QStringLiteral("/é")};
    QList<Site*> invalid;
    for (const QString& text : invalidTexts) {
        invalid.append(f.addSite(text, text));
    }

    async::detach(f.monitor->checkAll(f.context()));
    ASSERT_TRUE(processEventsUntil([&] { return !f.monitor->isRunning(); }));

    // Only the valid site reached the server: one request on one connection.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(valid->lastCode, 200);
    for (Site* site : invalid) {
        SCOPED_TRACE(site->urlString.toStdString());
        EXPECT_EQ(site->lastError, QStringLiteral("URL invalide"));
    }
    // The invalid sites still count as done, so progress counts all four.
    EXPECT_EQ(f.monitor->progressDone(), 4);

    // Once unmonitored, the valid site drops out of the next run, leaving only the invalid ones.
    valid->isMonitored = false;
    async::detach(f.monitor->checkAll(f.context()));
    ASSERT_TRUE(processEventsUntil([&] { return !f.monitor->isRunning(); }));
    // One more turn of the event loop lets any late work show before the counts are read.
    QCoreApplication::processEvents();

    // There is still only the one probe from the first run and no new connection, while
    // progressDone counts the three invalid sites.
    EXPECT_EQ(real.noted.sentAt.size(), 1u);
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(f.monitor->progressDone(), 3);
}

TEST(MonitorFakeServers, AnOutageIsConfirmedAgainstTheSiteBeforeItIsAnnounced)
{
    RealProbes real;
    MonitorFixture& f = real.fixture;
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    server.onSequence("GET", QStringLiteral("/"), {FakeResponse::withStatus(503), FakeResponse::withStatus(502)});
    // The site is marked ok beforehand, so the 503 is a change of state that needs confirming.
    Site* site = f.addSite(QStringLiteral("Shop"), urlText(server), true, SiteStatus::ok);

    async::detach(f.monitor->check(site, f.context()));
    ASSERT_TRUE(processEventsUntil([&] { return site->lastCheckedAt.has_value(); }));
    EXPECT_EQ(site->lastCode, 503);
    // Seven virtual seconds are not enough for the confirming probe and the eighth brings it, so
    // the wait is longer than 7 s and at most 8 s.
    f.advance(7s);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(f.centre.posted().isEmpty());
    f.advance(1s);
    ASSERT_TRUE(processEventsUntil([&] { return !f.centre.posted().isEmpty(); }));

    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(f.centre.posted()[0].title, QStringLiteral("Site hors ligne : Shop"));
    // The notice reports the confirming answer, 502, not the first 503, under an identifier built
    // from the host.
    EXPECT_EQ(f.centre.posted()[0].body, QStringLiteral("127.0.0.1 — HTTP 502"));
    EXPECT_EQ(f.centre.posted()[0].identifier, QStringLiteral("panne.127.0.0.1"));
}

TEST(MonitorFakeServers, TheAppsEnvironmentProbesForRealOnTheGivenClock)
{
    VirtualClock clock;
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    server.on("GET", QStringLiteral("/"), FakeResponse::withStatus(418).header("X-Powered-By", "PHP/8.3.1"));
    Monitor::Environment environment = Monitor::appEnvironment(clock);
    // Only the clock and the probe come filled in: now is left empty and there are no passes,
    // which callers such as the end-to-end test supply themselves.
    ASSERT_EQ(environment.clock, &clock);
    EXPECT_FALSE(environment.now); // the system's time
    EXPECT_FALSE(environment.passes);

    const ProbeResult result = QCoro::waitFor(environment.probe(*Url::parse(urlText(server))));

    EXPECT_EQ(result.code, 418);
    EXPECT_EQ(result.error, QString());
    // The prober keeps a 418 as the code with no error, and it reads the PHP version from the
    // X-Powered-By header, so "PHP/8.3.1" gives "8.3.1".
    EXPECT_EQ(result.versions.value(QStringLiteral("PHP")), QStringLiteral("8.3.1"));
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests()[0].header("User-Agent"), QByteArray("Varnetholm/1.0 (supervision)"));
}
