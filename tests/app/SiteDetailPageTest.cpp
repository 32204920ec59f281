/*
 * Exercises DetailStack with site detail pages. The root page receives PageArguments whose
 * pousserSite callback pushes a SiteDetailView for a site's persistent id, and sheets the page
 * opens go through the feuilles factories in AppServices. After a store save the page redraws, and
 * the tests keep pointers to child widgets and compare them afterwards to see which ones survived.
 * settleSitePage must run after a save and before any findChild or QPointer check, because widgets
 * dropped by a redraw are only deleted on the deferred-delete pass. Deleting the site from the
 * store pops its page, and an id matching no site yields the unavailable page.
 */
#include "app/AppServices.h"
#include "app/navigation/DetailStack.h"
#include "app/navigation/pages/FeuilleIndisponible.h"
#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/RecordingMonitor.h"
#include "fakes/net/FakeHttpServer.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/Presenter.h"
#include "sites/detail/SiteDetailView.h"
#include "vault/acces/AccesCard.h"
#include "vault/editor/CredentialEditView.h"
#include "wordpress/WordPress.h"
#include "wordpress/boutique/BoutiqueCard.h"
#include "wordpress/boutique/BoutiqueDetailView.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
void settleSitePage()
{
    // Runs pending deleteLater deletions explicitly, since processEvents called outside an event
    // loop does not, and only then delivers the remaining posted events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
} // namespace

TEST(SiteDetailPage, ASitesPageIsPushedByIdPresentsSheetsAndLeavesWhenTheSiteIsDeleted)
{
    AppSettings::shared().setLanguageChoice(u"fr"_s);
    MemoryKeychain keychain;
    // Installs the in-memory keychain for this test's scope. The keychain is declared first so
    // that it outlives the guard.
    KeychainGuard keychainGuard(&keychain);
    auto store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    RecordingMonitor monitor;
    Site* site = context.insert(
        std::make_unique<Site>(u"Blog"_s, u"https://x.org"_s, QString(), QString(), QString(), 0, 200, nullptr));
    site->contentKindRaw = 1;
    ASSERT_TRUE(context.save().ok());

    // Real services, with the dashboard factory replaced so the test gets a copy of the
    // PageArguments the stack hands to its root page.
    AppServices services = appServices();
    std::optional<PageArguments> given;
    services.pages[Destination::Page::dashboardView] =
        [&given](const Destination&, const PageArguments& arguments, QWidget* parent) {
            given.emplace(arguments);
            return new QWidget(parent);
        };
    // Each sheet factory records the Feuille it was asked for and returns a bare dialog instead of
    // the real sheet.
    QList<Feuille> credentialSheets;
    services.feuilles[Feuille::Kind::credentialEditView] =
        [&credentialSheets](const Feuille& feuille, store::ModelContext&, QWidget* parent) {
            credentialSheets.append(feuille);
            return new QDialog(parent);
        };
    QList<Feuille> composeSheets;
    services.feuilles[Feuille::Kind::composeView] =
        [&composeSheets](const Feuille& feuille, store::ModelContext&, QWidget* parent) {
            composeSheets.append(feuille);
            return new QDialog(parent);
        };
    DetailStack stack(services, PageArguments{context, monitor, {}});
    stack.resize(900, 800);
    stack.show();
    stack.setRoot(SidebarItem::section(AppSection::dashboard));
    // Fails early if the root page did not receive the push and present callbacks that the rest of
    // the test calls.
    ASSERT_TRUE(given && given->pousserSite && given->presenterFeuille);

    given->pousserSite(*site);
    // The site page sits on top of the root, while items() still lists only the root's sidebar
    // item, since pushed pages are not sidebar entries.
    EXPECT_EQ(stack.depth(), 2);
    EXPECT_EQ(stack.currentDestination(), Destination(Destination::SiteDetailView{site->persistentId()}));
    EXPECT_EQ(stack.items(), QList<SidebarItem>{SidebarItem::section(AppSection::dashboard)});
    auto* page = qobject_cast<SiteDetailView*>(stack.currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(&page->site(), site);
    // With no access linked to the site yet, the page shows its own missing-access card.
    const auto* missing = page->findChild<QWidget*>(u"missingAccessCard"_s);
    EXPECT_NE(missing, nullptr);

    QTest::mouseClick(page->findChild<QPushButton*>(u"nouvelAccesButton"_s), Qt::LeftButton);
    ASSERT_EQ(credentialSheets.size(), 1);
    // A null credential means a new entry, preset as a site access linked to this site.
    EXPECT_EQ(credentialSheets.first(),
              Feuille(Feuille::CredentialEditView{nullptr, CredentialKind::siteAccess, std::nullopt, site}));
    QTest::mouseClick(page->findChild<QPushButton*>(u"composeButton"_s), Qt::LeftButton);
    EXPECT_EQ(composeSheets, QList<Feuille>{Feuille(Feuille::ComposeView{site})});
    // No unavailable-sheet fallback was built, so both presentations went through the recording
    // factories.
    EXPECT_TRUE(stack.findChildren<FeuilleIndisponible*>().isEmpty());

    // An entry linked to the site: the vault card takes the place of the card for a site without accesses,
    // and stays the same card while the page redraws; the last entry gone, the page's own card is back.
    Credential* admin = context.insert(std::make_unique<Credential>(CredentialKind::siteAccess, u"admin"_s, site));
    ASSERT_TRUE(context.save().ok());
    settleSitePage();
    auto* acces = page->findChild<AccesCard*>(u"accesCard"_s);
    ASSERT_NE(acces, nullptr);
    EXPECT_EQ(page->findChild<QWidget*>(u"missingAccessCard"_s), nullptr);
    EXPECT_EQ(acces->lignes(), QList<Credential*>{admin});
    // Copying sets the card's notice, which the checks below expect to survive a redraw.
    acces->copierIdentifiant(*admin);
    // Changing the site's notes forces a redraw that does not touch its credentials.
    site->notes = u"redrawn"_s;
    ASSERT_TRUE(context.save().ok());
    settleSitePage();
    EXPECT_EQ(page->findChild<AccesCard*>(u"accesCard"_s), acces);
    EXPECT_FALSE(acces->copie().isEmpty()) << "the notice lives as long as the card";
    // Deleted from the card's own editor: the card and its sheet go with the last entry.
    acces->editer(*admin);
    // A guarded pointer, so the check after deletion sees the sheet as destroyed rather than
    // dangling.
    QPointer<CredentialEditView> sheet = acces->editeur();
    ASSERT_FALSE(sheet.isNull());
    // Answers the next Presenter choice in advance with 0, so the confirmation raised by the
    // delete button does not wait for a user. The expectations below show that this leads to the
    // deletion.
    Presenter::setNextChoice(0);
    QTest::mouseClick(sheet->findChild<QPushButton*>(u"deleteButton"_s), Qt::LeftButton);
    settleSitePage();
    EXPECT_TRUE(admin->isDeleted());
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(page->findChild<AccesCard*>(u"accesCard"_s), nullptr);
    EXPECT_NE(page->findChild<QWidget*>(u"missingAccessCard"_s), nullptr);

    context.remove(*site);
    ASSERT_TRUE(context.save().ok());
    // The pop happens during the save, before any event processing; the page object itself is
    // deleted only by settleSitePage.
    EXPECT_EQ(stack.depth(), 1);
    settleSitePage();
    EXPECT_TRUE(stack.findChildren<SiteDetailView*>().isEmpty());
    EXPECT_EQ(stack.currentDestination(), Destination(Destination::DashboardView{}));
}

TEST(SiteDetailPage, TheShopCardAndItsSheetOutliveRedrawsAndLoadOncePerAppearance)
{
    AppSettings::shared().setLanguageChoice(u"fr"_s);
    MemoryKeychain keychain;
    KeychainGuard keychainGuard(&keychain);
    FakeHttpServer woo;
    ASSERT_TRUE(woo.listen());
    const std::pair<const char*, QByteArray> answers[] = {
        {"reports/sales", R"([{"total_sales":"300.00","net_sales":"250.00","total_orders":4,"total_items":6}])"},
        {"reports/orders/totals", R"([{"slug":"processing","name":"Processing","total":2}])"},
        {"orders", R"([{"id":1,"number":"101","status":"completed","total":"49.90","currency":"EUR"}])"},
        {"reports/top_sellers", R"([{"product_id":11,"quantity":3,"name":"Tee"}])"},
    };
    for (const auto& [path, body] : answers) {
        woo.on("GET", u"/wp-json/wc/v3/"_s + QLatin1String(path), FakeResponse::ok(body));
    }
    const auto requestsTo = [&woo](const char* path) {
        qsizetype n = 0;
        for (const FakeRequest& request : woo.requests()) {
            // Compares the whole path, so hits on reports/orders/totals are not counted as orders.
            n += request.path() == QByteArray("/wp-json/wc/v3/") + path ? 1 : 0;
        }
        return n;
    };
    auto store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    RecordingMonitor monitor;
    Site* shop = context.insert(
        std::make_unique<Site>(u"Mode"_s, woo.baseUrl().toString(), QString(), QString(), QString(), 0, 200, nullptr));
    shop->wooDetected = true;
    shop->wpUsername = u"admin"_s;
    WordPress::savePassword(u"secret"_s, *shop);
    Site* other = context.insert(
        std::make_unique<Site>(u"Blog"_s, u"https://blog.example"_s, QString(), QString(), QString(), 0, 200, nullptr));
    ASSERT_TRUE(context.save().ok());

    const AppServices services = appServices();
    DetailStack stack(services, PageArguments{context, monitor, {}});
    stack.resize(900, 800);
    stack.show();
    stack.setRoot(SidebarItem::section(AppSection::dashboard));
    // Pushed by id directly, without going through a root page's callback.
    stack.pushSite(shop->persistentId());
    auto* page = qobject_cast<SiteDetailView*>(stack.currentPage());
    ASSERT_NE(page, nullptr);
    // Guarded pointer: the identity checks after redraws compare against it, and it becomes null
    // if the card is destroyed.
    QPointer<BoutiqueCard> card = page->findChild<BoutiqueCard*>();
    ASSERT_FALSE(card.isNull());
    ASSERT_TRUE(processEventsUntil([&] { return !card->etat().orders.isEmpty(); }));

    QTest::mouseClick(card->findChild<QPushButton*>(u"boutiqueDetailButton"_s), Qt::LeftButton);
    QPointer<BoutiqueDetailView> sheet = card->detailSheet();
    ASSERT_FALSE(sheet.isNull());
    // The sheet is ready once its single top-sellers request has been made and it no longer
    // reports loading.
    ASSERT_TRUE(processEventsUntil([&] { return requestsTo("reports/top_sellers") == 1 && !sheet->loading(); }));

    // An unrelated save, then a monitor round that writes the shop's last check.
    other->notes = u"edited elsewhere"_s;
    ASSERT_TRUE(context.save().ok());
    settleSitePage();
    // The save made while the monitor reports running stands for a monitor round writing the
    // shop's status fields. The card and the sheet must survive it too.
    monitor.setRunning(true);
    shop->lastCode = 503;
    shop->lastCheckedAt = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(context.save().ok());
    monitor.setRunning(false);
    settleSitePage();
    EXPECT_EQ(page->findChild<BoutiqueCard*>(), card.data());
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isVisible());
    // The card keeps the figures it already has instead of returning to a loading state.
    EXPECT_EQ(card->content().display, BoutiqueCardContent::Display::figures) << "no spinner again";
    QTest::mouseClick(sheet->findChild<QPushButton*>(u"boutiqueCancel"_s), Qt::LeftButton);
    settleSitePage();
    EXPECT_TRUE(sheet.isNull());

    // Away and back: the one load of the new appearance, and nothing from the redraws before it.
    stack.pushSite(other->persistentId());
    stack.back();
    ASSERT_EQ(stack.currentPage(), page);
    // Three orders requests come from two card appearances plus the sheet's opening. Waiting on
    // this count ensures the second appearance's load has reached the server.
    ASSERT_TRUE(processEventsUntil([&] { return requestsTo("orders") == 3; }));
    settleSitePage();
    EXPECT_EQ(requestsTo("reports/sales"), 3); // two appearances of the card, one opening of the sheet
    EXPECT_EQ(requestsTo("reports/orders/totals"), 3);
    EXPECT_EQ(requestsTo("reports/top_sellers"), 1); // the sheet's own
    EXPECT_EQ(page->findChild<BoutiqueCard*>(), card.data());

    // WooCommerce no longer detected: the card goes.
    shop->wooDetected = false;
    ASSERT_TRUE(context.save().ok());
    settleSitePage();
    EXPECT_TRUE(card.isNull());
}

TEST(SiteDetailPage, AnIdOfNoLivingSiteShowsTheUnavailablePage)
{
    auto store = fakes::openMemoryStore();
    RecordingMonitor monitor;
    const AppServices services = appServices();
    DetailStack stack(services, PageArguments{store->mainContext(), monitor, {}});
    stack.setRoot(SidebarItem::section(AppSection::dashboard));
    // No site in this empty store has id 42, so the stack builds its unavailable page instead of a
    // SiteDetailView.
    stack.pushSite(42);
    EXPECT_EQ(qobject_cast<SiteDetailView*>(stack.currentPage()), nullptr);
    EXPECT_EQ(stack.currentPage()->objectName(), u"unavailablePage"_s);
}
