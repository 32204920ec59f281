/*
 * Tests the pure functions behind the shops screen without building any widget: the title, the
 * four figure tiles, the order and product rows, the shop segments taken from site addresses, and
 * the editor address for a post. Order and product fixtures are written as JSON arrays and turned
 * into model values by boutiquesDecoder, and BoutiquesSites owns Site objects so a test can hand
 * over the list of raw pointers these functions take. Each test checks the computed fields,
 * including the fallbacks used for missing values and which row is the last.
 */
#include "console/boutiques/BoutiquesContent.h"

#include "console/Console.h"
#include "model/sites/Site.h"
#include "platform/ui/theme/Theme.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
// Sites made from their addresses, kept alive for the pointers a test hands over.
class BoutiquesSites
{
public:
    // Each address is used for both of the first two Site arguments; the remaining ones are empty
    // or fixed.
    explicit BoutiquesSites(const QStringList& adresses)
    {
        for (const QString& adresse : adresses) {
            m_sites.push_back(
                std::make_unique<Site>(adresse, adresse, QString(), QString(), QString(), 0, 200, nullptr));
            // The vector owns each Site on the heap, so the stored pointers stay valid when the
            // vector grows and moves its unique_ptrs.
            m_pointeurs.append(m_sites.back().get());
        }
    }
    const QList<Site*>& liste() const
    {
        return m_pointeurs;
    }

private:
    std::vector<std::unique_ptr<Site>> m_sites;
    QList<Site*> m_pointeurs;
};

template <typename T>
QList<T> boutiquesDecoder(const char* json)
{
    QList<T> liste;
    // A text that is not a JSON array gives an empty array and so an empty list; each element is
    // expected to decode, since .value() is read straight away.
    for (const QJsonValue& valeur : QJsonDocument::fromJson(json).array()) {
        liste.append(T::fromJson(valeur).value());
    }
    return liste;
}
} // namespace

TEST(BoutiquesContent, TheTitleNamesTheShopKeyWithItsFirstLetterUpperCased)
{
    const struct
    {
        std::optional<QString> domaine;
        Language language;
        QString titre;
    } cas[] = {
        {std::nullopt, Language::fr, u"Boutiques"_s},
        {std::nullopt, Language::de, u"Shops"_s},
        {u"alpha.com"_s, Language::fr, u"Boutiques — Alpha"_s},
        {u"alpha.com"_s, Language::en, u"Shops — Alpha"_s},
        {u"alpha.com"_s, Language::es, u"Tiendas — Alpha"_s},
        {u"alpha.com"_s, Language::de, u"Shops — Alpha"_s},
        {u"éte.fr"_s, Language::fr, u"Boutiques — Éte"_s},
        {u"aLPHA.com"_s, Language::fr, u"Boutiques — ALPHA"_s}, // the rest is left as it is
    };
    for (const auto& each : cas) {
        // The domain is compared with the expected title for each language separately.
        EXPECT_EQ(boutiques::titre(each.domaine, each.language), each.titre);
    }
}

TEST(BoutiquesContent, TheTilesShowTheRevenueWithTwoDecimalsInEveryLocale)
{
    const QLocale avant;
    // French would write the revenue as 1234,50; setting it as the default proves the figure does
    // not follow the locale.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The four numbers map to the four tiles in order: revenue, then 3, 2 and 7 as plain counts.
    const QList<KPITile::Fields> tuiles = boutiques::tuiles(1234.5, 3, 2, 7, Language::de);
    // Restored right after the call, before any ASSERT can leave the test early with the locale
    // still changed.
    QLocale::setDefault(avant);

    ASSERT_EQ(tuiles.size(), 4);
    EXPECT_EQ(tuiles[0].title, u"Umsatz"_s);
    EXPECT_EQ(tuiles[0].value, u"1234.50"_s);
    EXPECT_EQ(tuiles[0].symbol, u"eurosign.circle"_s);
    EXPECT_EQ(tuiles[0].tint, Theme::ok());
    EXPECT_EQ(tuiles[1].value, u"3"_s);
    EXPECT_EQ(tuiles[1].tint, Theme::sky());
    EXPECT_EQ(tuiles[2].value, u"2"_s);
    EXPECT_EQ(tuiles[2].symbol, u"shippingbox"_s);
    EXPECT_EQ(tuiles[3].value, u"7"_s);
    EXPECT_EQ(tuiles[3].tint, Theme::horizon());
    for (const KPITile::Fields& tuile : tuiles) {
        // No tile is marked as an alarm or carries a detail line.
        EXPECT_FALSE(tuile.alarme);
        EXPECT_TRUE(tuile.detail.isEmpty());
    }
    EXPECT_EQ(boutiques::chiffreAffaires(0), u"0.00"_s);
    // Rounded to two decimals with no grouping separator: 1234567.891 gives 1234567.89.
    EXPECT_EQ(boutiques::chiffreAffaires(1234567.891), u"1234567.89"_s);
}

TEST(BoutiquesContent, OrderRowsFallBackOnMissingFieldsAndOnlyTheLastHasNoDivider)
{
    const QList<Commande> commandes = boutiquesDecoder<Commande>(
        R"([{"id":12,"status":"wc-completed","total_amount":"49.90","currency":"EUR","date_created_gmt":"2024-05-02 10:11:12","client":"","billing_email":"a@b.c"},)"
        R"({"id":14,"status":"processing","client":"Ana","billing_email":"ana@x.y","total_amount":"5"},)"
        R"({"id":13,"status":"on-hold"}])");
    // Order 12 has an empty client, 14 lacks currency and date, and 13 has only an id and a
    // status.
    const QList<boutiques::LigneCommande> lignes = boutiques::lignesCommandes(commandes, Language::fr);
    ASSERT_EQ(lignes.size(), 3);

    EXPECT_EQ(lignes[0].numero, u"#12"_s);
    // An empty client falls back to the billing email; wc-completed is shown as Terminée with the
    // ok tint, and the date keeps only its day part.
    EXPECT_EQ(lignes[0].client, u"a@b.c"_s);
    EXPECT_EQ(lignes[0].etat.libelle, u"Terminée"_s);
    EXPECT_EQ(lignes[0].etat.teinte, Theme::ok());
    EXPECT_EQ(lignes[0].montant, u"49.90 EUR"_s);
    EXPECT_EQ(lignes[0].date, u"2024-05-02"_s);
    EXPECT_TRUE(lignes[0].separateur);

    EXPECT_EQ(lignes[1].client, u"Ana"_s);
    // Amount and currency are joined with a space, so a missing currency leaves "5 " with a
    // trailing space.
    EXPECT_EQ(lignes[1].montant, u"5 "_s);
    EXPECT_TRUE(lignes[1].separateur);

    EXPECT_EQ(lignes[2].numero, u"#13"_s);
    // With neither client nor email the dash is shown; an unknown status appears as sent with the
    // secondary text tint, a missing amount becomes "0 " and a missing date stays empty.
    EXPECT_EQ(lignes[2].client, u"—"_s);
    EXPECT_EQ(lignes[2].etat.libelle, u"on-hold"_s);
    EXPECT_EQ(lignes[2].etat.teinte, Theme::secondaryText());
    EXPECT_EQ(lignes[2].montant, u"0 "_s);
    EXPECT_EQ(lignes[2].date, QString());
    EXPECT_FALSE(lignes[2].separateur);

    // In a list of one, that row is also the last, so it has no separator either.
    const QList<boutiques::LigneCommande> seule = boutiques::lignesCommandes(commandes.mid(2), Language::fr);
    ASSERT_EQ(seule.size(), 1);
    EXPECT_FALSE(seule[0].separateur);
}

TEST(BoutiquesContent, ProductRowsShowDraftAndSalesBadgesOnlyWhenTheyApply)
{
    // As the console hands them over: "Mug" and "mug" merged into one product.
    const QList<Produit> produits = Console::fusionnerProduits(boutiquesDecoder<Produit>(
        R"([{"ID":1,"post_title":"Mug","post_status":"draft","ventes":"2"},{"ID":2,"post_title":"mug","post_status":"publish","prix":"9","ventes":"3"},)"
        R"({"ID":3,"ventes":"0"},{"ID":4,"post_title":"Cap","post_status":"publish","ventes":""}])"));
    const QList<boutiques::LigneProduit> lignes = boutiques::lignesProduits(produits, Language::fr);
    ASSERT_EQ(lignes.size(), 3);

    // The merged row keeps the title "Mug", loses the draft badge because one copy is published,
    // and adds sales 2 + 3 = 5.
    EXPECT_EQ(lignes[0].titre, u"Mug"_s);
    EXPECT_EQ(lignes[0].brouillon, std::nullopt);
    EXPECT_EQ(lignes[0].ventes, u"5 ventes"_s);
    EXPECT_EQ(lignes[0].prix, u"9"_s);
    EXPECT_TRUE(lignes[0].separateur);

    // With no title and no status, the row shows a dash and the draft badge; "0" sales give no
    // sales badge and a missing price a dash.
    EXPECT_EQ(lignes[1].titre, u"—"_s);
    EXPECT_EQ(lignes[1].brouillon, u"brouillon"_s);
    EXPECT_EQ(lignes[1].ventes, std::nullopt);
    EXPECT_EQ(lignes[1].prix, u"—"_s);

    EXPECT_EQ(lignes[2].titre, u"Cap"_s);
    EXPECT_EQ(lignes[2].brouillon, std::nullopt);
    // Empty sales text still shows a badge, with an empty count in front of the word.
    EXPECT_EQ(lignes[2].ventes, u" ventes"_s);
    EXPECT_FALSE(lignes[2].separateur);

    const QList<boutiques::LigneProduit> allemand = boutiques::lignesProduits(produits, Language::de);
    EXPECT_EQ(allemand[1].brouillon, u"Entwurf"_s);
    EXPECT_EQ(allemand[0].ventes, u"5 Verkäufe"_s);
}

TEST(BoutiquesContent, TheShopsAreTheShopDomainsInTextOrder)
{
    const BoutiquesSites sites({u"https://shop.beta.fr"_s,
                                u"https://www.gamma.fr"_s,
                                u"https://shop.alpha.com"_s,
                                u"https://shop.alpha.fr"_s});
    const QList<boutiques::Segment> segments = boutiques::segments(sites.liste());
    const QList<boutiques::Segment> attendus = {{u"alpha"_s, u"Alpha"_s},
                                                {u"alpha"_s, u"Alpha"_s},
                                                {u"beta"_s, u"Beta"_s}};
    EXPECT_EQ(segments, attendus);
    // With no domain the first key is chosen; a domain picks its own key; with no shop at all the
    // key is empty.
    EXPECT_EQ(boutiques::cleInitiale(std::nullopt, sites.liste()), u"alpha"_s);
    EXPECT_EQ(boutiques::cleInitiale(u"beta.fr"_s, sites.liste()), u"beta"_s);
    EXPECT_EQ(boutiques::cleInitiale(std::nullopt, BoutiquesSites({u"https://www.gamma.fr"_s}).liste()), QString());
}

TEST(BoutiquesContent, TheEditorPageOpensOnTheHostOfTheShopWithThatKey)
{
    // The editor path for post 12, appended to the shop's host in each expected address.
    const QString page = u"/wp-admin/post.php?post=12&action=edit"_s;
    const struct
    {
        const char* nom;
        QStringList sites;
        QString cle;
        std::optional<QString> adresse;
    } cas[] = {
        {"the shop's own host", {u"https://shop.alpha.com"_s}, u"alpha"_s, u"https://shop.alpha.com"_s + page},
        {"an upper-case host: the lower-cased domain",
         {u"https://Shop.Alpha.com"_s},
         u"alpha"_s,
         u"https://shop.alpha.com"_s + page},
        {"a key inside a longer label is another shop",
         {u"shop.superalpha.com"_s, u"https://shop.alpha.com"_s},
         u"alpha"_s,
         u"https://shop.alpha.com"_s + page},
        {"only the longer label", {u"https://shop.superalpha.com"_s}, u"alpha"_s, std::nullopt},
        {"no shop with that key", {u"https://shop.beta.fr"_s, u"https://www.alpha.com"_s}, u"alpha"_s, std::nullopt},
        {"no key", {u"https://shop.alpha.com"_s}, QString(), std::nullopt},
    };
    for (const auto& each : cas) {
        const BoutiquesSites sites(each.sites);
        // Each case builds its own sites, and a failing case is reported by its name.
        EXPECT_EQ(boutiques::adresseAdmin(sites.liste(), each.cle, 12), each.adresse) << each.nom;
    }
}
