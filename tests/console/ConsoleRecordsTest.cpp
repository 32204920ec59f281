/*
 * Unit tests for the console's record types: strict JSON decoding of Personne and Helpdesk, the
 * role-based tint of a Personne, and how ServiceDomaine derives shop domains and a key from site
 * data. Each test builds its inputs inline and passes them to the static factory or member under
 * test. Failure tables run each row under SCOPED_TRACE, so a failing case is reported by name. The
 * parse helper reports a malformed fixture as its own failure, so a typo in test JSON does not
 * pass for a decoder rejection.
 */
#include "console/records/Helpdesk.h"
#include "console/records/Personne.h"
#include "console/records/ServiceDomaine.h"
#include "fakes/QtPrinters.h"
#include "model/sites/Site.h"
#include "platform/text/json/Json.h"
#include "platform/ui/theme/Theme.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
// On a parse failure the EXPECT records the offending text and a null QJsonValue is returned, so
// the caller's decode check still runs and fails.
QJsonValue parse(const char* json)
{
    auto value = json::parse(QByteArray(json));
    EXPECT_TRUE(value.ok()) << json;
    return value.ok() ? *value : QJsonValue();
}

// Carries every required member plus an unknown "extra" array; the first test decodes it
// successfully, so extra members are tolerated.
const char* personneComplete = R"({"source":"wp","site":"a","identifiant":"7","nom":"Léa","courriel":"b",
    "statut":"Administrator","inscrit":"2024-01-02","abonne":true,"service":false,"extra":[1]})";
} // namespace

TEST(Personne, DecodesEveryRequiredMemberStrictly)
{
    auto decoded = Personne::fromJson(parse(personneComplete));
    ASSERT_TRUE(decoded.ok()) << decoded.errorMessage().toStdString();
    EXPECT_EQ(decoded->source, QStringLiteral("wp"));
    EXPECT_EQ(decoded->nom, QStringLiteral("Léa"));
    EXPECT_EQ(decoded->statut, QStringLiteral("Administrator"));
    EXPECT_EQ(decoded->inscrit, QStringLiteral("2024-01-02"));
    EXPECT_TRUE(decoded->abonne);
    EXPECT_FALSE(decoded->service);
    // The id joins site, identifiant and courriel with '|': "a", "7" and "b" give "a|7|b".
    EXPECT_EQ(decoded->id(), QStringLiteral("a|7|b"));

    // Each row breaks one rule on an otherwise complete record: a missing member, null for a
    // string, 1 for a boolean, a number for a string, or an array instead of an object.
    const struct
    {
        const char* name;
        const char* json;
    } failures[] = {
        {"no service", R"({"source":"","site":"","identifiant":"","nom":"","courriel":"","statut":"","inscrit":"",
            "abonne":true})"},
        {"null member", R"({"source":null,"site":"","identifiant":"","nom":"","courriel":"","statut":"",
            "inscrit":"","abonne":true,"service":true})"},
        {"boolean as 1", R"({"source":"","site":"","identifiant":"","nom":"","courriel":"","statut":"",
            "inscrit":"","abonne":1,"service":true})"},
        {"number as text", R"({"source":"","site":"","identifiant":7,"nom":"","courriel":"","statut":"",
            "inscrit":"","abonne":true,"service":true})"},
        {"not an object", "[]"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        EXPECT_FALSE(Personne::fromJson(parse(f.json)).ok());
    }
}

TEST(Personne, TintFollowsTheFirstMatchingRole)
{
    // "editor client" gives amber rather than sky, so an earlier role in the ranking wins over a
    // later one in the same text; "ADMINISTRATOR" shows the match ignores case; empty or unknown
    // roles fall back to secondaryText.
    const std::pair<const char*, ThemeColor> cases[] = {
        {"ADMINISTRATOR", Theme::down()},
        {"editor client", Theme::amber()},
        {"Author", Theme::amber()},
        {"recruteur", Theme::amber()},
        {"client", Theme::sky()},
        {"membre", Theme::horizon()},
        {"subscriber", Theme::horizon()},
        {"candidat", Theme::horizon()},
        {"", Theme::secondaryText()},
        {"invité", Theme::secondaryText()},
    };
    for (const auto& [statut, expected] : cases) {
        SCOPED_TRACE(statut);
        Personne p;
        p.statut = QString::fromUtf8(statut);
        EXPECT_EQ(p.teinte(), expected);
    }
}

TEST(Helpdesk, DecodesWithIntegersAsNumbersOnly)
{
    // boite_id and conversations are integers; the failure rows below reject them as a string
    // ("3"), when absent, and as a fraction (3.5).
    auto decoded = Helpdesk::fromJson(parse(
        R"({"instance":"shop","boite_id":3,"boite":"Support","courriel":"aide@example.org","domaine":"example.org",
            "conversations":12})"));
    ASSERT_TRUE(decoded.ok()) << decoded.errorMessage().toStdString();
    EXPECT_EQ(*decoded,
              (Helpdesk{QStringLiteral("shop"),
                        3,
                        QStringLiteral("Support"),
                        QStringLiteral("aide@example.org"),
                        QStringLiteral("example.org"),
                        12}));
    // The id is instance and mailbox number joined by '#': "shop" and 3 give "shop#3".
    EXPECT_EQ(decoded->id(), QStringLiteral("shop#3"));

    Helpdesk other = *decoded;
    other.conversations = 13;
    // Equality covers conversations too, so changing only the count makes the records differ.
    EXPECT_NE(other, *decoded);

    const char* failures[] = {
        R"({"instance":"shop","boite_id":"3","boite":"","courriel":"","domaine":"","conversations":1})",
        R"({"instance":"shop","boite_id":3,"boite":"","courriel":"","domaine":""})",
        R"({"instance":"shop","boite_id":3.5,"boite":"","courriel":"","domaine":"","conversations":1})",
    };
    for (const char* json : failures) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(Helpdesk::fromJson(parse(json)).ok());
    }
}

TEST(ServiceDomaine, ShopsAreTheShopHostsAndTheWooCommerceSites)
{
    const struct
    {
        const char* url;
        bool woo;
    } sites[] = {
        {"https://shop.zeta.fr/panier", false},
        {"SHOP.Example.COM", false}, // no scheme: the text is the host
        {"https://shop.boutique.example.com", false},
        {"https://shopping.other.net", false},  // the prefix must be followed by a dot
        {"https://blog.shop.other.org", false}, // the prefix must open the host
        {"https://store.example.org", true},
        {"https://shop.example", false},
    };
    // owned keeps each Site alive for the test while list holds the raw pointers the
    // ServiceDomaine functions take.
    std::vector<std::unique_ptr<Site>> owned;
    QList<Site*> list;
    for (const auto& s : sites) {
        owned.push_back(std::make_unique<Site>(QStringLiteral("s"),
                                               QString::fromUtf8(s.url),
                                               QString(),
                                               QString(),
                                               QString(),
                                               0,
                                               200,
                                               nullptr));
        owned.back()->wooDetected = s.woo;
        list.append(owned.back().get());
    }
    // Expected results are sorted and deduplicated: shop.boutique.example.com and SHOP.Example.COM
    // both yield example.com once; the two-label host shop.example is kept whole, and the
    // WooCommerce site store.example.org contributes example.org.
    const QList<ServiceDomaine> expected{{QStringLiteral("example.com")},
                                         {QStringLiteral("example.org")},
                                         {QStringLiteral("shop.example")},
                                         {QStringLiteral("zeta.fr")}};
    EXPECT_EQ(ServiceDomaine::boutiques(list), expected);
    // No sites give no shops.
    EXPECT_EQ(ServiceDomaine::boutiques({}), QList<ServiceDomaine>{});
    // The WooCommerce site is a shop, not a "shop." host.
    EXPECT_EQ(ServiceDomaine::presents(list, QStringLiteral("shop")),
              (QList<ServiceDomaine>{{QStringLiteral("example.com")},
                                     {QStringLiteral("shop.example")},
                                     {QStringLiteral("zeta.fr")}}));
    // The prefix is matched with its case, so "Shop" finds nothing even though the hosts begin
    // with "shop.".
    EXPECT_EQ(ServiceDomaine::presents(list, QStringLiteral("Shop")), QList<ServiceDomaine>{});
}

TEST(ServiceDomaine, KeyIsTheFirstLabel)
{
    // Leading dots are skipped before the first label (".example.com" gives "example"); a name
    // made only of dots gives an empty key, like the empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"example.com", "example"},
        {".example.com", "example"},
        {"shop.example", "shop"},
        {"co.uk", "co"},
        {"localhost", "localhost"},
        {"", ""},
        {"...", ""},
    };
    for (const auto& [domaine, cle] : cases) {
        SCOPED_TRACE(domaine);
        EXPECT_EQ(ServiceDomaine{QString::fromUtf8(domaine)}.cle(), QString::fromUtf8(cle));
    }
}
