/*
 * Checks the fixed provider catalogue: its size and the order and sizes of its families, per-entry
 * rules, a sample of full records, case-only lookup, the two host families, category titles and
 * raw values. It also checks declarer, which merges a chosen entry into the stored providers
 * without saving.
 */
#include "hosting/catalogue/CatalogueFournisseurs.h"

#include "fakes/MemoryStore.h"
#include "hosting/providers/Fournisseur.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"
#include "platform/text/web/Url.h"
#include "platform/ui/theme/Color.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

TEST(CatalogueFournisseurs, FamiliesStandTogetherWithTheirSizesAndFlags)
{
    const QList<ModeleFournisseur>& tous = CatalogueFournisseurs::tous();
    // 87 = 19 + 21 + 16 + 9 + 6 + 16 over the six families, in case order.
    ASSERT_EQ(tous.size(), 87);
    QList<CategorieFournisseur> order;
    QMap<CategorieFournisseur, int> sizes;
    int hosts = 0;
    int cpanels = 0;
    for (const ModeleFournisseur& entry : tous) {
        // A category is appended only when it differs from the previous entry's, so a family split
        // into two runs would appear twice and fail the comparison with allCases.
        if (order.isEmpty() || order.constLast() != entry.categorie) {
            order.append(entry.categorie);
        }
        ++sizes[entry.categorie];
        hosts += entry.estHebergeur ? 1 : 0;
        cpanels += entry.cpanel ? 1 : 0;
        // A cPanel entry must also be a host; of the 35 hosts, 8 carry cPanel.
        EXPECT_TRUE(!entry.cpanel || entry.estHebergeur) << entry.nom.toStdString();
    }
    EXPECT_EQ(
        order,
        (QList<CategorieFournisseur>{categorieFournisseur::allCases.begin(), categorieFournisseur::allCases.end()}));
    // QMap yields values in key order, so these sizes follow the categories' enum order.
    EXPECT_EQ(sizes.values(), (QList<int>{19, 21, 16, 9, 6, 16}));
    EXPECT_EQ(hosts, 35);
    EXPECT_EQ(cpanels, 8);
}

TEST(CatalogueFournisseurs, EveryEntryHasAUniqueNameAnHttpsHomePageASymbolAndAColour)
{
    // Colours are six lowercase hex digits, with no leading sign.
    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{6}$"));
    QSet<QString> names;
    for (const ModeleFournisseur& entry : CatalogueFournisseurs::tous()) {
        SCOPED_TRACE(entry.nom.toStdString());
        // Names are compared lowercased, so two entries differing only in case would fail here.
        EXPECT_FALSE(names.contains(text::lowercased(entry.nom)));
        names.insert(text::lowercased(entry.nom));
        // Each address must parse, use https and carry a non-empty host.
        const std::optional<Url> url = Url::parse(entry.url);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->scheme(), QStringLiteral("https"));
        EXPECT_FALSE(url->host().value_or(QString()).isEmpty());
        EXPECT_FALSE(entry.symbole.isEmpty());
        EXPECT_TRUE(hex.match(entry.couleur).hasMatch());
        EXPECT_EQ(entry.id(), entry.nom);
    }
}

TEST(CatalogueFournisseurs, TellingRowsCarryTheirLookAndFlags)
{
    // Each row gives name, address, symbol, colour, category and the two flags. The address is
    // left empty and taken from the found entry below, so only the other fields are compared.
    const ModeleFournisseur rows[] = {
        {"o2switch", {}, "server.rack", "3fb1a8", CategorieFournisseur::hebergement, true, true},
        {"PlanetHoster", {}, "globe.europe.africa.fill", "e8703a", CategorieFournisseur::hebergement, true, true},
        {"LWS", {}, "l.square.fill", "2e9bdd", CategorieFournisseur::hebergement, true, true},
        {"GoDaddy", {}, "d.square.fill", "00c1b2", CategorieFournisseur::hebergement, true, true},
        {"Namecheap", {}, "n.circle.fill", "ff6a5c", CategorieFournisseur::hebergement, true, true},
        {"Bluehost", {}, "b.square.fill", "4d8de8", CategorieFournisseur::hebergement, true, true},
        {"AWS", {}, "shippingbox.fill", "ff9900", CategorieFournisseur::cloud, true, false},
        {"Contabo", {}, "c.square.fill", "00aaff", CategorieFournisseur::cloud, true, true},
        {"cPanel", {}, "server.rack", "ff6c2c", CategorieFournisseur::cloud, true, true},
        {"Firebase", {}, "flame.fill", "ffcb2b", CategorieFournisseur::cloud, false, false},
        {"DeepInfra", {}, "cpu.fill", "7c5cff", CategorieFournisseur::ia, false, false},
        {"Google Workspace", {}, "envelope.fill", "4285f4", CategorieFournisseur::email, false, false},
        {"Stripe", {}, "creditcard.fill", "8f88ff", CategorieFournisseur::paiement, false, false},
        {"Apple Developer", {}, "apple.logo", "c8d3e8", CategorieFournisseur::outils, false, false},
        {"Infomaniak", {}, "i.square.fill", "0098ff", CategorieFournisseur::hebergement, true, false},
    };
    for (ModeleFournisseur expected : rows) {
        SCOPED_TRACE(expected.nom.toStdString());
        const std::optional<ModeleFournisseur> found = CatalogueFournisseurs::modele(expected.nom);
        ASSERT_TRUE(found.has_value());
        expected.url = found->url; // addresses are ours to choose; checked above
        EXPECT_EQ(*found, expected);
    }
}

// Any case of a name matches, while a leading, trailing or inner extra space, an empty string or
// an unknown name finds nothing.
TEST(CatalogueFournisseurs, LookupIgnoresCaseOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"O2SWITCH", "o2switch"},
        {"ovhcloud", "OVHcloud"},
        {"wp engine", "WP Engine"},
        {"CPANEL", "cPanel"},
        {" o2switch", nullptr},
        {"o2 switch", nullptr},
        {"o2switch ", nullptr},
        {"", nullptr},
        {"Not a provider", nullptr},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        const std::optional<ModeleFournisseur> found = CatalogueFournisseurs::modele(QString::fromUtf8(name));
        // A null expected name marks a lookup that must fail.
        if (expected) {
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(found->nom, QString::fromUtf8(expected));
        } else {
            EXPECT_FALSE(found.has_value());
        }
    }
}

TEST(CatalogueFournisseurs, HostsComeInTwoFamilies)
{
    // All 19 hosting entries and 16 of the 21 cloud entries are hosts, which gives the 35 host
    // flags counted above.
    const QList<CatalogueFournisseurs::Famille> familles = CatalogueFournisseurs::hebergeursParFamille();
    ASSERT_EQ(familles.size(), 2);
    EXPECT_EQ(familles[0].categorie, CategorieFournisseur::hebergement);
    EXPECT_EQ(familles[0].modeles.size(), 19);
    EXPECT_EQ(familles[0].modeles.constFirst().nom, QStringLiteral("o2switch"));
    EXPECT_EQ(familles[0].modeles.constLast().nom, QStringLiteral("Porkbun"));
    EXPECT_EQ(familles[1].categorie, CategorieFournisseur::cloud);
    EXPECT_EQ(familles[1].modeles.size(), 16);
    EXPECT_EQ(familles[1].modeles.constFirst().nom, QStringLiteral("AWS"));
    EXPECT_EQ(familles[1].modeles.constLast().nom, QStringLiteral("cPanel"));

    const QList<ModeleFournisseur> flat = CatalogueFournisseurs::hebergeurs();
    // The flat list is the two families joined in the same order.
    EXPECT_EQ(flat, familles[0].modeles + familles[1].modeles);
    for (const ModeleFournisseur& entry : flat) {
        // These two are in the catalogue but are not hosts.
        EXPECT_NE(entry.nom, QStringLiteral("Firebase"));
        EXPECT_NE(entry.nom, QStringLiteral("pCloud"));
    }
}

TEST(CatalogueFournisseurs, FamilyTitlesAndRawValues)
{
    EXPECT_EQ(categorieFournisseur::titre(CategorieFournisseur::hebergement, Language::fr),
              QStringLiteral("Hébergement & domaines"));
    EXPECT_EQ(categorieFournisseur::titre(CategorieFournisseur::ia, Language::de), QStringLiteral("KI & APIs"));
    EXPECT_EQ(categorieFournisseur::titre(CategorieFournisseur::paiement, Language::es),
              QStringLiteral("Pagos y comercio"));
    EXPECT_EQ(categorieFournisseur::titre(CategorieFournisseur::outils, Language::en),
              QStringLiteral("Tools & services"));
    // Raw values -1 to 6 probe both sides of the valid range 0 to 5, and each valid one maps back
    // to the same number.
    for (qint64 raw = -1; raw <= 6; ++raw) {
        SCOPED_TRACE(raw);
        const auto categorie = categorieFournisseur::fromRaw(raw);
        EXPECT_EQ(categorie.has_value(), raw >= 0 && raw <= 5);
        if (categorie) {
            EXPECT_EQ(qint64(*categorie), raw);
        }
    }
}

TEST(CatalogueFournisseurs, OnlyTheCloudProvidersCarryTheWordCloudInTheirNameOrAddress)
{
    // The sheet's search matches names and addresses alike: the word must lead to these four only.
    QStringList found;
    // Names and addresses are both lowercased before matching, and matches are collected in
    // catalogue order.
    for (const ModeleFournisseur& entry : CatalogueFournisseurs::tous()) {
        if (text::lowercased(entry.nom).contains(QStringLiteral("cloud"))
            || text::lowercased(entry.url).contains(QStringLiteral("cloud"))) {
            found.append(entry.nom);
        }
    }
    EXPECT_EQ(found,
              (QStringList{QStringLiteral("OVHcloud"),
                           QStringLiteral("Google Cloud"),
                           QStringLiteral("Cloudflare"),
                           QStringLiteral("pCloud")}));
}

namespace
{
// Stores a provider with no address and a "star" symbol, so the checks below can tell whether
// declarer touched them.
Fournisseur* catalogueFournisseur(store::ModelContext& context, const QString& nom, qint64 ordre, bool hebergeur)
{
    return context.insert(
        std::make_unique<Fournisseur>(nom, QString(), ordre, QStringLiteral("star"), QString(), hebergeur, false));
}
} // namespace

// declarer matches a stored provider by name ignoring case, returns the stored spelling and adds
// no row. It may only raise the host flag, so the context has changes only when that flag moved.
TEST(CatalogueFournisseurs, DeclaringAPresentEntryKeepsTheStoredNameAndOnlyRaisesTheHostFlag)
{
    const struct
    {
        const char* entree;
        const char* stocke;
        bool hebergeurAvant;
        bool hebergeurApres;
    } cases[] = {
        {"Gandi", "GANDI", false, true},      // a host entry raises the flag
        {"Stripe", "stripe", false, false},   // another entry changes nothing
        {"Firebase", "FireBase", true, true}, // the flag is never lowered
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entree);
        auto store = fakes::openMemoryStore();
        store::ModelContext& context = store->mainContext();
        // Saved first, so hasChanges afterwards reflects declarer alone.
        Fournisseur* present = catalogueFournisseur(context, QString::fromUtf8(c.stocke), 3, c.hebergeurAvant);
        ASSERT_TRUE(bool(context.save()));

        const std::optional<ModeleFournisseur> modele = CatalogueFournisseurs::modele(QString::fromUtf8(c.entree));
        ASSERT_TRUE(modele.has_value());
        // declarer is given the current stored list and the context, and returns the name under
        // which the entry is now stored.
        const QString nom = CatalogueFournisseurs::declarer(*modele, context.fetch<Fournisseur>(), context);
        EXPECT_EQ(nom, QString::fromUtf8(c.stocke));
        EXPECT_EQ(context.fetch<Fournisseur>(), QList<Fournisseur*>{present});
        EXPECT_EQ(present->estHebergeurRaw, c.hebergeurApres);
        EXPECT_EQ(present->nom, QString::fromUtf8(c.stocke));
        EXPECT_EQ(present->symboleRaw, QStringLiteral("star"));
        EXPECT_EQ(present->url, QString());
        EXPECT_EQ(present->ordre, 3);
        EXPECT_EQ(context.hasChanges(), c.hebergeurApres != c.hebergeurAvant);
    }
}

// An absent entry gets an order one above the highest stored, or 0 when nothing is stored: {0, 4,
// 2} gives 5 and {-3} gives -2. It copies the entry's look and flags, leaves dates, renewal,
// backup and notes empty, and stays unsaved.
TEST(CatalogueFournisseurs, DeclaringAnAbsentEntryInsertsItAfterTheOthersWithoutSaving)
{
    const struct
    {
        QList<qint64> ordres;
        qint64 attendu;
    } cases[] = {
        {{}, 0},
        {{0, 4, 2}, 5},
        {{-3}, -2},
    };
    const ModeleFournisseur lws = *CatalogueFournisseurs::modele(QStringLiteral("LWS"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ordres.size());
        auto store = fakes::openMemoryStore();
        store::ModelContext& context = store->mainContext();
        for (const qint64 ordre : c.ordres) {
            catalogueFournisseur(context, QStringLiteral("Autre ") + QString::number(ordre), ordre, false);
        }
        ASSERT_TRUE(bool(context.save()));

        const QList<Fournisseur*> avant = context.fetch<Fournisseur>();
        EXPECT_EQ(CatalogueFournisseurs::declarer(lws, avant, context), QStringLiteral("LWS"));
        EXPECT_TRUE(context.hasChanges()); // the caller saves
        const QList<Fournisseur*> apres = context.fetch<Fournisseur>();
        ASSERT_EQ(apres.size(), avant.size() + 1);
        const Fournisseur* nouveau = apres.constLast();
        EXPECT_EQ(nouveau->nom, QStringLiteral("LWS"));
        EXPECT_EQ(nouveau->url, lws.url);
        EXPECT_EQ(nouveau->ordre, c.attendu);
        EXPECT_EQ(nouveau->symboleRaw, QStringLiteral("l.square.fill"));
        // The colour is stored as the catalogue's hex string.
        EXPECT_EQ(nouveau->couleurHex, QStringLiteral("2e9bdd"));
        EXPECT_TRUE(nouveau->estHebergeurRaw);
        EXPECT_TRUE(nouveau->aCpanelRaw);
        EXPECT_FALSE(nouveau->dateFin.has_value());
        EXPECT_FALSE(nouveau->sauvegardeAuto);
        EXPECT_FALSE(nouveau->renouvelleAuto);
        EXPECT_EQ(nouveau->notes, QString());
    }
}
