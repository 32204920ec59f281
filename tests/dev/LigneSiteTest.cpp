/*
 * Tests for the LigneSite row widget, which shows one DevSite, and for the free functions in
 * ligneSite that compute its texts. The fixture sets the language to French, gives the site a
 * fixed old update date, offers two providers whose names differ only in case, and counts the save
 * and delete callbacks the row receives. Each test calls ouvrir first, because child and appareil
 * look inside m_ligne. It then drives the row with QTest clicks or keystrokes and checks three
 * things: the DevSite fields, the two counters, and the widgets it finds by object name.
 */
#include "dev/ecrans/LigneSite.h"

#include "dev/DevSite.h"
#include "dev/ecrans/BlocNotes.h"
#include "dev/ecrans/LigneSiteContent.h"
#include "dev/ecrans/PastilleSymbole.h"
#include "fakes/net/RecordingWebHandler.h"
#include "hosting/providers/Fournisseur.h"
#include "kit/StatusDot.h"
#include "model/AppSettings.h"
#include "platform/ui/theme/Theme.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// A fixed past instant. Tests put majLe back to it, so that EXPECT_GT on majLe proves a given
// click stamped a newer date.
const QDateTime ligneSiteAutrefois(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);

class LigneSiteTest : public testing::Test
{
protected:
    // The language is a shared application setting, so each test sets it back to French before the
    // row is built and its French tooltips are read.
    void SetUp() override
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        m_site.majLe = ligneSiteAutrefois;
    }

    LigneSite& ouvrir()
    {
        // The row edits m_site in place: the tests read m_site after clicks to see what it wrote.
        // Providers go in as OVH then ovh, and each callback only bumps a counter, so a test can
        // count the saves and deletes.
        m_ligne = std::make_unique<LigneSite>(
            m_site,
            SiteStatus::ok,
            QList<Fournisseur*>{&m_ovh, &m_ovhMinuscule},
            [this] { ++m_enregistrements; },
            [this] { ++m_suppressions; });
        // The width is fixed at 900 with the hint's height, so the layout does not depend on the
        // platform's default size.
        m_ligne->resize(900, m_ligne->sizeHint().height());
        m_ligne->show();
        return *m_ligne;
    }
    template <typename W>
    W* child(const QString& nom) const
    {
        // Returns null when no child has that name; tests ASSERT_NE before they use it where it
        // matters.
        return m_ligne->findChild<W*>(nom);
    }
    // All device buttons share one object name, so a button is found by its tooltip, which reads
    // "title — state", for example "iPad paysage — À faire".
    PastilleSymbole* appareil(const QString& titre) const
    {
        for (PastilleSymbole* bouton : m_ligne->findChildren<PastilleSymbole*>(u"appareilButton"_s)) {
            // Matching the title plus the separator means a title such as "iPad" does not also
            // match "iPad paysage".
            if (bouton->toolTip().startsWith(titre + u" — "_s)) {
                return bouton;
            }
        }
        return nullptr;
    }

    // The URL has capitals and a trailing slash, so tests can check how the shown address treats
    // both. The state starts at aFaire with no notes and ordre 0.
    DevSite m_site{u"Blog"_s, u"https://Blog.Example.TEST/"_s, u"example.test"_s, EtatChantier::aFaire, QString(), 0};
    // This provider and the next have names that differ only in case and carry different symbols,
    // so a test can tell which one a lookup returned.
    Fournisseur m_ovh{u"OVH"_s, QString(), 0, u"cloud.fill"_s, QString(), true, false};
    Fournisseur m_ovhMinuscule{u"ovh"_s, QString(), 1, u"server.rack"_s, QString(), true, false};
    std::unique_ptr<LigneSite> m_ligne;
    int m_enregistrements = 0;
    int m_suppressions = 0;
};
} // namespace

// The state button cycles aFaire → enCours → termine → aFaire. Every click writes the state, shows
// the matching symbol, stamps a newer majLe and calls the save callback once.
TEST_F(LigneSiteTest, ThreeClicksOnTheStateComeBackWithOneSaveAndANewDateEach)
{
    ouvrir();
    auto* bouton = child<PastilleSymbole>(u"boutonEtat"_s);
    ASSERT_NE(bouton, nullptr);
    EXPECT_EQ(bouton->symbole(), u"circle"_s);
    EXPECT_EQ(bouton->toolTip(), u"À faire"_s);
    const QList<std::pair<EtatChantier, QString>> attendus{{EtatChantier::enCours, u"clock.badge.checkmark"_s},
                                                           {EtatChantier::termine, u"checkmark.circle.fill"_s},
                                                           {EtatChantier::aFaire, u"circle"_s}};
    for (qsizetype i = 0; i < attendus.size(); ++i) {
        SCOPED_TRACE(i);
        // Resetting the date each turn makes EXPECT_GT check this click alone.
        m_site.majLe = ligneSiteAutrefois;
        QTest::mouseClick(bouton, Qt::LeftButton);
        EXPECT_EQ(m_site.etat(), attendus[i].first);
        EXPECT_EQ(bouton->symbole(), attendus[i].second);
        EXPECT_GT(m_site.majLe, ligneSiteAutrefois);
        EXPECT_EQ(m_enregistrements, i + 1);
    }
    // After a full cycle the raw state is 0 again, and no device field was touched by the main
    // state button.
    EXPECT_EQ(m_site.etatRaw, 0);
    EXPECT_EQ(m_site.etatTelephoneRaw + m_site.etatTabletteRaw + m_site.etatOrdinateurRaw, 0);
}

TEST_F(LigneSiteTest, ADeviceClickWritesOnlyThatDeviceAndLeavesTheCapsule)
{
    // Raw value 1 is shown as "En cours", as the capsule's accessible name confirms.
    m_site.etatRaw = 1;
    ouvrir();
    QWidget* capsule = child<QWidget>(u"capsuleEtat"_s);
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->accessibleName(), u"En cours"_s);
    PastilleSymbole* ipad = appareil(u"iPad paysage"_s);
    ASSERT_NE(ipad, nullptr);
    EXPECT_EQ(ipad->symbole(), u"ipad.landscape"_s);
    EXPECT_EQ(ipad->toolTip(), u"iPad paysage — À faire"_s);
    // A click moves only the landscape tablet from 0 to 1. The site's overall state, the capsule
    // and the main button stay at "En cours", but the date changes and one save is made.
    QTest::mouseClick(ipad, Qt::LeftButton);
    EXPECT_EQ(m_site.etatTabletteRaw, 1);
    // Every other device field, including the portrait tablet, stays at 0.
    EXPECT_EQ(m_site.etatTablettePortraitRaw + m_site.etatTelephoneRaw + m_site.etatTelephonePaysageRaw
                  + m_site.etatOrdinateurRaw,
              0);
    EXPECT_EQ(m_site.etatRaw, 1);
    EXPECT_GT(m_site.majLe, ligneSiteAutrefois);
    EXPECT_EQ(ipad->toolTip(), u"iPad paysage — En cours"_s);
    EXPECT_EQ(capsule->accessibleName(), u"En cours"_s);
    EXPECT_EQ(child<PastilleSymbole>(u"boutonEtat"_s)->symbole(), u"clock.badge.checkmark"_s);
    EXPECT_EQ(m_enregistrements, 1);

    // The devices in display order.
    QStringList symboles;
    for (const PastilleSymbole* bouton : m_ligne->findChildren<PastilleSymbole*>(u"appareilButton"_s)) {
        symboles.append(bouton->symbole());
    }
    // Five buttons in this order: phone portrait, phone landscape, tablet portrait, tablet
    // landscape, desktop.
    EXPECT_EQ(symboles,
              (QStringList{u"iphone"_s, u"iphone.landscape"_s, u"ipad"_s, u"ipad.landscape"_s, u"desktopcomputer"_s}));
}

TEST(LigneSiteContent, ShownAddressDropsSchemesInSmallLettersAndSlashes)
{
    const std::pair<QString, QString> cas[] = {
        {u"https://Blog.Example.TEST/"_s, u"Blog.Example.TEST"_s},
        {u"HTTPS://x.test/"_s, u"HTTPS://x.test"_s},
        {u"blog.test"_s, u"blog.test"_s},
        {u"http://a.test/chemin/"_s, u"a.test/chemin"_s},
        {QString(), QString()},
    };
    for (const auto& [url, attendu] : cas) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(ligneSite::adresseAffichee(url), attendu);
    }
}

TEST_F(LigneSiteTest, TheLinkOpensTheStoredWebAddressAndAnEmptyOneHasNoLine)
{
    // The recording handler collects the URLs the row asks to open, so no real browser is started.
    RecordingWebHandler navigateur;
    ouvrir();
    auto* lien = child<QLabel>(u"adresseLien"_s);
    ASSERT_NE(lien, nullptr);
    EXPECT_EQ(lien->text(), u"Blog.Example.TEST"_s);
    // Plain text format keeps the stored address from being read as markup.
    EXPECT_EQ(lien->textFormat(), Qt::PlainText);
    QTest::mouseClick(lien, Qt::LeftButton);
    ASSERT_EQ(navigateur.opened.size(), 1);
    EXPECT_EQ(navigateur.opened.first().scheme(), u"https"_s);
    EXPECT_EQ(navigateur.opened.first().path(), u"/"_s);
    // A working link gets the pointing cursor and the sky colour; the ftp case below checks the
    // other look.
    EXPECT_EQ(lien->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(lien->palette().color(QPalette::WindowText), Theme::sky().resolved(lien));

    // Without a scheme the text is shown as stored and the link leads to it over https.
    m_site.url = u"blog.test/accueil"_s;
    // mettreAJour re-reads m_site, so the label follows the new URL; the provider list is empty
    // here.
    m_ligne->mettreAJour(SiteStatus::ok, {});
    EXPECT_EQ(lien->text(), u"blog.test/accueil"_s);
    QTest::mouseClick(lien, Qt::LeftButton);
    EXPECT_EQ(navigateur.openedTexts().value(1), u"https://blog.test/accueil"_s);

    // An address that leads nowhere is plain text: no link look, and a click opens nothing.
    m_site.url = u"ftp://blog.test"_s;
    m_ligne->mettreAJour(SiteStatus::ok, {});
    EXPECT_EQ(lien->text(), u"ftp://blog.test"_s);
    EXPECT_EQ(lien->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(lien->palette().color(QPalette::WindowText), Theme::secondaryText().resolved(lien));
    QTest::mouseClick(lien, Qt::LeftButton);
    // Still two: the ftp click opened nothing.
    EXPECT_EQ(navigateur.opened.size(), 2);

    m_site.url.clear();
    m_ligne->mettreAJour(SiteStatus::ok, {});
    // An empty URL hides the label rather than showing empty text.
    EXPECT_FALSE(lien->isVisibleTo(m_ligne.get()));
}

// The provider is matched by its exact name. Picking the dash entry clears the name and saves once
// without changing majLe.
TEST_F(LigneSiteTest, TheProviderIsTheExactNameAndTheDashClearsIt)
{
    m_site.fournisseurNom = u"ovh"_s;
    ouvrir();
    auto* icone = child<PastilleSymbole>(u"iconeFournisseur"_s);
    ASSERT_TRUE(icone->isVisibleTo(m_ligne.get()));
    EXPECT_EQ(icone->toolTip(), u"ovh"_s);
    EXPECT_EQ(icone->symbole(), u"server.rack"_s);
    // The lookup is case-sensitive: "OVH" finds m_ovh even though ovh comes first, and "Ovh" finds
    // neither provider.
    EXPECT_EQ(ligneSite::fournisseur(u"OVH"_s, {&m_ovhMinuscule, &m_ovh}), &m_ovh);
    EXPECT_EQ(ligneSite::fournisseur(u"Ovh"_s, {&m_ovhMinuscule, &m_ovh}), nullptr);

    // The provider picker is only reached once the row is unfolded.
    m_ligne->setDeplie(true);
    auto* choix = child<QComboBox>(u"fournisseurPicker"_s);
    // Three items: the dash for no provider, then the two providers.
    ASSERT_EQ(choix->count(), 3);
    EXPECT_EQ(choix->itemText(0), u"—"_s);
    EXPECT_EQ(choix->currentText(), u"ovh"_s);
    const QDateTime avant = m_site.majLe;
    choix->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the test emits it by hand to act like a user's
    // choice.
    Q_EMIT choix->activated(0);
    EXPECT_EQ(m_site.fournisseurNom, QString());
    EXPECT_FALSE(icone->isVisibleTo(m_ligne.get()));
    EXPECT_EQ(m_site.majLe, avant);
    EXPECT_EQ(m_enregistrements, 1);

    // A name no provider bears selects nothing.
    m_site.fournisseurNom = u"Ancien"_s;
    // A stored name matching no provider leaves the picker with no selection (-1) rather than the
    // dash.
    m_ligne->mettreAJour(SiteStatus::ok, {&m_ovh, &m_ovhMinuscule});
    EXPECT_EQ(choix->currentIndex(), -1);
}

// The notes marker shows only when the row is folded and the notes are non-empty. A lone space
// counts as notes, because the check is for emptiness and not for visible text.
TEST(LigneSiteContent, TheNotesMarkerShowsOnlyFoldedWithNotes)
{
    struct Cas
    {
        QString notes;
        bool deplie;
        bool marque;
    };
    const Cas cas[] = {
        {QString(), false, false},
        {u" "_s, false, true},
        {u"DNS"_s, false, true},
        {u"DNS"_s, true, false},
    };
    for (const Cas& each : cas) {
        SCOPED_TRACE(each.notes.toStdString() + (each.deplie ? " unfolded" : " folded"));
        DevSite site(u"s"_s, QString(), u"d"_s, EtatChantier::aFaire, each.notes, 0);
        EXPECT_EQ(ligneSite::content(site, SiteStatus::unknown, {}, each.deplie, Language::fr).marqueNotes,
                  each.marque);
    }
}

TEST_F(LigneSiteTest, TypingInTheNotesSavesEachChangeAndKeepsTheDate)
{
    ouvrir();
    EXPECT_FALSE(child<QWidget>(u"notesSite"_s)->isVisibleTo(m_ligne.get())) << "folded at first";
    EXPECT_FALSE(child<QLabel>(u"iconeNotes"_s)->isVisibleTo(m_ligne.get()));
    QTest::mouseClick(child<PastilleSymbole>(u"chevronButton"_s), Qt::LeftButton);
    ASSERT_TRUE(m_ligne->deplie());
    EXPECT_EQ(child<PastilleSymbole>(u"chevronButton"_s)->symbole(), u"chevron.up"_s);
    auto* notes = child<BlocNotes>(u"notesSite"_s);
    ASSERT_TRUE(notes->isVisibleTo(m_ligne.get()));
    // The window is made active so that focus and the typed keys reach the editor.
    QApplication::setActiveWindow(m_ligne.get());
    notes->editeur()->setFocus();
    QTest::keyClicks(notes->editeur(), u"0123456789"_s);
    EXPECT_EQ(m_site.notes, u"0123456789"_s);
    // Each keystroke saves once: ten characters make ten saves.
    EXPECT_EQ(m_enregistrements, 10);
    // Editing notes does not change majLe, unlike state changes.
    EXPECT_EQ(m_site.majLe, ligneSiteAutrefois);
    EXPECT_FALSE(child<QLabel>(u"iconeNotes"_s)->isVisibleTo(m_ligne.get())) << "unfolded: the notes show";
    m_ligne->setDeplie(false);
    // Once folded again with notes present, the marker appears.
    EXPECT_TRUE(child<QLabel>(u"iconeNotes"_s)->isVisibleTo(m_ligne.get()));
}

// Delete calls the owner's callback at once. No save is made and no confirmation dialog is opened,
// so no top-level widget may be a QDialog.
TEST_F(LigneSiteTest, DeleteCallsTheOwnerAtOnceWithoutAQuestion)
{
    ouvrir();
    m_ligne->setDeplie(true);
    auto* supprimer = child<QPushButton>(u"supprimerButton"_s);
    EXPECT_EQ(supprimer->text(), u"Supprimer"_s);
    EXPECT_FALSE(child<QLabel>(u"majLeLabel"_s)->text().isEmpty());
    QTest::mouseClick(supprimer, Qt::LeftButton);
    EXPECT_EQ(m_suppressions, 1);
    EXPECT_EQ(m_enregistrements, 0);
    for (QWidget* fenetre : QApplication::topLevelWidgets()) {
        EXPECT_EQ(qobject_cast<QDialog*>(fenetre), nullptr) << "no confirmation";
    }
}

TEST_F(LigneSiteTest, OnlineDotAndTextsFollowTheStateAndTheLanguage)
{
    ouvrir();
    auto* point = child<StatusDot>(u"enLignePoint"_s);
    EXPECT_EQ(point->status(), SiteStatus::ok);
    EXPECT_EQ(point->toolTip(), u"En ligne"_s);
    // With the language switched to German, mettreAJour redraws the texts: "down" reads "Offline"
    // and the state button reads "Offen".
    AppSettings::shared().setLanguageChoice(u"de"_s);
    m_ligne->mettreAJour(SiteStatus::down, {});
    EXPECT_EQ(point->toolTip(), u"Offline"_s);
    EXPECT_EQ(child<PastilleSymbole>(u"boutonEtat"_s)->toolTip(), u"Offen"_s);
    // libelleEnLigne takes the language as an argument, so any language can be checked without the
    // shared setting.
    EXPECT_EQ(ligneSite::libelleEnLigne(SiteStatus::unknown, Language::es), u"Sin comprobar"_s);
    EXPECT_EQ(ligneSite::libelleEnLigne(SiteStatus::warn, Language::en), u"Needs attention"_s);
}

// A provider name that looks like HTML is kept raw as the accessible name but escaped in the
// tooltip, so Qt's rich-text tooltips show it as text.
TEST_F(LigneSiteTest, AProviderNameThatLooksLikeMarkupStaysText)
{
    Fournisseur balise{u"<b>Hôte</b>"_s, QString(), 0, QString(), QString(), true, false};
    m_site.fournisseurNom = balise.nom;
    ouvrir();
    m_ligne->mettreAJour(SiteStatus::ok, {&balise});
    auto* icone = child<PastilleSymbole>(u"iconeFournisseur"_s);
    ASSERT_TRUE(icone->isVisibleTo(m_ligne.get()));
    EXPECT_EQ(icone->accessibleName(), balise.nom);
    EXPECT_TRUE(icone->toolTip().contains(u"&lt;b&gt;"_s)) << icone->toolTip().toStdString();
}
