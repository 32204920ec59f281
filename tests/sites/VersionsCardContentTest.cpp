/*
 * Checks the functions that build a site's versions card. lignesVersions sets the row order, and
 * versionsCard gives the chips and title in each language. pastilleAJour gives the pill for one
 * name and version against the known latest versions. boutonsMiseAJour and urlMiseAJour give
 * update links built from the site's addresses. Each runs either on a site from SitesFixture or on
 * plain values.
 */
#include "sites/detail/VersionsCardContent.h"

#include "SitesFixture.h"
#include "fakes/QtPrinters.h"
#include "platform/ui/theme/Theme.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(VersionsCard, RowsFollowTheFixedOrderThenPlainTextOrder)
{
    SitesFixture fixture;
    Site& site = fixture.site();
    // Versions are given in no particular order, with alpha's version left empty.
    site.setVersions({{u"PHP"_s, u"8.2"_s},
                      {u"WordPress"_s, u"6.5"_s},
                      {u"Zeta"_s, u"1"_s},
                      {u"alpha"_s, QString()},
                      {u"server"_s, u"nginx"_s}});
    // WordPress, PHP and server come first, in that fixed order. The rest sort by plain code-unit
    // order, where Z (0x5A) comes before a (0x61), so Zeta precedes alpha.
    const QList<LigneVersion> expected{{u"WordPress"_s, u"6.5"_s},
                                       {u"PHP"_s, u"8.2"_s},
                                       {u"server"_s, u"nginx"_s},
                                       {u"Zeta"_s, u"1"_s},
                                       {u"alpha"_s, QString()}};
    EXPECT_EQ(lignesVersions(site), expected);

    // Only the label of server changes with the language, to Serveur in French and Servidor in
    // Spanish; the other names are shown as given.
    const struct
    {
        Language language;
        QStringList labels;
    } languages[] = {
        {Language::fr, {u"WordPress"_s, u"PHP"_s, u"Serveur"_s, u"Zeta"_s, u"alpha"_s}},
        {Language::es, {u"WordPress"_s, u"PHP"_s, u"Servidor"_s, u"Zeta"_s, u"alpha"_s}},
    };
    for (const auto& c : languages) {
        // latest({}) gives no known latest version, so only the labels matter here.
        const VersionsCardContent content = versionsCard(site, c.language, latest({}));
        QStringList labels;
        for (const ChipVersion& chip : content.chips) {
            labels.append(chip.label);
        }
        EXPECT_EQ(labels, c.labels);
    }
    const VersionsCardContent french = versionsCard(site, Language::fr, latest({}));
    // alpha has an empty version, so its chip shows présent and is flagged present; WordPress,
    // with 6.5, is not flagged.
    EXPECT_EQ(french.chips.last().version, u"présent"_s);
    EXPECT_TRUE(french.chips.last().present);
    EXPECT_FALSE(french.chips.first().present);
    EXPECT_EQ(french.title, u"Versions détectées"_s);

    site.setVersions({{u"b"_s, u"1"_s}, {u"A"_s, u"2"_s}});
    // With no fixed name in the list, only the plain order applies: A (0x41) sorts before b
    // (0x62).
    EXPECT_EQ(lignesVersions(site), (QList<LigneVersion>{{u"A"_s, u"2"_s}, {u"b"_s, u"1"_s}}));
}

TEST(VersionsCard, PillSaysAvailableOrUpToDate)
{
    // WordPress is known at 6.5.1 and WooCommerce at 9.0; Moodle has no known latest.
    const auto known = latest({{u"WordPress"_s, u"6.5.1"_s}, {u"WooCommerce"_s, u"9.0"_s}});
    // 6.5 against 6.5.1 counts as up to date, so a version with fewer parts is not treated as
    // older. 6.4.2 gets the amber pill naming 6.5.1, with no icon. WooCommerce has a latest yet
    // gets no pill, and an empty version or a name with no latest gets none either.
    const struct
    {
        const char* name;
        QString nom;
        QString version;
        std::optional<PastilleAJour> pill;
    } cases[] = {
        {"older", u"WordPress"_s, u"6.4.2"_s, PastilleAJour{u"6.5.1 disponible"_s, QString(), Theme::amber()}},
        {"fewer parts: up to date",
         u"WordPress"_s,
         u"6.5"_s,
         PastilleAJour{u"à jour"_s, u"checkmark.circle.fill"_s, Theme::ok()}},
        {"newer than latest",
         u"WordPress"_s,
         u"7.0"_s,
         PastilleAJour{u"à jour"_s, u"checkmark.circle.fill"_s, Theme::ok()}},
        {"equal", u"WordPress"_s, u"6.5.1"_s, PastilleAJour{u"à jour"_s, u"checkmark.circle.fill"_s, Theme::ok()}},
        {"empty version", u"WordPress"_s, QString(), std::nullopt},
        {"not tracked", u"WooCommerce"_s, u"8.0"_s, std::nullopt},
        {"no latest", u"Moodle"_s, u"4.0"_s, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pastilleAJour(c.nom, c.version, Language::fr, known), c.pill);
    }
    // Only the language changes the pill text: the same older case reads 6.5.1 verfügbar in
    // German.
    EXPECT_EQ(pastilleAJour(u"WordPress"_s, u"6.4"_s, Language::de, known)->text, u"6.5.1 verfügbar"_s);
}

TEST(VersionsCard, UpdateButtonsForOutdatedTrackedSoftwareInFixedOrder)
{
    SitesFixture fixture;
    Site& site = fixture.site(u"https://x.test/blog"_s);
    // Moodle 4.0 is below 4.1, WordPress 6.4.2 below 6.5 and WooCommerce 7.0 below 9.0, while
    // Flarum is equal at 1.8.
    site.setVersions(
        {{u"Moodle"_s, u"4.0"_s}, {u"WordPress"_s, u"6.4.2"_s}, {u"WooCommerce"_s, u"7.0"_s}, {u"Flarum"_s, u"1.8"_s}});
    const auto known = latest(
        {{u"WordPress"_s, u"6.5"_s}, {u"Moodle"_s, u"4.1"_s}, {u"WooCommerce"_s, u"9.0"_s}, {u"Flarum"_s, u"1.8"_s}});
    const QList<ActionMiseAJour> actions = boutonsMiseAJour(site, Language::fr, known);
    // Two buttons, WordPress then Moodle, even though Moodle is listed first. WooCommerce is
    // behind but has no update page, and Flarum is up to date.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0),
              (ActionMiseAJour{u"WordPress"_s,
                               u"6.5"_s,
                               u"https://x.test/blog/wp-admin/update-core.php"_s,
                               u"Mettre à jour WordPress (6.5)"_s}));
    // Moodle's page is the site address plus /admin/index.php, keeping the /blog path.
    EXPECT_EQ(actions.at(1).url, u"https://x.test/blog/admin/index.php"_s);
    EXPECT_EQ(boutonsMiseAJour(site, Language::de, known).at(0).label, u"WordPress aktualisieren (6.5)"_s);

    // With an address that does not parse, no button is made, but the first chip keeps its pill.
    site.urlString = u"not an address"_s;
    EXPECT_TRUE(boutonsMiseAJour(site, Language::fr, known).isEmpty());
    EXPECT_TRUE(versionsCard(site, Language::fr, known).chips.at(0).pastille.has_value()); // pills stay
}

TEST(VersionsCard, UpdatePageOfEachSoftware)
{
    // WordPress appends /wp-admin/update-core.php without doubling a trailing slash; Moodle
    // appends /admin/index.php and Flarum /admin. FreeScout uses the site address unless
    // adminURLString is set. WooCommerce, PHP and an address with a space give no page.
    const struct
    {
        QString url;
        QString admin;
        QString nom;
        std::optional<QString> page;
    } cases[] = {
        {u"https://x.test/blog"_s, QString(), u"WordPress"_s, u"https://x.test/blog/wp-admin/update-core.php"_s},
        {u"https://x.test/blog/"_s, QString(), u"WordPress"_s, u"https://x.test/blog/wp-admin/update-core.php"_s},
        {u"https://x.test"_s, QString(), u"Moodle"_s, u"https://x.test/admin/index.php"_s},
        {u"https://x.test/"_s, QString(), u"Flarum"_s, u"https://x.test/admin"_s},
        {u"https://x.test"_s, QString(), u"FreeScout"_s, u"https://x.test"_s},
        {u"https://x.test"_s, u"https://help.x.test/login"_s, u"FreeScout"_s, u"https://help.x.test/login"_s},
        {u"https://x.test"_s, QString(), u"WooCommerce"_s, std::nullopt},
        {u"https://x.test"_s, QString(), u"PHP"_s, std::nullopt},
        {u"https://exa mple"_s, QString(), u"WordPress"_s, std::nullopt},
    };
    SitesFixture fixture;
    for (const auto& c : cases) {
        SCOPED_TRACE((c.url + u' ' + c.nom).toStdString());
        Site& site = fixture.site(c.url);
        site.adminURLString = c.admin;
        EXPECT_EQ(urlMiseAJour(site, c.nom), c.page);
    }
}
