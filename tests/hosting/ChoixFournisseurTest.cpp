/*
 * Tests the provider-choice sheet model. Its search strips surrounding white space and matches a
 * fragment of a name or address ignoring case, and each family's cells mark the entries already
 * stored. creer, or ajouterAutre for a typed name, inserts a provider one order above the others,
 * saves through the context and calls the close callback once. Its texts are checked in four
 * languages.
 */
#include "hosting/catalogue/ChoixFournisseur.h"

#include "fakes/LogRecorder.h"
#include "fakes/MemoryStore.h"
#include "hosting/catalogue/CatalogueFournisseurs.h"
#include "hosting/providers/Fournisseur.h"
#include "model/EtatBase.h"
#include "platform/store/ModelContext.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
/// The visible entries of every family, as "family: names", families without an entry left out.
QStringList choixVisibles(const QString& recherche)
{
    // A fresh sheet with only its search set. The result names families by raw category number, so
    // "1: ..." is the second family.
    ChoixFournisseur choix;
    choix.recherche = recherche;
    QStringList lignes;
    for (const CategorieFournisseur categorie : categorieFournisseur::allCases) {
        QStringList noms;
        for (const ModeleFournisseur& modele : choix.visibles(categorie)) {
            noms.append(modele.nom);
        }
        // A family with no match is left out rather than listed empty.
        if (!noms.isEmpty()) {
            lignes.append(QString::number(qint64(categorie)) + u": "_s + noms.join(u", "_s));
        }
    }
    return lignes;
}

class ChoixFournisseurTest : public testing::Test
{
protected:
    // Inserts without saving; the order defaults to 0.
    Fournisseur* ajouter(const QString& nom, qint64 ordre = 0)
    {
        return m_context.insert(
            std::make_unique<Fournisseur>(nom, QString(), ordre, QString(), QString(), false, false));
    }
    QList<Fournisseur*> fournisseurs()
    {
        return m_context.fetch<Fournisseur>();
    }

    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    store::ModelContext& m_context = m_store->mainContext();
    int m_fermetures = 0;
    // The fourth initializer is called when the sheet closes, and m_fermetures counts those calls.
    ChoixFournisseur m_choix{{}, {}, {}, [this] {
                                 ++m_fermetures;
                             }};
};
} // namespace

TEST(ChoixFournisseur, AnEmptySearchShowsEveryFamilyInCaseOrderWithAllItsEntries)
{
    // A null string, plain spaces, and no-break and ideographic spaces all count as no search.
    for (const QString& recherche : {QString(), u"   "_s, u"\t \u00a0\u3000"_s}) {
        SCOPED_TRACE(recherche.toStdString());
        ChoixFournisseur choix;
        choix.recherche = recherche;
        // No stored providers are passed, so no cell is marked present.
        const ChoixFournisseurContent content = choix.contenu({}, Language::fr);
        QList<CategorieFournisseur> familles;
        QList<qsizetype> tailles;
        for (const FamilleCatalogue& famille : content.familles) {
            familles.append(famille.categorie);
            tailles.append(famille.cellules.size());
        }
        EXPECT_EQ(familles,
                  (QList<CategorieFournisseur>{categorieFournisseur::allCases.begin(),
                                               categorieFournisseur::allCases.end()}));
        // These are the catalogue's own family sizes: a blank search hides nothing.
        EXPECT_EQ(tailles, (QList<qsizetype>{19, 21, 16, 9, 6, 16}));
        EXPECT_EQ(content.familles.constFirst().titre, u"Hébergement & domaines"_s);
        EXPECT_EQ(content.familles.constFirst().cellules.constFirst().modele.nom, u"o2switch"_s);
        EXPECT_EQ(content.familles.constLast().cellules.constLast().modele.nom, u"Semrush"_s);
    }
}

TEST(ChoixFournisseur, TheSearchMatchesAFragmentOfTheNameOrOfTheAddressIgnoringCaseOnly)
{
    const struct
    {
        QString recherche;
        QStringList attendu;
    } cases[] = {
        {u"  CLOUD "_s, {u"0: OVHcloud"_s, u"1: Google Cloud, Cloudflare, pCloud"_s}},
        {u"\tcloud\u2009"_s, {u"0: OVHcloud"_s, u"1: Google Cloud, Cloudflare, pCloud"_s}},
        {u"wpengine"_s, {u"0: WP Engine"_s}}, // only in the address
        {u"WP ENG"_s, {u"0: WP Engine"_s}},   // only in the name
        {u"cloüd"_s, {}},                     // no accent folding
        {u"c l o u d"_s, {}},
        {u"cloud\n"_s, {}}, // a line break is no space: it stays in the query
        {u"github.com"_s, {u"5: GitHub"_s}},
        {u"https://"_s,
         {u"0: o2switch, OVHcloud, Infomaniak, IONOS, Gandi, PlanetHoster, LWS, Hostinger, "
          "GoDaddy, Namecheap, Bluehost, SiteGround, DreamHost, WP Engine, Kinsta, "
          "WordPress.com, Squarespace, Wix, Porkbun"_s,
          u"1: AWS, Google Cloud, Microsoft Azure, Scaleway, Hetzner, DigitalOcean, Cloudflare, "
          "Vercel, Netlify, Heroku, Render, Fly.io, Linode, Vultr, Contabo, cPanel, Firebase, "
          "Supabase, MongoDB Atlas, Backblaze, pCloud"_s,
          u"2: DeepInfra, OpenAI, Anthropic, Mistral AI, Google AI, Hugging Face, Groq, Together AI, "
          "Replicate, OpenRouter, Perplexity, Cohere, ElevenLabs, Stability AI, DeepSeek, xAI"_s,
          u"3: Google Workspace, Microsoft 365, Zoho, Proton, Brevo, Mailchimp, Mailjet, SendGrid, "
          "Mautic"_s,
          u"4: Stripe, PayPal, Shopify, WooCommerce, Paddle, Wise"_s,
          u"5: Apple Developer, Google Play Console, GitHub, GitLab, Figma, Canva, Adobe, Notion, "
          "Slack, Discord, Zoom, Dropbox, Twilio, Algolia, Sentry, Semrush"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recherche.toStdString());
        EXPECT_EQ(choixVisibles(c.recherche), c.attendu);
    }
}

// A stored name makes an entry present only when it equals the catalogue name ignoring case; extra
// spaces, a split word or an accented letter do not. A present cell's tooltip is the localized
// already-added text; an absent cell's tooltip is its address.
TEST_F(ChoixFournisseurTest, AnEntryIsPresentWhenAProviderBearsItsNameIgnoringCaseOnly)
{
    const struct
    {
        QString stocke;
        bool present;
    } cases[] = {
        {u"ovhcloud"_s, true},
        {u"OVHCLOUD"_s, true},
        {u"OVHcloud "_s, false},
        {u" OVHcloud"_s, false},
        {u"OVH cloud"_s, false},
        {u"ÖVHcloud"_s, false},
    };
    for (const auto& [stocke, present] : cases) {
        SCOPED_TRACE(stocke.toStdString());
        Fournisseur* fournisseur = ajouter(stocke);
        EXPECT_EQ(ChoixFournisseur::dejaPresent(u"OVHcloud"_s, fournisseurs()), present);
        for (const Language language : {Language::fr, Language::en}) {
            const ChoixFournisseurContent content = m_choix.contenu(fournisseurs(), language);
            // The second cell of the first family is the entry under test.
            const CelluleCatalogue& cellule = content.familles[0].cellules[1];
            ASSERT_EQ(cellule.modele.nom, u"OVHcloud"_s);
            EXPECT_EQ(cellule.present, present);
            const QString attendue = !present                   ? cellule.modele.url
                                     : language == Language::fr ? u"Déjà ajouté"_s
                                                                : u"Already added"_s;
            EXPECT_EQ(cellule.infobulle, attendue);
            EXPECT_FALSE(content.familles[0].cellules[0].present); // o2switch stays absent
        }
        // Removed again, so each case starts with no stored provider.
        m_context.remove(*fournisseur);
    }
    EXPECT_FALSE(ChoixFournisseur::dejaPresent(QString(), {}));
}

// creer on an absent entry inserts it at order 0 when nothing is stored, copies its look and
// flags, saves, and closes the sheet once.
TEST_F(ChoixFournisseurTest, ChoosingAnEntryInsertsItWithItsLookAfterTheOthersSavesAndCloses)
{
    const ModeleFournisseur stripe = *CatalogueFournisseurs::modele(u"Stripe"_s);
    Fournisseur* premier = m_choix.creer(stripe, m_context);
    ASSERT_NE(premier, nullptr);
    EXPECT_EQ(fournisseurs(), QList<Fournisseur*>{premier});
    EXPECT_EQ(premier->nom, u"Stripe"_s);
    EXPECT_EQ(premier->url, stripe.url);
    EXPECT_EQ(premier->ordre, 0);
    EXPECT_EQ(premier->symboleRaw, u"creditcard.fill"_s);
    EXPECT_EQ(premier->couleurHex, u"8f88ff"_s);
    EXPECT_FALSE(premier->estHebergeurRaw);
    EXPECT_FALSE(premier->aCpanelRaw);
    EXPECT_FALSE(m_context.hasChanges());
    EXPECT_EQ(m_fermetures, 1);

    // Present now: nothing more, and the sheet stays open.
    EXPECT_EQ(m_choix.creer(stripe, m_context), nullptr);
    EXPECT_EQ(fournisseurs().size(), 1);
    EXPECT_EQ(m_fermetures, 1);

    // With a stored order of 6, still unsaved, the next entry gets 7: one above the highest
    // fetched.
    ajouter(u"Haut"_s, 6);
    Fournisseur* suivant = m_choix.creer(*CatalogueFournisseurs::modele(u"o2switch"_s), m_context);
    ASSERT_NE(suivant, nullptr);
    EXPECT_EQ(suivant->ordre, 7);
    EXPECT_TRUE(suivant->estHebergeurRaw);
    EXPECT_TRUE(suivant->aCpanelRaw);
    EXPECT_EQ(m_fermetures, 2);
}

// The typed name is stripped, then must be non-blank and differ, ignoring case, from every stored
// name; contenu reports the same answer.
TEST_F(ChoixFournisseurTest, AnotherProviderNeedsANameNoProviderBears)
{
    ajouter(u"Stripe"_s);
    const struct
    {
        QString nom;
        bool possible;
    } cases[] = {
        {QString(), false},
        {u"   "_s, false},
        {u"\t\u00a0"_s, false},
        {u"STRIPE"_s, false},
        {u" stripe\t"_s, false}, // stripped first
        {u"Stripe Atlas"_s, true},
        {u" Scaleway "_s, true},
    };
    for (const auto& [nom, possible] : cases) {
        SCOPED_TRACE(nom.toStdString());
        m_choix.autreNom = nom;
        EXPECT_EQ(m_choix.peutAjouterAutre(fournisseurs()), possible);
        EXPECT_EQ(m_choix.contenu(fournisseurs(), Language::fr).ajoutAutrePossible, possible);
        // A refused add returns null, inserts nothing and leaves the sheet open.
        if (!possible) {
            EXPECT_EQ(m_choix.ajouterAutre(m_context), nullptr);
            EXPECT_EQ(fournisseurs().size(), 1);
            EXPECT_EQ(m_fermetures, 0);
        }
    }
}

// The typed name is stored stripped, and an address of only white space becomes empty. The row
// takes order 3, one above the stored 2, with no look or flags; it is saved and the sheet closes.
TEST_F(ChoixFournisseurTest, AnotherProviderIsStoredStrippedWithoutLookOrFlags)
{
    ajouter(u"Stripe"_s, 2);
    ASSERT_TRUE(bool(m_context.save()));
    m_choix.autreNom = u" Scaleway \t"_s;
    m_choix.autreURL = u"\u00a0 "_s;
    Fournisseur* autre = m_choix.ajouterAutre(m_context);
    ASSERT_NE(autre, nullptr);
    EXPECT_EQ(autre->nom, u"Scaleway"_s);
    EXPECT_EQ(autre->url, QString());
    EXPECT_EQ(autre->ordre, 3);
    EXPECT_EQ(autre->symboleRaw, QString());
    EXPECT_EQ(autre->couleurHex, QString());
    EXPECT_FALSE(autre->estHebergeurRaw);
    EXPECT_FALSE(autre->aCpanelRaw);
    EXPECT_FALSE(m_context.hasChanges());
    EXPECT_EQ(m_fermetures, 1);
    // The page derives the default look from the name.
    EXPECT_EQ(autre->symbole(), u"building.2.fill"_s);

    // An address is kept as typed, only stripped: nothing checks it.
    m_choix.autreNom = u"Mon hébergeur"_s;
    m_choix.autreURL = u"  pas une adresse "_s;
    Fournisseur* libre = m_choix.ajouterAutre(m_context);
    ASSERT_NE(libre, nullptr);
    EXPECT_EQ(libre->url, u"pas une adresse"_s);
    // One above the 3 stored just before.
    EXPECT_EQ(libre->ordre, 4);
}

// With the store refusing writes, creer still returns the inserted row and closes the sheet. The
// change stays pending, and one "base" log line names the source location.
TEST_F(ChoixFournisseurTest, ARefusedSaveIsReportedAndTheSheetClosesAllTheSame)
{
    // Clears any failure an earlier test left in the shared state.
    EtatBase::shared().reussite();
    fakes::refuseWrites(*m_store, true);
    const LogRecorder log;
    Fournisseur* insere = m_choix.creer(*CatalogueFournisseurs::modele(u"Gandi"_s), m_context);
    ASSERT_NE(insere, nullptr);
    EXPECT_EQ(m_fermetures, 1);
    EXPECT_TRUE(m_context.hasChanges()); // kept for a later save
    EXPECT_EQ(fournisseurs(), QList<Fournisseur*>{insere});
    const QStringList lignes = log.messages(u"base"_s);
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_TRUE(lignes[0].startsWith(u"Enregistrement refusé (hosting/catalogue/ChoixFournisseur.cpp:"_s))
        << lignes[0].toStdString();
    // The shared state's origin is set only once posted events have been processed.
    QCoreApplication::processEvents();
    ASSERT_TRUE(EtatBase::shared().origine().has_value());
    EXPECT_TRUE(EtatBase::shared().origine()->startsWith(u"hosting/catalogue/ChoixFournisseur.cpp:"_s));

    // Writes and shared state are put back, so later tests see an accepting store and no recorded
    // failure.
    fakes::refuseWrites(*m_store, false);
    EtatBase::shared().reussite();
}

TEST(ChoixFournisseur, TextsInTheFourLanguages)
{
    const struct
    {
        QString (*texte)(Language);
        QStringList attendus; // fr, en, es, de
    } cases[] = {
        {choixFournisseur::titre,
         {u"Choisir un fournisseur"_s, u"Choose a provider"_s, u"Elegir un proveedor"_s, u"Anbieter wählen"_s}},
        {choixFournisseur::rechercher, {u"Rechercher…"_s, u"Search…"_s, u"Buscar…"_s, u"Suchen…"_s}},
        {choixFournisseur::dejaAjoute,
         {u"Déjà ajouté"_s, u"Already added"_s, u"Ya añadido"_s, u"Bereits hinzugefügt"_s}},
        {choixFournisseur::autreFournisseur,
         {u"Autre fournisseur"_s, u"Other provider"_s, u"Otro proveedor"_s, u"Anderer Anbieter"_s}},
        {choixFournisseur::nom, {u"Nom"_s, u"Name"_s, u"Nombre"_s, u"Name"_s}},
        {choixFournisseur::ajouter, {u"Ajouter"_s, u"Add"_s, u"Añadir"_s, u"Hinzufügen"_s}},
        {choixFournisseur::annuler, {u"Annuler"_s, u"Cancel"_s, u"Cancelar"_s, u"Abbrechen"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attendus[0].toStdString());
        for (qsizetype i = 0; i < 4; ++i) {
            // language::allCases must list fr, en, es, de in that order for these indices to
            // match.
            EXPECT_EQ(c.texte(language::allCases[std::size_t(i)]), c.attendus[i]);
        }
    }
    EXPECT_EQ(choixFournisseur::explication(Language::de),
              u"Aus der Liste wählen oder selbst eintragen — Name und Link genügen."_s);
    EXPECT_EQ(choixFournisseur::exempleAdresse(), u"https://…"_s);
}
