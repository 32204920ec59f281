/*
 * Checks the social-network and credential-kind helpers of the sidebar. marque picks an entry's
 * brand, reseauxParMarque groups accounts under site-domain brands, unknown network numbers fall
 * back to the other network, and etiquette gives each credential kind its label, symbol and
 * colour. SidebarFixture supplies sites and social entries (network number, linked site, scope)
 * and the source these functions read.
 */
#include "app/sidebar/sections/SidebarSocial.h"

#include "SidebarFixture.h"
#include "fakes/QtPrinters.h"
#include "platform/ui/theme/Theme.h"

#include <gtest/gtest.h>

// A linked site wins over the scope and is reduced to its apex domain, while a one-label host
// stays as it is. Without a site, the scope is trimmed of spaces and tabs but keeps its case. A
// scope of "*" or no scope gives an empty brand.
TEST(SidebarSocial, TheBrandIsTheLinkedSitesDomainElseTheTrimmedScopeInItsCase)
{
    SidebarFixture fixture;
    Site* shop = fixture.site(QStringLiteral("https://shop.Example.org"));
    Site* local = fixture.site(QStringLiteral("http://localhost:8080"));
    const struct
    {
        const char* name;
        Site* site;
        QString scope;
        QString brand;
    } cases[] = {
        {"linked to a sub-domain", shop, QStringLiteral("other.net"), QStringLiteral("example.org")},
        {"linked to a one-label host", local, QString(), QStringLiteral("localhost")},
        {"scope with spaces and a tab", nullptr, QStringLiteral(" \tExample.org "), QStringLiteral("Example.org")},
        {"every site", nullptr, QStringLiteral("*"), QString()},
        {"no scope", nullptr, QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Credential* entry = fixture.social(0, c.site, c.scope);
        EXPECT_EQ(sidebarsections::marque(*entry), c.brand);
    }
}

// Brands come from site domains. "www" and "shop.example.org" share one "example.org" row, and
// "quiet.net" has no account. example.org counts 3 accounts: Facebook by scope, Facebook by site,
// and Instagram. Networks are listed by number, so Facebook (0) comes before Instagram (1), though
// Instagram was added first. " Example.org " trims to a brand differing in case and so matches no
// site domain; "*" matches none either.
TEST(SidebarSocial, EachSiteDomainIsABrandWithItsNetworksInDeclarationOrder)
{
    SidebarFixture fixture;
    Site* www = fixture.site(QStringLiteral("https://www.example.org"));
    fixture.site(QStringLiteral("https://shop.example.org"));
    fixture.site(QStringLiteral("https://quiet.net"));
    fixture.social(1, www); // Instagram
    fixture.social(0, nullptr,
                   QStringLiteral("example.org")); // Facebook by scope
    fixture.social(0, www);                        // Facebook again
    fixture.social(0, nullptr,
                   QStringLiteral(" Example.org ")); // another brand: listed nowhere
    fixture.social(0, nullptr, QStringLiteral("*")); // every site: listed nowhere

    const QList<SidebarNode> nodes = sidebarsections::reseauxParMarque(fixture.source);
    ASSERT_EQ(nodes.size(), 1);
    const SidebarNode& group = nodes.first();
    EXPECT_EQ(group.row,
              sidebarRow(SidebarItem::vaultKind(CredentialKind::social),
                         QStringLiteral("Réseaux sociaux"),
                         QStringLiteral("bubble.left.and.bubble.right.fill"),
                         ThemeColor::fixed(QStringLiteral("3fb1a8"))));
    EXPECT_EQ(group.flag, SidebarFlag::socialOuvert);
    // Only the two brands are listed: "example.org" with its networks as children and a count, and
    // "quiet.net" as a plain row.
    EXPECT_EQ(outline(group.children),
              QStringList({QStringLiteral("example.org · 3 [own]"),
                           QStringLiteral("  Facebook"),
                           QStringLiteral("  Instagram"),
                           QStringLiteral("quiet.net")}));

    const SidebarNode& brand = group.children[0];
    EXPECT_EQ(brand.row.tag, SidebarItem::socialDomaine(QStringLiteral("example.org")));
    EXPECT_EQ(brand.row.symbol, QStringLiteral("bubble.left.fill"));
    EXPECT_EQ(brand.row.tint, ThemeColor::fixed(QStringLiteral("3fb1a8")));
    EXPECT_EQ(brand.row.trailing.style, SidebarTrailing::Style::count);
    EXPECT_EQ(brand.children[0].row,
              sidebarRow(SidebarItem::socialReseau(QStringLiteral("example.org"), 0),
                         QStringLiteral("Facebook"),
                         QStringLiteral("person.2.fill"),
                         ThemeColor::fixed(QStringLiteral("1877F2"))));
    EXPECT_EQ(brand.children[1].row.tag, SidebarItem::socialReseau(QStringLiteral("example.org"), 1));

    // A domain without an account is a plain row, still selecting its brand.
    const SidebarNode& quiet = group.children[1];
    EXPECT_FALSE(quiet.isGroup());
    EXPECT_EQ(quiet.row,
              sidebarRow(SidebarItem::socialDomaine(QStringLiteral("quiet.net")),
                         QStringLiteral("quiet.net"),
                         QStringLiteral("bubble.left.fill"),
                         Theme::secondaryText()));
}

// 42, -1 and 10 all become network 10, titled "Other network", with the neutral symbol and
// secondary colour. Both the tag and the row use 10, whatever the stored number.
TEST(SidebarSocial, AnUnknownNetworkNumberIsListedAsTheOtherNetwork)
{
    for (const qint64 raw : {qint64(42), qint64(-1), qint64(10)}) {
        SCOPED_TRACE(raw);
        SidebarFixture fixture;
        fixture.source.language = Language::en;
        Site* site = fixture.site(QStringLiteral("https://example.org"));
        fixture.social(raw, site);
        const QList<SidebarNode> nodes = sidebarsections::reseauxParMarque(fixture.source);
        const SidebarNode& brand = nodes.first().children.first();
        ASSERT_EQ(brand.children.size(), 1);
        EXPECT_EQ(brand.children[0].row,
                  sidebarRow(SidebarItem::socialReseau(QStringLiteral("example.org"), 10),
                             QStringLiteral("Other network"),
                             QStringLiteral("bubble.left.fill"),
                             Theme::secondaryText()));
    }
}

// Each kind gets a vaultKind tag, an English title, a symbol and a tint, and no trailing text.
TEST(SidebarSocial, EachKindHasItsLabelSymbolAndColour)
{
    const struct
    {
        CredentialKind kind;
        const char* title;
        const char* symbol;
        ThemeColor colour;
    } cases[] = {
        {CredentialKind::siteAccess, "Site access", "person.badge.key.fill", Theme::sky()},
        {CredentialKind::google, "Google / API keys", "key.fill", Theme::amber()},
        {CredentialKind::email, "E-mail", "envelope.fill", Theme::ok()},
        {CredentialKind::database, "Database", "cylinder.split.1x2.fill", Theme::horizon()},
        {CredentialKind::affiliation, "Affiliate", "percent", ThemeColor::fixed(QStringLiteral("e37bd4"))},
        {CredentialKind::ai, "AI keys", "brain.head.profile", ThemeColor::fixed(QStringLiteral("7c5cff"))},
        {CredentialKind::social,
         "Social networks",
         "bubble.left.and.bubble.right.fill",
         ThemeColor::fixed(QStringLiteral("3fb1a8"))},
        {CredentialKind::maquette, "Client mockup", "paintpalette.fill", ThemeColor::fixed(QStringLiteral("ff8a5c"))},
        {CredentialKind::other, "Other", "lock.fill", Theme::secondaryText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const SidebarRow row = sidebarsections::etiquette(c.kind, Language::en);
        EXPECT_EQ(row.tag, SidebarItem::vaultKind(c.kind));
        EXPECT_EQ(row.title, QString::fromUtf8(c.title));
        EXPECT_EQ(row.symbol, QLatin1String(c.symbol));
        // Checked before row.tint is dereferenced below.
        ASSERT_TRUE(row.tint.has_value());
        // Fixed colours compare by their value, theme colours by both of theirs.
        EXPECT_EQ(row.tint->resolved(Appearance::dark), c.colour.resolved(Appearance::dark));
        EXPECT_EQ(row.tint->resolved(Appearance::light), c.colour.resolved(Appearance::light));
        EXPECT_TRUE(row.trailing.text.isEmpty());
    }
}
