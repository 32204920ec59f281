// The Xcode apps page: its content rules on hand-made records, then the real page over a store that scans a
// temporary Xcode folder and asks the lookup fake, with a recording repository backup.
#include "xcodeapps/ecran/XcodeAppsView.h"

#include "LookupFake.h"
#include "XcodeTree.h"
#include "app/window/AppAppearance.h"
#include "fakes/EventLoop.h"
#include "fakes/PrivateSessionBus.h"
#include "fakes/QtPrinters.h"
#include "fakes/RightClick.h"
#include "fakes/net/FakeGate.h"
#include "fakes/net/RecordingWebHandler.h"
#include "model/AppSettings.h"
#include "navigation/AppSection.h"
#include "navigation/SidebarItem.h"
#include "platform/async/VirtualClock.h"
#include "platform/ui/theme/Theme.h"
#include "xcodeapps/XcodeAppsStore.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDBusArgument>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// A fully filled record, on git with a clean tree and not published, its bundle identifier built
// from the lowercased name; tests change one field at a time from it.
XcodeAppInfo xcodeApp(const QString& name)
{
    XcodeAppInfo app;
    app.path = u"/projets/"_s + name;
    app.name = name;
    app.version = u"1.0"_s;
    app.bundleID = u"com.example."_s + name.toLower();
    app.hasGit = true;
    app.branch = u"main"_s;
    app.dirty = 0;
    app.store = StoreState::notPublished();
    return app;
}

// The same record with a published store state carrying `info`.
XcodeAppInfo xcodePubliee(const QString& name, StoreInfo info)
{
    XcodeAppInfo app = xcodeApp(name);
    app.store = StoreState::published(std::move(info));
    return app;
}

// Positional fields; as this file uses them, a first value of 0 means never backed up, and the
// fourth is the folder text the empty line shows.
const XcodeAppsEtat xcodeEtatNeuf{0, false, false, u"~/Sites/xcode"_s, false, QString()};

XcodeCarteApp carteDe(const XcodeAppInfo& app)
{
    // One card for one app, with the second argument false, the fresh backup state and French
    // text.
    const XcodeAppsContent content = xcodeAppsContent({app}, false, xcodeEtatNeuf, Language::fr);
    EXPECT_EQ(content.apps.size(), 1);
    // value(0) gives a default card when the count check fails, so the caller's checks still run.
    return content.apps.value(0);
}

QByteArray xcodePng(int cote = 8)
{
    // A solid red square: the tests look for red at the middle of an icon square to tell that the
    // picture was drawn.
    QImage image(cote, cote, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer tampon(&png);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return png;
}
} // namespace

TEST(XcodeAppsContent, AppCardsFollowTheRecord)
{
    XcodeAppInfo sansVersion = xcodeApp(u"Sans"_s);
    // The card puts v before whatever version the record has, the dash included.
    sansVersion.version = u"—"_s;
    EXPECT_EQ(carteDe(sansVersion).version, u"v—"_s);

    XcodeAppInfo sansIdentifiant = xcodeApp(u"Anonyme"_s);
    sansIdentifiant.bundleID.clear();
    EXPECT_TRUE(carteDe(sansIdentifiant).bundleID.isEmpty());
    // A not-published record with no identifier gets the not-published badge in the secondary
    // colour.
    EXPECT_EQ(carteDe(sansIdentifiant).badgeStore,
              (XcodeBadge{u"Non publiée sur l'App Store"_s, Theme::secondaryText()}));
    XcodeAppInfo enAttente = xcodeApp(u"Attente"_s);
    enAttente.store = StoreState::unknown();
    EXPECT_EQ(carteDe(enAttente).badgeStore, std::nullopt); // the small spinner

    // The git line.
    const struct
    {
        bool git;
        qint64 dirty;
        QList<XcodeBadge> badges;
    } gits[] = {
        {true, 0, {{u"main"_s, Theme::horizon()}, {u"à jour"_s, Theme::ok()}}},
        {true, 3, {{u"main"_s, Theme::horizon()}, {u"3 modifs non commitées"_s, Theme::amber()}}},
        {false, -1, {{u"sans git"_s, Theme::secondaryText()}}},
    };
    // The branch badge comes first, in horizon, then the tree state: clean shows à jour in ok, a
    // count of 3 shows that count in amber; without git a single grey badge replaces both and the
    // branch colour turns secondary.
    for (const auto& g : gits) {
        SCOPED_TRACE(g.dirty);
        XcodeAppInfo app = xcodeApp(u"Git"_s);
        app.hasGit = g.git;
        app.dirty = g.dirty;
        const XcodeCarteApp carte = carteDe(app);
        EXPECT_EQ(carte.badgesGit, g.badges);
        EXPECT_EQ(carte.couleurBranche, g.git ? Theme::horizon() : Theme::secondaryText());
    }

    // The store line.
    StoreInfo notee;
    notee.version = u"2.1"_s;
    notee.rating = 4.5;
    notee.ratingCount = 1234;
    notee.price = u"4,99 €"_s;
    notee.url = u"https://apps.example.com/app/id1"_s;
    const XcodeCarteApp publiee = carteDe(xcodePubliee(u"Notee"_s, notee));
    // Published card: the store version in the badge, the rating and its count as text, the price
    // as a sky badge and the store address kept as its page.
    EXPECT_EQ(publiee.badgeStore, (XcodeBadge{u"App Store 2.1"_s, Theme::ok()}));
    EXPECT_TRUE(publiee.ligneStore);
    EXPECT_TRUE(publiee.etoile);
    EXPECT_EQ(publiee.note, u"4.5"_s);
    EXPECT_EQ(publiee.nombreNotes, u"(1234 notes)"_s);
    EXPECT_EQ(publiee.prix, (XcodeBadge{u"4,99 €"_s, Theme::sky()}));
    EXPECT_EQ(publiee.pageStore, notee.url);

    StoreInfo sansNotes = notee;
    sansNotes.ratingCount = 0;
    sansNotes.price.clear();
    // Zero ratings hide the star and an empty price hides the price badge; an unpublished app has
    // no store line at all.
    const XcodeCarteApp muette = carteDe(xcodePubliee(u"Muette"_s, sansNotes));
    EXPECT_FALSE(muette.etoile);
    EXPECT_EQ(muette.prix, std::nullopt);
    EXPECT_FALSE(carteDe(xcodeApp(u"Absente"_s)).ligneStore);

    // Addresses come from the network: only web addresses become a link, a menu item or a picture.
    for (const QString& adresse : {QString(), u"not a url"_s, u"file:///x"_s, u"javascript:alert(1)"_s}) {
        SCOPED_TRACE(adresse.toStdString());
        StoreInfo info = notee;
        info.url = adresse;
        info.artwork = adresse;
        const XcodeCarteApp carte = carteDe(xcodePubliee(u"Lien"_s, info));
        EXPECT_TRUE(carte.pageStore.isEmpty());
        // Each rejected address leaves the card with no page and the symbol icon instead of
        // artwork.
        EXPECT_EQ(carte.icone, XcodeCarteApp::Icone::symbole);
    }
    StoreInfo illustree = notee;
    illustree.artwork = u"https://images.example.com/a.png"_s;
    // An https artwork address switches the icon to artwork.
    EXPECT_EQ(carteDe(xcodePubliee(u"Image"_s, illustree)).icone, XcodeCarteApp::Icone::artwork);
}

TEST(XcodeAppsContent, BackupCardAndEmptyLine)
{
    // One day ago: 86400 s before now.
    const double hier = double(QDateTime::currentSecsSinceEpoch() - 86400);
    const struct
    {
        const char* nom;
        XcodeAppsEtat etat;
        ThemeColor teinte;
        XcodeCarteSauvegarde::Action action;
        QString texteAction;
    } cas[] = {
        {"never, nothing set",
         xcodeEtatNeuf,
         Theme::down(),
         XcodeCarteSauvegarde::Action::lien,
         u"Configurer la sauvegarde"_s},
        {"late, set",
         {hier, true, true, QString(), false, QString()},
         Theme::amber(),
         XcodeCarteSauvegarde::Action::bouton,
         u"Sauvegarder maintenant"_s},
        {"recent, running",
         {hier, false, true, QString(), true, QString()},
         Theme::ok(),
         XcodeCarteSauvegarde::Action::enCours,
         u"Sauvegarde en cours…"_s},
    };
    // Tint, action and action text per case: never with nothing set gives the down tint and the
    // settings link, late and set the amber tint and a button, recent and running the ok tint and
    // the running state.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const XcodeCarteSauvegarde carte = xcodeAppsContent({}, false, c.etat, Language::fr).sauvegarde;
        EXPECT_EQ(carte.teinte, c.teinte);
        EXPECT_EQ(carte.action, c.action);
        EXPECT_EQ(carte.texteAction, c.texteAction);
    }
    const XcodeCarteSauvegarde jamais = xcodeAppsContent({}, false, xcodeEtatNeuf, Language::fr).sauvegarde;
    EXPECT_EQ(jamais.derniere, u"Dernière sauvegarde : jamais"_s);
    EXPECT_EQ(jamais.couleurDerniere, Theme::down());

    // The empty line shows the stored folder text only when there are no apps and the second
    // argument is false; true, or a single app, removes it.
    EXPECT_EQ(xcodeAppsContent({}, false, xcodeEtatNeuf, Language::fr).ligneVide, u"~/Sites/xcode"_s);
    EXPECT_EQ(xcodeAppsContent({}, true, xcodeEtatNeuf, Language::fr).ligneVide, std::nullopt);
    EXPECT_EQ(xcodeAppsContent({xcodeApp(u"A"_s)}, false, xcodeEtatNeuf, Language::fr).ligneVide, std::nullopt);
}

namespace
{
// The page over a store of its own on a virtual clock; the repository backup waits for the test.
class XcodeAppsViewTest : public testing::Test
{
protected:
    // AppSettings::shared() outlives each test, so every value the page reads is reset: French, no
    // backup folder or key, never backed up, and the folder that
    // AFolderWithoutProjectsShowsTheSettingAsStored expects to see.
    void SetUp() override
    {
        AppSettings& reglages = AppSettings::shared();
        reglages.setLanguageChoice(u"fr"_s);
        reglages.setBackupDir(QString());
        reglages.setAgePublicKey(QString());
        reglages.setLastXcodeBackupAt(0);
        reglages.setXcodeDir(u"~/Sites/xcode"_s);
    }

    std::unique_ptr<XcodeAppsView> ouvrir(std::optional<QDBusConnection> bus = std::nullopt)
    {
        // The page gets this fixture's store and settings, a bus only when one is given, and
        // navigation and backup hooks that record into the fixture.
        XcodeAppsView::Environment environnement{store, AppSettings::shared()};
        if (bus) {
            environnement.bus = *bus;
        }
        environnement.pousser = [this](const SidebarItem& item) {
            pousses.append(item);
        };
        // Arguments are taken by value, so the coroutine keeps its own copies across its
        // suspension.
        environnement.sauvegarder = [this](QString destination, QString cle, QString dossier) {
            return sauvegardeEnregistree(this, destination, cle, dossier);
        };
        environnement.clock = &clock;
        // By the time this returns the first scan has started, as the first view test checks right
        // after.
        auto vue = std::make_unique<XcodeAppsView>(std::move(environnement));
        vue->resize(720, 900);
        vue->show();
        return vue;
    }

    // Records the three values, then waits until the test answers; stamps the date as the service does.
    static QCoro::Task<QString>
    sauvegardeEnregistree(XcodeAppsViewTest* test, QString destination, QString cle, QString dossier)
    {
        // Each run replaces fin with a new promise, so fin->finish() ends the latest run; the date
        // is stamped only after that.
        test->sauvegardes.append({destination, cle, dossier});
        test->fin = std::make_unique<QPromise<void>>();
        test->fin->start();
        QFuture<void> attente = test->fin->future();
        // Suspends here until the test calls fin->finish().
        co_await attente;
        AppSettings::shared().setLastXcodeBackupAt(double(QDateTime::currentSecsSinceEpoch()));
        co_return u"2 dépôts sauvegardés (bundles chiffrés)"_s;
    }

    // The middle of an icon square and its corner, which is outside its rounded shape: equal when nothing
    // is drawn in it.
    static std::pair<QColor, QColor> milieuEtCoin(QWidget& carre)
    {
        const QImage image = carre.grab().toImage();
        // Renders the widget off screen; (0,0) is the backdrop outside the rounded shape.
        return {image.pixelColor(image.width() / 2, image.height() / 2), image.pixelColor(0, 0)};
    }

    template <typename W>
    static QList<W*> visibles(QWidget& vue, const QString& nom)
    {
        // A widget added to a shown page shows on the next turn of the event loop: let that turn come.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QList<W*> trouves;
        for (W* enfant : vue.findChildren<W*>(nom)) {
            // Only widgets shown relative to the page count; ones hidden but kept in the tree are
            // left out.
            if (enfant->isVisibleTo(&vue)) {
                trouves.append(enfant);
            }
        }
        return trouves;
    }

    LookupFake fake;
    VirtualClock clock;
    XcodeAppsStore store{{&clock, nullptr}};
    // Navigation requests, in order.
    QList<SidebarItem> pousses;
    // One entry per backup run: destination, key, folder.
    QList<QStringList> sauvegardes;
    // Promise of the latest backup run; null until a run starts.
    std::unique_ptr<QPromise<void>> fin;
};
} // namespace

TEST_F(XcodeAppsViewTest, FirstDisplayScansAndTheBadgesTurnOneAfterTheOther)
{
    XcodeTree tree;
    tree.project(u"Alpha"_s, "PRODUCT_BUNDLE_IDENTIFIER = com.example.alpha;");
    tree.project(u"Beta"_s, "PRODUCT_BUNDLE_IDENTIFIER = com.example.beta;");
    // Alpha's answer has an empty price and a file address, so its card shows no price badge and
    // no store link; Beta gets the default empty answer.
    fake.answer(u"com.example.alpha"_s,
                FakeResponse::ok(R"({"results":[{"trackName":"Alpha","version":"3.0","averageUserRating":4.5,)"
                                 R"("userRatingCount":1234,"formattedPrice":"","trackViewUrl":"file:///x"}]})"));
    AppSettings::shared().setXcodeDir(tree.root());

    std::unique_ptr<XcodeAppsView> vue = ouvrir();
    // The scan is under way: the loading bar shows and the refresh button is hidden.
    EXPECT_TRUE(store.isLoading());
    EXPECT_EQ(visibles<QProgressBar>(*vue, u"loadingProgress"_s).size(), 1);
    EXPECT_TRUE(visibles<QWidget>(*vue, u"refreshButton"_s).isEmpty());
    QList<qsizetype> enAttente; // the cards still waiting for their lookup, at each change
    QObject::connect(&store, &XcodeAppsStore::changed, vue.get(), [&] {
        if (!store.apps().isEmpty()) {
            enAttente.append(visibles<QProgressBar>(*vue, u"storeProgress"_s).size());
        }
    });
    ASSERT_TRUE(processEventsUntil([&] { return !store.isLoading(); }));

    // One entry per change once the list is in: both cards pending, Alpha answered, Beta answered,
    // then loading off with nothing pending.
    EXPECT_EQ(enAttente, (QList<qsizetype>{2, 1, 0, 0}));
    EXPECT_EQ(visibles<QWidget>(*vue, u"appCard"_s).size(), 2);
    EXPECT_EQ(visibles<QWidget>(*vue, u"refreshButton"_s).size(), 1);
    EXPECT_TRUE(visibles<QProgressBar>(*vue, u"loadingProgress"_s).isEmpty());
    EXPECT_EQ(visibles<QLabel>(*vue, u"ratingValue"_s).value(0)->text(), u"4.5"_s);
    EXPECT_EQ(visibles<QLabel>(*vue, u"ratingCount"_s).value(0)->text(), u"(1234 notes)"_s);
    EXPECT_TRUE(visibles<QWidget>(*vue, u"storeLink"_s).isEmpty()); // a file address is no page
    EXPECT_TRUE(visibles<QWidget>(*vue, u"priceBadge"_s).isEmpty());

    // Shown again with apps in the store: no new scan.
    const qsizetype requetes = fake.server.requestCount();
    vue->hide();
    vue->show();
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(fake.server.requestCount(), requetes);
}

TEST_F(XcodeAppsViewTest, AFolderWithoutProjectsShowsTheSettingAsStored)
{
    // No tree is made, so the scan runs over the folder set in SetUp.
    std::unique_ptr<XcodeAppsView> vue = ouvrir();
    ASSERT_TRUE(processEventsUntil([&] { return !store.isLoading(); }));

    const QList<QLabel*> lignes = visibles<QLabel>(*vue, u"emptyLine"_s);
    ASSERT_EQ(lignes.size(), 1);
    // The setting is shown as stored, tilde included.
    EXPECT_EQ(lignes[0]->text(), u"~/Sites/xcode"_s);
    EXPECT_TRUE(visibles<QWidget>(*vue, u"appCard"_s).isEmpty());
    EXPECT_EQ(visibles<QLabel>(*vue, u"derniereSauvegardeLine"_s).value(0)->text(), u"Dernière sauvegarde : jamais"_s);

    // Nothing set: the link to the settings instead of the button.
    const QList<QPushButton*> liens = visibles<QPushButton>(*vue, u"configurerLink"_s);
    ASSERT_EQ(liens.size(), 1);
    EXPECT_TRUE(visibles<QPushButton>(*vue, u"sauvegarderButton"_s).isEmpty());
    // The link pushes the settings section through the page's navigation hook.
    QTest::mouseClick(liens[0], Qt::LeftButton);
    EXPECT_EQ(pousses, QList<SidebarItem>{SidebarItem::section(AppSection::settings)});
}

TEST_F(XcodeAppsViewTest, ABackupRunsWithTheSettingsOfThePressAndOutlivesThePage)
{
    AppSettings& reglages = AppSettings::shared();
    // A backup folder and a key make the card offer the button.
    reglages.setBackupDir(u"~/Sauvegardes"_s);
    reglages.setAgePublicKey(u"age1cle"_s);
    std::unique_ptr<XcodeAppsView> vue = ouvrir();
    ASSERT_TRUE(processEventsUntil([&] { return !store.isLoading(); }));

    const QList<QPushButton*> boutons = visibles<QPushButton>(*vue, u"sauvegarderButton"_s);
    ASSERT_EQ(boutons.size(), 1);
    QTest::mouseClick(boutons[0], Qt::LeftButton);
    reglages.setBackupDir(u"/ailleurs"_s); // after the press: not what this run uses
    ASSERT_EQ(sauvegardes.size(), 1);
    // The run got the folder and key read at the press, and the Xcode folder as stored, without
    // tilde expansion.
    EXPECT_EQ(sauvegardes[0], (QStringList{u"~/Sauvegardes"_s, u"age1cle"_s, u"~/Sites/xcode"_s}));
    EXPECT_EQ(visibles<QWidget>(*vue, u"sauvegardeEnCours"_s).size(), 1);
    EXPECT_TRUE(visibles<QPushButton>(*vue, u"sauvegarderButton"_s).isEmpty());

    // Ending the run brings back the status text and the button.
    fin->finish();
    ASSERT_TRUE(processEventsUntil([&] { return !visibles<QLabel>(*vue, u"sauvegardeStatut"_s).isEmpty(); }));
    EXPECT_EQ(visibles<QLabel>(*vue, u"sauvegardeStatut"_s)[0]->text(), u"2 dépôts sauvegardés (bundles chiffrés)"_s);
    EXPECT_EQ(visibles<QPushButton>(*vue, u"sauvegarderButton"_s).size(), 1);
    // A screenshot is saved only when the screenshots variable names a folder.
    const QString captures = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    if (!captures.isEmpty()) {
        vue->grab().save(QDir(captures).filePath(u"xcode-apps-sauvegarde.png"_s));
    }

    // The page is built again while a run goes on: the old page is gone, the new one shows the new date.
    QTest::mouseClick(visibles<QPushButton>(*vue, u"sauvegarderButton"_s)[0], Qt::LeftButton);
    // Clears the date so the new page starts at never; the run's end stamps a date that the new
    // page has to pick up.
    reglages.setLastXcodeBackupAt(0);
    // The assignment builds a new page and destroys the old one while the second run is still
    // waiting.
    vue = ouvrir();
    EXPECT_TRUE(visibles<QLabel>(*vue, u"sauvegardeStatut"_s).isEmpty()); // a new page starts without status
    fin->finish();
    ASSERT_TRUE(processEventsUntil([&] { return reglages.lastXcodeBackupAt() > 0; }));
    // One more turn so the page redraws after the settings change.
    QCoreApplication::processEvents();
    EXPECT_NE(visibles<QLabel>(*vue, u"derniereSauvegardeLine"_s).value(0)->text(), u"Dernière sauvegarde : jamais"_s);
    EXPECT_EQ(sauvegardes.size(), 2);
}

TEST_F(XcodeAppsViewTest, ArtworkShowsWhenItLoadsAndStaysTransparentOtherwise)
{
    FakeHttpServer images;
    ASSERT_TRUE(images.listen());
    // One address serves the red picture, the other a 404.
    images.on("GET", u"/icone.png"_s, FakeResponse::ok(xcodePng()).header("Content-Type", "image/png"));
    images.on("GET", u"/absente.png"_s, FakeResponse::withStatus(404));
    XcodeTree tree;
    tree.project(u"Image"_s, "PRODUCT_BUNDLE_IDENTIFIER = com.example.image;");
    tree.project(u"Perdue"_s, "PRODUCT_BUNDLE_IDENTIFIER = com.example.perdue;");
    const QString icone = images.url(u"/icone.png"_s).toString();
    const QString absente = images.url(u"/absente.png"_s).toString();
    const QString page = u"https://apps.example.com/app/id9"_s;
    fake.answer(u"com.example.image"_s,
                FakeResponse::ok(R"({"results":[{"artworkUrl100":")" + icone.toUtf8() + R"(","trackViewUrl":")"
                                 + page.toUtf8() + R"("}]})"));
    fake.answer(u"com.example.perdue"_s,
                FakeResponse::ok(R"({"results":[{"artworkUrl100":")" + absente.toUtf8() + R"("}]})"));
    AppSettings::shared().setXcodeDir(tree.root());
    RecordingWebHandler navigateur;

    std::unique_ptr<XcodeAppsView> vue = ouvrir();
    // artwork(address) is empty until its download ends, then holds the picture, a null image when
    // the download failed.
    ASSERT_TRUE(processEventsUntil([&] { return vue->artwork(icone) && vue->artwork(absente); }));
    EXPECT_FALSE(vue->artwork(icone)->isNull());
    EXPECT_TRUE(vue->artwork(absente)->isNull());
    QCoreApplication::processEvents();
    // Cards come in name order, Image before Perdue, so the first square is the drawn one.
    const QList<QWidget*> carres = visibles<QWidget>(*vue, u"appIcon"_s);
    ASSERT_EQ(carres.size(), 2);
    const QImage dessinee = carres[0]->grab().toImage();
    EXPECT_EQ(dessinee.pixelColor(dessinee.width() / 2, dessinee.height() / 2), QColor(Qt::red));
    const QImage vide = carres[1]->grab().toImage();
    // Nothing drawn in the square: its middle is the backdrop of its corner.
    EXPECT_EQ(vide.pixelColor(vide.width() / 2, vide.height() / 2), vide.pixelColor(0, 0));

    // The menu of a published app with a page: reveal and the store page, which opens in the browser.
    const XcodeCarteApp& carte = vue->content().apps.at(0);
    // Parent for the actions the menu builder returns.
    QObject parent;
    const QList<QAction*> actions = vue->menuActions(carte, &parent);
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), u"Ouvrir dans le gestionnaire de fichiers"_s);
    EXPECT_EQ(actions[1]->text(), u"Voir sur l'App Store"_s);
    // Triggering the store action hands the page address to the recording handler.
    actions[1]->trigger();
    EXPECT_EQ(navigateur.openedTexts(), QStringList{page});
    // Perdue has no page, so only the reveal item.
    EXPECT_EQ(vue->menuActions(vue->content().apps.at(1), &parent).size(), 1);
    EXPECT_EQ(visibles<QPushButton>(*vue, u"storeLink"_s).size(), 1);

    // For a person to look at, light and dark.
    const QString captures = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    if (!captures.isEmpty()) {
        // Screenshots in light and dark, each taken after layout requests are handled; the setting
        // is left at sombre afterwards.
        AppAppearance suiveur(AppSettings::shared(), nullptr);
        suiveur.follow(*vue);
        for (const char* apparence : {"clair", "sombre"}) {
            AppSettings::shared().setApparenceChoix(QLatin1String(apparence));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            vue->grab().save(QDir(captures).filePath(u"xcode-apps-%1.png"_s.arg(QLatin1String(apparence))));
        }
        AppSettings::shared().setApparenceChoix(u"sombre"_s);
    }
}

// A right click on a card during the first scan, then the lookup's answer, the listing's picture and the end
// of a backup each redraw the page while the menu shows: the card goes, the menu stays and still reveals the
// project. Queued before the click, they would come inside a menu that ran an event loop of its own.
TEST_F(XcodeAppsViewTest, ACardsMenuOutlivesTheRedrawsThatReplaceTheCard)
{
    PrivateSessionBus bus;
    // A private session bus with a file manager on it, so the reveal request can be observed.
    ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
    ASSERT_TRUE(bus.startFileManager()) << bus.error().toStdString();
    FakeHttpServer images;
    ASSERT_TRUE(images.listen());
    images.on("GET", u"/icone.png"_s, FakeResponse::ok(xcodePng()).header("Content-Type", "image/png"));
    const QString icone = images.url(u"/icone.png"_s).toString();
    FakeGate porte;
    fake.answer(u"com.example.image"_s,
                FakeResponse::ok(R"({"results":[{"artworkUrl100":")" + icone.toUtf8() + R"("}]})").heldBy(porte));
    XcodeTree tree;
    const QString projet = tree.project(u"Image"_s, "PRODUCT_BUNDLE_IDENTIFIER = com.example.image;");
    AppSettings& reglages = AppSettings::shared();
    reglages.setXcodeDir(tree.root());
    reglages.setBackupDir(u"~/Sauvegardes"_s);
    reglages.setAgePublicKey(u"age1cle"_s);

    std::unique_ptr<XcodeAppsView> vue = ouvrir(bus.connection());
    ASSERT_TRUE(fake.waitForRequests(1)); // scanned; the lookup waits
    const QList<QPushButton*> boutons = visibles<QPushButton>(*vue, u"sauvegarderButton"_s);
    ASSERT_EQ(boutons.size(), 1);
    // Starts a backup that waits on fin; its end is one more redraw.
    QTest::mouseClick(boutons[0], Qt::LeftButton);
    ASSERT_TRUE(fin);
    const QList<QWidget*> cartes = visibles<QWidget>(*vue, u"appCard"_s);
    ASSERT_EQ(cartes.size(), 1);
    // QPointer turns null once the card is deleted.
    QPointer<QWidget> carte = cartes[0];

    // Posted before the click, this runs on a later turn of the event loop, with the menu already
    // up: it releases the lookup answer and ends the backup.
    QMetaObject::invokeMethod(
        vue.get(),
        [&] {
            porte.open();
            fin->finish();
        },
        Qt::QueuedConnection);
    fakes::rightClick(*carte, QPoint(carte->width() / 2, carte->height() / 2));
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), u"appCardMenu"_s);

    ASSERT_TRUE(processEventsUntil([&] {
        return !store.isLoading() && vue->artwork(icone) && !visibles<QLabel>(*vue, u"sauvegardeStatut"_s).isEmpty();
    }));
    // Replaced cards are deleted later; flushing deferred deletes makes the QPointer show it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(carte.isNull()) << "the card the menu was asked on was replaced";
    ASSERT_FALSE(menu.isNull());
    EXPECT_EQ(QApplication::activePopupWidget(), menu.data());
    const QList<QWidget*> carres = visibles<QWidget>(*vue, u"appIcon"_s);
    ASSERT_EQ(carres.size(), 1);
    EXPECT_EQ(milieuEtCoin(*carres[0]).first, QColor(Qt::red)); // the picture came in while the menu showed

    // Chosen now, the action still reveals the project; the menu then goes.
    auto* reveler = menu->findChild<QAction*>(u"revealAction"_s);
    ASSERT_NE(reveler, nullptr);
    // Clicks the reveal action at the middle of its area in the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(reveler).center());
    std::vector<PrivateSessionBus::Call> appels;
    // Polls until the file manager on the private bus has recorded a call.
    ASSERT_TRUE(processEventsUntil([&] {
        appels = bus.fileManagerCalls();
        return !appels.empty();
    }));
    ASSERT_EQ(appels.size(), 1u);
    EXPECT_EQ(appels[0].method, u"ShowItems"_s);
    // One ShowItems call that lists the project as a fully encoded file URL.
    EXPECT_EQ(qdbus_cast<QStringList>(appels[0].arguments.value(0)),
              QStringList{QUrl::fromLocalFile(projet).toString(QUrl::FullyEncoded)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());
}

// A project's picture is read off the GUI thread, once: its card first shows an empty square, then the picture;
// a card built again later (its lookup answered) shows the picture at once. A file that is no picture gives
// the hammer. A lookup answer builds again only the card it changes.
TEST_F(XcodeAppsViewTest, ProjectPicturesAreReadOnceAndOnlyTheChangedCardIsBuiltAgain)
{
    XcodeTree tree;
    tree.project(u"Alpha"_s, "PRODUCT_BUNDLE_IDENTIFIER = com.example.alpha;");
    tree.project(u"Beta"_s, "PRODUCT_BUNDLE_IDENTIFIER = com.example.beta;");
    // Alpha gets a 1024-pixel red icon in its asset catalogue; Beta's icon file is not a picture.
    const QString rouge = tree.write(u"Alpha/App/Assets.xcassets/AppIcon.appiconset/icon.png"_s, xcodePng(1024));
    const QString faux = tree.write(u"Beta/App/Assets.xcassets/AppIcon.appiconset/icon.png"_s, "not a picture");
    FakeGate porteAlpha;
    FakeGate porteBeta;
    // Both lookups are held by gates, so each card stays pending until its gate opens.
    fake.answer(u"com.example.alpha"_s, FakeResponse::ok(R"({"results":[]})").heldBy(porteAlpha));
    fake.answer(u"com.example.beta"_s, FakeResponse::ok(R"({"results":[]})").heldBy(porteBeta));
    AppSettings::shared().setXcodeDir(tree.root());

    std::unique_ptr<XcodeAppsView> vue = ouvrir();
    // The card of a project as shown now, and its icon's square.
    const auto carte = [&vue](const QString& nom) -> QWidget* {
        for (QWidget* trouvee : visibles<QWidget>(*vue, u"appCard"_s)) {
            // Cards are matched by the end of their path property.
            if (trouvee->property("path").toString().endsWith(u'/' + nom)) {
                return trouvee;
            }
        }
        return nullptr;
    };
    const auto carre = [&carte](const QString& nom) -> QWidget* {
        QWidget* trouvee = carte(nom);
        return trouvee ? trouvee->findChild<QWidget*>(u"appIcon"_s) : nullptr;
    };
    const auto enAttente = [&carte](const QString& nom) {
        QWidget* trouvee = carte(nom);
        return trouvee && !visibles<QProgressBar>(*trouvee, u"storeProgress"_s).isEmpty();
    };
    // What the alpha card's square shows right after each redraw that builds it.
    QList<bool> rougeAuMontage;
    QPointer<QWidget> carreAlpha;
    // Records, once for each new Alpha square seen at a change, whether it was red at that moment.
    QObject::connect(&store, &XcodeAppsStore::changed, vue.get(), [&] {
        QWidget* montre = carre(u"Alpha"_s);
        if (montre && montre != carreAlpha) {
            carreAlpha = montre;
            rougeAuMontage.append(milieuEtCoin(*montre).first == QColor(Qt::red));
        }
    });
    ASSERT_TRUE(fake.waitForRequests(1));
    // icone(path) is empty until the read ends, then holds the picture, a null image for the file
    // that is not one.
    ASSERT_TRUE(processEventsUntil([&] { return vue->icone(rouge) && vue->icone(faux); }));
    EXPECT_FALSE(vue->icone(rouge)->isNull());
    EXPECT_TRUE(vue->icone(faux)->isNull());
    ASSERT_NE(carre(u"Alpha"_s), nullptr);
    ASSERT_NE(carre(u"Beta"_s), nullptr);
    EXPECT_EQ(milieuEtCoin(*carre(u"Alpha"_s)).first, QColor(Qt::red));
    const auto [milieuBeta, coinBeta] = milieuEtCoin(*carre(u"Beta"_s));
    EXPECT_NE(milieuBeta, coinBeta) << "the hammer";
    const QPointer<QWidget> carteAlpha = carte(u"Alpha"_s);
    const QPointer<QWidget> carteBeta = carte(u"Beta"_s);
    EXPECT_TRUE(enAttente(u"Alpha"_s));

    // An answer changes its card's badge and nothing else: both cards stay as they are.
    porteAlpha.open();
    // Lookups go one at a time, so Beta's request arriving means Alpha's answer has been taken.
    ASSERT_TRUE(fake.waitForRequests(2)); // alpha answered; beta's lookup waits
    // Flushes deferred deletes so that a replaced card would already show as null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(carteAlpha.isNull()) << "only its badge changed";
    EXPECT_EQ(carte(u"Alpha"_s), carteAlpha.data());
    EXPECT_FALSE(enAttente(u"Alpha"_s));
    EXPECT_EQ(visibles<QWidget>(*carteAlpha, u"storeBadge"_s).size(), 1);
    EXPECT_EQ(carte(u"Beta"_s), carteBeta.data());
    EXPECT_TRUE(enAttente(u"Beta"_s));
    porteBeta.open();
    ASSERT_TRUE(processEventsUntil([&] { return !store.isLoading(); }));
    EXPECT_EQ(carte(u"Beta"_s), carteBeta.data());
    EXPECT_EQ(rougeAuMontage, QList<bool>{false}) << "empty while read the first time";
    const QPointer<QWidget> badgeBeta = visibles<QWidget>(*carteBeta, u"storeBadge"_s).value(0);
    ASSERT_FALSE(badgeBeta.isNull());

    // A new version is a new card: its picture, read already, shows at once; the other card stays.
    tree.project(u"Alpha"_s, "MARKETING_VERSION = 2.0;\nPRODUCT_BUNDLE_IDENTIFIER = com.example.alpha;");
    QTest::mouseClick(visibles<QWidget>(*vue, u"refreshButton"_s).value(0), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return !store.isLoading(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The old Alpha card is gone; Beta's card, and even its badge object, survive the refresh.
    EXPECT_TRUE(carteAlpha.isNull());
    EXPECT_EQ(carte(u"Beta"_s), carteBeta.data());
    EXPECT_EQ(visibles<QWidget>(*carteBeta, u"storeBadge"_s), QList<QWidget*>{badgeBeta.data()})
        << "the same badge, back after its spinner";
    EXPECT_TRUE(visibles<QProgressBar>(*carteBeta, u"storeProgress"_s).isEmpty());
    EXPECT_EQ(rougeAuMontage, (QList<bool>{false, true})) << "then at once";
    // Lays out the rebuilt card so the y positions can be compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_LT(carte(u"Alpha"_s)->y(), carte(u"Beta"_s)->y()) << "the cards keep the store's order";
    ASSERT_EQ(visibles<QWidget>(*vue, u"appCard"_s).size(), 2);
    EXPECT_EQ(milieuEtCoin(*carre(u"Alpha"_s)).first, QColor(Qt::red));
    const auto [milieu, coin] = milieuEtCoin(*carre(u"Beta"_s));
    EXPECT_NE(milieu, coin);
}
