// The page puts the console, incidents and deadlines cards in their slots; a card with nothing to show hides
// its slot with it.
#include "analytics/AnalyticsStore.h"
#include "analytics/GoogleAuth.h"
#include "console/Console.h"
#include "dashboard/DashboardView.h"
#include "dashboard/cards/CarteIncidents.h"
#include "dashboard/cards/ElementsCarte.h"
#include "dashboard/cards/VueRapideConsole.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/RecordingMonitor.h"
#include "fakes/net/FakeWebSignInSession.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "monitor/versions/DernieresVersions.h"
#include "platform/async/VirtualClock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/controls/AppBadge.h"
#include "xcodeapps/XcodeAppsStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Builds the Google sign-in environment with a fake web sign-in session running a
// default-constructed script, so GoogleAuth and the AnalyticsStore built on it get a session
// without any real sign-in.
GoogleAuth::Environment cardSlotsGoogle()
{
    GoogleAuth::Environment environment;
    environment.session = std::make_unique<FakeWebSignInSession>(std::make_shared<FakeWebSignInSession::Script>());
    return environment;
}
} // namespace

TEST(DashboardCardSlotsTest, EachCardInItsSlotShownOnlyWithSomethingToShow)
{
    QTemporaryDir folder;
    MemoryKeychain keychain;
    // The guard is handed the in-memory keychain before anything saves or reads a secret; the
    // token saved further down and console.configuree() turning true afterwards both go through
    // it.
    KeychainGuard keychainGuard{&keychain};
    // The defaults file lives in the temporary folder, so every setting written by this test
    // disappears with the folder.
    UserDefaults defaults{folder.filePath(u"defaults.plist"_s)};
    AppSettings settings{defaults};
    settings.setLanguageChoice(u"fr"_s);
    settings.setBackupFrequencyDays(0); // no overdue backup: the incidents card has the all-clear line
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    RecordingMonitor monitor;
    VirtualClock clock;
    GoogleAuth gauth{cardSlotsGoogle()};
    AnalyticsStore analytics{AnalyticsStore::Environment{&gauth, &clock, {}}};
    DernieresVersions versions{DernieresVersions::Environment{}};
    XcodeAppsStore xcode{XcodeAppsStore::Environment{&clock, &settings}};
    Console console;
    // The badge gets a D-Bus connection by the name no-bus; the mailbox store cannot be built
    // without a badge.
    AppBadge badge{QDBusConnection(u"no-bus"_s)};
    MailboxStore boites{badge};
    // Never shown: the page starts none of its work, only draws.
    DashboardView page({context, monitor, settings, analytics, versions, xcode, console, boites, clock, {}, {}, {}});
    // A fixed size gives the layouts room to place every slot even though the page is never shown.
    page.resize(900, 1200);

    // First state: no site, no console URL or token, backups not due, so only the incidents slot
    // is visible.
    EXPECT_TRUE(page.cardSlot(u"console"_s)->isHidden()) << "no console configured";
    EXPECT_EQ(page.findChild<VueRapideConsole*>(), nullptr) << "made only once a console is configured";
    EXPECT_FALSE(page.cardSlot(u"incidents"_s)->isHidden()) << "always there";
    EXPECT_TRUE(page.cardSlot(u"echeances"_s)->isHidden()) << "no deadline";
    auto* incidents = page.cardSlot(u"incidents"_s)->findChild<CarteIncidents*>();
    ASSERT_NE(incidents, nullptr);
    // With nothing failing, the incidents card's content carries the all-clear value rather than
    // alerts.
    EXPECT_TRUE(incidents->content().toutVaBien.has_value());

    // One site, down and with 5 certificate days left: it should become the single incidents alert
    // and the only record here with anything like a deadline, which is why the deadlines slot is
    // then expected to hold exactly one row.
    Site* down = context.insert(std::make_unique<Site>(u"Boutique"_s,
                                                       u"https://boutique.example/"_s,
                                                       QString(),
                                                       QString(),
                                                       QString(),
                                                       0,
                                                       200,
                                                       nullptr));
    down->lastStatusRaw = qint64(SiteStatus::down);
    down->lastCertDays = 5;
    // The save must succeed before the page can be expected to see the new site.
    ASSERT_TRUE(VRN_ENREGISTRER(context));
    // The URL goes to AppSettings::shared(), not to the local settings object; together with the
    // saved token this is what makes console.configuree() true.
    AppSettings::shared().setConsoleURL(u"http://127.0.0.1:9/c.php"_s);
    ASSERT_TRUE(Keychain::save(u"console.token"_s, "s3cret"));
    ASSERT_TRUE(console.configuree());
    // The page reacts to the save and the settings change through queued events; without this call
    // the checks below would still see the first state.
    QCoreApplication::processEvents();

    EXPECT_FALSE(page.cardSlot(u"console"_s)->isHidden());
    // Exactly one console view: it is created once when the console becomes configured, never
    // duplicated.
    EXPECT_EQ(page.cardSlot(u"console"_s)->findChildren<VueRapideConsole*>().size(), 1);
    EXPECT_FALSE(page.cardSlot(u"echeances"_s)->isHidden());
    EXPECT_EQ(page.cardSlot(u"echeances"_s)->findChildren<elementscarte::LigneBouton*>(u"echeances.ligne"_s).size(), 1);
    EXPECT_FALSE(incidents->content().toutVaBien.has_value());
    ASSERT_EQ(incidents->content().alertes.size(), 1);
    // The alert points at the very Site object inserted above, not at a copy.
    EXPECT_EQ(incidents->content().alertes.first().site, down);

    // Here the page is told to refresh directly instead of processing events; clearing the URL
    // alone is enough to hide the console slot again.
    AppSettings::shared().setConsoleURL(QString());
    page.refresh();
    EXPECT_TRUE(page.cardSlot(u"console"_s)->isHidden());
}
