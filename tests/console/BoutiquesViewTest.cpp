/*
 * Tests the shops screen against a loopback HTTP server that stands in for the console endpoint.
 * The fixture points the console address at that server, puts a token in a memory keychain, and
 * answers each GET by looking up "action site" in reponses, falling back to an empty shop; sites
 * are inserted into an in-memory store whose context the view reads. Each test builds a
 * BoutiquesView, waits until loading ends, and checks the requests received, the tile values, the
 * row texts and the address opened by a click. The cases cover the order of requests, a late
 * answer for a shop no longer chosen, failed loads, a view fixed to one shop, drawing in both
 * appearances, and switching shops.
 */
#include "console/boutiques/BoutiquesView.h"

#include "app/window/AppAppearance.h"
#include "console/Console.h"
#include "console/kit/ConsoleAbsente.h"
#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/FakeGate.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/RecordingWebHandler.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "platform/async/VirtualClock.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/KPITile.h"
#include "platform/ui/controls/TagBadge.h"
#include "platform/ui/theme/Theme.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Two orders with revenue 1234.5 and 3 paid, for a shop with figures and rows to show.
constexpr const char* boutiquesVueCommandes =
    R"({"commandes":[{"id":12,"status":"wc-completed","total_amount":"49.90","currency":"EUR","date_created_gmt":"2024-05-02 10:11:12","client":"","billing_email":"a@b.c"},{"id":13,"status":"on-hold"}],"chiffre_affaires":1234.5,"payees":3})";
// Four product records that the console merges into three rows.
constexpr const char* boutiquesVueProduits =
    R"({"produits":[{"ID":1,"post_title":"Mug","post_status":"draft","ventes":"2"},{"ID":2,"post_title":"mug","post_status":"publish","prix":"9","ventes":"3"},{"ID":3,"ventes":"0"},{"ID":4,"post_title":"Cap","post_status":"publish","ventes":""}]})";

QByteArray boutiquesVueVentes(double ca, int payees, int id)
{
    // %1 is filled by the first arg, so boutiquesVueVentes(777, 7, 70) gives one order with id 70,
    // revenue 777 and 7 paid.
    return u"{\"commandes\":[{\"id\":%1,\"status\":\"processing\"}],\"chiffre_affaires\":%2,\"payees\":%3}"_s.arg(id)
        .arg(ca)
        .arg(payees)
        .toUtf8();
}

// A shops screen against a loopback endpoint at /console.php?x=1 with the token in a memory keychain, the
// sites in a memory store, and the addresses handed to the browser recorded. Each answer is chosen by the
// request's action and site, from `reponses` ("commandes alpha" → answer); anything else is an empty shop.
class BoutiquesVue : public testing::Test
{
protected:
    void SetUp() override
    {
        // The server must be listening before its address can be written into the settings.
        ASSERT_TRUE(server.listen());
        // Saved so TearDown can put the user's language back.
        langueAvant = AppSettings::shared().languageChoice();
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        // The address already has a query, so the view's parameters are appended with & and
        // targets end in "?x=1&a=commandes&site=alpha".
        AppSettings::shared().setConsoleURL(server.url(u"/console.php?x=1"_s).toString());
        ASSERT_TRUE(Keychain::save(u"console.token"_s, "s3cret"));
        console.setClock(&clock);
        server.onRequest("GET", u"/console.php"_s, [this](const FakeRequest& request) {
            // A request without the expected token gets a 401 with an error message in its body.
            if (request.header("X-Console-Token") != "s3cret") {
                return FakeResponse::withStatus(401, R"({"erreur":"Jeton refusé"})");
            }
            const QString cible = QString::fromUtf8(request.target);
            // For "/console.php?x=1&a=commandes&site=alpha" this gives action "commandes" and site
            // "alpha", and the lookup key "commandes alpha".
            const QString action = cible.section(u"&a="_s, 1).section(u'&', 0, 0);
            const QString site = cible.section(u"&site="_s, 1).section(u'&', 0, 0);
            const auto trouvee = reponses.constFind(action + u' ' + site);
            if (trouvee != reponses.cend()) {
                return *trouvee;
            }
            // Unlisted requests get an empty shop matching their action, so a test only lists the
            // answers it cares about.
            return FakeResponse::ok(action == u"commandes"_s ? R"({"commandes":[],"chiffre_affaires":0,"payees":0})"
                                                             : R"({"produits":[]})");
        });
    }
    void TearDown() override
    {
        // Pending events run first so late replies and deferred deletions finish before the
        // settings are restored.
        QCoreApplication::processEvents();
        AppSettings::shared().setLanguageChoice(langueAvant);
        AppSettings::shared().setConsoleURL(QString());
    }

    void site(const QString& adresse)
    {
        store::ModelContext& context = base->mainContext();
        // Each address is used as both first Site arguments, as in BoutiquesSites.
        context.insert(std::make_unique<Site>(adresse, adresse, QString(), QString(), QString(), 0, 200, nullptr));
        ASSERT_TRUE(bool(context.save()));
    }
    std::unique_ptr<BoutiquesView> vue(std::optional<QString> domaine = std::nullopt)
    {
        // The optional domain fixes the view on one shop; the last argument of the Environment is
        // an empty callback.
        return std::make_unique<BoutiquesView>(std::move(domaine),
                                               BoutiquesView::Environment{console, base->mainContext(), [] {
                                                                          }});
    }
    // The requests' actions and sites, "commandes alpha", in the order received.
    QStringList cibles() const
    {
        // Full request targets in arrival order; tests match them with endsWith or filter.
        QStringList liste;
        for (const FakeRequest& request : server.requests()) {
            liste.append(QString::fromUtf8(request.target));
        }
        return liste;
    }
    static QStringList tuiles(const BoutiquesView& vue)
    {
        QStringList valeurs;
        // Values in findChildren order, which the tests expect to be revenue, paid, orders,
        // products.
        for (const KPITile* tuile : vue.findChildren<KPITile*>()) {
            valeurs.append(tuile->fields().value);
        }
        return valeurs;
    }
    static QStringList textes(const QWidget& rang)
    {
        QStringList liste;
        for (const QLabel* label : rang.findChildren<QLabel*>()) {
            // Labels holding an icon pixmap or no text are skipped; badge texts are added last in
            // brackets, so they follow the labels whatever their position in the row.
            if (!label->text().isEmpty() && label->pixmap().isNull()) {
                liste.append(label->text());
            }
        }
        for (const TagBadge* badge : rang.findChildren<TagBadge*>()) {
            liste.append(u"[%1]"_s.arg(badge->text()));
        }
        return liste;
    }
    static void attendre(BoutiquesView& vue)
    {
        // Fails the test if the view is still loading when processEventsUntil stops waiting.
        ASSERT_TRUE(processEventsUntil([&vue] { return !vue.chargement(); }));
    }

    MemoryKeychain memory;
    // Declared after memory because it takes that keychain's address.
    KeychainGuard guard{&memory};
    FakeHttpServer server;
    VirtualClock clock;
    Console console;
    std::unique_ptr<store::Store> base = fakes::openMemoryStore();
    // Answers keyed by "action site", read by the request handler installed in SetUp.
    QHash<QString, FakeResponse> reponses;
    QString langueAvant;
};
} // namespace

TEST_F(BoutiquesVue, WithoutAShopNothingIsRequestedUntilTheRefreshWhichSendsAnEmptySite)
{
    // Only a www host exists, so there is no shop key and no segment.
    site(u"https://www.gamma.fr"_s);
    auto page = vue();
    page->show();
    QCoreApplication::processEvents();
    // Gives any request the view might send time to reach the server before counting.
    QTest::qWait(50);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(page->cle(), QString());
    // The tiles show zeros and the empty-orders text before anything is loaded.
    EXPECT_EQ(tuiles(*page), (QStringList{u"0.00"_s, u"0"_s, u"0"_s, u"0"_s}));
    const QLabel* vide = page->findChild<QLabel*>(u"noOrders"_s);
    ASSERT_NE(vide, nullptr);
    EXPECT_EQ(vide->text(), u"Aucune commande pour l'instant."_s);
    EXPECT_TRUE(page->findChildren<QAbstractButton*>(u"productRow"_s).isEmpty());
    EXPECT_TRUE(page->findChild<QWidget*>(u"shopPicker"_s)->findChildren<QToolButton*>().isEmpty()); // no segment

    // Reload still loads, with an empty site parameter for both actions.
    QTest::mouseClick(page->findChild<QPushButton*>(u"reloadButton"_s), Qt::LeftButton);
    attendre(*page);
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_TRUE(cibles()[0].endsWith(u"?x=1&a=commandes&site="_s)) << cibles()[0].toStdString();
    EXPECT_TRUE(cibles()[1].endsWith(u"?x=1&a=produits&site="_s)) << cibles()[1].toStdString();
    // The products request is sent only after the orders answer arrives, never both at once.
    EXPECT_EQ(server.maxInFlight(), 1);
}

TEST_F(BoutiquesVue, TwoShopsSelectTheFirstInTextOrderAndLoadItsOrdersThenItsProducts)
{
    site(u"https://shop.beta.fr"_s);
    site(u"https://shop.alpha.com"_s);
    reponses.insert(u"commandes alpha"_s, FakeResponse::ok(boutiquesVueCommandes));
    reponses.insert(u"produits alpha"_s, FakeResponse::ok(boutiquesVueProduits));
    auto page = vue();
    page->show();
    // Alpha is picked without a click even though its site was inserted second.
    ASSERT_TRUE(processEventsUntil([&] { return server.requestCount() == 2 && !page->chargement(); }));

    QStringList segments;
    for (const QToolButton* bouton : page->findChild<QWidget*>(u"shopPicker"_s)->findChildren<QToolButton*>()) {
        segments.append(bouton->text() + (bouton->isChecked() ? u"*"_s : QString()));
    }
    // The checked segment is marked with a star: Alpha first in text order and checked.
    EXPECT_EQ(segments, (QStringList{u"Alpha*"_s, u"Beta"_s}));
    EXPECT_EQ(page->titre(), u"Boutiques"_s);
    ASSERT_EQ(cibles().size(), 2);
    EXPECT_TRUE(cibles()[0].endsWith(u"&a=commandes&site=alpha"_s)) << cibles()[0].toStdString();
    EXPECT_TRUE(cibles()[1].endsWith(u"&a=produits&site=alpha"_s)) << cibles()[1].toStdString();
    EXPECT_EQ(server.maxInFlight(), 1);

    // Tiles: revenue 1234.50, 3 paid, 2 orders, and 3 products after the merge.
    EXPECT_EQ(tuiles(*page), (QStringList{u"1234.50"_s, u"3"_s, u"2"_s, u"3"_s}));
    const QList<QAbstractButton*> commandes = page->findChildren<QAbstractButton*>(u"orderRow"_s);
    ASSERT_EQ(commandes.size(), 2);
    EXPECT_EQ(textes(*commandes[0]),
              (QStringList{u"#12"_s, u"a@b.c"_s, u"49.90 EUR"_s, u"2024-05-02"_s, u"[Terminée]"_s}));
    EXPECT_EQ(commandes[0]->findChild<TagBadge*>()->tint(), Theme::ok());
    EXPECT_EQ(textes(*commandes[1]), (QStringList{u"#13"_s, u"—"_s, u"0 "_s, u"[on-hold]"_s}));
    EXPECT_EQ(commandes[1]->findChild<TagBadge*>()->tint(), Theme::secondaryText());
    // Separators go between rows only: two orders give one, three products give two.
    EXPECT_EQ(page->findChild<CardBackground*>(u"ordersCard"_s)->findChildren<QWidget*>(u"separateur"_s).size(), 1);
    EXPECT_EQ(page->findChild<CardBackground*>(u"productsCard"_s)->findChildren<QWidget*>(u"separateur"_s).size(), 2);
    // Once orders exist, the empty text widget is destroyed rather than hidden.
    EXPECT_EQ(page->findChild<QLabel*>(u"noOrders"_s), nullptr);

    const QList<QAbstractButton*> produits = page->findChildren<QAbstractButton*>(u"productRow"_s);
    ASSERT_EQ(produits.size(), 3);
    EXPECT_EQ(textes(*produits[0]), (QStringList{u"Mug"_s, u"9"_s, u"[5 ventes]"_s}));
    EXPECT_EQ(textes(*produits[1]), (QStringList{u"—"_s, u"—"_s, u"[brouillon]"_s}));
    EXPECT_EQ(textes(*produits[2]), (QStringList{u"Cap"_s, u"—"_s, u"[ ventes]"_s}));

    // A click on a row opens its post's editor page on the shop's host.
    RecordingWebHandler web;
    // Order 12 opens its editor page on alpha's own host.
    QTest::mouseClick(commandes[0], Qt::LeftButton);
    EXPECT_EQ(web.openedTexts(), (QStringList{u"https://shop.alpha.com/wp-admin/post.php?post=12&action=edit"_s}));

    // Coming back on screen with figures loaded keeps them and asks nothing.
    page->hide();
    // Showing the page again with figures already loaded sends no new request.
    page->show();
    QTest::qWait(50);
    EXPECT_EQ(server.requestCount(), 2);
}

// Picking Beta while alpha's orders are still on their way: alpha's late answer is dropped and alpha's products
// are never asked for, so Beta's figures stay under Beta's name.
TEST_F(BoutiquesVue, ALateAnswerForTheShopTheUserLeftIsDropped)
{
    site(u"https://shop.beta.fr"_s);
    site(u"https://shop.alpha.com"_s);
    FakeGate porte;
    // Alpha's orders answer is held by the gate until open() is called.
    reponses.insert(u"commandes alpha"_s, FakeResponse::ok(boutiquesVueVentes(10, 1, 1)).heldBy(porte));
    reponses.insert(u"commandes beta"_s, FakeResponse::ok(boutiquesVueVentes(777, 7, 70)));
    reponses.insert(u"produits beta"_s, FakeResponse::ok(R"({"produits":[{"ID":71,"post_title":"Bol"}]})"));
    auto page = vue();
    page->show();
    // Waits only until alpha's orders request arrives; its answer is still held.
    ASSERT_TRUE(processEventsUntil([&] { return server.requestCount() == 1; }));

    page->choisir(u"beta"_s);
    // Three requests: alpha's held orders, then beta's orders and products.
    ASSERT_TRUE(processEventsUntil([&] { return server.requestCount() == 3 && page->produits().size() == 1; }));
    EXPECT_EQ(page->ca(), 777);
    // Alpha's held answer is now sent, after beta's figures are shown.
    porte.open();
    ASSERT_TRUE(processEventsUntil([&] { return server.inFlight() == 0; }));
    QTest::qWait(200); // alpha's answer reaches the page

    EXPECT_EQ(page->cle(), u"beta"_s);
    // The page still shows beta's figures: 777.00, 7 paid, one order and one product.
    EXPECT_EQ(tuiles(*page), (QStringList{u"777.00"_s, u"7"_s, u"1"_s, u"1"_s}));
    ASSERT_EQ(page->commandes().size(), 1);
    EXPECT_EQ(page->commandes()[0].id, 70);
    EXPECT_FALSE(page->erreur().has_value());
    QStringList produitsAlpha = cibles().filter(u"a=produits&site=alpha"_s);
    // Alpha's late orders answer did not trigger a products request for alpha.
    EXPECT_TRUE(produitsAlpha.isEmpty()) << produitsAlpha.join(u' ').toStdString();
    EXPECT_EQ(server.requestCount(), 3);
}

TEST_F(BoutiquesVue, AFailedLoadShowsWhyAndKeepsWhatItDidNotReplace)
{
    site(u"https://shop.alpha.com"_s);
    reponses.insert(u"commandes alpha"_s, FakeResponse::ok(boutiquesVueVentes(50, 2, 5)));
    reponses.insert(u"produits alpha"_s, FakeResponse::ok(R"({"produits":[{"ID":8,"post_title":"Bol"}]})"));
    auto page = vue();
    page->show();
    ASSERT_TRUE(processEventsUntil([&] { return server.requestCount() == 2 && !page->chargement(); }));
    ASSERT_EQ(tuiles(*page), (QStringList{u"50.00"_s, u"2"_s, u"1"_s, u"1"_s}));
    const auto recharger = [&] {
        // Returns how many requests one reload produced.
        const qsizetype avant = server.requestCount();
        QTest::mouseClick(page->findChild<QPushButton*>(u"reloadButton"_s), Qt::LeftButton);
        EXPECT_TRUE(processEventsUntil([&] { return server.requestCount() > avant && !page->chargement(); }));
        return server.requestCount() - avant;
    };
    const auto ligneErreur = [&] {
        const QLabel* label = page->findChild<QLabel*>(u"errorLabel"_s);
        // The error text counts only while its label would be visible inside the page.
        return label->isVisibleTo(page.get()) ? label->text() : QString();
    };

    // A failed orders request stops the load, so no products request follows; a body without an
    // error field is shown as the status code.
    reponses.insert(u"commandes alpha"_s, FakeResponse::withStatus(500, "oops"));
    EXPECT_EQ(recharger(), 1); // no products request after a failed orders request
    EXPECT_EQ(ligneErreur(), u"HTTP 500"_s);
    // The figures from the earlier load stay as they were.
    EXPECT_EQ(tuiles(*page), (QStringList{u"50.00"_s, u"2"_s, u"1"_s, u"1"_s}));

    // When the body has an error field, its text is shown instead of the status.
    reponses.insert(u"commandes alpha"_s, FakeResponse::withStatus(403, R"({"erreur":"Jeton invalide"})"));
    EXPECT_EQ(recharger(), 1);
    EXPECT_EQ(ligneErreur(), u"Jeton invalide"_s);

    reponses.insert(u"commandes alpha"_s, FakeResponse::ok(boutiquesVueVentes(80, 4, 6)));
    reponses.insert(u"produits alpha"_s, FakeResponse::withStatus(500));
    // Orders succeed and products fail: both requests are sent and the error line shows.
    EXPECT_EQ(recharger(), 2);
    EXPECT_EQ(ligneErreur(), u"HTTP 500"_s);
    // Orders figures update to 80.00, 4 and one order, while the products kept from the earlier
    // load still count one.
    EXPECT_EQ(tuiles(*page), (QStringList{u"80.00"_s, u"4"_s, u"1"_s, u"1"_s}));
    EXPECT_EQ(page->commandes()[0].id, 6);
    ASSERT_EQ(page->produits().size(), 1);
    EXPECT_EQ(page->produits()[0].id, 8);

    reponses.insert(u"produits alpha"_s, FakeResponse::ok(R"({"produits":[]})"));
    EXPECT_EQ(recharger(), 2);
    // A load that succeeds hides the previous error line.
    EXPECT_EQ(ligneErreur(), QString()); // a new load clears the line
}

TEST_F(BoutiquesVue, AFixedShopHasNoPickerAndWithoutATokenShowsTheNoticeOnly)
{
    site(u"https://shop.alpha.com"_s);
    site(u"https://shop.beta.fr"_s);
    const struct
    {
        const char* langue;
        QString titre;
    } titres[] = {{"fr", u"Boutiques — Alpha"_s}, {"en", u"Shops — Alpha"_s}, {"es", u"Tiendas — Alpha"_s}};
    for (const auto& each : titres) {
        // The title is read from a fresh view under each language.
        AppSettings::shared().setLanguageChoice(QLatin1String(each.langue));
        EXPECT_EQ(vue(u"alpha.com"_s)->titre(), each.titre);
    }
    // Put back to French for the rest of the test.
    AppSettings::shared().setLanguageChoice(u"fr"_s);

    // A fixed domain gives the key alpha and loads right away, with no click.
    auto page = vue(u"alpha.com"_s);
    page->show();
    ASSERT_TRUE(processEventsUntil([&] { return server.requestCount() == 2 && !page->chargement(); }));
    // The picker stays hidden even though two shops exist.
    EXPECT_FALSE(page->findChild<QWidget*>(u"shopPicker"_s)->isVisibleTo(page.get()));
    EXPECT_EQ(page->cle(), u"alpha"_s);
    EXPECT_FALSE(page->findChild<ConsoleAbsente*>()->isVisibleTo(page.get()));

    // Deleting the token sends requests without it, which the server refuses.
    ASSERT_TRUE(Keychain::delete_(u"console.token"_s));
    auto sansJeton = vue(u"alpha.com"_s);
    sansJeton->show();
    // The load runs and ends with an error value.
    ASSERT_TRUE(processEventsUntil([&] { return sansJeton->erreur().has_value(); })); // the load ran and failed
    EXPECT_TRUE(sansJeton->findChild<ConsoleAbsente*>()->isVisibleTo(sansJeton.get()));
    // Without a token, the no-console notice is shown and the error line is not.
    EXPECT_FALSE(sansJeton->findChild<QLabel*>(u"errorLabel"_s)->isVisibleTo(sansJeton.get()));
}

// A loaded page and its error line, drawn in each appearance on the page's backdrop; saved for a person to
// look at when VARNETHOLM_SCREENSHOTS names a folder.
TEST_F(BoutiquesVue, ALoadedPageAndItsErrorLineDrawInBothAppearances)
{
    site(u"https://shop.alpha.com"_s);
    reponses.insert(u"commandes alpha"_s, FakeResponse::ok(boutiquesVueCommandes));
    reponses.insert(u"produits alpha"_s, FakeResponse::ok(boutiquesVueProduits));
    const QString dossierImages = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    const std::pair<const char*, Appearance> apparences[] = {{"clair", Appearance::light},
                                                             {"sombre", Appearance::dark}};
    for (const auto& [choix, apparence] : apparences) {
        // The appearance choice is set before the window and its appearance follower are created.
        AppSettings::shared().setApparenceChoix(QLatin1String(choix));
        for (const bool echec : {false, true}) {
            SCOPED_TRACE(std::string(choix) + (echec ? " error" : " loaded"));
            reponses.insert(u"produits alpha"_s,
                            echec ? FakeResponse::withStatus(500) : FakeResponse::ok(boutiquesVueProduits));
            QWidget fenetre;
            fenetre.resize(1000, 900);
            auto* layout = new QVBoxLayout(&fenetre);
            layout->setContentsMargins(0, 0, 0, 0);
            AppAppearance suiveur(AppSettings::shared(), nullptr);
            suiveur.follow(fenetre);
            // Released because addWidget reparents the page to fenetre, which deletes it when it
            // goes out of scope at the end of the pass.
            auto* page = vue().release();
            layout->addWidget(page);
            fenetre.show();
            ASSERT_TRUE(processEventsUntil([&] { return !page->commandes().isEmpty() && !page->chargement(); }));
            // Pending layout requests are sent so the widgets have their final geometry before
            // painting.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QImage image = fakes::paintedImage(fenetre);
            // A pixel in the middle of the page, 4 px above its bottom edge, must be the night
            // backdrop.
            const QColor fond = image.pixelColor(page->mapTo(&fenetre, QPoint(page->width() / 2, page->height() - 4)));
            EXPECT_TRUE(fakes::near(fond, Theme::night().resolved(apparence))) << fond.name().toStdString();
            auto* erreur = page->findChild<QLabel*>(u"errorLabel"_s);
            // The error line is visible only in the failing pass.
            EXPECT_EQ(erreur->isVisible(), echec);
            if (echec) {
                const QRect zone(erreur->mapTo(&fenetre, QPoint(0, 0)), erreur->size());
                // More than 10 pixels inside the error label must be within 16 of the down colour.
                EXPECT_GT(fakes::pixelsNear(image.copy(zone), Theme::down().resolved(apparence), 16), 10);
            }
            if (!dossierImages.isEmpty()) {
                // The folder is created if needed before the grab is saved.
                QDir().mkpath(dossierImages);
                fenetre.grab().save(QDir(dossierImages)
                                        .filePath(u"boutiques-%1-%2.png"_s.arg(echec ? u"erreur"_s : u"chargee"_s,
                                                                               QLatin1String(choix))));
            }
        }
    }
    // Leaves the appearance choice on sombre after the loop.
    AppSettings::shared().setApparenceChoix(u"sombre"_s);
}

// The rows and figures belong to the shop they were loaded for. Picking another shop empties them at once,
// so that no row of the shop left stays under the new name (where a click would open the editor of the new
// shop's post with the old order's id); then the new shop's answers fill them, and a failure leaves them
// empty with its reason, drawn as plain text.
TEST_F(BoutiquesVue, AnotherShopShowsOnlyItsOwnRowsAndOpensItsOwnEditor)
{
    site(u"https://shop.beta.fr"_s);
    site(u"https://shop.alpha.com"_s);
    reponses.insert(u"commandes alpha"_s, FakeResponse::ok(boutiquesVueVentes(10, 1, 12)));
    reponses.insert(u"produits alpha"_s, FakeResponse::ok(R"({"produits":[{"ID":13,"post_title":"Mug"}]})"));
    const QByteArray produitBeta = R"({"produits":[{"ID":71,"post_title":"Bol"}]})";
    // The tiles once the figures have been emptied.
    const QStringList vide{u"0.00"_s, u"0"_s, u"0"_s, u"0"_s};
    const struct
    {
        const char* nom;
        FakeResponse commandes;
        FakeResponse produits;
        QStringList tuiles;
        QList<qint64> commandesVues;
        QList<qint64> produitsVus;
        QString erreur;
    } cas[] = {
        {"beta answers",
         FakeResponse::ok(boutiquesVueVentes(777, 7, 70)),
         FakeResponse::ok(produitBeta),
         {u"777.00"_s, u"7"_s, u"1"_s, u"1"_s},
         {70},
         {71},
         QString()},
        {"beta's orders fail",
         FakeResponse::withStatus(500),
         FakeResponse::ok(produitBeta),
         vide,
         {},
         {},
         u"HTTP 500"_s},
        {"beta's products fail",
         FakeResponse::ok(boutiquesVueVentes(777, 7, 70)),
         FakeResponse::withStatus(500),
         {u"777.00"_s, u"7"_s, u"1"_s, u"0"_s},
         {70},
         {},
         u"HTTP 500"_s},
        {"beta refuses with a marked-up reason",
         FakeResponse::withStatus(403, R"({"erreur":"<b>Accès</b> refusé"})"),
         FakeResponse::ok(produitBeta),
         vide,
         {},
         {},
         u"<b>Accès</b> refusé"_s},
    };
    const auto ids = [](BoutiquesView& page, const QString& nom) {
        QList<qint64> liste;
        for (const QAbstractButton* rang : page.findChildren<QAbstractButton*>(nom)) {
            // Each row carries its post id in the "post" property.
            liste.append(rang->property("post").toLongLong());
        }
        return liste;
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        reponses.insert(u"commandes beta"_s, c.commandes);
        reponses.insert(u"produits beta"_s, c.produits);
        // A new page for each case, so each one starts from alpha loaded.
        auto page = vue();
        page->show();
        ASSERT_TRUE(processEventsUntil([&] { return page->commandes().size() == 1 && !page->chargement(); }));
        ASSERT_EQ(ids(*page, u"orderRow"_s), QList<qint64>{12});
        ASSERT_EQ(ids(*page, u"productRow"_s), QList<qint64>{13});

        QToolButton* beta = nullptr;
        for (QToolButton* segment : page->findChild<QWidget*>(u"shopPicker"_s)->findChildren<QToolButton*>()) {
            if (segment->text() == u"Beta"_s) {
                beta = segment;
            }
        }
        ASSERT_NE(beta, nullptr);
        // Choosing Beta takes one click, with no event processing before the checks.
        QTest::mouseClick(beta, Qt::LeftButton);
        EXPECT_EQ(page->cle(), u"beta"_s);
        // Alpha's rows and figures are gone at once, before beta's answers arrive.
        EXPECT_TRUE(ids(*page, u"orderRow"_s).isEmpty()) << "alpha's orders are gone before beta answers";
        EXPECT_TRUE(ids(*page, u"productRow"_s).isEmpty());
        EXPECT_EQ(tuiles(*page), vide);

        attendre(*page);
        // After loading, a failed orders request leaves everything empty, while a failed products
        // request keeps beta's orders and counts zero products.
        EXPECT_EQ(tuiles(*page), c.tuiles);
        EXPECT_EQ(ids(*page, u"orderRow"_s), c.commandesVues);
        EXPECT_EQ(ids(*page, u"productRow"_s), c.produitsVus);
        const QLabel* erreur = page->findChild<QLabel*>(u"errorLabel"_s);
        EXPECT_EQ(erreur->isVisibleTo(page.get()) ? erreur->text() : QString(), c.erreur);
        // Plain text format, so the markup in a reason is shown literally, not rendered.
        EXPECT_EQ(erreur->textFormat(), Qt::PlainText);

        // Each row shown opens its own post on beta's host.
        RecordingWebHandler web;
        QStringList attendues;
        for (QAbstractButton* rang : page->findChildren<QAbstractButton*>(u"orderRow"_s)
                                         + page->findChildren<QAbstractButton*>(u"productRow"_s)) {
            // Each order and product row shown is clicked in turn, and its expected address built
            // from its own post id.
            QTest::mouseClick(rang, Qt::LeftButton);
            attendues.append(u"https://shop.beta.fr/wp-admin/post.php?post=%1&action=edit"_s.arg(
                rang->property("post").toLongLong()));
        }
        EXPECT_EQ(web.openedTexts(), attendues);
        // The count confirms that only beta's rows were there to click.
        EXPECT_EQ(attendues.size(), c.commandesVues.size() + c.produitsVus.size());
    }
}
