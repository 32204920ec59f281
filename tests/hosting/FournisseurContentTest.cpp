/*
 * Tests the provider page: fournisseurContent picks the provider card by exact name, lists the
 * domains whose effective host it is, and builds the next-deadline subtitle, while
 * pageFournisseur's supprimerFournisseur, deplacer and reprendreDomaines change the store. Each
 * case runs on an in-memory store and keychain, with French chosen, deadline notifications on, and
 * a recording notification centre and calendar installed by the fixture. Every page is built at
 * the same fixed time, so day counts and the one-year default date are the same on every run.
 */
#include "hosting/providers/FournisseurContent.h"

#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "hosting/deadlines/Echeances.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/domains/LigneDomaineGereContent.h"
#include "hosting/providers/Fournisseur.h"
#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/Notifier.h"
#include "model/sites/Site.h"
#include "platform/notify/RecordingNotificationCentre.h"
#include "platform/notify/RecordingPendingNotices.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// 10 March 2026, noon, local time: the wall time of every case.
QDateTime pageNow()
{
    return QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::LocalTime);
}

class FournisseurPageTest : public testing::Test
{
protected:
    // SetUp sets process-wide state that points at this fixture's members, and TearDown clears the
    // scheduler and the centre so that no later test reaches them after this fixture is destroyed.
    void SetUp() override
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        AppSettings::shared().setNotifEcheances(true);
        Notifier::setCentre(&m_centre);
        // The deadline scheduler gets the recording calendar and a clock fixed at pageNow, so
        // replanning can be counted through m_calendrier.changes().
        Echeances::installer({&m_calendrier, [] {
                                  return pageNow();
                              }});
    }
    void TearDown() override
    {
        Echeances::installer({});
        Notifier::setCentre(nullptr);
    }

    Fournisseur* fournisseur(const QString& nom, bool hebergeur = true, qint64 ordre = 0)
    {
        return m_context.insert(
            std::make_unique<Fournisseur>(nom, u"https://"_s + nom, ordre, QString(), QString(), hebergeur, false));
    }
    DomaineGere*
    domaine(const QString& nom, qint64 ordre, const QString& hebergeur, std::optional<QDateTime> fin = std::nullopt)
    {
        return m_context.insert(std::make_unique<DomaineGere>(nom, fin, ordre, hebergeur));
    }
    // Builds the page from everything the context holds, unsaved inserts included, in French at
    // the fixed time.
    FournisseurContent content(const QString& nom)
    {
        return fournisseurContent(m_context.fetch<Fournisseur>(),
                                  m_context.fetch<DomaineGere>(),
                                  m_context.fetch<Site>(),
                                  nom,
                                  Language::fr,
                                  pageNow());
    }
    // Gives one "name=order" entry per listed row, in the page's order, for example "z.fr=0".
    QStringList noms(const QString& page)
    {
        QStringList liste;
        for (const LigneDomaine& ligne : content(page).lignes) {
            liste.append(ligne.domaine->nom + u'=' + QString::number(ligne.domaine->ordre));
        }
        return liste;
    }
    // Returns -1 when the query fails, so a failed count never passes as zero rows.
    qint64 rows(const QString& table)
    {
        auto answer = m_store->select(u"SELECT count(*) FROM "_s + table);
        return answer.ok() ? answer->first().first().toLongLong() : -1;
    }

    // Members start in declaration order: m_memory must exist before the guard that takes its
    // address, and m_store before the context reference taken from it.
    MemoryKeychain m_memory;
    KeychainGuard m_keychain{&m_memory};
    RecordingNotificationCentre m_centre;
    RecordingPendingNotices m_calendrier;
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    store::ModelContext& m_context = m_store->mainContext();
};
} // namespace

// Matching is exact, so a different case or a leading or trailing space finds no card: the page
// falls back to the generic symbol, tint and text, shows no domains, and deletion changes nothing.
TEST_F(FournisseurPageTest, ANameMatchesExactlyElseTheNotFoundStateShowsOnlyTheDeleteButton)
{
    Fournisseur* ovh = fournisseur(u"OVH"_s);
    ovh->setJetonAPI(u"T"_s);
    ASSERT_TRUE(m_context.save());
    for (const QString& nom : {u"ovh"_s, u" OVH"_s, u"OVH "_s}) {
        SCOPED_TRACE(nom.toStdString());
        const FournisseurContent page = content(nom);
        EXPECT_EQ(page.fiche, nullptr);
        EXPECT_EQ(page.symbole, u"building.2.fill"_s);
        EXPECT_EQ(page.teinte, Theme::sky());
        EXPECT_EQ(page.info, u"Le compte chez ce fournisseur : échéance et notes."_s);
        EXPECT_FALSE(page.estHebergeur); // no add-domain button, no domains section
        EXPECT_FALSE(page.aCpanel);
        EXPECT_TRUE(page.lignes.isEmpty());
        // With no matching provider, deletion returns false, and both the provider and its token
        // stay.
        EXPECT_FALSE(pageFournisseur::supprimerFournisseur(m_context, nom));
        EXPECT_EQ(m_context.fetch<Fournisseur>().size(), 1);
        EXPECT_EQ(ovh->jetonAPI(), u"T"_s);
    }
    const FournisseurContent trouve = content(u"OVH"_s);
    EXPECT_EQ(trouve.fiche, ovh);
    EXPECT_TRUE(trouve.estHebergeur);
    EXPECT_FALSE(trouve.deplieDepart); // a host's card starts folded
    EXPECT_EQ(trouve.info.left(30), u"Le compte chez l'hébergeur : s"_s);
}

// With two providers of one name, the first inserted is shown and the first is deleted. The token
// goes too, and since both names share one keychain item, the remaining provider loses it as well.
TEST_F(FournisseurPageTest, OfTwoProvidersOfOneNameTheFirstIsShownAndDeletedWithTheSharedToken)
{
    Fournisseur* premier = fournisseur(u"Gandi"_s, false);
    premier->url = u"https://premier"_s;
    Fournisseur* second = fournisseur(u"Gandi"_s, true);
    premier->setJetonAPI(u"T"_s);
    const FournisseurContent page = content(u"Gandi"_s);
    EXPECT_EQ(page.fiche, premier);
    EXPECT_TRUE(page.deplieDepart); // not a host: its card starts unfolded
    EXPECT_TRUE(page.sousTitre.isEmpty());

    EXPECT_TRUE(pageFournisseur::supprimerFournisseur(m_context, u"Gandi"_s));
    EXPECT_EQ(m_context.fetch<Fournisseur>(), QList<Fournisseur*>{second});
    EXPECT_EQ(rows(u"ZFOURNISSEUR"_s), 1);
    EXPECT_TRUE(second->jetonAPI().isEmpty()); // one keychain item per lower-cased name
}

// A refused write makes deletion return false and keeps both the row and the token. Once writes
// are allowed again, deletion succeeds and clears the token, but the domains that name the
// provider keep their host name and their rows.
TEST_F(FournisseurPageTest, DeletingTheProviderKeepsItsDomainsAndARefusedSaveKeepsItsToken)
{
    Fournisseur* o2 = fournisseur(u"o2switch"_s, false);
    o2->setJetonAPI(u"secret"_s);
    DomaineGere* a = domaine(u"a.fr"_s, 0, u"o2switch"_s);
    ASSERT_TRUE(m_context.save());

    fakes::refuseWrites(*m_store, true);
    EXPECT_FALSE(pageFournisseur::supprimerFournisseur(m_context, u"o2switch"_s));
    EXPECT_EQ(rows(u"ZFOURNISSEUR"_s), 1);
    EXPECT_EQ(o2->jetonAPI(), u"secret"_s);

    fakes::refuseWrites(*m_store, false);
    // A second unsaved provider of the same name is added before the retry; once the retry
    // succeeds, no provider row is left on disk.
    m_context.insert(std::make_unique<Fournisseur>(u"o2switch"_s, QString(), 0, QString(), QString(), false, false));
    EXPECT_TRUE(pageFournisseur::supprimerFournisseur(m_context, u"o2switch"_s));
    EXPECT_EQ(rows(u"ZFOURNISSEUR"_s), 0);
    EXPECT_TRUE(o2->jetonAPI().isEmpty());
    EXPECT_EQ(a->hebergeurNom, u"o2switch"_s);
    EXPECT_EQ(rows(u"ZDOMAINEGERE"_s), 1);
}

// The deletion that a refused save left pending is written by the next successful save, which here
// comes from VRN_ENREGISTRER after a domain move, and that save also removes the token from the
// keychain.
TEST_F(FournisseurPageTest, TheTokenOfADeletionLeftPendingByARefusedSaveGoesWithTheSaveThatWritesIt)
{
    Fournisseur* o2 = fournisseur(u"o2switch"_s, false);
    o2->setJetonAPI(u"secret"_s);
    DomaineGere* a = domaine(u"a.fr"_s, 0, u"o2switch"_s);
    ASSERT_TRUE(m_context.save());
    fakes::refuseWrites(*m_store, true);
    EXPECT_FALSE(pageFournisseur::supprimerFournisseur(m_context, u"o2switch"_s));
    fakes::refuseWrites(*m_store, false);
    EXPECT_EQ(o2->jetonAPI(), u"secret"_s); // the provider is still in the file

    // Moving a domain saves, and that save writes the pending deletion: no token is left behind.
    a->ordre = 3;
    ASSERT_TRUE(VRN_ENREGISTRER(m_context));
    EXPECT_EQ(rows(u"ZFOURNISSEUR"_s), 0);
    EXPECT_EQ(Keychain::load(o2->compteJeton()), std::nullopt);
}

// A domain goes under its named host only on an exact match, so "lws" is listed on no page. A
// domain with no host goes to the first host in the store, which is LWS here because "Autre" is
// not a host. Rows sort by order and then by code point, so "B.fr" (0x42) comes before "a.fr"
// (0x61).
TEST_F(FournisseurPageTest, DomainsAreListedUnderTheirEffectiveHostByOrderThenByNameInCodePointOrder)
{
    fournisseur(u"Autre"_s, false);
    fournisseur(u"LWS"_s);
    fournisseur(u"OVH"_s);
    domaine(u"a.fr"_s, 1, u"LWS"_s);
    domaine(u"B.fr"_s, 1, u"LWS"_s);
    domaine(u"z.fr"_s, 0, u"LWS"_s);
    domaine(u"sans-hote.fr"_s, 5, QString()); // the first host of the store takes it
    domaine(u"ailleurs.fr"_s, 0, u"OVH"_s);
    domaine(u"casse.fr"_s, 0, u"lws"_s);
    EXPECT_EQ(noms(u"LWS"_s), (QStringList{u"z.fr=0"_s, u"B.fr=1"_s, u"a.fr=1"_s, u"sans-hote.fr=5"_s}));
    EXPECT_EQ(noms(u"OVH"_s), QStringList{u"ailleurs.fr=0"_s});
    EXPECT_TRUE(noms(u"Autre"_s).isEmpty());
}

// A domain with no date gives no subtitle. Past dates count too: x.fr and meme-jour.fr both fall 3
// days back, and x.fr wins because it comes first in the sorted list (order 2 against 3).
TEST_F(FournisseurPageTest, TheNextDeadlineIsTheEarliestDatedDomainPastOrNot)
{
    fournisseur(u"LWS"_s);
    domaine(u"sans-date.fr"_s, 0, u"LWS"_s);
    EXPECT_TRUE(content(u"LWS"_s).sousTitre.isEmpty());
    domaine(u"loin.fr"_s, 1, u"LWS"_s, pageNow().addDays(120));
    domaine(u"x.fr"_s, 2, u"LWS"_s, pageNow().addDays(-3));
    domaine(u"meme-jour.fr"_s, 3, u"LWS"_s, pageNow().addDays(-3));
    EXPECT_EQ(content(u"LWS"_s).sousTitre, u"Prochaine échéance : x.fr · -3 j restants"_s);
    const QList<DomaineGere*> tries =
        pageFournisseur::tries(m_context.fetch<DomaineGere>(), m_context.fetch<Fournisseur>(), u"LWS"_s);
    // The same sorted list rendered in German changes only the wording and keeps the chosen domain
    // and the count.
    EXPECT_EQ(pageFournisseur::prochaineEcheance(tries, Language::de, pageNow()),
              u"Nächste Fälligkeit : x.fr · noch -3 T"_s);
}

// Starting orders are a=4, b=4 and c=9. Moving c up gives a, c, b, renumbered 0, 1, 2, and saves.
// The domain on the other host keeps order 7, and the calendar is never replanned.
TEST_F(FournisseurPageTest, MovesRenumberTheProvidersDomainsAndNeverReplan)
{
    fournisseur(u"LWS"_s);
    DomaineGere* a = domaine(u"a.fr"_s, 4, u"LWS"_s);
    DomaineGere* b = domaine(u"b.fr"_s, 4, u"LWS"_s);
    DomaineGere* c = domaine(u"c.fr"_s, 9, u"LWS"_s);
    DomaineGere* autre = domaine(u"autre.fr"_s, 7, u"OVH"_s);
    ASSERT_TRUE(m_context.save());
    const int replans = m_calendrier.changes();

    EXPECT_TRUE(pageFournisseur::deplacer(m_context, u"LWS"_s, *c, -1));
    EXPECT_FALSE(m_context.hasChanges());
    EXPECT_EQ(noms(u"LWS"_s), (QStringList{u"a.fr=0"_s, u"c.fr=1"_s, u"b.fr=2"_s}));
    EXPECT_EQ(autre->ordre, 7);

    // Moving a up from the top, b down from the bottom, or a domain not on this page leads
    // nowhere: each call returns false and does not save, so the pending notes edit is still
    // unsaved.
    const struct
    {
        DomaineGere* domaine;
        int pas;
    } horsLimites[] = {{a, -1}, {b, 1}, {autre, 1}};
    for (const auto& cas : horsLimites) {
        SCOPED_TRACE(cas.domaine->nom.toStdString());
        cas.domaine->notes = u"pas encore enregistré"_s;
        EXPECT_FALSE(pageFournisseur::deplacer(m_context, u"LWS"_s, *cas.domaine, cas.pas));
        EXPECT_TRUE(m_context.hasChanges()); // nothing was saved
        cas.domaine->notes.clear();
    }
    EXPECT_EQ(noms(u"LWS"_s), (QStringList{u"a.fr=0"_s, u"c.fr=1"_s, u"b.fr=2"_s}));
    EXPECT_EQ(m_calendrier.changes(), replans);
}

// Before the takeover the page is empty and offers it. The takeover adds the apex domain of each
// site URL, so a.b.example.org gives example.org, and an empty URL gives an empty name.
TEST_F(FournisseurPageTest, TakingOverInsertsTheSitesApexDomainsInOneSave)
{
    fournisseur(u"LWS"_s);
    for (const QString& url : {u"https://a.b.example.org"_s, u"https://x.fr"_s, QString()}) {
        m_context.insert(std::make_unique<Site>(u"s"_s, url, QString(), QString(), QString(), 0, 200, nullptr));
    }
    ASSERT_TRUE(m_context.save());
    const FournisseurContent vide = content(u"LWS"_s);
    EXPECT_TRUE(vide.etatVide);
    EXPECT_TRUE(vide.reprise);

    int saves = 0;
    // Counts the context's changed signals, to show that the three inserts go out in one save.
    QObject::connect(&m_context, &store::ModelContext::changed, &m_context, [&saves] { ++saves; });
    pageFournisseur::reprendreDomaines(m_context, u"LWS"_s);
    EXPECT_EQ(saves, 1);
    // Orders 0, 1, 2 follow code-point order of the names, with the empty name first; each new
    // domain names LWS and has no end date.
    EXPECT_EQ(noms(u"LWS"_s), (QStringList{u"=0"_s, u"example.org=1"_s, u"x.fr=2"_s}));
    for (const DomaineGere* pris : m_context.fetch<DomaineGere>()) {
        EXPECT_EQ(pris->hebergeurNom, u"LWS"_s);
        EXPECT_FALSE(pris->dateFin.has_value());
    }
    EXPECT_FALSE(content(u"LWS"_s).etatVide);
}

// A single row offers no move, and a row with one host to choose from offers no host choice.
TEST_F(FournisseurPageTest, RowsOfferOnlyTheMovesThatLeadSomewhereAndHostsFromTwoOn)
{
    Fournisseur* lws = fournisseur(u"LWS"_s, true, 3);
    DomaineGere* seul = domaine(u"seul.fr"_s, 0, u"LWS"_s);
    FournisseurContent page = content(u"LWS"_s);
    ASSERT_EQ(page.lignes.size(), 1);
    EXPECT_FALSE(page.lignes[0].peutMonter);
    EXPECT_FALSE(page.lignes[0].peutDescendre);
    LigneDomaineGereContent ligne = ligneDomaineGereContent(*seul, page.hebergeurs, false, false, false, pageNow());
    EXPECT_FALSE(ligne.choixHebergeur); // one host only

    domaine(u"deux.fr"_s, 1, u"LWS"_s);
    domaine(u"trois.fr"_s, 2, u"LWS"_s);
    Fournisseur* ovh = fournisseur(u"OVH"_s, true, 1);
    fournisseur(u"Outil"_s, false, 0);
    page = content(u"LWS"_s);
    // With three rows, the first can only go down, the middle one both ways, and the last only up.
    const QList<std::pair<bool, bool>> moves{{false, true}, {true, true}, {true, false}};
    ASSERT_EQ(page.lignes.size(), 3);
    for (qsizetype rang = 0; rang < 3; ++rang) {
        EXPECT_EQ(page.lignes[rang].peutMonter, moves[rang].first) << rang;
        EXPECT_EQ(page.lignes[rang].peutDescendre, moves[rang].second) << rang;
    }
    // Hosts are listed by their order field: OVH (order 1) before LWS (order 3). "Outil" is left
    // out because it is not a host.
    EXPECT_EQ(page.hebergeurs, (QList<Fournisseur*>{ovh, lws}));

    // A host name that matches no host gives the choice index -1 and leaves the domain unchanged.
    // The choice list starts with "—" for no host, so hebergeurPour maps index 0 to an empty name
    // and index i to host i-1.
    seul->hebergeurNom = u"Ancien nom"_s; // a provider renamed since
    ligne = ligneDomaineGereContent(*seul, page.hebergeurs, false, true, true, pageNow());
    EXPECT_TRUE(ligne.choixHebergeur);
    EXPECT_EQ(ligne.hebergeurs, (QStringList{u"—"_s, u"OVH"_s, u"LWS"_s}));
    EXPECT_EQ(ligne.hebergeurChoisi, -1);
    EXPECT_EQ(seul->hebergeurNom, u"Ancien nom"_s);
    EXPECT_EQ(ligneDomaineGere::hebergeurPour(page.hebergeurs, 0), QString());
    EXPECT_EQ(ligneDomaineGere::hebergeurPour(page.hebergeurs, 2), u"LWS"_s);
    seul->hebergeurNom.clear();
    EXPECT_EQ(ligneDomaineGereContent(*seul, page.hebergeurs, false, true, true, pageNow()).hebergeurChoisi, 0);
}

// Notes of only spaces still set the mark, but only while the row is folded. A domain with no date
// shows a date one year after now and an amber "Date non renseignée" pill.
TEST_F(FournisseurPageTest, ARowMarksNotesOnlyWhileFoldedAndShowsAYearAheadWithoutADate)
{
    DomaineGere* d = domaine(u"d.fr"_s, 0, QString());
    d->notes = u"  "_s;
    const LigneDomaineGereContent plie = ligneDomaineGereContent(*d, {}, false, false, false, pageNow());
    EXPECT_TRUE(plie.marqueNotes);
    EXPECT_EQ(plie.symbolePliage, u"chevron.down"_s);
    EXPECT_TRUE(plie.dateAbsente);
    EXPECT_EQ(plie.dateAffichee, pageNow().addYears(1));
    EXPECT_EQ(plie.pastille.texte, u"Date non renseignée"_s);
    EXPECT_EQ(plie.pastille.couleur, Theme::amber());
    const LigneDomaineGereContent deplie = ligneDomaineGereContent(*d, {}, false, false, true, pageNow());
    EXPECT_FALSE(deplie.marqueNotes);
    EXPECT_EQ(deplie.symbolePliage, u"chevron.up"_s);
}
