/*
 * Drives a FournisseurView over an in-memory store, with fakes for the keychain, the notification
 * centre, the pending-notice calendar and the clock. Each test inserts providers and domains, then
 * opens the page through ouvrir, which saves them first. It then clicks or types in the page's
 * widgets and checks the model objects, whether the context still has unsaved changes, and how
 * many times the deadline calendar was replanned. SetUp installs shared hooks (language, deadline
 * notices, notifier centre, Echeances, Presenter). TearDown destroys the view before removing
 * those hooks.
 */
#include "hosting/providers/FournisseurView.h"

#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/net/RecordingWebHandler.h"
#include "hosting/cpanel/CarteSauvegardeCpanel.h"
#include "hosting/deadlines/Echeances.h"
#include "hosting/deadlines/WidgetsEcheance.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/domains/LigneDomaineGere.h"
#include "hosting/providers/CarteFournisseur.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/Notifier.h"
#include "navigation/Feuille.h"
#include "platform/async/VirtualClock.h"
#include "platform/notify/RecordingNotificationCentre.h"
#include "platform/notify/RecordingPendingNotices.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/SymbolButton.h"
#include "vault/VaultSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Fixed "now" given to both Echeances and the view, so day counts are stable: a domain ending at
// vueNow().addDays(12) reads "12 j restants".
QDateTime vueNow()
{
    return QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::LocalTime);
}

class FournisseurViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // French is chosen because the tests compare French label and dialog strings; deadline
        // notices are switched on so date changes go through the calendar.
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        AppSettings::shared().setNotifEcheances(true);
        Notifier::setCentre(&m_centre);
        // Echeances plans into the recording calendar with the same fixed now, which is what
        // replans() counts.
        Echeances::installer({&m_calendrier, [] {
                                  return vueNow();
                              }});
        Presenter::reset();
    }
    void TearDown() override
    {
        // The view goes first and deferred deletions are flushed while Echeances and the notifier
        // are still installed; only then are the hooks removed.
        m_vue.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Echeances::installer({});
        Notifier::setCentre(nullptr);
        Presenter::reset();
    }

    // Inserts without saving; ouvrir saves. Empty symbol and colour, the given host flag, and
    // false as the last flag.
    Fournisseur* fournisseur(const QString& nom, const QString& url, bool hebergeur, qint64 ordre = 0)
    {
        return m_context.insert(std::make_unique<Fournisseur>(nom, url, ordre, QString(), QString(), hebergeur, false));
    }
    // No end date; the host is named by its provider name, not by a pointer.
    DomaineGere* domaine(const QString& nom, qint64 ordre, const QString& hebergeur)
    {
        return m_context.insert(std::make_unique<DomaineGere>(nom, std::nullopt, ordre, hebergeur));
    }
    // Saving first means that a later hasChanges() of false shows the view saved its own edits.
    // Assigning m_vue destroys any page opened before. Presented sheets are appended to
    // m_feuilles. The page is sized and shown so that isVisibleTo and QTest clicks act on laid-out
    // widgets.
    FournisseurView& ouvrir(const QString& nom)
    {
        EXPECT_TRUE(bool(m_context.save()));
        m_vue = std::make_unique<FournisseurView>(
            nom,
            FournisseurView::Environment{m_context,
                                         m_session,
                                         [this](const Feuille& feuille) { m_feuilles.append(feuille); },
                                         [] {
                                             return vueNow();
                                         }});
        m_vue->resize(800, 900);
        m_vue->show();
        return *m_vue;
    }
    // Opening a page may itself replan, so tests compare against a count taken after opening
    // rather than against zero.
    int replans() const
    {
        return m_calendrier.changes();
    }
    // Widgets the page has scheduled with deleteLater are only destroyed when DeferredDelete
    // events are sent, so this must run before counting rows.
    void fermerPartantes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    MemoryKeychain m_memory;
    KeychainGuard m_keychain{&m_memory};
    RecordingNotificationCentre m_centre;
    RecordingPendingNotices m_calendrier;
    FakeOwnerAuthenticator m_owner;
    VirtualClock m_clock;
    VaultSession m_session{{&m_owner,
                            &m_clock,
                            [] { return qint64(15); },
                            [] {
                                return Language::fr;
                            }}};
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    // Declared after m_store, so it is initialised from an already opened store.
    store::ModelContext& m_context = m_store->mainContext();
    QList<Feuille> m_feuilles;
    std::unique_ptr<FournisseurView> m_vue;
};
} // namespace

TEST_F(FournisseurViewTest, TheCardShowsTheAddressWithoutItsSchemesAndOpensOnlyWebAddresses)
{
    const struct
    {
        QString url;
        QString lien; // empty: no link
    } cas[] = {
        {u"https://a.example/http://b"_s, u"a.example/b"_s},
        {u"http://site.fr"_s, u"site.fr"_s},
        {u"site.fr"_s, QString()},
        {u"ftp://depot.fr"_s, u"ftp://depot.fr"_s},
    };
    for (const auto& [url, lien] : cas) {
        SCOPED_TRACE(url.toStdString());
        // A fresh recorder per case, so opened starts empty.
        RecordingWebHandler web;
        Fournisseur* f = fournisseur(u"Outil"_s, url, false);
        FournisseurView& vue = ouvrir(u"Outil"_s);
        auto* label = vue.carte()->findChild<QLabel*>(u"fournisseurLien"_s);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->isVisibleTo(vue.carte()), !lien.isEmpty());
        EXPECT_EQ(label->text(), lien);
        if (!lien.isEmpty()) {
            QTest::mouseClick(label, Qt::LeftButton);
            // Only http and https addresses open: the https and http cases expect one open, the
            // ftp one none.
            EXPECT_EQ(web.opened.size(), url.startsWith(u"http"_s) ? 1 : 0);
        }
        // The page is dropped before its provider is removed; the next case reuses the name
        // "Outil", and ouvrir's save commits the removal first.
        m_vue.reset();
        m_context.remove(*f);
    }
}

// A host (hebergeur true) starts folded with its nearest domain deadline as subtitle and offers
// "add a domain"; a non-host starts unfolded with no subtitle, no add button and no cPanel card.
TEST_F(FournisseurViewTest, AHostsCardStartsFoldedWithTheNextDeadlineOthersStartUnfolded)
{
    fournisseur(u"LWS"_s, u"https://lws.fr"_s, true);
    DomaineGere* d = domaine(u"x.fr"_s, 0, u"LWS"_s);
    // Set after insertion but before ouvrir, so it is saved with the rest.
    d->dateFin = vueNow().addDays(12);
    fournisseur(u"Stripe"_s, u"https://stripe.com"_s, false);

    FournisseurView& hote = ouvrir(u"LWS"_s);
    EXPECT_FALSE(hote.carte()->deplie());
    auto* sousTitre = hote.carte()->findChild<QLabel*>(u"fournisseurSousTitre"_s);
    EXPECT_EQ(sousTitre->text(), u"Prochaine échéance : x.fr · 12 j restants"_s);
    EXPECT_TRUE(hote.findChild<QWidget*>(u"ajouterDomaineButton"_s)->isVisibleTo(&hote));
    QTest::mouseClick(hote.findChild<QWidget*>(u"ajouterDomaineButton"_s), Qt::LeftButton);
    ASSERT_EQ(m_feuilles.size(), 1);
    // The add-domain sheet is preset with this host's name.
    EXPECT_EQ(m_feuilles[0], Feuille(Feuille::FeuilleAjoutDomaine{u"LWS"_s}));

    // Replaces the host page, which is destroyed here.
    FournisseurView& autre = ouvrir(u"Stripe"_s);
    EXPECT_TRUE(autre.carte()->deplie());
    EXPECT_FALSE(autre.carte()->findChild<QLabel*>(u"fournisseurSousTitre"_s)->isVisibleTo(autre.carte()));
    EXPECT_FALSE(autre.findChild<QWidget*>(u"ajouterDomaineButton"_s)->isVisibleTo(&autre));
    EXPECT_EQ(autre.carteCpanel(), nullptr);
}

// Date and auto-renewal edits are written to the provider, saved at once and replan the calendar
// once each. Typing notes is also written and saved but does not replan.
TEST_F(FournisseurViewTest, DateAndAutoRenewalSaveAndReplanNotesOnlySave)
{
    Fournisseur* f = fournisseur(u"Stripe"_s, u"https://stripe.com"_s, false);
    FournisseurView& vue = ouvrir(u"Stripe"_s);
    CarteFournisseur& carte = *vue.carte();
    auto* picker = carte.findChild<QDateEdit*>(u"dateFinPicker"_s);
    auto* effacer = carte.findChild<QPushButton*>(u"effacerDateButton"_s);
    auto* automatique = carte.findChild<QCheckBox*>(u"renouvellementAutoCheck"_s);
    auto* notes = carte.findChild<QPlainTextEdit*>(u"notesField"_s);
    auto* absente = carte.findChild<QLabel*>(u"dateAbsenteLabel"_s);
    EXPECT_EQ(picker->date(), vueNow().addYears(1).date()); // shown only
    EXPECT_FALSE(f->dateFin.has_value());
    EXPECT_TRUE(absente->isVisibleTo(&carte));

    const int avant = replans();
    // 1 September 2026 differs from the shown default of 10 March 2027, so the picker reports a
    // change and the date is stored.
    picker->setDate(QDate(2026, 9, 1));
    ASSERT_TRUE(f->dateFin.has_value());
    EXPECT_EQ(f->dateFin->date(), QDate(2026, 9, 1));
    EXPECT_FALSE(m_context.hasChanges());
    // One replan per date change: +1 here, +2 after clearing, +3 after the auto-renewal click, and
    // still +3 after typing notes.
    EXPECT_EQ(replans(), avant + 1);
    EXPECT_TRUE(effacer->isVisibleTo(&carte));
    EXPECT_FALSE(absente->isVisibleTo(&carte));

    QTest::mouseClick(effacer, Qt::LeftButton);
    EXPECT_FALSE(f->dateFin.has_value());
    EXPECT_FALSE(m_context.hasChanges());
    EXPECT_EQ(replans(), avant + 2);
    EXPECT_TRUE(absente->isVisibleTo(&carte));

    automatique->click();
    EXPECT_TRUE(f->renouvelleAuto);
    EXPECT_FALSE(m_context.hasChanges());
    EXPECT_EQ(replans(), avant + 3);

    QTest::keyClicks(notes, u"ab"_s);
    EXPECT_EQ(f->notes, u"ab"_s);
    EXPECT_FALSE(m_context.hasChanges());
    EXPECT_EQ(replans(), avant + 3);
    EXPECT_EQ(carte.findChild<QPlainTextEdit*>(u"notesField"_s), notes); // the field typed in stays
}

// Three domains of LWS in order 0, 1 and 2, with hosts LWS (order 0) and OVH (order 1). The first
// row cannot move up and the last cannot move down.
TEST_F(FournisseurViewTest, RowsMoveChangeHostAndDeleteThroughThePage)
{
    fournisseur(u"LWS"_s, u"https://lws.fr"_s, true, 0);
    fournisseur(u"OVH"_s, u"https://ovh.com"_s, true, 1);
    domaine(u"a.fr"_s, 0, u"LWS"_s);
    domaine(u"b.fr"_s, 1, u"LWS"_s);
    domaine(u"c.fr"_s, 2, u"LWS"_s);
    FournisseurView& vue = ouvrir(u"LWS"_s);
    QList<LigneDomaineGere*> lignes = vue.lignes();
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_FALSE(lignes[0]->findChild<SymbolButton*>(u"monterButton"_s)->isEnabled());
    EXPECT_TRUE(lignes[0]->findChild<SymbolButton*>(u"descendreButton"_s)->isEnabled());
    EXPECT_FALSE(lignes[2]->findChild<SymbolButton*>(u"descendreButton"_s)->isEnabled());

    LigneDomaineGere* premiere = lignes[0];
    // The same widget object is expected at its new index after moving, so its unfolded state goes
    // with it.
    premiere->basculer(); // unfolded: the fold follows the row when it moves
    QTest::mouseClick(premiere->findChild<SymbolButton*>(u"descendreButton"_s), Qt::LeftButton);
    lignes = vue.lignes();
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_EQ(lignes[1], premiere);
    EXPECT_TRUE(premiere->deplie());
    // Moving a.fr down swaps it with b.fr, which becomes the first row.
    EXPECT_EQ(lignes[0]->domaine().nom, u"b.fr"_s);

    // Taken after the move, so the host change and the deletion below are counted on their own.
    const int avant = replans();
    auto* hebergeur = premiere->findChild<QComboBox*>(u"hebergeurPicker"_s);
    ASSERT_TRUE(hebergeur->isVisibleTo(premiere));
    EXPECT_EQ(hebergeur->itemText(0), u"—"_s);
    // Kept as a reference to the model object, because the row widget is deleted once the domain
    // leaves this host.
    DomaineGere& deplace = premiere->domaine();
    // Item 0 is the "—" entry, and index 2 is checked below to be OVH. activated is emitted by
    // hand because QComboBox only emits it on user interaction, not from setCurrentIndex.
    hebergeur->setCurrentIndex(2);
    Q_EMIT hebergeur->activated(2);
    fermerPartantes(); // the row has left the page
    EXPECT_EQ(deplace.hebergeurNom, u"OVH"_s);
    EXPECT_FALSE(m_context.hasChanges());
    // The host change is saved without any replan.
    EXPECT_EQ(replans(), avant);
    ASSERT_EQ(vue.lignes().size(), 2);

    LigneDomaineGere* derniere = vue.lignes().constLast();
    derniere->basculer();
    QTest::mouseClick(derniere->findChild<QPushButton*>(u"supprimerDomaineButton"_s), Qt::LeftButton);
    fermerPartantes();
    EXPECT_EQ(vue.lignes().size(), 1);
    // Three domains less the deleted one: the domain moved to OVH is still in the store.
    EXPECT_EQ(m_context.fetch<DomaineGere>().size(), 2);
    EXPECT_EQ(replans(), avant + 1);
}

// "ovh" does not match the provider named "OVH", so the page has no card and no add button but
// still offers deletion.
TEST_F(FournisseurViewTest, TheNotFoundPageOffersOnlyTheDeletionWhichChangesNothing)
{
    fournisseur(u"OVH"_s, u"https://ovh.com"_s, true);
    FournisseurView& vue = ouvrir(u"ovh"_s);
    EXPECT_EQ(vue.carte(), nullptr);
    EXPECT_FALSE(vue.findChild<QWidget*>(u"ajouterDomaineButton"_s)->isVisibleTo(&vue));
    EXPECT_TRUE(vue.findChild<QWidget*>(u"supprimerFournisseurButton"_s)->isVisibleTo(&vue));
    // Queues the answer the Presenter gives to the next confirmation, here its first action.
    Presenter::setNextChoice(0);
    vue.confirmerSuppression();
    ASSERT_EQ(Presenter::messages().size(), 1);
    EXPECT_EQ(Presenter::messages()[0].title, u"Supprimer ce fournisseur"_s);
    EXPECT_EQ(Presenter::messages()[0].actions, QStringList{u"Supprimer"_s});
    // The one provider in the store survives, because none is named "ovh".
    EXPECT_EQ(m_context.fetch<Fournisseur>().size(), 1);
}
