/*
 * Checks the console part of the sidebar: contacts grouped by site, helpdesk mailboxes, and shops
 * by domain. Each is built from a SidebarSource whose console pointer holds cached records. Each
 * test fills a Console cache through the helpers below and builds the nodes. It compares them as
 * indented text from sidebartext::arbre, as ordered item tags from sidebartext::tags, or as tint
 * names from sidebartext::teinte. The last test wires suivreSources to a redraw callback and
 * counts how often a change in settings or in the console's caches redraws the blocks.
 */
#include "app/sidebar/sections/SidebarConsoleSections.h"

#include "SidebarNodeText.h"
#include "app/sidebar/SidebarSourceWatch.h"
#include "console/Console.h"
#include "console/records/ServiceDomaine.h"
#include "fakes/AppPrinters.h"
#include "fakes/QtPrinters.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/ui/theme/Theme.h"

#include <deque>
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;
using sidebarsections::contactsParSite;
using sidebarsections::helpdesksParBoite;
using sidebarsections::serviceParDomaine;

namespace
{
// Each record gets the next number as its identifiant, starting at "1", so a site listed twice
// still yields two people. For {"b", "a", "b"} the ids are "1", "2", "3" and site b counts two.
QList<Personne> annuaire(const QStringList& sites)
{
    QList<Personne> personnes;
    int n = 0;
    for (const QString& site : sites) {
        Personne personne;
        personne.site = site;
        personne.identifiant = QString::number(++n);
        personnes.append(personne);
    }
    return personnes;
}

// Every mailbox is named Support and addressed to support@ plus its domain. conversations is the
// count shown in brackets, and instance and id together make the key seen below as "support#7".
Helpdesk boite(const QString& instance, qint64 id, const QString& domaine, qint64 conversations)
{
    return {instance, id, u"Support"_s, u"support@"_s + domaine, domaine, conversations};
}

// Builds the shops section from an empty source, so only the services passed in shape the result.
// The lambda gives the item each per-domain row selects.
QList<SidebarNode> boutiques(const QList<ServiceDomaine>& services)
{
    SidebarSource source;
    return serviceParDomaine(source,
                             u"Boutiques"_s,
                             u"cart.fill"_s,
                             Theme::ok(),
                             services,
                             SidebarFlag::boutiquesOuvert,
                             SidebarItem::boutiques(),
                             [](const QString& domaine) { return SidebarItem::boutiqueDomaine(domaine); });
}
} // namespace

TEST(SidebarConsoleSections, ContactsAreCountedBySiteMostPeopleFirstThenByCodePoint)
{
    struct Case
    {
        const char* name;
        QStringList sites;
        QStringList expected;
    };
    // In the third case the ten records count zeta 3, Zeta 2, alpha 2, the empty site 2 and éte 1.
    // The ties at 2 fall in code point order: the empty string first, then capital Z before a,
    // while é (U+00E9) sorts after every ASCII letter. The header shows the total, 10, and the
    // open flag only once there is a record.
    const Case cases[] = {
        {"an empty directory: the plain row", {}, {u"Contacts"_s}},
        {"one record", {u"blog"_s}, {u"Contacts [1] {contactsOuvert}"_s, u"  blog [1]"_s}},
        {"more people first; equal counts by code point, capitals first; an empty site is a row",
         {u"zeta"_s, u"alpha"_s, u"Zeta"_s, u""_s, u"alpha"_s, u"Zeta"_s, u"zeta"_s, u"zeta"_s, u"éte"_s, u""_s},
         {u"Contacts [10] {contactsOuvert}"_s,
          u"  zeta [3]"_s,
          u"   [2]"_s,
          u"  Zeta [2]"_s,
          u"  alpha [2]"_s,
          u"  éte [1]"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Console console;
        console.setAnnuaireCache(annuaire(c.sites));
        SidebarSource source;
        source.console = &console;
        EXPECT_EQ(sidebartext::arbre(contactsParSite(source)), c.expected);
    }

    // With b counted twice and a once, the tags list the section item, then site b ahead of site
    // a, so the count order reaches the items too.
    Console console;
    console.setAnnuaireCache(annuaire({u"b"_s, u"a"_s, u"b"_s}));
    SidebarSource source;
    source.console = &console;
    EXPECT_EQ(sidebartext::tags(contactsParSite(source)),
              (QStringList{SidebarItem::contacts().debugText(),
                           SidebarItem::contactsSite(u"b"_s).debugText(),
                           SidebarItem::contactsSite(u"a"_s).debugText()}));
}

TEST(SidebarConsoleSections, HelpdesksGroupOnlyFromTwoMailboxesTintedByHouseDomain)
{
    const QString maison = sidebarsections::domaineMaison();
    const QString second = sidebarsections::domaineMaisonSecond();
    struct Case
    {
        const char* name;
        QList<Helpdesk> boites;
        QStringList expected;
        QStringList tints;
    };
    // One mailbox leaves the section a plain row with no children and no flag. From two on, rows
    // keep the cache's order, unsorted. The header is amber, the house domain sky, the second
    // house domain horizon and any other domain ok. The upper-cased house domains fall to ok, so
    // the match is case-sensitive.
    const Case cases[] = {
        {"no mailbox", {}, {u"Helpdesk"_s}, {u"amber"_s}},
        {"one mailbox has no row of its own", {boite(u"h1"_s, 3, maison, 9)}, {u"Helpdesk"_s}, {u"amber"_s}},
        {"two mailboxes, in the server's order",
         {boite(u"h2"_s, 4, u"zeta.fr"_s, 0), boite(u"h1"_s, 3, maison, 12)},
         {u"Helpdesk {helpdeskOuvert}"_s, u"  zeta.fr [0]"_s, u"  "_s + maison + u" [12]"_s},
         {u"amber"_s, u"ok"_s, u"sky"_s}},
        {"house domains compared with case",
         {boite(u"h1"_s, 1, maison.toUpper(), 1), boite(u"h1"_s, 2, second, 2), boite(u"h1"_s, 3, second.toUpper(), 3)},
         {u"Helpdesk {helpdeskOuvert}"_s,
          u"  "_s + maison.toUpper() + u" [1]"_s,
          u"  "_s + second + u" [2]"_s,
          u"  "_s + second.toUpper() + u" [3]"_s},
         {u"amber"_s, u"ok"_s, u"horizon"_s, u"ok"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Console console;
        console.setHelpdesksCache(c.boites);
        SidebarSource source;
        source.console = &console;
        const QList<SidebarNode> nodes = helpdesksParBoite(source);
        EXPECT_EQ(sidebartext::arbre(nodes), c.expected);
        QStringList tints{sidebartext::teinte(nodes.at(0).row.tint)};
        for (const SidebarNode& child : nodes.at(0).children) {
            tints.append(sidebartext::teinte(child.row.tint));
        }
        EXPECT_EQ(tints, c.tints);
    }

    Console console;
    console.setHelpdesksCache({boite(u"support"_s, 7, u"a.fr"_s, 1), boite(u"ventes"_s, 12, u"b.fr"_s, 2)});
    SidebarSource source;
    source.console = &console;
    EXPECT_EQ(sidebartext::tags(helpdesksParBoite(source)),
              (QStringList{SidebarItem::helpdesk().debugText(),
                           SidebarItem::helpdeskBoite(u"support#7"_s).debugText(),
                           SidebarItem::helpdeskBoite(u"ventes#12"_s).debugText()}));
}

TEST(SidebarConsoleSections, ServicesLeadToTheOnlyOneOrGroupFromTwo)
{
    const QString maison = sidebarsections::domaineMaison();
    struct Case
    {
        const char* name;
        QList<ServiceDomaine> services;
        QStringList tags;
        QStringList tints;
    };
    // With no service the section is the whole-shops row. With one it keeps the Boutiques title
    // but selects that shop's domain item directly, without a flag. From two on it becomes a group
    // flagged boutiquesOuvert.
    const Case cases[] = {
        {"no shop: the whole", {}, {SidebarItem::boutiques().debugText()}, {u"ok"_s}},
        {"one shop: straight to it",
         {{u"zeta.fr"_s}},
         {SidebarItem::boutiqueDomaine(u"zeta.fr"_s).debugText()},
         {u"ok"_s}},
        {"two shops: the group, the house shop in sky",
         {{u"zeta.fr"_s}, {maison}},
         {SidebarItem::boutiques().debugText(),
          SidebarItem::boutiqueDomaine(u"zeta.fr"_s).debugText(),
          SidebarItem::boutiqueDomaine(maison).debugText()},
         {u"ok"_s, u"horizon"_s, u"sky"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<SidebarNode> nodes = boutiques(c.services);
        EXPECT_EQ(sidebartext::tags(nodes), c.tags);
        ASSERT_EQ(nodes.size(), 1);
        EXPECT_EQ(nodes[0].row.title, u"Boutiques"_s);
        EXPECT_EQ(nodes[0].flag, c.services.size() >= 2 ? std::optional(SidebarFlag::boutiquesOuvert) : std::nullopt);
        QStringList tints{sidebartext::teinte(nodes[0].row.tint)};
        for (const SidebarNode& child : nodes[0].children) {
            tints.append(sidebartext::teinte(child.row.tint));
            EXPECT_EQ(child.row.symbol, u"cart.fill"_s);
        }
        EXPECT_EQ(tints, c.tints);
    }
    // cleMaison is the house domain's first dot-separated label; for a house domain example.fr it
    // would be example.
    EXPECT_EQ(sidebarsections::cleMaison(), maison.section(u'.', 0, 0));
}

TEST(SidebarConsoleSections, TitlesFollowTheInterfaceLanguage)
{
    // Spanish changes both titles, German only the contacts one.
    const std::tuple<Language, QString, QString> cases[] = {
        {Language::fr, u"Contacts"_s, u"Helpdesk"_s},
        {Language::en, u"Contacts"_s, u"Helpdesk"_s},
        {Language::es, u"Contactos"_s, u"Soporte"_s},
        {Language::de, u"Kontakte"_s, u"Helpdesk"_s},
    };
    for (const auto& [language, contacts, helpdesk] : cases) {
        SCOPED_TRACE(language::rawValue(language).toStdString());
        SidebarSource source;
        source.language = language;
        EXPECT_EQ(contactsParSite(source).at(0).row.title, contacts);
        EXPECT_EQ(helpdesksParBoite(source).at(0).row.title, helpdesk);
    }
}

TEST(SidebarConsoleSections, ConsoleRowsAppearWhenTheConsoleBecomesConfigured)
{
    // The memory keychain serves as the keychain backend here. The first drawing is still empty
    // with the token saved.
    MemoryKeychain trousseau;
    Keychain::setBackend(&trousseau);
    Console console;
    ASSERT_TRUE(Keychain::save(u"console.token"_s, "jeton")); // the app's own save: the console follows it
    console.setAnnuaireCache(annuaire({u"blog"_s}));
    std::deque<Site> sites;
    SidebarSource source;
    source.console = &console;
    // Sites live in a deque so the pointers appended to source.sites stay valid. Of the two, only
    // shop.alpha.fr later yields a shop row, named alpha.fr.
    for (const QString& url : {u"https://shop.alpha.fr"_s, u"https://www.beta.fr"_s}) {
        sites.emplace_back().urlString = url;
        source.sites.append(&sites.back());
    }

    QStringList dessin;
    int redessins = 0;
    // Each redraw reads configuree() afresh before building the blocks, so the drawing follows the
    // console's current state.
    const auto redessiner = [&] {
        ++redessins;
        source.consoleConfiguree = console.configuree();
        dessin = sidebartext::tags(sidebarsections::blocsConsole(source));
    };
    QObject vue;
    // The manual call below draws once by hand, which is why the counts after each change start
    // from 2.
    sidebarsections::suivreSources(source, &vue, redessiner);
    redessiner();
    EXPECT_EQ(dessin, QStringList());

    // Setting the URL, padded with spaces, causes exactly one redraw. Contacts with its blog site,
    // the helpdesk row and the alpha.fr shop then appear in that order.
    AppSettings::shared().setConsoleURL(u"  https://console.example.org  "_s);
    EXPECT_EQ(redessins, 2);
    EXPECT_EQ(dessin,
              (QStringList{SidebarItem::contacts().debugText(),
                           SidebarItem::contactsSite(u"blog"_s).debugText(),
                           SidebarItem::helpdesk().debugText(),
                           SidebarItem::boutiqueDomaine(u"alpha.fr"_s).debugText()}));

    // Two mailboxes turn the helpdesk into a group, adding its two children to the four earlier
    // tags.
    console.setHelpdesksCache({boite(u"h"_s, 1, u"a.fr"_s, 1), boite(u"h"_s, 2, u"b.fr"_s, 2)});
    EXPECT_EQ(redessins, 3);
    EXPECT_EQ(dessin.size(), 6);

    // Clearing the URL removes every console block, though the token stays saved.
    AppSettings::shared().setConsoleURL(QString());
    EXPECT_EQ(redessins, 4);
    EXPECT_EQ(dessin, QStringList());
    // The backend pointer is cleared before the local keychain goes out of scope.
    Keychain::setBackend(nullptr);
}
