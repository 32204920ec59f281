/*
 * Tests barreLaterale, which turns a SidebarSource filled by SidebarFixture into a SidebarTree of
 * sections. Each section has an optional header and nodes whose rows carry tag, title, symbol,
 * tint and trailing counter. The cases cover section order, header controls and sheets per
 * language, and the mock-up rows. They also cover domain rows from ligneDomaine, with their
 * monitored counter and worst-status dot, and the console block that depends on consoleConfiguree.
 * Two helpers flatten a tree to its section ids and a node list to its row tags, so whole lists
 * compare at once.
 */
#include "app/sidebar/BarreLaterale.h"

#include "SidebarFixture.h"
#include "app/sidebar/sections/SidebarConsoleSections.h"
#include "app/sidebar/sections/SidebarSocial.h"
#include "console/records/ServiceDomaine.h"
#include "fakes/QtPrinters.h"
#include "platform/ui/theme/Theme.h"

#include <gtest/gtest.h>

namespace
{
// Collects section ids in tree order, so order mismatches show in one comparison.
QStringList treeIds(const SidebarTree& tree)
{
    QStringList result;
    for (const SidebarSection& section : tree.sections) {
        result.append(section.id);
    }
    return result;
}

// Collects only top-level node tags; children are not visited.
QList<SidebarItem> tags(const QList<SidebarNode>& nodes)
{
    QList<SidebarItem> result;
    for (const SidebarNode& node : nodes) {
        result.append(node.row.tag);
    }
    return result;
}
} // namespace

TEST(BarreLaterale, SevenSectionsInOrderAndTheFeatureBlockHasNoSettingsRow)
{
    SidebarFixture fixture;
    // German makes the titles come out in German, except the two texts German shares with English.
    fixture.source.language = Language::de;
    const SidebarTree tree = barreLaterale(fixture.source);
    EXPECT_EQ(treeIds(tree),
              QStringList({QStringLiteral("features"),
                           QStringLiteral("console"),
                           QStringLiteral("maquettes"),
                           QStringLiteral("liens"),
                           QStringLiteral("gestion"),
                           QStringLiteral("developpement"),
                           QStringLiteral("domaines")}));

    const SidebarSection& features = tree.sections.at(0);
    // The feature block is the only section checked here for having no header.
    EXPECT_FALSE(features.header.has_value());
    // The mailbox, vault and analytics blocks come from their own builders (nothing until they are written).
    EXPECT_EQ(
        tags(features.nodes).mid(0, 2),
        QList<SidebarItem>({SidebarItem::section(AppSection::dashboard), SidebarItem::section(AppSection::sites)}));
    // Apps may sit anywhere among the top-level features, but settings must not appear at all.
    EXPECT_TRUE(tags(features.nodes).contains(SidebarItem::section(AppSection::apps)));
    EXPECT_FALSE(tags(features.nodes).contains(SidebarItem::section(AppSection::settings)));
    // Rows are found by tag rather than position, because only the first two positions are fixed.
    const struct
    {
        AppSection section;
        const char* title;
        const char* symbol;
    } rows[] = {
        {AppSection::dashboard, "Übersicht", "gauge.with.needle"},
        {AppSection::sites, "Websites", "globe"},
        {AppSection::apps, "Xcode-Apps", "hammer.fill"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        const auto found = std::find_if(features.nodes.begin(), features.nodes.end(), [&row](const SidebarNode& node) {
            return node.row.tag == SidebarItem::section(row.section);
        });
        ASSERT_NE(found, features.nodes.end());
        EXPECT_EQ(found->row.title, QString::fromUtf8(row.title));
        EXPECT_EQ(found->row.symbol, QLatin1String(row.symbol));
        EXPECT_FALSE(found->row.tint.has_value()) << "no tint of its own";
    }

    // Texts that German shares with English.
    EXPECT_EQ(tree.section(QStringLiteral("liens"))->header->title, QStringLiteral("Links"));
    EXPECT_EQ(tree.section(QStringLiteral("domaines"))->header->title, QStringLiteral("Domains"));
}

TEST(BarreLaterale, TheMockUpSectionListsItsEntriesWithARowForAllOnlyFromTwo)
{
    // Every mock-up row, including the row for all of them, carries this one fixed tint.
    const ThemeColor tint = ThemeColor::fixed(QStringLiteral("ff8a5c"));
    const struct
    {
        const char* name;
        QStringList labels;
        QStringList titles;
        QStringList symbols;
    } cases[] = {
        {"none", {}, {QStringLiteral("Maquettes")}, {QStringLiteral("paintpalette.fill")}},
        {"one", {QStringLiteral("Boulangerie")}, {QStringLiteral("Boulangerie")}, {QStringLiteral("photo.artframe")}},
        {"two",
         {QStringLiteral("Boulangerie"), QStringLiteral("Cave")},
         {QStringLiteral("Toutes les maquettes"), QStringLiteral("Boulangerie"), QStringLiteral("Cave")},
         {QStringLiteral("paintpalette.fill"), QStringLiteral("photo.artframe"), QStringLiteral("photo.artframe")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SidebarFixture fixture;
        QList<SidebarItem> expectedTags;
        // The row for all mock-ups appears with zero or with two or more. Worked: none gives only
        // "Maquettes", one gives only "Boulangerie", and two give "Toutes les maquettes" followed
        // by both names.
        if (c.labels.isEmpty() || c.labels.size() >= 2) {
            expectedTags.append(SidebarItem::maquettes());
        }
        for (const QString& label : c.labels) {
            // The fixture creates the mock-up, and its uid forms the expected tag.
            expectedTags.append(SidebarItem::maquetteFiche(fixture.maquette(label)->uid));
        }
        const SidebarTree tree = barreLaterale(fixture.source);
        const SidebarSection* section = tree.section(QStringLiteral("maquettes"));
        ASSERT_NE(section, nullptr);
        ASSERT_TRUE(section->header.has_value());
        EXPECT_EQ(section->header->title, QStringLiteral("Maquettes"));
        EXPECT_EQ(section->header->control, SidebarHeader::Control::button);
        EXPECT_EQ(section->header->tooltip, QStringLiteral("Ajouter une maquette"));
        EXPECT_EQ(section->header->sheet, SidebarSheet::ajoutMaquette);

        EXPECT_EQ(outline(section->nodes), c.titles);
        EXPECT_EQ(tags(section->nodes), expectedTags);
        // Safe to index c.symbols by node position only because the titles above already matched
        // in count.
        for (qsizetype i = 0; i < section->nodes.size(); ++i) {
            EXPECT_EQ(section->nodes[i].row.symbol, c.symbols[i]);
            EXPECT_EQ(section->nodes[i].row.tint, tint);
        }
    }
}

TEST(BarreLaterale, DomainRowsCountTheMonitoredSitesUpAndShowTheWorstStatus)
{
    SidebarFixture fixture;
    fixture.site(QStringLiteral("https://www.Example.org"), SiteStatus::ok);
    fixture.site(QStringLiteral("https://shop.example.org/"), SiteStatus::ok);
    fixture.site(QStringLiteral("https://blog.example.org"), SiteStatus::down);
    fixture.site(QStringLiteral("https://old.example.org"), SiteStatus::ok, false);
    fixture.site(QStringLiteral("http://localhost:8080"), SiteStatus::unknown);
    const SidebarTree tree = barreLaterale(fixture.source);
    const SidebarSection* section = tree.section(QStringLiteral("domaines"));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->header->control, SidebarHeader::Control::button);
    EXPECT_EQ(section->header->sheet, SidebarSheet::ajoutDomaine);
    EXPECT_EQ(section->header->tooltip, QStringLiteral("Ajouter un domaine"));

    const struct
    {
        QString domain;
        QString counter;
        const ThemeColor* colour;
        SiteStatus dot;
    } expected[] = {
        {QStringLiteral("example.org"), QStringLiteral("2/3"), &Theme::secondaryText(), SiteStatus::down},
        {QStringLiteral("localhost"), QStringLiteral("0/1"), &Theme::secondaryText(), SiteStatus::unknown},
    };
    // Exactly two rows, example.org first, then localhost.
    ASSERT_EQ(section->nodes.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const SidebarRow& row = section->nodes[qsizetype(i)].row;
        SCOPED_TRACE(row.title.toStdString());
        EXPECT_EQ(row.title, expected[i].domain);
        EXPECT_EQ(row.tag, SidebarItem::domain(expected[i].domain));
        EXPECT_EQ(row.trailing.style, SidebarTrailing::Style::counter);
        EXPECT_EQ(row.trailing.text, expected[i].counter);
        // Secondary colour on both rows, because neither has every monitored site up.
        EXPECT_EQ(row.trailing.colour, *expected[i].colour);
        EXPECT_EQ(row.statusDot, expected[i].dot);
        EXPECT_EQ(row.dotSize, 9);
    }
}

TEST(BarreLaterale, TheCounterIsGreenOnlyWhenEveryMonitoredSiteIsUp)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<SiteStatus, bool>> sites; // status, monitored
        const char* counter;
        bool green;
    } cases[] = {
        {"all up", {{SiteStatus::ok, true}, {SiteStatus::ok, true}}, "2/2", true},
        {"one down", {{SiteStatus::ok, true}, {SiteStatus::down, true}}, "1/2", false},
        {"none monitored", {{SiteStatus::ok, false}}, "0/0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SidebarFixture fixture;
        int n = 0;
        for (const auto& [status, monitored] : c.sites) {
            // Numbered hosts s1, s2 keep the sites distinct under example.com.
            fixture.site(QStringLiteral("https://s%1.example.com").arg(++n), status, monitored);
        }
        // Calls ligneDomaine directly with the domain and the fixture's sites.
        const SidebarRow row = ligneDomaine(QStringLiteral("example.com"), fixture.source.sites).row;
        EXPECT_EQ(row.trailing.text, QLatin1String(c.counter));
        EXPECT_EQ(row.trailing.colour, c.green ? Theme::ok() : Theme::secondaryText());
    }
}

TEST(BarreLaterale, WithoutSitesTheDomainSectionKeepsItsHeaderAndHasNoRow)
{
    SidebarFixture fixture;
    const SidebarTree tree = barreLaterale(fixture.source);
    const SidebarSection* section = tree.section(QStringLiteral("domaines"));
    ASSERT_NE(section, nullptr);
    // The header stays even with no rows, so its add-domain button remains available.
    EXPECT_TRUE(section->header.has_value());
    EXPECT_TRUE(section->nodes.isEmpty());
}

TEST(BarreLaterale, TheConsoleBlocksComeFirstOnlyOnceTheConsoleIsConfigured)
{
    for (const bool configured : {false, true}) {
        SCOPED_TRACE(configured);
        SidebarFixture fixture;
        fixture.site(QStringLiteral("https://shop.example.org"), SiteStatus::ok);
        fixture.source.consoleConfiguree = configured;
        const SidebarTree tree = barreLaterale(fixture.source);
        const SidebarSection* section = tree.section(QStringLiteral("console"));
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->header->title, QStringLiteral("Console (serveur)"));
        EXPECT_EQ(section->header->control, SidebarHeader::Control::none);

        // Expected nodes come from the same section builders, so this checks presence and order
        // only. Contacts, helpdesks and shops appear only when configured; affiliation and the
        // brands' social block always follow.
        QList<SidebarNode> expected;
        if (configured) {
            const SidebarSource& source = fixture.source;
            expected.append(sidebarsections::contactsParSite(source));
            expected.append(sidebarsections::helpdesksParBoite(source));
            expected.append(sidebarsections::serviceParDomaine(
                source,
                QStringLiteral("Boutiques"),
                QStringLiteral("cart.fill"),
                Theme::ok(),
                ServiceDomaine::boutiques(source.sites),
                SidebarFlag::boutiquesOuvert,
                SidebarItem::boutiques(),
                [](const QString& domain) { return SidebarItem::boutiqueDomaine(domain); }));
        }
        SidebarNode affiliation;
        affiliation.row = sidebarRow(SidebarItem::affiliation(),
                                     QStringLiteral("Affiliation"),
                                     QStringLiteral("percent"),
                                     ThemeColor::fixed(QStringLiteral("e37bd4")));
        expected.append(affiliation);
        expected.append(sidebarsections::reseauxParMarque(fixture.source));
        // On failure, the message prints the actual outline, one title per line.
        EXPECT_EQ(section->nodes, expected) << outline(section->nodes).join(u'\n').toStdString();
        // The social block closes the section and carries the socialOuvert flag.
        EXPECT_EQ(section->nodes.last().flag, SidebarFlag::socialOuvert);
    }
}

TEST(BarreLaterale, TheManagementMenuOffersThreeSheetsAndListsTheProviders)
{
    SidebarFixture fixture;
    fixture.fournisseur(QStringLiteral("o2switch"), QStringLiteral("server.rack"), QStringLiteral("ff6600"));
    fixture.fournisseur(QStringLiteral("OVHcloud"), QStringLiteral("cloud.fill"), QStringLiteral("123f6d"));
    const struct
    {
        Language language;
        QStringList items;
    } cases[] = {
        {Language::fr,
         {QStringLiteral("Ajouter un fournisseur…"),
          QStringLiteral("Ajouter une adresse e-mail…"),
          QStringLiteral("Ajouter un domaine…")}},
        {Language::de,
         {QStringLiteral("Anbieter hinzufügen…"),
          QStringLiteral("E-Mail-Adresse hinzufügen…"),
          QStringLiteral("Domain hinzufügen…")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(language::rawValue(c.language).toStdString());
        // The same fixture is reused, and only its language changes between cases.
        fixture.source.language = c.language;
        const SidebarTree tree = barreLaterale(fixture.source);
        const SidebarHeader& header = *tree.section(QStringLiteral("gestion"))->header;
        EXPECT_EQ(header.control, SidebarHeader::Control::menu);
        // The header's tooltip is the first menu item's text.
        EXPECT_EQ(header.tooltip, c.items.first());
        ASSERT_EQ(header.menu.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(header.menu[i].title, c.items[i]);
        }
        EXPECT_EQ(header.menu[0].sheet, SidebarSheet::ajoutFournisseur);
        EXPECT_EQ(header.menu[1].sheet, SidebarSheet::ajoutEmail);
        // The third item and the domain section's button raise the same sheet.
        EXPECT_EQ(header.menu[2].sheet, SidebarSheet::ajoutDomaine);
        EXPECT_EQ(tree.section(QStringLiteral("domaines"))->header->sheet, header.menu[2].sheet);
    }

    // Built with the last language set by the loop. Provider rows do not depend on it.
    const SidebarTree tree = barreLaterale(fixture.source);

    const SidebarSection& gestion = *tree.section(QStringLiteral("gestion"));
    // Provider rows come first, in the order they were added.
    ASSERT_GE(gestion.nodes.size(), 2);
    EXPECT_EQ(gestion.nodes[0].row.tag, SidebarItem::fournisseur(QStringLiteral("o2switch")));
    EXPECT_EQ(gestion.nodes[0].row.symbol, QStringLiteral("server.rack"));
    EXPECT_EQ(gestion.nodes[0].row.tint, ThemeColor::fixed(QStringLiteral("ff6600")));
    EXPECT_EQ(gestion.nodes[1].row.title, QStringLiteral("OVHcloud"));
}

TEST(BarreLaterale, TheLinksSectionHasOneRowPerFamily)
{
    SidebarFixture fixture;
    const SidebarTree tree = barreLaterale(fixture.source);
    const SidebarSection& liens = *tree.section(QStringLiteral("liens"));
    EXPECT_EQ(liens.header->title, QStringLiteral("Liens"));
    EXPECT_EQ(liens.header->control, SidebarHeader::Control::none);
    // The links section holds exactly one family row.
    ASSERT_EQ(liens.nodes.size(), 1);
    EXPECT_EQ(liens.nodes[0].row,
              sidebarRow(SidebarItem::liens(FamilleLiens::google),
                         QStringLiteral("Google"),
                         QStringLiteral("g.circle.fill"),
                         ThemeColor::fixed(QStringLiteral("4285F4"))));
}

TEST(BarreLaterale, TheDevelopmentHeaderAddsASite)
{
    SidebarFixture fixture;
    // Spanish title and tooltip for the development header, whose sheet adds a development site.
    fixture.source.language = Language::es;
    const SidebarTree tree = barreLaterale(fixture.source);
    const SidebarHeader& header = *tree.section(QStringLiteral("developpement"))->header;
    EXPECT_EQ(header.title, QStringLiteral("Desarrollo"));
    EXPECT_EQ(header.tooltip, QStringLiteral("Añadir un sitio"));
    EXPECT_EQ(header.sheet, SidebarSheet::ajoutSiteDev);
}
