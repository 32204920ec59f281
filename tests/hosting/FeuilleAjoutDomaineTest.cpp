/*
 * Tests the domain-adding sheet through its own widgets: the name field, the save button and the
 * host picker. The fixture forces French, turns deadline notifications on with reminders at 30, 7
 * and 1 days, and routes notices to recording fakes. It also pins "now" to one fixed moment, so
 * the sheet's default end date and the reminder identifiers can be compared exactly. ajouter opens
 * a sheet, types a name, clicks save and returns the one domain record that was not there before.
 * So ouvrir (or ajouter) must run before taper or enregistrer, which look up children of
 * m_feuille.
 */
#include "hosting/domains/FeuilleAjoutDomaine.h"

#include "fakes/MemoryStore.h"
#include "hosting/deadlines/Echeances.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/Notifier.h"
#include "platform/notify/RecordingNotificationCentre.h"
#include "platform/notify/RecordingPendingNotices.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
QDateTime feuilleNow()
{
    // A fixed local date and time, so addYears(1) on it gives the exact dateFin expected from a
    // sheet opened "now".
    return QDateTime(QDate(2026, 3, 10), QTime(15, 42, 7), Qt::LocalTime);
}

class FeuilleAjoutDomaineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        AppSettings::shared().setNotifEcheances(true);
        // The three reminder days here produce the j30, j7 and j1 identifiers, in that order, that
        // the second test expects.
        AppSettings::shared().setRelancesJours(u"30, 7, 1"_s);
        Notifier::setCentre(&m_centre);
        // The deadline scheduler and the sheet get the same clock, so reminders and dates are
        // computed from the same instant.
        Echeances::installer({&m_calendrier, [] {
                                  return feuilleNow();
                              }});
    }
    void TearDown() override
    {
        // The sheet is destroyed first, while the deadline hooks and the notification centre it
        // was built with are still installed.
        m_feuille.reset();
        Echeances::installer({});
        Notifier::setCentre(nullptr);
    }

    Fournisseur* fournisseur(const QString& nom, bool hebergeur, qint64 ordre)
    {
        return m_context.insert(
            std::make_unique<Fournisseur>(nom, QString(), ordre, QString(), QString(), hebergeur, false));
    }
    FeuilleAjoutDomaine& ouvrir(const QString& hebergeurParDefaut)
    {
        m_feuille = std::make_unique<FeuilleAjoutDomaine>(m_context, hebergeurParDefaut, [] { return feuilleNow(); });
        m_feuille->show();
        return *m_feuille;
    }
    void taper(const QString& nom)
    {
        QLineEdit* champ = m_feuille->findChild<QLineEdit*>(u"nomField"_s);
        // Clearing first makes each call replace the previous text instead of appending to it,
        // which matters when taper runs repeatedly on one sheet.
        champ->clear();
        QTest::keyClicks(champ, nom);
    }
    QPushButton* enregistrer()
    {
        return m_feuille->findChild<QPushButton*>(u"enregistrerButton"_s);
    }
    DomaineGere* ajouter(const QString& hebergeurParDefaut, const QString& nom)
    {
        ouvrir(hebergeurParDefaut);
        taper(nom);
        // The new record is found by difference with this snapshot, not by position; nullptr comes
        // back if the click added nothing.
        const QList<DomaineGere*> avant = m_context.fetch<DomaineGere>();
        QTest::mouseClick(enregistrer(), Qt::LeftButton);
        // A successful save hides the sheet.
        EXPECT_FALSE(m_feuille->isVisible());
        for (DomaineGere* domaine : m_context.fetch<DomaineGere>()) {
            if (!avant.contains(domaine)) {
                return domaine;
            }
        }
        return nullptr;
    }

    RecordingNotificationCentre m_centre;
    RecordingPendingNotices m_calendrier;
    // m_context is a reference into m_store, so m_store must be declared above it. m_feuille is
    // declared last, so it is destroyed before the store.
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    store::ModelContext& m_context = m_store->mainContext();
    std::unique_ptr<FeuilleAjoutDomaine> m_feuille;
};
} // namespace

TEST_F(FeuilleAjoutDomaineTest, ABlankNameCannotBeSavedAndATypedOneLosesOnlyItsOuterSpaces)
{
    ouvrir(QString());
    const struct
    {
        QString tape;
        bool actif;
    } cas[] = {{QString(), false}, {u"   "_s, false}, {u"\t \t"_s, false}, {u" a"_s, true}};
    for (const auto& [tape, actif] : cas) {
        SCOPED_TRACE(tape.toStdString());
        taper(tape);
        EXPECT_EQ(enregistrer()->isEnabled(), actif);
    }
    DomaineGere* ajoute = ajouter(QString(), u"  Exemple.FR  "_s);
    ASSERT_NE(ajoute, nullptr);
    // Only the outer spaces go; the case of the name is kept as typed.
    EXPECT_EQ(ajoute->nom, u"Exemple.FR"_s);
    EXPECT_FALSE(m_context.hasChanges());
}

TEST_F(FeuilleAjoutDomaineTest, TheNewDomainComesLastWithTheDateAYearAfterOpeningAndItsReminders)
{
    DomaineGere* premier = ajouter(QString(), u"a.fr"_s);
    ASSERT_NE(premier, nullptr);
    EXPECT_EQ(premier->ordre, 0);
    EXPECT_EQ(premier->dateFin, feuilleNow().addYears(1));
    EXPECT_FALSE(premier->renouvelleAuto);
    EXPECT_EQ(
        m_calendrier.identifiers(),
        (QStringList{u"echeance.domaine.a.fr.j30"_s, u"echeance.domaine.a.fr.j7"_s, u"echeance.domaine.a.fr.j1"_s}));

    // A domain already at ordre 6 makes the next one 7: the first got 0, and the next is the
    // highest ordre plus one.
    m_context.insert(std::make_unique<DomaineGere>(u"haut.fr"_s, std::nullopt, 6, u"Ailleurs"_s));
    DomaineGere* suivant = ajouter(QString(), u"a.fr"_s); // already managed: a second record
    ASSERT_NE(suivant, nullptr);
    EXPECT_NE(suivant, premier);
    EXPECT_EQ(suivant->ordre, 7);
    // Three records in all: the two "a.fr" entries plus "haut.fr".
    EXPECT_EQ(m_context.fetch<DomaineGere>().size(), 3);
}

TEST_F(FeuilleAjoutDomaineTest, TheHostIsThePagesProviderElseTheFirstHostByOrderElseNone)
{
    ouvrir(QString());
    auto* picker = m_feuille->findChild<QComboBox*>(u"hebergeurPicker"_s);
    // With no provider at all, the picker holds only the "—" entry, meaning no host.
    EXPECT_EQ(picker->count(), 1);
    EXPECT_EQ(picker->currentText(), u"—"_s);
    EXPECT_EQ(ajouter(QString(), u"sans.fr"_s)->hebergeurNom, QString());

    // "Outil" is not a host, so it stays out of the picker. LWS (ordre 0) sorts before OVH (ordre
    // 1), which gives a count of 3 with "—" at index 0 and makes LWS the default.
    fournisseur(u"Outil"_s, false, 0);
    fournisseur(u"OVH"_s, true, 1);
    fournisseur(u"LWS"_s, true, 0);
    ouvrir(QString());
    picker = m_feuille->findChild<QComboBox*>(u"hebergeurPicker"_s);
    EXPECT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(1), u"LWS"_s);
    EXPECT_EQ(picker->currentText(), u"LWS"_s);
    EXPECT_EQ(m_feuille->form().hebergeur, u"LWS"_s);

    ouvrir(u"OVH"_s);
    EXPECT_EQ(m_feuille->findChild<QComboBox*>(u"hebergeurPicker"_s)->currentText(), u"OVH"_s);
    EXPECT_EQ(ajouter(u"OVH"_s, u"page.fr"_s)->hebergeurNom, u"OVH"_s);
    // A host name given by the page but matching no provider is still stored as passed.
    EXPECT_EQ(ajouter(u"Supprimé"_s, u"orphelin.fr"_s)->hebergeurNom, u"Supprimé"_s);
}
