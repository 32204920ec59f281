// The provider catalogue sheet as a user meets it: cells, search field, other-provider row and the buttons.
// With VARNETHOLM_SCREENSHOTS set to a folder, each drawing is also saved there.
#include "hosting/catalogue/FeuilleCatalogueFournisseurs.h"

#include "app/AppServices.h"
#include "app/startup/AppSchema.h"
#include "app/window/BandeauEchecEnregistrement.h"
#include "fakes/MemoryStore.h"
#include "fakes/WidgetImage.h"
#include "hosting/providers/Fournisseur.h"
#include "hosting/providers/FournisseurContent.h"
#include "hosting/providers/GestionSeed.h"
#include "model/AppSettings.h"
#include "model/EtatBase.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/theme/Theme.h"

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// The two appearances every drawing is checked in; the French name becomes the suffix of each
// screenshot file.
const std::pair<const char*, Appearance> feuilleCatalogueApparences[] = {
    {"clair", Appearance::light},
    {"sombre", Appearance::dark},
};

/// Pixels clearly green (the check mark), whatever they were blended with.
int pixelsVerts(const QImage& image)
{
    // A pixel counts when it is fairly opaque (alpha over 100) and its green beats red by more
    // than 40 and blue by more than 20. For example, (40, 160, 90, 255) counts, since 160 > 80 and
    // 160 > 110. Each comparison result adds 0 or 1.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += pixel.alpha() > 100 && pixel.green() > pixel.red() + 40 && pixel.green() > pixel.blue() + 20;
        }
    }
    return count;
}

class FeuilleCatalogueFournisseursTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        // Calls reussite on the shared EtatBase before each test; the banner test builds its
        // banner on that same shared object.
        EtatBase::shared().reussite();
    }
    void TearDown() override
    {
        // Tooltips are global to the application, so the one infobulle may have opened is hidden
        // before the sheet goes away.
        QToolTip::hideText();
        m_feuille.reset();
    }

    Fournisseur* ajouter(store::ModelContext& context, const QString& nom, qint64 ordre = 0)
    {
        // Providers made here have no URL, symbol or colour, are neither host nor cPanel, and
        // default to ordre 0.
        return context.insert(std::make_unique<Fournisseur>(nom, QString(), ordre, QString(), QString(), false, false));
    }
    FeuilleCatalogueFournisseurs& ouvrir()
    {
        m_feuille = std::make_unique<FeuilleCatalogueFournisseurs>(m_context);
        m_feuille->show();
        // Processing events once lets the show and the first layout take effect before any test
        // reads visibility or geometry.
        QApplication::processEvents();
        return *m_feuille;
    }
    template <typename T>
    T* enfant(const QString& nom) const
    {
        T* trouve = m_feuille->findChild<T*>(nom);
        EXPECT_NE(trouve, nullptr) << nom.toStdString();
        return trouve;
    }
    void taper(const QString& champ, const QString& texte)
    {
        auto* ligne = enfant<QLineEdit>(champ);
        ligne->clear();
        ligne->insert(texte); // as typed or pasted; key clicks know ASCII only
        // Several rounds of event processing give the work queued by the text change time to
        // settle before a test reads which cells are visible.
        for (int i = 0; i < 6; ++i) {
            QApplication::processEvents();
        }
    }
    /// The names of the cells shown, in order.
    QStringList cellulesVisibles() const
    {
        QStringList noms;
        for (const auto* cellule : m_feuille->findChildren<CelluleCatalogueBouton*>()) {
            // isVisibleTo the sheet reflects the search filter only, whatever the sheet's own
            // on-screen state.
            if (cellule->isVisibleTo(m_feuille.get())) {
                noms.append(cellule->text());
            }
        }
        return noms;
    }
    /// The tooltip the cell shows when the pointer rests on it.
    QString infobulle(CelluleCatalogueBouton& cellule)
    {
        // Sends a synthetic tooltip request at the cell's centre, as Qt does when the pointer
        // rests there. It returns the shown text, or an empty string if no tooltip appeared.
        const QPoint centre = cellule.rect().center();
        QHelpEvent aide(QEvent::ToolTip, centre, cellule.mapToGlobal(centre));
        QApplication::sendEvent(&cellule, &aide);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    QImage dessin(QWidget& widget, Appearance appearance, const QString& nom)
    {
        const QImage image = fakes::paintedImage(widget, appearance);
        // When the variable is unset or empty, nothing is written and only the image is returned.
        const QString dossier = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
        if (!dossier.isEmpty()) {
            QDir().mkpath(dossier);
            image.save(QDir(dossier).filePath(nom + u".png"_s));
        }
        return image;
    }

    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    store::ModelContext& m_context = m_store->mainContext();
    std::unique_ptr<FeuilleCatalogueFournisseurs> m_feuille;
};
} // namespace

TEST_F(FeuilleCatalogueFournisseursTest, TheSearchFieldHidesTheOtherEntriesAndTheirFamilies)
{
    ouvrir();
    // With an empty search, all 87 catalogue cells are shown.
    EXPECT_EQ(cellulesVisibles().size(), 87);
    EXPECT_EQ(enfant<QLineEdit>(u"rechercheField"_s)->placeholderText(), u"Rechercher…"_s);

    // The search is trimmed and matched without regard to case, so "  CLOUD " keeps the four names
    // containing "cloud", in catalogue order.
    taper(u"rechercheField"_s, u"  CLOUD "_s);
    EXPECT_EQ(cellulesVisibles(), (QStringList{u"OVHcloud"_s, u"Google Cloud"_s, u"Cloudflare"_s, u"pCloud"_s}));
    for (const CategorieFournisseur categorie : categorieFournisseur::allCases) {
        SCOPED_TRACE(qint64(categorie));
        // Only the families that still hold a matching cell keep their title: hosting and cloud
        // here.
        const bool montree = categorie == CategorieFournisseur::hebergement || categorie == CategorieFournisseur::cloud;
        EXPECT_EQ(m_feuille->titreFamille(categorie)->isVisibleTo(m_feuille.get()), montree);
    }
    EXPECT_EQ(m_feuille->titreFamille(CategorieFournisseur::cloud)->text(), u"Cloud & infrastructure"_s);

    // An accented letter is not folded to its plain form, so "cloüd" matches nothing.
    taper(u"rechercheField"_s, u"cloüd"_s);
    EXPECT_TRUE(cellulesVisibles().isEmpty());
    // A search of spaces alone counts as empty and brings back all 87 cells.
    taper(u"rechercheField"_s, u"   "_s);
    EXPECT_EQ(cellulesVisibles().size(), 87);
}

TEST_F(FeuilleCatalogueFournisseursTest, TheGridReflowsWithTheSheetsWidth)
{
    ouvrir();
    // Resizes the sheet and forces the scroll content's layout to run. It then counts how many of
    // eight hosting cells share o2switch's top edge, which is the number of columns in that row.
    const auto colonnes = [this](int largeur) {
        m_feuille->resize(largeur, 700);
        QApplication::processEvents();
        m_feuille->findChild<QScrollArea*>(u"catalogueScroll"_s)->widget()->layout()->activate();
        const int haut = m_feuille->cellule(u"o2switch"_s)->y();
        int n = 0;
        for (const QString& nom : {u"o2switch"_s,
                                   u"OVHcloud"_s,
                                   u"Infomaniak"_s,
                                   u"IONOS"_s,
                                   u"Gandi"_s,
                                   u"PlanetHoster"_s,
                                   u"LWS"_s,
                                   u"Hostinger"_s}) {
            const CelluleCatalogueBouton* cellule = m_feuille->cellule(nom);
            // Cells never shrink below 165 pixels, whatever the width.
            EXPECT_GE(cellule->width(), 165) << nom.toStdString();
            n += cellule->y() == haut ? 1 : 0;
        }
        return n;
    };
    const int etroite = colonnes(640);
    const int large = colonnes(1100);
    EXPECT_GE(etroite, 2);
    EXPECT_GT(large, etroite);
    const CelluleCatalogueBouton* premier = m_feuille->cellule(u"o2switch"_s);
    const CelluleCatalogueBouton* second = m_feuille->cellule(u"OVHcloud"_s);
    // Measured after the last resize to 1100: the gap between the right edge of one cell and the
    // left edge of the next is 10 pixels.
    EXPECT_EQ(second->x() - premier->x() - premier->width(), 10);
    EXPECT_GE(m_feuille->minimumWidth(), 640);
}

TEST_F(FeuilleCatalogueFournisseursTest, APresentEntryIsDimmedCheckedDisabledAndSaysItIsAlreadyAdded)
{
    const struct
    {
        QString stocke;
        bool present;
    } cases[] = {{u"ovhcloud"_s, true}, {u"OVHcloud "_s, false}};
    for (const auto& [stocke, present] : cases) {
        SCOPED_TRACE(stocke.toStdString());
        // A fresh store per case, so the provider saved in one case cannot mark the entry in the
        // other.
        auto store = fakes::openMemoryStore();
        ajouter(store->mainContext(), stocke);
        ASSERT_TRUE(bool(store->mainContext().save()));
        // The "already added" tooltip follows the chosen language; an absent entry shows its web
        // address instead.
        for (const auto& [langue, texte] : {std::pair{u"fr"_s, u"Déjà ajouté"_s}, {u"en"_s, u"Already added"_s}}) {
            AppSettings::shared().setLanguageChoice(langue);
            FeuilleCatalogueFournisseurs feuille(store->mainContext());
            feuille.show();
            CelluleCatalogueBouton* ovh = feuille.cellule(u"OVHcloud"_s);
            ASSERT_NE(ovh, nullptr);
            EXPECT_EQ(ovh->isEnabled(), !present);
            // A present entry is drawn at half opacity.
            EXPECT_EQ(ovh->opacite(), present ? 0.5 : 1.0);
            EXPECT_EQ(infobulle(*ovh), present ? texte : u"https://www.ovhcloud.com"_s);
            QToolTip::hideText();
            // Only a present entry draws the green check mark, counted here on a dark rendering.
            const int verts = pixelsVerts(fakes::paintedImage(*ovh, Appearance::dark));
            if (present) {
                EXPECT_GT(verts, 10); // the check mark
            } else {
                EXPECT_EQ(verts, 0);
            }
            if (present) {
                QTest::mouseClick(ovh, Qt::LeftButton); // not clickable: nothing added, the sheet stays
                EXPECT_TRUE(feuille.isVisible());
                EXPECT_EQ(store->mainContext().fetch<Fournisseur>().size(), 1);
            }
        }
    }
}

TEST_F(FeuilleCatalogueFournisseursTest, ThePresentMarksFollowTheStore)
{
    ouvrir();
    CelluleCatalogueBouton* gandi = m_feuille->cellule(u"Gandi"_s);
    EXPECT_TRUE(gandi->isEnabled());
    // Saving a provider named "GANDI" disables the Gandi cell in the open sheet without reopening
    // it, so present marks follow the store's saves.
    Fournisseur* ailleurs = ajouter(m_context, u"GANDI"_s);
    ASSERT_TRUE(bool(m_context.save()));
    EXPECT_FALSE(gandi->isEnabled());
    EXPECT_TRUE(gandi->cellule().present);

    ailleurs->nom = u"Gandi.net"_s; // renamed on its page
    ASSERT_TRUE(bool(m_context.save()));
    // After the rename the stored name no longer matches, so the cell is enabled again.
    EXPECT_TRUE(gandi->isEnabled());

    // "gandi.NET" clashes with the stored "Gandi.net" whatever the case, so Ajouter is disabled.
    // Removing that record, even without saving, enables it again.
    taper(u"autreNomField"_s, u"gandi.NET"_s);
    EXPECT_FALSE(enfant<QPushButton>(u"ajouterButton"_s)->isEnabled());
    m_context.remove(*ailleurs);
    EXPECT_TRUE(enfant<QPushButton>(u"ajouterButton"_s)->isEnabled());
}

TEST_F(FeuilleCatalogueFournisseursTest, ClickingAnEntryAddsItSavesAndClosesAndTheNextOneComesAfter)
{
    ouvrir();
    // A single click on an entry adds it, saves, and closes the sheet as accepted.
    QTest::mouseClick(m_feuille->cellule(u"Stripe"_s), Qt::LeftButton);
    EXPECT_FALSE(m_feuille->isVisible());
    EXPECT_EQ(m_feuille->result(), QDialog::Accepted);
    EXPECT_FALSE(m_context.hasChanges());
    QList<Fournisseur*> fournisseurs = m_context.fetch<Fournisseur>();
    ASSERT_EQ(fournisseurs.size(), 1);
    EXPECT_EQ(fournisseurs[0]->nom, u"Stripe"_s);
    // The first provider gets ordre 0; its symbol, colour and flags come from the catalogue entry.
    EXPECT_EQ(fournisseurs[0]->ordre, 0);
    EXPECT_EQ(fournisseurs[0]->symboleRaw, u"creditcard.fill"_s);
    EXPECT_EQ(fournisseurs[0]->couleurHex, u"8f88ff"_s);
    EXPECT_FALSE(fournisseurs[0]->estHebergeurRaw);
    EXPECT_FALSE(fournisseurs[0]->aCpanelRaw);

    ouvrir();
    // Reopened, the sheet shows Stripe as already present.
    EXPECT_FALSE(m_feuille->cellule(u"Stripe"_s)->isEnabled());
    QTest::mouseClick(m_feuille->cellule(u"Gandi"_s), Qt::LeftButton);
    EXPECT_FALSE(m_feuille->isVisible());
    fournisseurs = m_context.fetch<Fournisseur>();
    ASSERT_EQ(fournisseurs.size(), 2);
    EXPECT_EQ(fournisseurs[1]->nom, u"Gandi"_s);
    // The second provider is placed after the first (ordre 1) and takes Gandi's host flag from the
    // catalogue.
    EXPECT_EQ(fournisseurs[1]->ordre, 1);
    EXPECT_TRUE(fournisseurs[1]->estHebergeurRaw);
}

TEST_F(FeuilleCatalogueFournisseursTest, AnotherProviderIsAddedStrippedAndTheLaunchBackFillGivesACatalogueNameItsLook)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    // A real store file in a temporary folder, so the second opening below reads what the first
    // one saved.
    const QString chemin = dossier.filePath(u"Varnetholm.store"_s);
    {
        auto ouvert = store::Store::open(chemin, appSchema());
        ASSERT_TRUE(bool(ouvert));
        std::unique_ptr<store::Store> store = std::move(ouvert).value();
        // Stripe sits at ordre 4, so the next provider added is expected at 5.
        ajouter(store->mainContext(), u"Stripe"_s, 4);
        ASSERT_TRUE(bool(store->mainContext().save()));

        FeuilleCatalogueFournisseurs feuille(store->mainContext());
        feuille.show();
        auto* nom = feuille.findChild<QLineEdit*>(u"autreNomField"_s);
        auto* ajout = feuille.findChild<QPushButton*>(u"ajouterButton"_s);
        EXPECT_EQ(nom->placeholderText(), u"Nom"_s);
        EXPECT_EQ(feuille.findChild<QLineEdit*>(u"autreURLField"_s)->placeholderText(), u"https://…"_s);
        EXPECT_EQ(ajout->text(), u"Ajouter"_s);
        // Empty, space-only, and an existing name in another case are all refused: the button
        // stays disabled and clicking it leaves the sheet open.
        for (const QString& refuse : {QString(), u"   "_s, u"STRIPE"_s}) {
            SCOPED_TRACE(refuse.toStdString());
            nom->setText(refuse);
            EXPECT_FALSE(ajout->isEnabled());
            QTest::mouseClick(ajout, Qt::LeftButton);
            EXPECT_TRUE(feuille.isVisible());
        }
        nom->clear();
        // The surrounding spaces are trimmed when the provider is stored.
        QTest::keyClicks(nom, u" Scaleway "_s);
        EXPECT_TRUE(ajout->isEnabled());
        QTest::mouseClick(ajout, Qt::LeftButton);
        EXPECT_FALSE(feuille.isVisible());

        const QList<Fournisseur*> fournisseurs = store->mainContext().fetch<Fournisseur>();
        ASSERT_EQ(fournisseurs.size(), 2);
        const Fournisseur& scaleway = *fournisseurs[1];
        EXPECT_EQ(scaleway.nom, u"Scaleway"_s);
        EXPECT_EQ(scaleway.url, QString());
        EXPECT_EQ(scaleway.ordre, 5);
        // Added by name, it gets no symbol, colour or flags at that moment, even though "Scaleway"
        // is a catalogue entry.
        EXPECT_EQ(scaleway.symboleRaw, QString());
        EXPECT_EQ(scaleway.couleurHex, QString());
        EXPECT_FALSE(scaleway.estHebergeurRaw);
        EXPECT_FALSE(scaleway.aCpanelRaw);
        EXPECT_FALSE(store->mainContext().hasChanges());

        // Its page shows the default pictogram and tint.
        const FournisseurContent page =
            fournisseurContent(fournisseurs, {}, {}, u"Scaleway"_s, Language::fr, QDateTime::currentDateTime());
        EXPECT_EQ(page.symbole, u"building.2.fill"_s);
        EXPECT_EQ(page.teinte, Theme::sky());
    }
    // The next launch fills it from the catalogue.
    auto rouvert = store::Store::open(chemin, appSchema());
    ASSERT_TRUE(bool(rouvert));
    std::unique_ptr<store::Store> store = std::move(rouvert).value();
    // On the next launch, the seeding fills the blank look and flags from the catalogue entry of
    // the same name and leaves nothing unsaved.
    GestionSeed::amorcerSiBesoin(store->mainContext());
    const QList<Fournisseur*> fournisseurs = store->mainContext().fetch<Fournisseur>();
    ASSERT_EQ(fournisseurs.size(), 2);
    EXPECT_EQ(fournisseurs[1]->symboleRaw, u"s.square.fill"_s);
    EXPECT_EQ(fournisseurs[1]->couleurHex, u"4f0599"_s);
    EXPECT_TRUE(fournisseurs[1]->estHebergeurRaw);
    EXPECT_FALSE(fournisseurs[1]->aCpanelRaw);
    EXPECT_FALSE(store->mainContext().hasChanges());
}

TEST_F(FeuilleCatalogueFournisseursTest, CancelAddsNothing)
{
    ouvrir();
    // A name typed in the other-provider field is dropped on cancel.
    taper(u"autreNomField"_s, u"Brouillon"_s);
    QPushButton* annuler = enfant<QPushButton>(u"annulerButton"_s);
    EXPECT_EQ(annuler->text(), u"Annuler"_s);
    QTest::mouseClick(annuler, Qt::LeftButton);
    EXPECT_FALSE(m_feuille->isVisible());
    EXPECT_EQ(m_feuille->result(), QDialog::Rejected);
    EXPECT_TRUE(m_context.fetch<Fournisseur>().isEmpty());
    EXPECT_FALSE(m_context.hasChanges());
}

TEST_F(FeuilleCatalogueFournisseursTest, ARefusedSaveStillClosesTheSheetAndTheBannerShows)
{
    QWidget fenetre;
    // The banner is owned by the parent window and stays hidden until a save fails.
    auto* bandeau = new BandeauEchecEnregistrement(m_context, EtatBase::shared(), &fenetre);
    fenetre.show();
    EXPECT_TRUE(bandeau->isHidden());

    ouvrir();
    // From here, saves to the store fail.
    fakes::refuseWrites(*m_store, true);
    QTest::mouseClick(m_feuille->cellule(u"Hetzner"_s), Qt::LeftButton);
    EXPECT_FALSE(m_feuille->isVisible());
    // Lets the banner react to the failed save before its visibility is checked.
    QApplication::processEvents();
    EXPECT_FALSE(bandeau->isHidden());
    EXPECT_EQ(m_context.fetch<Fournisseur>().size(), 1); // kept for the banner's retry
    // The insert stays pending in the context since the save did not go through.
    EXPECT_TRUE(m_context.hasChanges());
    // Writes are allowed again, so teardown and later tests are not affected.
    fakes::refuseWrites(*m_store, false);
}

TEST_F(FeuilleCatalogueFournisseursTest, TheSheetRegistryOpensIt)
{
    const AppServices services = appServices();
    // The registry maps each sheet kind to a factory; the one for the catalogue must exist and
    // must create the dialog under the given parent.
    const auto fabrique = services.feuilles.find(Feuille::Kind::feuilleCatalogueFournisseurs);
    ASSERT_NE(fabrique, services.feuilles.end());
    QWidget parent;
    std::unique_ptr<QDialog> dialogue(
        fabrique->second(Feuille(Feuille::FeuilleCatalogueFournisseurs{}), m_context, &parent));
    auto* feuille = qobject_cast<FeuilleCatalogueFournisseurs*>(dialogue.get());
    ASSERT_NE(feuille, nullptr);
    EXPECT_EQ(feuille->parentWidget(), &parent);
    EXPECT_EQ(feuille->windowTitle(), u"Choisir un fournisseur"_s);
}

TEST_F(FeuilleCatalogueFournisseursTest, DrawnInBothAppearancesOnItsNightBackground)
{
    ajouter(m_context, u"OVHcloud"_s);
    ASSERT_TRUE(bool(m_context.save()));
    ouvrir();
    // A fixed width of 700, with the height the sheet asks for, so the screenshots are comparable.
    m_feuille->resize(700, m_feuille->sizeHint().height());
    QApplication::processEvents();
    for (const auto& [nom, apparence] : feuilleCatalogueApparences) {
        SCOPED_TRACE(nom);
        // Clears the search left as "cloud" by the previous appearance, so each pass starts from
        // the full grid.
        taper(u"rechercheField"_s, QString());
        const QImage complete = dessin(*m_feuille, apparence, u"catalogue-complet-"_s + QLatin1String(nom));
        // The tolerances are small for flat background and panel colours and larger for text,
        // whose edges are antialiased.
        EXPECT_GT(fakes::pixelsNear(complete, Theme::night().resolved(apparence), 2), 10000);
        EXPECT_GT(fakes::pixelsNear(complete, Theme::panel().resolved(apparence), 2), 5000); // the cells
        EXPECT_GT(fakes::pixelsNear(complete, Theme::text().resolved(apparence), 30), 100);
        EXPECT_GT(pixelsVerts(complete), 10); // OVHcloud's check mark

        taper(u"rechercheField"_s, u"cloud"_s);
        const QImage recherche = dessin(*m_feuille, apparence, u"catalogue-cloud-"_s + QLatin1String(nom));
        // The filtered drawing shows fewer cells, so fewer panel-coloured pixels than the full
        // one.
        EXPECT_LT(fakes::pixelsNear(recherche, Theme::panel().resolved(apparence), 2),
                  fakes::pixelsNear(complete, Theme::panel().resolved(apparence), 2));

        // The present entry with its tooltip, laid where it opens below the pointer.
        CelluleCatalogueBouton* ovh = m_feuille->cellule(u"OVHcloud"_s);
        ASSERT_EQ(infobulle(*ovh), u"Déjà ajouté"_s);
        QWidget* bulle = nullptr;
        // The tooltip is a separate top-level window of class QTipLabel, not a child of the sheet.
        for (QWidget* fenetre : QApplication::topLevelWidgets()) {
            if (fenetre->isVisible() && fenetre->inherits("QTipLabel")) {
                bulle = fenetre;
            }
        }
        ASSERT_NE(bulle, nullptr);
        QImage avecBulle = fakes::paintedImage(*m_feuille);
        {
            QPainter peintre(&avecBulle);
            // The tooltip is not part of the sheet's painting, so its grab is laid 18 pixels below
            // the cell's centre to match where it opens.
            peintre.drawPixmap(ovh->mapTo(m_feuille.get(), ovh->rect().center()) + QPoint(0, 18), bulle->grab());
        }
        // Hidden before the next appearance, so the next lookup finds only the new tooltip.
        QToolTip::hideText();
        const QString dossier = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
        if (!dossier.isEmpty()) {
            // The folder already exists here, since dessin created it earlier in the same pass.
            avecBulle.save(QDir(dossier).filePath(u"catalogue-present-infobulle-"_s + QLatin1String(nom) + u".png"_s));
        }
    }
}
