/*
 * Checks the vault and analytics parts of the sidebar built from a SidebarSource. sectionCoffre
 * gives one vault group whose children are credential kinds, some with fixed sub-rows and some
 * with domain rows taken from the sites. sectionAnalyse gives the analytics row, with a child per
 * GA property and host rows only where a property has two streams or more. sousLignes picks one
 * kind's children out of the vault group as text lines.
 */
#include "app/sidebar/sections/SidebarVaultSections.h"

#include "SidebarNodeText.h"
#include "analytics/AnalyticsStore.h"
#include "fakes/AppPrinters.h"
#include "fakes/QtPrinters.h"
#include "model/sites/Site.h"

#include <deque>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using sidebarsections::sectionAnalyse;
using sidebarsections::sectionCoffre;

namespace
{
// The children of the vault group's entry for `kind`, as lines.
QStringList sousLignes(const QList<SidebarNode>& coffre, CredentialKind kind)
{
    // Only the vault group's direct children are searched. A missing kind returns "no entry"
    // rather than an empty list, so it cannot pass as a case that expects no rows.
    for (const SidebarNode& entree : coffre.at(0).children) {
        if (entree.row.tag == SidebarItem::vaultKind(kind)) {
            return sidebartext::arbre(entree.children);
        }
    }
    return {u"no entry"_s};
}
} // namespace

// With a default source (French, no sites) the vault group has key.fill and no tint, and lists
// every kind except mockups. Each entry is checked against credentialKind's label, symbol and
// tint. Email, affiliate and other are plain rows, while the rest are groups.
TEST(SidebarVaultSections, VaultListsEveryKindButMockupsWithTheirFixedSubRows)
{
    SidebarSource source;
    const QList<SidebarNode> coffre = sectionCoffre(source, AppSection::vault);
    EXPECT_EQ(sidebartext::arbre(coffre).mid(0, 1),
              QStringList{appsection::title(AppSection::vault, Language::fr) + u" {coffreOuvert}"_s});
    EXPECT_EQ(coffre.at(0).row.tag, SidebarItem::section(AppSection::vault));
    EXPECT_EQ(coffre.at(0).row.symbol, u"key.fill"_s);
    EXPECT_EQ(coffre.at(0).row.tint, std::nullopt);
    QStringList entrees;
    for (const SidebarNode& entree : coffre.at(0).children) {
        entrees.append(entree.row.tag.debugText() + u' ' + entree.row.title + u' ' + entree.row.symbol + u' '
                       + sidebartext::teinte(entree.row.tint) + (entree.flag ? u" group"_s : QString()));
    }
    const std::pair<CredentialKind, bool> attendues[] = {
        {CredentialKind::siteAccess, true},
        {CredentialKind::google, true},
        {CredentialKind::email, false},
        {CredentialKind::database, true},
        {CredentialKind::affiliation, false},
        {CredentialKind::ai, true},
        {CredentialKind::social, true},
        {CredentialKind::other, false},
    };
    QStringList expected;
    for (const auto& [kind, groupe] : attendues) {
        const SidebarRow etiquette = sidebarsections::etiquette(kind, Language::fr);
        // The tag comes from etiquette, but the title, symbol and tint come from credentialKind,
        // so the section has to agree with both.
        expected.append(etiquette.tag.debugText() + u' ' + credentialKind::label(kind).fr + u' '
                        + credentialKind::symbol(kind) + u' ' + sidebartext::teinte(credentialKind::tint(kind))
                        + (groupe ? u" group"_s : QString()));
    }
    EXPECT_EQ(entrees, expected);

    // Sub-row counts with no sites: google 7, database 2, ai 6, and site access and social 0,
    // since their rows come only from sites. Each sub-row carries its parent kind's tint.
    const std::tuple<CredentialKind, qsizetype, QString> tailles[] = {
        {CredentialKind::siteAccess, 0, u"sky"_s},
        {CredentialKind::google, 7, u"amber"_s},
        {CredentialKind::database, 2, u"horizon"_s},
        {CredentialKind::ai, 6, u"7c5cff"_s},
        {CredentialKind::social, 0, u"3fb1a8"_s},
    };
    for (const auto& [kind, taille, teinte] : tailles) {
        SCOPED_TRACE(credentialKind::label(kind).en.toStdString());
        for (const SidebarNode& entree : coffre.at(0).children) {
            if (entree.row.tag == SidebarItem::vaultKind(kind)) {
                EXPECT_EQ(entree.children.size(), taille);
                for (const SidebarNode& ligne : entree.children) {
                    EXPECT_EQ(sidebartext::teinte(ligne.row.tint), teinte);
                }
            }
        }
    }
}

// Sub-rows follow declaration order and the source's language (German here), including provider
// names and the trailing "Andere KI".
TEST(SidebarVaultSections, TypeRowsFollowTheirDeclarationOrderAndLanguage)
{
    SidebarSource source;
    source.language = Language::de;
    const QList<SidebarNode> coffre = sectionCoffre(source, AppSection::vault);
    EXPECT_EQ(sousLignes(coffre, CredentialKind::database), (QStringList{u"Datenbanken"_s, u"Zugangskonten"_s}));
    EXPECT_EQ(
        sousLignes(coffre, CredentialKind::ai),
        (QStringList{u"Gemini"_s, u"OpenAI"_s, u"Anthropic (Claude)"_s, u"Mistral"_s, u"DeepSeek"_s, u"Andere KI"_s}));

    QStringList google;
    QStringList tags;
    // Google's sub-rows are found by their group flag. Their symbols are listed in order, and the
    // first and last tags are oauth and other.
    for (const SidebarNode& entree : coffre.at(0).children) {
        if (entree.flag == SidebarFlag::googleOuvert) {
            for (const SidebarNode& ligne : entree.children) {
                google.append(ligne.row.symbol);
                tags.append(ligne.row.tag.debugText());
            }
        }
    }
    EXPECT_EQ(google,
              (QStringList{u"person.badge.key.fill"_s,
                           u"key.horizontal.fill"_s,
                           u"checkmark.seal.fill"_s,
                           u"gearshape.2.fill"_s,
                           u"chart.bar.fill"_s,
                           u"checkerboard.shield"_s,
                           u"key.fill"_s}));
    EXPECT_EQ(tags.front(), SidebarItem::googleType(GoogleKeyType::oauth).debugText());
    EXPECT_EQ(tags.back(), SidebarItem::googleType(GoogleKeyType::other).debugText());
}

// Site access and social both list the lower-case apex domain of each site, sorted and without
// duplicates. Every site counts even when isMonitored is false, "localhost" stays as it is, and no
// site gives no rows.
TEST(SidebarVaultSections, DomainRowsComeFromTheSitesApexDomains)
{
    struct Case
    {
        const char* name;
        QStringList urls;
        QStringList expected;
    };
    const Case cases[] = {
        {"no site", {}, {}},
        {"two sub-domains of one apex domain give one row",
         {u"https://www.Exemple.fr"_s, u"https://blog.exemple.fr/"_s},
         {u"exemple.fr"_s}},
        {"sorted, every site counted",
         {u"https://zeta.org"_s, u"https://shop.alpha.com"_s, u"https://localhost"_s},
         {u"alpha.com"_s, u"localhost"_s, u"zeta.org"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // std::deque keeps each Site's address stable across emplace_back, so pointers in
        // source.sites stay valid.
        std::deque<Site> sites;
        SidebarSource source;
        for (const QString& url : c.urls) {
            Site& site = sites.emplace_back();
            site.urlString = url;
            site.isMonitored = false;
            source.sites.append(&site);
        }
        const QList<SidebarNode> coffre = sectionCoffre(source, AppSection::vault);
        EXPECT_EQ(sousLignes(coffre, CredentialKind::siteAccess), c.expected);
        EXPECT_EQ(sousLignes(coffre, CredentialKind::social), c.expected);
        // Rows under site access are tagged siteAccessDomain with a globe; rows under social are
        // tagged socialDomaine with bubble.left.fill.
        for (const SidebarNode& entree : coffre.at(0).children) {
            for (const SidebarNode& ligne : entree.children) {
                if (entree.flag == SidebarFlag::accesOuvert) {
                    EXPECT_EQ(ligne.row.tag, SidebarItem::siteAccessDomain(ligne.row.title));
                    EXPECT_EQ(ligne.row.symbol, u"globe"_s);
                } else if (entree.flag == SidebarFlag::socialOuvert) {
                    EXPECT_EQ(ligne.row.tag, SidebarItem::socialDomaine(ligne.row.title));
                    EXPECT_EQ(ligne.row.symbol, u"bubble.left.fill"_s);
                }
            }
        }
    }
}

// Properties come from setProperties; streams for an unlisted property (p1 in the first case) give
// no row. A property with zero or one stream is a plain child. With two streams it becomes a group
// of host rows in stream order, and repeated hosts are kept, so Delta shows "d.fr" twice.
TEST(SidebarVaultSections, AnalyticsShowsHostsOnlyForPropertiesWithTwoStreamsOrMore)
{
    const QString p1 = u"properties/1"_s;
    const QString p2 = u"properties/2"_s;
    const QString p3 = u"properties/3"_s;
    const QString p4 = u"properties/4"_s;
    const QString analytics = appsection::title(AppSection::analytics, Language::fr);
    struct Case
    {
        const char* name;
        QList<GAPropertySummary> properties;
        QMap<QString, QList<GAStream>> streams;
        QStringList expected;
    };
    const Case cases[] = {
        {"no property: the plain row", {}, {{p1, {{u"s1"_s, u"a.fr"_s, u"A"_s}}}}, {analytics}},
        {"no stream, one stream, two streams, two streams on one host",
         {{p1, u"Alpha"_s}, {p2, u"Beta"_s}, {p3, u"Gamma"_s}, {p4, u"Delta"_s}},
         {{p2, {{u"s1"_s, u"b.fr"_s, u"B"_s}}},
          {p3, {{u"s2"_s, u"www.c.fr"_s, u"C"_s}, {u"s3"_s, u"shop.c.fr"_s, u"C shop"_s}}},
          {p4, {{u"s4"_s, u"d.fr"_s, u"D"_s}, {u"s5"_s, u"d.fr"_s, u"D bis"_s}}}},
         {analytics + u" {analyseOuvert}"_s,
          u"  Alpha"_s,
          u"  Beta"_s,
          u"  Gamma {own}"_s,
          u"    www.c.fr"_s,
          u"    shop.c.fr"_s,
          u"  Delta {own}"_s,
          u"    d.fr"_s,
          u"    d.fr"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsStore store;
        store.setProperties(c.properties);
        store.setStreams(c.streams);
        SidebarSource source;
        source.analytics = &store;
        const QList<SidebarNode> nodes = sectionAnalyse(source, AppSection::analytics);
        EXPECT_EQ(sidebartext::arbre(nodes), c.expected);
        EXPECT_EQ(nodes.at(0).row.tag, SidebarItem::section(AppSection::analytics));
        EXPECT_EQ(nodes.at(0).row.symbol, u"chart.bar.xaxis"_s);
    }

    // Both of Delta's host rows carry the same gaHost tag, since they share a property and a host.
    // The property row has the fixed 7c5cff tint and the chart.bar.fill symbol.
    AnalyticsStore store;
    store.setProperties({{p4, u"Delta"_s}});
    store.setStreams({{p4, {{u"s4"_s, u"d.fr"_s, u"D"_s}, {u"s5"_s, u"d.fr"_s, u"D bis"_s}}}});
    SidebarSource source;
    source.analytics = &store;
    EXPECT_EQ(sidebartext::tags(sectionAnalyse(source, AppSection::analytics)),
              (QStringList{SidebarItem::section(AppSection::analytics).debugText(),
                           SidebarItem::gaProperty(p4).debugText(),
                           SidebarItem::gaHost(p4, u"d.fr"_s).debugText(),
                           SidebarItem::gaHost(p4, u"d.fr"_s).debugText()}));
    const QList<SidebarNode> nodes = sectionAnalyse(source, AppSection::analytics);
    const SidebarRow& propriete = nodes.at(0).children.at(0).row;
    EXPECT_EQ(sidebartext::teinte(propriete.tint), u"7c5cff"_s);
    EXPECT_EQ(propriete.symbol, u"chart.bar.fill"_s);
}
