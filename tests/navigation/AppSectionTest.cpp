/*
 * Checks the AppSection table row by row: declaration order in `allCases`, the raw string of each
 * case and its round trip through `fromRaw`, and the title in each of the four languages. It also
 * checks that `fromRaw` takes only exact raw values, with no case folding, no trimming and no
 * empty string.
 */
#include "navigation/AppSection.h"

#include <gtest/gtest.h>

TEST(AppSection, TitlesInEachLanguageInDeclarationOrder)
{
    const struct
    {
        AppSection section;
        QString raw;
        QString fr, en, es, de;
    } cases[] = {
        {AppSection::dashboard,
         QStringLiteral("dashboard"),
         QStringLiteral("Tableau de bord"),
         QStringLiteral("Dashboard"),
         QStringLiteral("Panel de control"),
         QStringLiteral("Übersicht")},
        {AppSection::sites,
         QStringLiteral("sites"),
         QStringLiteral("Sites"),
         QStringLiteral("Sites"),
         QStringLiteral("Sitios"),
         QStringLiteral("Websites")},
        {AppSection::apps,
         QStringLiteral("apps"),
         QStringLiteral("Apps Xcode"),
         QStringLiteral("Xcode Apps"),
         QStringLiteral("Apps de Xcode"),
         QStringLiteral("Xcode-Apps")},
        {AppSection::vault,
         QStringLiteral("vault"),
         QStringLiteral("Coffre"),
         QStringLiteral("Vault"),
         QStringLiteral("Caja fuerte"),
         QStringLiteral("Tresor")},
        {AppSection::analytics,
         QStringLiteral("analytics"),
         QStringLiteral("Analyse"),
         QStringLiteral("Analytics"),
         QStringLiteral("Analítica"),
         QStringLiteral("Analyse")},
        {AppSection::settings,
         QStringLiteral("settings"),
         QStringLiteral("Réglages"),
         QStringLiteral("Settings"),
         QStringLiteral("Ajustes"),
         QStringLiteral("Einstellungen")},
    };
    // The ASSERT keeps the index loop from reading past `allCases`, and also catches a case added
    // without a row here.
    ASSERT_EQ(std::size(cases), appsection::allCases.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.raw.toStdString());
        // Comparing by index pins the order of `allCases`, not just its contents.
        EXPECT_EQ(appsection::allCases[i], c.section);
        EXPECT_EQ(appsection::rawValue(c.section), c.raw);
        EXPECT_EQ(appsection::fromRaw(c.raw), c.section);
        EXPECT_EQ(appsection::title(c.section, Language::fr), c.fr);
        EXPECT_EQ(appsection::title(c.section, Language::en), c.en);
        EXPECT_EQ(appsection::title(c.section, Language::es), c.es);
        EXPECT_EQ(appsection::title(c.section, Language::de), c.de);
    }
}

TEST(AppSection, OnlyTheExactRawValuesMakeASection)
{
    // Case, surrounding spaces, empty text, unknown words and a translated title must all fail, so
    // `fromRaw` matches raw values exactly.
    for (const char* raw : {"Sites", "SITES", " sites", "sites ", "", "section", "réglages"}) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(appsection::fromRaw(QString::fromUtf8(raw)), std::nullopt);
    }
}
