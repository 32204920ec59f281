// The list cards as widgets: where their rows lead, what the updates button opens, the rows that open
// nothing, and the cards placed in their slots of the page over a seeded store (with screenshots).
#include "analytics/AnalyticsStore.h"
#include "analytics/GoogleAuth.h"
#include "console/Console.h"
#include "dashboard/CarteTableau.h"
#include "dashboard/DashboardFixture.h"
#include "dashboard/DashboardView.h"
#include "dashboard/cards/AudienceCard.h"
#include "dashboard/cards/CarteLigne.h"
#include "dashboard/cards/ContentTrackingCard.h"
#include "dashboard/cards/GroupsCard.h"
#include "dashboard/cards/MailboxCard.h"
#include "dashboard/cards/MisesAJourCard.h"
#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/RecordingMonitor.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/FakeWebSignInSession.h"
#include "fakes/net/PublicVersionsFake.h"
#include "fakes/net/RecordingWebHandler.h"
#include "hosting/providers/Fournisseur.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "monitor/versions/DernieresVersions.h"
#include "platform/async/VirtualClock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/text/Numbers.h"
#include "platform/ui/controls/AppBadge.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "xcodeapps/XcodeAppsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// What the rows of a card asked to open.
struct CardsClicks
{
    // Each sidebar item a row asked to open, in click order, so a test can check both what was
    // pushed and how many times.
    QList<SidebarItem> pushed;
    // Sites pushed by the second action, kept as addresses so a test can compare them by identity
    // with the records it built.
    QList<Site*> pushedSites;

    // Both callbacks capture this, so the CardsClicks must outlive every card given them; each
    // test declares it before its cards for that reason.
    CarteDashboard::Actions actions()
    {
        return {[this](const SidebarItem& item) { pushed.append(item); },
                [this](Site& site) {
                    pushedSites.append(&site);
                }};
    }
};

// findChildren searches the whole subtree. isHidden is true only for a widget hidden itself, so a
// row under a hidden parent would still be kept. The result follows findChildren's order, which
// the tests index into.
template <typename Widget>
QList<Widget*> cardsChildren(const QWidget& parent, const QString& name)
{
    QList<Widget*> found;
    for (Widget* child : parent.findChildren<Widget*>(name)) {
        if (!child->isHidden()) {
            found.append(child);
        }
    }
    return found;
}

// ASSERT_NE in a void helper returns from the helper only, so a missing widget fails the test but
// the caller goes on with its next step.
void cardsClick(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    // The click lands at the widget's centre, so the widget needs a laid-out size first; callers
    // show the window and flush LayoutRequest before clicking.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
}
} // namespace

TEST(DashboardCardsViewTest, RowsLeadToTheirPages)
{
    CardsClicks clicks;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Each card is built from a plain content struct and later updated through afficher with the
    // same type, so a test can edit the struct and redisplay it.
    AudienceCardContent audience{u"Audience (28 d)"_s, false, u"Visitors right now"_s, {}};
    audience.lignes.append({u"properties/7"_s,
                            u"Blog"_s,
                            3,
                            u"12 visitors · 40 page views"_s,
                            SidebarItem::gaProperty(u"properties/7"_s)});
    // The cards have no parent until addWidget gives them to the window, which then owns and
    // deletes them.
    auto* audienceCard = new AudienceCard(audience, clicks.actions());
    MailboxCardContent boites{u"Mailboxes"_s, true, {}, 1, u"1 mailbox(es) failing"_s};
    boites.lignes = {{true, u"alpha.fr"_s, 12, false, SidebarItem::mailboxDomaine(u"alpha.fr"_s)},
                     {false, u"x@alpha.fr"_s, 12, true, SidebarItem::mailboxAdresse(u"x@alpha.fr"_s)},
                     {true, u"zeta.fr"_s, 0, false, SidebarItem::mailboxDomaine(u"zeta.fr"_s)},
                     {false, u"a@zeta.fr"_s, 0, false, SidebarItem::mailboxAdresse(u"a@zeta.fr"_s)}};
    auto* mailboxCard = new MailboxCard(boites, clicks.actions());
    GroupsCardContent groupes{u"Sites"_s, {}};
    groupes.lignes = {{nullptr, u"Clients"_s, u"ff0000"_s, u"2 / 2"_s, Theme::ok(), u"3 sites"_s, u"a.com"_s},
                      {nullptr, u"Empty"_s, u"00ff00"_s, u"0 / 0"_s, Theme::ok(), u"0 sites"_s, QString()}};
    auto* groupsCard = new GroupsCard(groupes, clicks.actions());
    for (QWidget* card : std::initializer_list<QWidget*>{audienceCard, mailboxCard, groupsCard}) {
        layout->addWidget(card);
    }
    window.resize(420, 700);
    window.show();
    // Applies the pending layouts now, so the rows have real geometry before any click or
    // visibility check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    // The header's progress bar only while the store loads.
    EXPECT_FALSE(audienceCard->findChild<QWidget*>(u"carteEnCours"_s)->isVisibleTo(audienceCard));
    audience.chargement = true;
    audienceCard->afficher(audience);
    EXPECT_TRUE(audienceCard->findChild<QWidget*>(u"carteEnCours"_s)->isVisibleTo(audienceCard));

    // The audience row, and the visitors-now label inside it, open the property.
    auto* maintenant = audienceCard->findChild<QWidget*>(u"audienceMaintenant"_s);
    ASSERT_NE(maintenant, nullptr);
    EXPECT_EQ(maintenant->toolTip(), u"Visitors right now"_s);
    // The audience row's object name is the property id after "audience.", so the row is found by
    // the id it carries.
    cardsClick(audienceCard->findChild<QWidget*>(u"audience.properties/7"_s));
    cardsClick(maintenant);
    EXPECT_EQ(
        clicks.pushed,
        (QList<SidebarItem>{SidebarItem::gaProperty(u"properties/7"_s), SidebarItem::gaProperty(u"properties/7"_s)}));
    clicks.pushed.clear();

    // Domain and address rows; the unread count on a capsule, a plain "0" without one.
    EXPECT_TRUE(mailboxCard->findChild<QWidget*>(u"carteEnCours"_s)->isVisibleTo(mailboxCard));
    // Four rows were given: two domains and two addresses, told apart by their object names.
    const QList<CarteLien*> domaines = cardsChildren<CarteLien>(*mailboxCard, u"boites.domaine"_s);
    const QList<CarteLien*> adresses = cardsChildren<CarteLien>(*mailboxCard, u"boites.adresse"_s);
    ASSERT_EQ(domaines.size(), 2);
    ASSERT_EQ(adresses.size(), 2);
    // The domain with 12 unread gets a capsule widget with a sky background and white text; the
    // domain with 0 gets a plain label instead, so the cast to the other type would fail.
    auto* capsule = qobject_cast<CartePastille*>(domaines[0]->findChild<QWidget*>(u"boitesNonLus"_s));
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->forme().texte, u"12"_s);
    EXPECT_EQ(capsule->forme().fond, Theme::sky());
    EXPECT_EQ(capsule->forme().couleur, ThemeColor::fixed(u"ffffff"_s));
    auto* zero = qobject_cast<QLabel*>(domaines[1]->findChild<QWidget*>(u"boitesNonLus"_s));
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->text(), u"0"_s);
    EXPECT_EQ(adresses[0]->findChildren<QLabel*>(u"carteSymbole"_s).size(), 1) << "the warning of a failing mailbox";
    EXPECT_EQ(adresses[1]->findChildren<QLabel*>(u"carteSymbole"_s).size(), 0);
    EXPECT_NE(mailboxCard->findChild<QWidget*>(u"boitesEnErreur"_s), nullptr);
    cardsClick(domaines[1]);
    cardsClick(adresses[0]);
    EXPECT_EQ(
        clicks.pushed,
        (QList<SidebarItem>{SidebarItem::mailboxDomaine(u"zeta.fr"_s), SidebarItem::mailboxAdresse(u"x@alpha.fr"_s)}));
    clicks.pushed.clear();

    // A group without a domain is disabled and opens nothing.
    const QList<CarteLien*> groupRows = cardsChildren<CarteLien>(*groupsCard, u"sites.groupe"_s);
    ASSERT_EQ(groupRows.size(), 2);
    EXPECT_TRUE(groupRows[0]->isEnabled());
    EXPECT_FALSE(groupRows[1]->isEnabled());
    cardsClick(groupRows[1]);
    EXPECT_TRUE(clicks.pushed.isEmpty());
    cardsClick(groupRows[0]);
    EXPECT_EQ(clicks.pushed, QList<SidebarItem>{SidebarItem::domain(u"a.com"_s)});

    // New content redraws the rows; the same content keeps them.
    CarteLien* before = cardsChildren<CarteLien>(*groupsCard, u"sites.groupe"_s).first();
    groupsCard->afficher(groupes);
    EXPECT_EQ(cardsChildren<CarteLien>(*groupsCard, u"sites.groupe"_s).first(), before);
    groupes.lignes.removeLast();
    groupsCard->afficher(groupes);
    // processEvents does not run deferred deletions, so the replaced rows are only gone after
    // DeferredDelete is sent explicitly; without it the row count would still include them.
    QCoreApplication::processEvents(); // the new rows show at the next turn, the old ones go
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(cardsChildren<CarteLien>(*groupsCard, u"sites.groupe"_s).size(), 1);
    EXPECT_EQ(cardsChildren<CarteLien>(*groupsCard, u"sites.groupe"_s).first(), before) << "an unchanged row stays";
    // Clients changes its online text and Added is put in front, so one row must be rebuilt, one
    // created, and the order follow the content.
    groupes.lignes.first().enLigne = u"1 / 2"_s;
    groupes.lignes.prepend({nullptr, u"Added"_s, u"0000ff"_s, u"0 / 0"_s, Theme::ok(), u"0 sites"_s, u"b.org"_s});
    groupsCard->afficher(groupes);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<CarteLien*> redrawn = cardsChildren<CarteLien>(*groupsCard, u"sites.groupe"_s);
    ASSERT_EQ(redrawn.size(), 2);
    QLayout* column = groupsCard->lignesWidget()->layout();
    ASSERT_EQ(column->count(), 2);
    // Each row widget carries its group name in the "ligne" property, which is how the layout's
    // order is read back.
    EXPECT_EQ(column->itemAt(0)->widget()->property("ligne").toString(), u"Added"_s) << "in the content's order";
    EXPECT_EQ(column->itemAt(1)->widget()->property("ligne").toString(), u"Clients"_s);
    EXPECT_EQ(redrawn[1]->findChild<QLabel*>(u"groupeEnLigne"_s)->text(), u"1 / 2"_s) << "a changed row is redrawn";

    // Rows that only change places keep their widgets, put in the new order.
    QWidget* added = column->itemAt(0)->widget();
    QWidget* clients = column->itemAt(1)->widget();
    groupes.lignes.swapItemsAt(0, 1);
    groupsCard->afficher(groupes);
    ASSERT_EQ(column->count(), 2);
    EXPECT_EQ(column->itemAt(0)->widget(), clients);
    EXPECT_EQ(column->itemAt(1)->widget(), added);
}

TEST(DashboardCardsViewTest, UpdatesOpenTheSiteOrTheUpdatePage)
{
    // The handler records each address the app asks to open, so the test can see that the button
    // reached the browser and the link did not.
    RecordingWebHandler browser;
    CardsClicks clicks;
    Site example(u"Example"_s, u"https://example.org/"_s, QString(), QString(), QString(), 0, 200, nullptr);
    Site broken(u"Broken"_s, u"not an address"_s, QString(), QString(), QString(), 0, 200, nullptr);
    MisesAJourCardContent content{u"Updates"_s, u"Open site"_s, {}};
    // The first row has an empty update address, the second a full one; the row key joins the site
    // address and the product with "|".
    content.lignes = {{u"not an address|WordPress"_s, u"WordPress — not an address"_s, u"6.4.2 → 6.5"_s, &broken, {}},
                      {u"example.org|WordPress"_s,
                       u"WordPress — example.org"_s,
                       u"6.4.2 → 6.5"_s,
                       &example,
                       u"https://example.org/wp-admin/update-core.php"_s}};
    // Declared after clicks and the sites, so it is destroyed before the callbacks and the site
    // records it points to.
    MisesAJourCard card(content, clicks.actions());
    card.resize(420, 200);
    card.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<QWidget*> rows = cardsChildren<QWidget>(card, u"misesAJour.ligne"_s);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->findChild<SymbolButton*>(), nullptr) << "no address: no open button";
    auto* ouvrir = rows[1]->findChild<SymbolButton*>(u"misesAJour.ouvrir"_s);
    ASSERT_NE(ouvrir, nullptr);
    EXPECT_EQ(ouvrir->toolTip(), u"Open site"_s);
    cardsClick(ouvrir);
    // The button opens the update address from the row content, not the site's own address.
    EXPECT_EQ(browser.openedTexts(), QStringList{u"https://example.org/wp-admin/update-core.php"_s});
    EXPECT_TRUE(clicks.pushedSites.isEmpty()) << "the button only opens the browser";
    // Each site link pushes its site, the one with an unusable address included, and never opens
    // the browser; the count stays at the button's single open.
    cardsClick(rows[0]->findChild<CarteLien*>(u"misesAJour.site"_s));
    cardsClick(rows[1]->findChild<CarteLien*>(u"misesAJour.site"_s));
    EXPECT_EQ(clicks.pushedSites, (QList<Site*>{&broken, &example}));
    EXPECT_EQ(browser.openedTexts().size(), 1);
}

namespace
{
// The page over a seeded store, shown in a window: every list card has something to show.
struct CardsPageFixture : DashboardFixture
{
    CardsPageFixture()
    {
        // The language is set before seeding so every label checked later is in English.
        settings.setLanguageChoice(u"en"_s);
        seed();
    }

    // The record is inserted into the fixture's context, which owns it; the status and a current
    // check time are set so the site counts as checked.
    Site* seededSite(const QString& name, const QString& url, SiteGroup* group, SiteStatus status)
    {
        Site* site =
            context().insert(std::make_unique<Site>(name, url, QString(), QString(), QString(), 0, 200, group));
        site->lastStatusRaw = qint64(status);
        site->lastCheckedAt = QDateTime::currentDateTimeUtc();
        return site;
    }

    // Seeds at least one record for each list card checked in CardsFillTheirSlotsOfTheSeededPage,
    // then saves once.
    void seed()
    {
        SiteGroup* clients = context().insert(std::make_unique<SiteGroup>(u"Clients"_s, 1, u"ff9f0a"_s));
        SiteGroup* perso = context().insert(std::make_unique<SiteGroup>(u"Personnel"_s, 2, u"30d158"_s));
        Site* blog = seededSite(u"Blog"_s, u"https://blog.clients.fr/"_s, clients, SiteStatus::ok);
        blog->contentKindRaw = 1;
        blog->cPosts = 42;
        blog->cComments = 7;
        blog->cMedia = -1;
        blog->dPosts = 2;
        blog->dMedia = -1;
        // The installed WordPress version; the page later shows it against 6.5.2, a version this
        // seed does not set.
        blog->setVersions({{u"WordPress"_s, u"6.4.2"_s}});
        Site* forum = seededSite(u"Forum"_s, u"https://forum.clients.fr/"_s, clients, SiteStatus::warn);
        forum->contentKindRaw = 2;
        forum->contentError = u"HTTP 502"_s;
        seededSite(u"Shop"_s, u"https://shop.perso.org/"_s, perso, SiteStatus::ok);

        // These two email credentials are what the mailbox card lists; the last test removes them
        // all to make that card leave the page.
        for (const QString& address : {u"contact@clients.fr"_s, u"a-very-long-mailbox-address@perso.org"_s}) {
            auto* fiche = context().insert(std::make_unique<Credential>(CredentialKind::email, address, nullptr));
            fiche->username = address;
        }
        Fournisseur* o2 = context().insert(
            std::make_unique<Fournisseur>(u"o2switch"_s, QString(), 1, QString(), QString(), true, false));
        o2->sauvegardeAuto = true;
        // Backups three and twelve days old for the two providers, relative to the real clock like
        // the check times above.
        o2->derniereSauvegarde = QDateTime::currentDateTimeUtc().addDays(-3);
        context()
            .insert(std::make_unique<Fournisseur>(u"Hostinger"_s, QString(), 2, QString(), QString(), true, true))
            ->derniereSauvegarde = QDateTime::currentDateTimeUtc().addDays(-12);
        context().insert(std::make_unique<DevDomaine>(u"atelier.fr"_s, QString(), 0));
        // Three projects on the same dev domain, one in each state, so the projects card has one
        // domain row to click.
        for (EtatChantier etat : {EtatChantier::termine, EtatChantier::enCours, EtatChantier::aFaire}) {
            context().insert(std::make_unique<DevSite>(u"Chantier"_s, QString(), u"atelier.fr"_s, etat, QString(), 0));
        }
        // EXPECT rather than ASSERT, since a fatal assertion cannot return from a constructor; a
        // failed save still fails the test.
        EXPECT_TRUE(VRN_ENREGISTRER(context()));

        analytics.setProperties({{u"properties/1"_s, u"Blog clients"_s}, {u"properties/2"_s, u"Shop perso"_s}});
        GAReport report;
        report.users = 1234;
        report.pageViews = 5678;
        report.loadedAt = QDateTime::currentDateTimeUtc(); // fresh: the page loads nothing again
        analytics.setReports({{u"properties/1"_s, report}, {u"properties/2"_s, report}});
        // Three realtime visitors on the first property only.
        analytics.setRealtime(u"properties/1"_s, 3);
    }

    /// The page, tall enough for every card, once the work its showing started has ended.
    DashboardView* page()
    {
        // The height of 1500 leaves room for every card, so none of the slots checked below is cut
        // off.
        DashboardView* view = DashboardFixture::page(1500);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return view;
    }
};
} // namespace

TEST(DashboardCardsViewTest, CardsFillTheirSlotsOfTheSeededPage)
{
    CardsPageFixture f;
    DashboardView* page = f.page();
    // The seven list cards and the background each should use; each is checked in its own slot.
    const struct
    {
        const char* key;
        bool tableau; // the dashboard's rounder card, else the shared card look
    } cards[] = {
        {"audience", true},
        {"boites", true},
        {"sauvegardesServeur", true},
        {"chantiers", true},
        {"misesAJour", true},
        {"suiviContenu", false},
        {"sites", false},
    };
    for (const auto& each : cards) {
        // Names the card in any failure message from this iteration.
        SCOPED_TRACE(each.key);
        QWidget* slot = page->cardSlot(QString::fromLatin1(each.key));
        ASSERT_NE(slot, nullptr);
        EXPECT_TRUE(slot->isVisible());
        auto* card = slot->findChild<CarteDashboard*>();
        ASSERT_NE(card, nullptr);
        auto* look = card->findChild<CardBackground*>();
        ASSERT_NE(look, nullptr);
        // The dashboard's own background type is expected to have radius 14, the shared one 12.
        EXPECT_EQ(qobject_cast<CarteTableau*>(look) != nullptr, each.tableau);
        EXPECT_EQ(look->cornerRadius(), each.tableau ? 14 : 12);
    }
    auto* versions = page->findChild<QLabel*>(u"misesAJourVersions"_s);
    ASSERT_NE(versions, nullptr);
    EXPECT_EQ(versions->text(), u"6.4.2 → 6.5.2"_s);
    auto* chiffres = page->cardSlot(u"audience"_s)->findChild<QLabel*>(u"audienceChiffres"_s);
    ASSERT_NE(chiffres, nullptr);
    // The expected figures are grouped with the system locale, so the check holds whatever
    // separator the machine uses.
    EXPECT_EQ(chiffres->text(),
              numbers::grouped(1234, QLocale::system()) + u" visitors · "_s + numbers::grouped(5678, QLocale::system())
                  + u" page views"_s);

    // A row of the page opens its page through the page's navigation.
    cardsClick(page->findChild<CarteLien*>(u"chantiers.ligne"_s));
    EXPECT_EQ(f.pushed, QList<SidebarItem>{SidebarItem::devDomaine(u"atelier.fr"_s)});
    // Blog and Forum are the seeded sites given a content kind, so the content card shows two
    // rows; Blog is found by name since their order is not fixed here.
    const QList<CarteLien*> contentRows = cardsChildren<CarteLien>(*page, u"suiviContenu.ligne"_s);
    ASSERT_EQ(contentRows.size(), 2);
    const auto blogRow = std::find_if(contentRows.begin(), contentRows.end(), [](CarteLien* row) {
        return row->property("ligne").toString() == u"Blog"_s;
    });
    ASSERT_NE(blogRow, contentRows.end());
    EXPECT_EQ(page->findChildren<CarteSeparateur*>().size(), 1) << "one divider between the two rows";
    // Clicking the Blog row pushes its site record, checked by name since the fixture made it.
    cardsClick(*blogRow);
    ASSERT_EQ(f.pushedSites.size(), 1);
    EXPECT_EQ(f.pushedSites.first()->name, u"Blog"_s);

    for (const QString& each : {u"chart.bar.fill"_s,
                                u"dot.radiowaves.left.and.right"_s,
                                u"tray.full.fill"_s,
                                u"exclamationmark.triangle.fill"_s,
                                u"externaldrive.fill.badge.timemachine"_s,
                                u"arrow.down.circle.fill"_s,
                                u"arrow.up.forward.circle"_s,
                                u"bubble.left.and.bubble.right"_s,
                                u"doc.richtext"_s,
                                u"doc.text"_s,
                                u"bubble.left"_s,
                                u"photo"_s,
                                u"server.rack"_s,
                                u"building.2.fill"_s}) {
        // Every symbol name the cards use must resolve to a glyph; the name is printed on a miss.
        EXPECT_TRUE(symbols::glyph(each).has_value()) << each.toStdString();
    }

    // Screenshots are only written when this variable names a directory.
    const QString shots = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const QImage image = fakes::paintedImage(*page, appearance);
        // The panel colour of the cards shows on the page, the tiles that are buttons included, and a row's
        // coloured text keeps its colour inside the row's button.
        EXPECT_GT(fakes::pixelsNear(image, Theme::panel().resolved(appearance)), 10000);
        auto* tile = page->findChild<QWidget*>(u"dashboard.tile.contacts"_s);
        ASSERT_NE(tile, nullptr);
        // A point 10 pixels in from the right and 8 down inside the contacts tile, mapped to page
        // coordinates because the image is of the whole page.
        const QPoint corner = tile->mapTo(page, QPoint(tile->width() - 10, 8));
        EXPECT_TRUE(fakes::near(image.pixelColor(corner), Theme::panel().resolved(appearance), 4));
        const QList<QLabel*> amberTexts = page->findChildren<QLabel*>(u"misesAJourVersions"_s);
        ASSERT_EQ(amberTexts.size(), 1);
        // Only the versions label's area is searched, so the amber must come from that label and
        // not from elsewhere on the page.
        const QRect amberRect(amberTexts.first()->mapTo(page, QPoint(0, 0)), amberTexts.first()->size());
        EXPECT_GT(fakes::pixelsNear(image.copy(amberRect), Theme::amber().resolved(appearance), 40), 5);
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            // The appearance's integer value tells the two screenshots apart.
            image.save(QDir(shots).filePath(u"dashboard-cards-%1.png"_s.arg(int(appearance))));
        }
    }

    // A card with nothing more to show leaves the page, and its slot with it.
    for (Credential* fiche : f.context().fetch<Credential>()) {
        f.context().remove(*fiche);
    }
    ASSERT_TRUE(VRN_ENREGISTRER(f.context()));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(page->cardSlot(u"boites"_s)->isVisible());
    EXPECT_EQ(page->cardSlot(u"boites"_s)->findChild<CarteDashboard*>(), nullptr);
}
