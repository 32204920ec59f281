/*
 * Tests for the domain page DeveloppementView and for the developpement helpers it relies on:
 * sorting sites, adding them, matching their online state and building the host picker. Each test
 * runs on an in-memory store. Fixture helpers insert provider, domain, site and monitored-site
 * records into the main context, enregistrer saves them, and ouvrir builds the page only after
 * that so it reads saved data. entrees rebuilds the host menu's entries the way the page does,
 * from the providers sorted by ordre and the managed domains. One test uses an on-disk store to
 * check that domain notes survive reopening. Another writes screenshots when an environment
 * variable names a folder.
 */
#include "app/startup/AppSchema.h"
#include "dev/DevDomaine.h"
#include "dev/DevHebergement.h"
#include "dev/DevSite.h"
#include "dev/ecrans/BlocNotes.h"
#include "dev/ecrans/DeveloppementView.h"
#include "dev/ecrans/FeuilleAjoutSiteDomaine.h"
#include "dev/ecrans/JaugeAvancement.h"
#include "dev/ecrans/LigneSite.h"
#include "dev/ecrans/PageDomaineContent.h"
#include "dev/ecrans/PastilleSymbole.h"
#include "fakes/MemoryStore.h"
#include "fakes/WidgetImage.h"
#include "hosting/catalogue/CatalogueFournisseurs.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "kit/StatusDot.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
class PageDomaineTest : public testing::Test
{
protected:
    // The language is shared application state, so each test resets it to French before any French
    // text is checked.
    void SetUp() override
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
    }

    store::ModelContext& context()
    {
        return m_store->mainContext();
    }
    // Inserts a provider that is not yet saved; hebergeur decides whether it counts as a host, and
    // ordre sets its place in sorted lists.
    Fournisseur* fournisseur(const QString& nom, bool hebergeur, qint64 ordre)
    {
        return context().insert(
            std::make_unique<Fournisseur>(nom, QString(), ordre, QString(), QString(), hebergeur, false));
    }
    DevDomaine* domaine(const QString& nom)
    {
        return context().insert(std::make_unique<DevDomaine>(nom, QString(), 0));
    }
    // Sites default to domain "d.fr", state aFaire and no notes, so most tests only give a name
    // and an order.
    DevSite* site(const QString& nom, qint64 ordre, const QString& url = QString(), const QString& dom = u"d.fr"_s)
    {
        return context().insert(std::make_unique<DevSite>(nom, url, dom, EtatChantier::aFaire, QString(), ordre));
    }
    // A monitored site whose last status is stored as the enum's raw integer; surveille=false
    // makes a record that etatEnLigne must not take as the live one.
    Site* supervise(const QString& url, SiteStatus status, bool surveille = true)
    {
        Site* site =
            context().insert(std::make_unique<Site>(u"s"_s, url, QString(), QString(), QString(), 0, 200, nullptr));
        site->isMonitored = surveille;
        site->lastStatusRaw = qint64(status);
        return site;
    }
    void enregistrer()
    {
        // ASSERT in a void helper returns from the helper only, so a failed save is reported but
        // the calling test goes on.
        ASSERT_TRUE(context().save().ok());
    }
    DeveloppementView& ouvrir(const QString& nom = u"d.fr"_s)
    {
        // The page is built for a domain name with the context as its service. processEvents lets
        // queued work run before tests look at the widgets.
        m_view = std::make_unique<DeveloppementView>(nom, DeveloppementView::Services{context(), {}});
        m_view->resize(900, 800);
        m_view->show();
        QCoreApplication::processEvents();
        return *m_view;
    }
    // Site names in the page's row order.
    QStringList noms() const
    {
        QStringList lus;
        for (const LigneSite* ligne : m_view->lignes()) {
            lus.append(ligne->site().nom);
        }
        return lus;
    }
    // Rebuilds the host menu entries: providers sorted by ordre, and the domain's current host
    // name worked out from its record, the managed domains and those providers.
    QList<ChoixHebergeur> entrees(DevDomaine& fiche)
    {
        const QList<Fournisseur*> fournisseurs =
            context().fetch(store::Query<Fournisseur>().sortBy(&Fournisseur::ordre));
        return developpement::entreesHebergeur(fiche,
                                               DevHebergement::nom(fiche, context().fetch<DomaineGere>(), fournisseurs),
                                               fournisseurs,
                                               context(),
                                               Language::fr);
    }

    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    std::unique_ptr<DeveloppementView> m_view;
};

// Searches the top level and one level of submenu entries. The pointer returned points into the
// list, so it is valid only while that list lives.
const ChoixHebergeur* pageDomaineEntree(const QList<ChoixHebergeur>& entrees, const QString& titre)
{
    for (const ChoixHebergeur& entree : entrees) {
        if (entree.titre == titre) {
            return &entree;
        }
        for (const ChoixHebergeur& dedans : entree.entrees) {
            if (dedans.titre == titre) {
                return &dedans;
            }
        }
    }
    return nullptr;
}
} // namespace

// Sites are sorted by ordre, then by name in code point order, so "Zed" (ordre -1) comes first and
// "Beta" comes before "alpha" because 'B' is below 'a'. The domain filter is case-sensitive, so
// "D.fr" is left out, and nullopt returns all four sites.
TEST_F(PageDomaineTest, SitesSortByOrderThenNameInCodePointOrder)
{
    site(u"alpha"_s, 0);
    site(u"Beta"_s, 0);
    site(u"Zed"_s, -1);
    site(u"autre"_s, 0, QString(), u"D.fr"_s);
    EXPECT_EQ(developpement::sites(context().fetch<DevSite>(), u"d.fr"_s).size(), 3);
    QStringList lus;
    for (const DevSite* each : developpement::sites(context().fetch<DevSite>(), u"d.fr"_s)) {
        lus.append(each->nom);
    }
    EXPECT_EQ(lus, (QStringList{u"Zed"_s, u"Beta"_s, u"alpha"_s}));
    EXPECT_EQ(developpement::sites(context().fetch<DevSite>(), std::nullopt).size(), 4);
}

// ajouterSite saves at once and creates no DevDomaine. On an empty list it gives ordre 0; with
// orders 0, 1 and 5 the next is 6. An empty name returns null.
TEST_F(PageDomaineTest, NewSitesGoAfterTheHighestOrderWithoutCreatingADomain)
{
    DevSite* premier = developpement::ajouterSite(context(), u"neuf.fr"_s, u"Vitrine"_s, u"x"_s, {});
    ASSERT_NE(premier, nullptr);
    EXPECT_EQ(premier->ordre, 0);
    EXPECT_FALSE(context().hasChanges()) << "saved";
    EXPECT_TRUE(context().fetch<DevDomaine>().isEmpty());
    const QList<DevSite*> sites{site(u"a"_s, 0), site(u"b"_s, 1), site(u"c"_s, 5)};
    EXPECT_EQ(developpement::ordreNouveauSite(sites), 6);
    EXPECT_EQ(developpement::ajouterSite(context(), u"d.fr"_s, QString(), QString(), sites), nullptr);
}

// etatEnLigne compares the site with a monitored URL after stripping lowercase schemes and
// trailing slashes, ignoring the host's case. A www prefix, a path or a port all fail to match and
// give unknown.
TEST_F(PageDomaineTest, OnlineStateMatchesTheHostExactlyAfterSchemesAndSlashes)
{
    supervise(u"https://blog.example.test"_s, SiteStatus::ok);
    supervise(u"https://deux.test"_s, SiteStatus::unknown, false);
    supervise(u"https://deux.test"_s, SiteStatus::ok);
    const std::pair<QString, SiteStatus> cas[] = {
        {u"https://Blog.Example.TEST/"_s, SiteStatus::ok},
        {u"blog.example.test"_s, SiteStatus::ok},
        {u"https://www.blog.example.test"_s, SiteStatus::unknown},
        {u"https://blog.example.test/chemin"_s, SiteStatus::unknown},
        {u"https://blog.example.test:8443"_s, SiteStatus::unknown},
        {u"HTTPS://blog.example.test"_s, SiteStatus::unknown}, // the capitals stay in the target
        {u"https://deux.test"_s, SiteStatus::unknown},         // the first fetched is not monitored
    };
    const QList<Site*> supervises = context().fetch<Site>();
    for (const auto& [url, attendu] : cas) {
        SCOPED_TRACE(url.toStdString());
        const DevSite dev(u"s"_s, url, u"d"_s, EtatChantier::aFaire, QString(), 0);
        EXPECT_EQ(developpement::etatEnLigne(dev, supervises), attendu);
    }
}

TEST_F(PageDomaineTest, HostPickerOffersAutomaticDeclaredAndCatalogueHosts)
{
    fournisseur(u"P"_s, true, 0);
    fournisseur(u"OVHCLOUD"_s, true, 1); // declared in another case than the catalogue's "OVHcloud"
    Fournisseur* infomaniak = fournisseur(u"infomaniak"_s, false, 2);
    // The managed domain "D.FR" names P as its host. It still matches "d.fr", so the automatic
    // entry reads "Automatique (P)" and is ticked while no host is declared.
    context().insert(std::make_unique<DomaineGere>(u"D.FR"_s, std::nullopt, 0, u"P"_s));
    DevDomaine* fiche = domaine(u"d.fr"_s);
    enregistrer();

    QList<ChoixHebergeur> liste = entrees(*fiche);
    // Layout: the automatic entry, a section title, the declared hosts in ordre, a separator, then
    // one submenu per catalogue family.
    ASSERT_GE(liste.size(), 5);
    EXPECT_EQ(liste[0].titre, u"Automatique (P)"_s);
    EXPECT_TRUE(liste[0].coche);
    EXPECT_EQ(liste[1].sorte, ChoixHebergeur::Sorte::section);
    EXPECT_EQ(liste[1].titre, u"Déclarés dans Gestion"_s);
    EXPECT_EQ(liste[2].titre, u"P"_s);
    EXPECT_EQ(liste[3].titre, u"OVHCLOUD"_s);
    EXPECT_EQ(liste[4].sorte, ChoixHebergeur::Sorte::separateur);
    EXPECT_EQ(liste[5].sorte, ChoixHebergeur::Sorte::sousMenu);
    EXPECT_EQ(liste[5].titre, categorieFournisseur::titre(CategorieFournisseur::hebergement, Language::fr));
    EXPECT_EQ(pageDomaineEntree(liste, u"OVHcloud"_s), nullptr) << "declared in another case";
    // infomaniak is not a host yet, so it is offered only through the catalogue under the
    // catalogue's spelling.
    ASSERT_NE(pageDomaineEntree(liste, u"Infomaniak"_s), nullptr);

    // A declared host: the automatic entry reads None, unticked.
    QSignalSpy saves(&context(), &store::ModelContext::changed);
    // Choosing a declared host writes it, saves once and unticks the automatic entry, which now
    // reads "Aucun".
    pageDomaineEntree(liste, u"P"_s)->action();
    EXPECT_EQ(fiche->hebergeurNom, u"P"_s);
    EXPECT_EQ(saves.count(), 1);
    liste = entrees(*fiche);
    EXPECT_EQ(liste[0].titre, u"Aucun"_s);
    EXPECT_FALSE(liste[0].coche);
    EXPECT_TRUE(pageDomaineEntree(liste, u"P"_s)->coche);

    // The catalogue's Infomaniak is the existing provider, now a host, under its stored name.
    pageDomaineEntree(liste, u"Infomaniak"_s)->action();
    EXPECT_TRUE(infomaniak->estHebergeurRaw);
    EXPECT_EQ(fiche->hebergeurNom, u"infomaniak"_s);
    // Still three providers and nothing left unsaved: the existing record was reused and saved,
    // not copied.
    EXPECT_EQ(context().fetch<Fournisseur>().size(), 3);
    EXPECT_FALSE(context().hasChanges());
    liste = entrees(*fiche);
    // Now that infomaniak is a declared host, it is listed under its stored lowercase name and the
    // catalogue spelling disappears.
    EXPECT_EQ(pageDomaineEntree(liste, u"Infomaniak"_s), nullptr);
    ASSERT_NE(pageDomaineEntree(liste, u"infomaniak"_s), nullptr);
    EXPECT_TRUE(pageDomaineEntree(liste, u"infomaniak"_s)->coche);

    // The automatic entry clears the declared host.
    liste[0].action();
    EXPECT_EQ(fiche->hebergeurNom, QString());
    EXPECT_EQ(entrees(*fiche)[0].titre, u"Automatique (P)"_s);
}

// When every model of a catalogue family is already declared, that family gets no submenu.
// Choosing the entry that is already ticked still saves.
TEST_F(PageDomaineTest, AFamilyAllDeclaredHasNoSubmenuAndTheTickedEntrySavesAgain)
{
    qint64 ordre = 0;
    const QList<CatalogueFournisseurs::Famille> familles = CatalogueFournisseurs::hebergeursParFamille();
    for (const ModeleFournisseur& modele : familles.first().modeles) {
        fournisseur(modele.nom, true, ordre++);
    }
    DevDomaine* fiche = domaine(u"d.fr"_s);
    fiche->hebergeurNom = u"o2switch"_s;
    enregistrer();
    const QList<ChoixHebergeur> liste = entrees(*fiche);
    const QString famille =
        categorieFournisseur::titre(CatalogueFournisseurs::hebergeursParFamille().first().categorie, Language::fr);
    for (const ChoixHebergeur& entree : liste) {
        EXPECT_NE(entree.titre, famille);
    }
    const ChoixHebergeur* coche = pageDomaineEntree(liste, u"o2switch"_s);
    ASSERT_NE(coche, nullptr);
    ASSERT_TRUE(coche->coche);
    int enregistrements = 0;
    // Counts the context's changed signals, which the tests take as the sign of a save.
    QObject::connect(&context(), &store::ModelContext::changed, &context(), [&enregistrements] { ++enregistrements; });
    fiche->notes = u"changé"_s; // something to write, so that the save shows
    coche->action();
    EXPECT_EQ(enregistrements, 1);
    EXPECT_EQ(fiche->hebergeurNom, u"o2switch"_s);
}

// With only a site naming the domain and no DevDomaine record, the host row and the domain notes
// are hidden. The gauge reads 0/1 because the one site is not finished.
TEST_F(PageDomaineTest, ADomainKnownOnlyFromItsSitesHasNoHostRowAndNoNotes)
{
    site(u"Blog"_s, 0);
    enregistrer();
    ouvrir();
    EXPECT_FALSE(m_view->findChild<QWidget*>(u"ligneHote"_s)->isVisibleTo(m_view.get()));
    EXPECT_FALSE(m_view->findChild<QWidget*>(u"notesDomaine"_s)->isVisibleTo(m_view.get()));
    EXPECT_EQ(noms(), QStringList{u"Blog"_s});
    EXPECT_EQ(m_view->findChild<JaugeAvancement*>()->compte()->text(), u"0/1"_s);
}

// The add sheet saves a site to the open domain. Closing it keeps what was typed for the next
// opening, while Cancel clears the fields and saves nothing.
TEST_F(PageDomaineTest, TheSheetAddsToTheDomainAndCancelClearsWhileClosingKeeps)
{
    site(u"a"_s, 4);
    enregistrer();
    ouvrir();
    QTest::mouseClick(m_view->findChild<QPushButton*>(u"ajouterSiteButton"_s), Qt::LeftButton);
    FeuilleAjoutSiteDomaine* feuille = m_view->feuilleAjout();
    ASSERT_NE(feuille, nullptr);
    // The sheet is at least 380 pixels wide.
    EXPECT_GE(feuille->width(), 380);
    auto* enregistrerBouton = feuille->findChild<QPushButton*>(u"enregistrerButton"_s);
    EXPECT_FALSE(enregistrerBouton->isEnabled()) << "empty name";
    QTest::keyClicks(feuille->findChild<QLineEdit*>(u"nomField"_s), u" "_s);
    EXPECT_TRUE(enregistrerBouton->isEnabled()) << "a single space is a name";
    QTest::keyClicks(feuille->findChild<QLineEdit*>(u"urlField"_s), u"x.test"_s);

    // Closed without Cancel: the texts come back at the next opening.
    feuille->reject();
    // Lets the closed sheet finish closing before ouvrirAjout opens it again.
    QCoreApplication::processEvents();
    m_view->ouvrirAjout();
    feuille = m_view->feuilleAjout();
    EXPECT_EQ(feuille->findChild<QLineEdit*>(u"nomField"_s)->text(), u" "_s);
    EXPECT_EQ(feuille->findChild<QLineEdit*>(u"urlField"_s)->text(), u"x.test"_s);

    // Cancel clears them and writes nothing.
    QSignalSpy saves(&context(), &store::ModelContext::changed);
    QTest::mouseClick(feuille->findChild<QPushButton*>(u"annulerButton"_s), Qt::LeftButton);
    EXPECT_EQ(saves.count(), 0);
    QCoreApplication::processEvents();
    m_view->ouvrirAjout();
    feuille = m_view->feuilleAjout();
    EXPECT_TRUE(feuille->findChild<QLineEdit*>(u"nomField"_s)->text().isEmpty());
    EXPECT_TRUE(feuille->findChild<QLineEdit*>(u"urlField"_s)->text().isEmpty());

    QTest::keyClicks(feuille->findChild<QLineEdit*>(u"nomField"_s), u"Neuf"_s);
    // The new site goes after "a" (ordre 4), so it gets ordre 5 and domain "d.fr". It is saved at
    // once and no DevDomaine is created.
    QTest::mouseClick(feuille->findChild<QPushButton*>(u"enregistrerButton"_s), Qt::LeftButton);
    EXPECT_EQ(saves.count(), 1);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(noms(), (QStringList{u"a"_s, u"Neuf"_s}));
    EXPECT_EQ(m_view->lignes().last()->site().ordre, 5);
    EXPECT_EQ(m_view->lignes().last()->site().domaine, u"d.fr"_s);
    EXPECT_TRUE(context().fetch<DevDomaine>().isEmpty());
}

// Saving another record redraws the page, yet the row being edited must stay the same widget and
// keep its unfolded state, focus, caret and text.
TEST_F(PageDomaineTest, TypingInARowWhileThePageRedrawsKeepsFocusCursorAndText)
{
    domaine(u"d.fr"_s);
    site(u"Un"_s, 0);
    site(u"Deux"_s, 1);
    enregistrer();
    ouvrir();
    ASSERT_EQ(m_view->lignes().size(), 2);
    LigneSite* ligne = m_view->lignes().first();
    ligne->setDeplie(true);
    QCoreApplication::processEvents();
    QPlainTextEdit* editeur = ligne->findChild<BlocNotes*>(u"notesSite"_s)->editeur();
    QApplication::setActiveWindow(m_view.get());
    editeur->setFocus();
    QTest::keyClicks(editeur, u"abc"_s);
    EXPECT_EQ(ligne->site().notes, u"abc"_s);
    editeur->moveCursor(QTextCursor::Start);
    // The caret now sits after "a" at position 1, so typing "X" gives "aXbc" with the caret at 2.
    editeur->moveCursor(QTextCursor::Right);

    // Another record changes and is saved: the page redraws while the notes are being edited.
    m_view->lignes().last()->site().setEtat(EtatChantier::termine);
    // This save makes the page redraw while the editor still has focus.
    enregistrer();
    QTest::keyClicks(editeur, u"X"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_view->lignes().first(), ligne) << "the row is the same widget";
    EXPECT_TRUE(ligne->deplie());
    EXPECT_TRUE(editeur->hasFocus());
    EXPECT_EQ(editeur->toPlainText(), u"aXbc"_s);
    EXPECT_EQ(editeur->textCursor().position(), 2);
    EXPECT_EQ(ligne->site().notes, u"aXbc"_s);
    // The gauge counts finished sites: one of two after "Deux" was set to termine.
    EXPECT_EQ(m_view->findChild<JaugeAvancement*>()->compte()->text(), u"1/2"_s);

    // The row's delete: the record goes, the store is saved, the row leaves.
    QTest::mouseClick(m_view->lignes().last()->findChild<QPushButton*>(u"supprimerButton"_s), Qt::LeftButton);
    // Only "Un" is left; the record is gone from the store and the deletion is already saved.
    EXPECT_EQ(noms(), QStringList{u"Un"_s});
    EXPECT_EQ(context().fetch<DevSite>().size(), 1);
    EXPECT_FALSE(context().hasChanges());
}

TEST(PageDomaineFichier, DomainNotesSurviveLeavingThePageAndReopeningTheStore)
{
    AppSettings::shared().setLanguageChoice(u"fr"_s);
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    // The store file lives in a temporary folder that is deleted with it at the end of the test.
    const QString chemin = dossier.filePath(u"Varnetholm.store"_s);
    {
        auto ouvert = store::Store::open(chemin, appSchema());
        ASSERT_TRUE(ouvert.ok());
        std::unique_ptr<store::Store> base = std::move(ouvert).value();
        base->mainContext().insert(std::make_unique<DevDomaine>(u"d.fr"_s, QString(), 0));
        ASSERT_TRUE(base->mainContext().save().ok());
        {
            // Inner scope: this page is destroyed before a second page reads the notes back.
            DeveloppementView page(u"d.fr"_s, {base->mainContext(), {}});
            page.show();
            auto* notes = page.findChild<BlocNotes*>(u"notesDomaine"_s);
            ASSERT_TRUE(notes->isVisibleTo(&page));
            EXPECT_EQ(notes->invite()->text(),
                      u"Hébergement, DNS, chantiers transverses… ce qui ne se rattache à aucun site en particulier."_s);
            QTest::keyClicks(notes->editeur(), u"DNS chez Gandi"_s);
            // Each keystroke in the domain notes is saved at once, so no change is left pending.
            EXPECT_FALSE(base->mainContext().hasChanges());
        }
        DeveloppementView encore(u"d.fr"_s, {base->mainContext(), {}});
        EXPECT_EQ(encore.findChild<BlocNotes*>(u"notesDomaine"_s)->texte(), u"DNS chez Gandi"_s);
    }
    // The first store was destroyed at the end of the block above, so reopening the file shows
    // what was really written.
    auto rouvert = store::Store::open(chemin, appSchema());
    ASSERT_TRUE(rouvert.ok());
    const QList<DevDomaine*> domaines = rouvert.value()->mainContext().fetch<DevDomaine>();
    ASSERT_EQ(domaines.size(), 1);
    EXPECT_EQ(domaines.first()->notes, u"DNS chez Gandi"_s);
}

TEST_F(PageDomaineTest, HeaderPutsTheButtonUnderTheGaugeWhenNarrow)
{
    domaine(u"d.fr"_s);
    enregistrer();
    ouvrir();
    auto* jauge = m_view->findChild<JaugeAvancement*>();
    auto* bouton = m_view->findChild<QPushButton*>(u"ajouterSiteButton"_s);
    EXPECT_EQ(bouton->text(), u"Ajouter un site"_s);
    // Wide page: the gauge and the add button are on one row, within 20 pixels vertically.
    EXPECT_LT(std::abs(jauge->mapTo(m_view.get(), QPoint()).y() - bouton->mapTo(m_view.get(), QPoint()).y()), 20)
        << "wide: one row";
    m_view->resize(300, 800);
    QCoreApplication::processEvents();
    // Events are processed twice so that any layout work posted during the first pass also runs
    // before positions are read.
    QCoreApplication::processEvents();
    EXPECT_GT(bouton->mapTo(m_view.get(), QPoint()).y(), jauge->mapTo(m_view.get(), QPoint()).y() + 10);
    // Narrow page: the button drops below the gauge and lines up with its left edge.
    EXPECT_EQ(bouton->mapTo(m_view.get(), QPoint()).x(), jauge->mapTo(m_view.get(), QPoint()).x());
}

TEST_F(PageDomaineTest, RowsShowTheirRecordsOnlineStateAndFoldWithScreenshots)
{
    fournisseur(u"o2switch"_s, true, 0);
    Fournisseur* ovh = fournisseur(u"OVHcloud"_s, true, 1);
    ovh->symboleRaw = u"cloud.fill"_s;
    DevDomaine* fiche = domaine(u"d.fr"_s);
    fiche->hebergeurNom = u"o2switch"_s;
    fiche->notes = u"DNS chez Gandi, TTL 300."_s;
    DevSite* blog = site(u"Blog"_s, 0, u"https://blog.d.fr/"_s);
    // Blog is in progress, with its phone and tablet in other states. Boutique (raw 2) is
    // finished, so the gauge reads 1/2.
    blog->etatRaw = 1;
    blog->etatTelephoneRaw = 2;
    blog->etatTabletteRaw = 1;
    blog->notes = u"Menu mobile à revoir."_s;
    blog->fournisseurNom = u"OVHcloud"_s;
    DevSite* boutique = site(u"Boutique"_s, 1, u"shop.d.fr"_s);
    boutique->etatRaw = 2;
    // Only Blog's host is monitored, so Boutique's dot stays unknown.
    supervise(u"https://blog.d.fr"_s, SiteStatus::ok);
    enregistrer();
    ouvrir();
    // The last row is unfolded so its notes show, while the first row stays folded and shows its
    // notes marker.
    m_view->lignes().last()->setDeplie(true);
    QCoreApplication::processEvents();
    ASSERT_EQ(noms(), (QStringList{u"Blog"_s, u"Boutique"_s}));
    const LigneSite* premiere = m_view->lignes().first();
    EXPECT_EQ(premiere->findChild<StatusDot*>(u"enLignePoint"_s)->status(), SiteStatus::ok);
    EXPECT_TRUE(premiere->findChild<QLabel*>(u"iconeNotes"_s)->isVisibleTo(m_view.get()));
    EXPECT_EQ(premiere->findChild<PastilleSymbole*>(u"iconeFournisseur"_s)->toolTip(), u"OVHcloud"_s);
    EXPECT_FALSE(premiere->deplie());
    EXPECT_EQ(m_view->lignes().last()->findChild<StatusDot*>(u"enLignePoint"_s)->status(), SiteStatus::unknown);
    EXPECT_TRUE(m_view->lignes().last()->findChild<QWidget*>(u"notesSite"_s)->isVisibleTo(m_view.get()));
    EXPECT_EQ(m_view->findChild<QPushButton*>(u"choixHoteButton"_s)->text(), u"o2switch"_s);
    EXPECT_EQ(m_view->findChild<JaugeAvancement*>()->compte()->text(), u"1/2"_s);

    // Screenshots are written only when this variable names a folder; otherwise the test ends
    // after its checks.
    const QString shots = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    if (shots.isEmpty()) {
        return;
    }
    QDir().mkpath(shots);
    // For each appearance it saves an image of the page and one of the host menu opened at the
    // origin.
    for (const Appearance apparence : {Appearance::light, Appearance::dark}) {
        const QString suffixe = apparence == Appearance::light ? u"clair"_s : u"sombre"_s;
        fakes::paintedImage(*m_view, apparence).save(QDir(shots).filePath(u"domaine-"_s + suffixe + u".png"_s));
        QMenu* menu = m_view->menuHote();
        // The menu gets the page's palette so its image uses the same appearance.
        menu->setPalette(m_view->palette());
        menu->popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        fakes::paintedImage(*menu).save(QDir(shots).filePath(u"menu-hote-"_s + suffixe + u".png"_s));
        menu->hide();
    }
}

TEST_F(PageDomaineTest, TheHostMenuTicksAndChoosesThenTheRowShowsTheNewHost)
{
    fournisseur(u"P"_s, true, 0);
    fournisseur(u"Q & R"_s, true, 1);
    context().insert(std::make_unique<DomaineGere>(u"d.fr"_s, std::nullopt, 0, u"P"_s));
    DevDomaine* fiche = domaine(u"d.fr"_s);
    enregistrer();
    ouvrir();
    auto* bouton = m_view->findChild<QPushButton*>(u"choixHoteButton"_s);
    EXPECT_EQ(bouton->text(), u"P"_s);
    EXPECT_TRUE(m_view->findChild<PastilleSymbole*>(u"badgeHote"_s)->isVisibleTo(m_view.get()));
    QMenu* menu = m_view->menuHote();
    // Emitting aboutToShow by hand makes the page fill the menu, as it would when opened.
    Q_EMIT menu->aboutToShow();
    QStringList titres;
    QAction* qr = nullptr;
    for (QAction* action : menu->actions()) {
        // Separators and submenus are skipped, and ticked entries get a " ✓" suffix so that one
        // list shows both titles and ticks.
        if (!action->isSeparator() && !action->menu()) {
            titres.append(action->text() + (action->isChecked() ? u" ✓"_s : QString()));
        }
        // The provider "Q & R" is shown as "Q && R", because Qt treats a single ampersand in
        // action text as a shortcut marker.
        if (action->text() == u"Q && R"_s) {
            qr = action;
        }
    }
    EXPECT_EQ(titres, (QStringList{u"Automatique (P) ✓"_s, u"P"_s, u"Q && R"_s})) << "an ampersand is no shortcut";
    ASSERT_NE(qr, nullptr);
    qr->trigger();
    // The raw name is stored and saved, while the button shows the escaped form.
    EXPECT_EQ(fiche->hebergeurNom, u"Q & R"_s);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(bouton->text(), u"Q && R"_s);
}
