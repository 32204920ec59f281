#include "console/Console.h"
#include "fakes/EventLoop.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/PublicVersionsFake.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "model/Notifier.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "monitor/EnginePasses.h"
#include "monitor/Monitor.h"
#include "monitor/MonitorFixture.h"
#include "monitor/Veille.h"
#include "monitor/versions/DernieresVersions.h"
#include "platform/store/ModelContext.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The app's engine end to end: the real prober against a loopback WordPress site, the public services faked,
// every wait on the virtual clock. The start-up pass, the first run with its follow-up and examination, then
// one cycle, post the notices the user should see.
TEST(EngineEndToEnd, StartupRunAndCyclePostTheExpectedNotices)
{
    PublicVersionsFake publicServices; // WordPress 6.5.2 is the latest
    FakeHttpServer blogServer;
    ASSERT_TRUE(blogServer.listen());
    blogServer.on("GET",
                  u"/"_s,
                  FakeResponse::ok(R"(<html><head><meta name="generator" content="WordPress 6.4.2"></head></html>)"));
    blogServer.on("GET",
                  u"/wp-json/wp/v2/posts"_s,
                  FakeResponse::ok(R"([{"date":"2025-05-30T09:00:00","title":{"rendered":"Hello &#038; welcome"}}])")
                      .header("X-WP-Total", "3"));
    for (const QString& type : {u"comments"_s, u"media"_s, u"pages"_s}) {
        blogServer.on("GET", u"/wp-json/wp/v2/"_s + type, FakeResponse::ok("[]").header("X-WP-Total", "0"));
    }
    blogServer.on("GET", u"/wp-json/"_s, FakeResponse::ok(R"({"namespaces":["wp/v2"]})"));

    RecordingNotificationCentre centre;
    Notifier::setCentre(&centre);
    AppSettings& settings = AppSettings::shared();
    settings.setLanguageChoice(u"fr"_s);
    settings.setRefreshMinutes(1);
    settings.setBackupFrequencyDays(7); // never backed up: late
    // A mailbox without its password in the vault: its refresh leaves an error.
    Credential boite(CredentialKind::email, u"Boîte"_s, nullptr);
    boite.username = u"a@example.org"_s;
    QCoro::waitFor(MailboxStore::shared().rafraichir(boite, false));
    ASSERT_TRUE(MailboxStore::shared().erreurs().contains(u"a@example.org"_s));

    auto store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    Site* blog = context.insert(std::make_unique<Site>(u"Blog"_s,
                                                       blogServer.url(u"/"_s).toString(),
                                                       QString(),
                                                       QString(),
                                                       QString(),
                                                       0,
                                                       200,
                                                       nullptr));
    VirtualClock clock;
    VirtualWallClock wall(clock);
    const auto now = [&wall] {
        return wall.now();
    };
    Veille veille{{now}};
    DernieresVersions dernieres{{&clock, now}};
    Monitor::Environment environment = Monitor::appEnvironment(clock);
    environment.now = now;
    environment.passes = std::make_unique<EnginePasses>(
        EnginePasses::Services{&veille, &dernieres, &MailboxStore::shared(), &Console::shared(), &clock, now});
    Monitor monitor(std::move(environment));

    monitor.startAuto(context);
    // Loopback I/O runs for real between small steps of virtual time (the content probe's pause).
    const auto pumpUntil = [&](const std::function<bool()>& condition) {
        for (int step = 0; step < 300 && !condition(); ++step) {
            processEventsUntil(condition, 20ms);
            clock.advance(100ms);
        }
        return condition();
    };
    ASSERT_TRUE(pumpUntil([&] { return monitor.lastRunAt().has_value(); }));

    EXPECT_EQ(dernieres.wordpress(), u"6.5.2"_s);
    EXPECT_EQ(blog->versions().value(u"WordPress"_s), u"6.4.2"_s);
    EXPECT_EQ(blog->cPosts, 3);
    EXPECT_EQ(blog->latestPostTitle, u"Hello & welcome"_s);
    EXPECT_EQ(blog->contentKindRaw, 1);
    EXPECT_FALSE(context.hasChanges()); // the follow-up saved
    const QString host = blog->host();
    EXPECT_EQ(centre.postedIdentifiers(), (QStringList{u"sauvegarde"_s, u"maj-"_s + host + u"-WordPress-6.5.2"_s}));
    EXPECT_EQ(centre.posted().last().body, u"Blog · 6.4.2 → 6.5.2"_s);
    EXPECT_EQ(veille.etatPrecedent().value(host), SiteStatus::ok);

    // One minute later: the cycle's run, then the mailbox error left by an earlier refresh.
    clock.advance(60s);
    ASSERT_TRUE(pumpUntil([&] { return centre.postedIdentifiers().contains(u"boite.a@example.org"_s); }));
    EXPECT_EQ(centre.postedIdentifiers().count(u"sauvegarde"_s), 1);
    Notifier::setCentre(nullptr);
}
