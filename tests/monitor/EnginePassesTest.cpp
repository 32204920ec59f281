#include "monitor/EnginePasses.h"

#include "console/Console.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/PublicVersionsFake.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "model/Notifier.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "monitor/Veille.h"
#include "monitor/versions/DernieresVersions.h"
#include "platform/async/VirtualClock.h"
#include "platform/notify/RecordingNotificationCentre.h"
#include "platform/store/ModelContext.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// The passes on test instances of the watcher and the latest versions, a memory store and loopback services.
class EnginePassesTest : public testing::Test
{
protected:
    EnginePassesTest()
    {
        // The centre is installed before any pass can post. The destructor resets it, because
        // Notifier's centre is global while this centre dies with the fixture.
        Notifier::setCentre(&centre);
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        EXPECT_TRUE(site.listen(u"127.0.0.2"_s));
        veille.setAutorisee(true);
    }
    ~EnginePassesTest() override
    {
        Notifier::setCentre(nullptr);
    }

    // The site starts unsaved in the context, so hasChanges stays true until a pass saves it.
    Site* addSite(qint64 kind)
    {
        Site* added = context().insert(std::make_unique<Site>(u"Blog"_s,
                                                              site.url(u"/"_s).toString(),
                                                              QString(),
                                                              QString(),
                                                              QString(),
                                                              0,
                                                              200,
                                                              nullptr));
        added->contentKindRaw = kind;
        return added;
    }
    store::ModelContext& context()
    {
        return store->mainContext();
    }

    PublicVersionsFake publicServices;
    FakeHttpServer site;
    RecordingNotificationCentre centre;
    VirtualClock clock;
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    Veille veille{Veille::Environment{}};
    DernieresVersions dernieres{{&clock, {}}};
    // Members are built in declaration order, so the clock, watcher and latest versions exist
    // before the passes take their addresses, and the passes are destroyed first.
    EnginePasses passes{{&veille, &dernieres, &MailboxStore::shared(), &Console::shared(), &clock, {}}};
};
} // namespace

TEST_F(EnginePassesTest, TheStartupPassFetchesTheLatestVersionsOnlyWhenTheStoreHoldsASite)
{
    QCoro::waitFor(passes.startup(context()));
    EXPECT_EQ(publicServices.server.requestCount(), 0);
    EXPECT_EQ(dernieres.recupereeA(), std::nullopt);

    Site* unmonitored = addSite(0);
    unmonitored->isMonitored = false; // monitored or not, a site counts
    QCoro::waitFor(passes.startup(context()));
    EXPECT_EQ(publicServices.server.requestCount(), 5);
    EXPECT_EQ(dernieres.wordpress(), u"6.5.2"_s);
    EXPECT_FALSE(context().hasChanges()); // saved
}

TEST_F(EnginePassesTest, ACheckOfAnUntrackedSiteSkipsTheContentButMergesTheReport)
{
    site.on("GET", u"/report"_s, FakeResponse::ok(R"({"127.0.0.2":{"PHP":"8.3"}})"));
    AppSettings::shared().setVersionsEndpoint(site.url(u"/report"_s).toString());
    // Kind "none": the report alone. An unknown kind refreshes: a guess (WordPress, then Flarum) before the report.
    const std::pair<qint64, int> cases[] = {{3, 1}, {9, 3}};
    for (const auto& [kind, requests] : cases) {
        SCOPED_TRACE(kind);
        // The server's count keeps growing across the cases, so each case measures only its own
        // requests: 1 for kind 3 and 3 for kind 9.
        const qsizetype before = site.requestCount();
        Site* checked = addSite(kind);
        QCoro::waitFor(passes.checkFollowUp(checked, context()));
        EXPECT_EQ(site.requestCount() - before, requests);
        EXPECT_EQ(checked->versions().value(u"PHP"_s), u"8.3"_s);
    }
}

TEST_F(EnginePassesTest, TheCycleReportsTheMailboxErrorsLeftByEarlierRefreshes)
{
    // A mailbox without its password in the vault: its refresh leaves an error.
    Credential boite(CredentialKind::email, u"Boîte"_s, nullptr);
    boite.username = u"a@example.org"_s;
    QCoro::waitFor(MailboxStore::shared().rafraichir(boite, false));
    ASSERT_TRUE(MailboxStore::shared().erreurs().contains(u"a@example.org"_s));
    // With a seven-day frequency and no backup ever made, the cycle posts the backup notice, and
    // it comes before the mailbox notice.
    AppSettings::shared().setBackupFrequencyDays(7);
    QCoro::waitFor(passes.cycle(context()));
    EXPECT_EQ(centre.postedIdentifiers(), (QStringList{u"sauvegarde"_s, u"boite.a@example.org"_s}));
}
