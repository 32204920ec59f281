/*
 * Tests the functions behind the analytics page: which state a client ID, sign-in, property and
 * host choose; how the title follows the language, the property's name and the host; how figures
 * are written per locale, with a dash when missing; and how the overview's rows and totals are
 * read from an AnalyticsStore filled through its setters. Each test builds its own store, so no
 * state passes between tests. The last test checks that the symbols named here have glyphs in the
 * icon font.
 */
#include "analytics/ecran/AnalyticsContent.h"

#include "analytics/AnalyticsStore.h"
#include "platform/ui/controls/SymbolIcons.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using analyticsPage::Etat;
using analyticsPage::Teinte;

namespace
{
// Gathers a row's four texts in column order, so a whole row can be compared as one QStringList.
QStringList analyticsTexts(const std::array<analyticsPage::Nombre, 4>& nombres)
{
    QStringList texts;
    for (const analyticsPage::Nombre& each : nombres) {
        texts.append(each.texte);
    }
    return texts;
}

// Fills only the three totals the page reads; every other GAReport field keeps its default.
GAReport analyticsReport(qint64 users, qint64 sessions, qint64 pageViews)
{
    GAReport report;
    report.users = users;
    report.sessions = sessions;
    report.pageViews = pageViews;
    return report;
}
} // namespace

TEST(AnalyticsContent, TheFirstRuleThatHoldsChoosesThePage)
{
    const QString id = u"123-abc.apps.googleusercontent.com"_s;
    // Rows run from setup to host; each expects the first rule that holds, so a host with no
    // property still gives the overview, because the host rule also needs a property.
    const struct
    {
        QString clientID;
        bool connected;
        QString property;
        QString host;
        Etat expected;
    } rows[] = {
        {u" \n"_s, true, QString(), QString(), Etat::setup}, // blanks only: no client ID, even signed in
        {QString(), true, u"properties/1"_s, u"a.fr"_s, Etat::setup},
        {id, false, QString(), QString(), Etat::connect},
        {id, false, u"properties/1"_s, QString(), Etat::connect},
        {id, true, QString(), QString(), Etat::overview},
        {id, true, QString(), u"a.fr"_s, Etat::overview}, // a host without its property is the overview
        {id, true, u"properties/1"_s, QString(), Etat::property},
        {id, true, u"properties/1"_s, u"a.fr"_s, Etat::host},
    };
    for (const auto& row : rows) {
        // The streamed fields name the failing row, which the comparison alone would not show.
        EXPECT_EQ(analyticsPage::etat(row.clientID, row.connected, row.property, row.host), row.expected)
            << row.clientID.toStdString() << " / " << row.property.toStdString() << " / " << row.host.toStdString();
    }
}

TEST(AnalyticsContent, TitlesFollowTheLanguageThePropertyAndTheHost)
{
    AnalyticsStore store;
    store.setProperties({{u"properties/7"_s, u"Boutique"_s}});
    // German and French share the word "Analyse", so each language is checked on its own.
    const std::pair<Language, QString> overview[] = {
        {Language::fr, u"Analyse"_s},
        {Language::en, u"Analytics"_s},
        {Language::es, u"Analítica"_s},
        {Language::de, u"Analyse"_s},
    };
    for (const auto& [language, title] : overview) {
        EXPECT_EQ(analyticsPage::titrePage(store, QString(), QString(), language), title);
    }
    // A listed property shows its name, an unlisted one falls back to its identifier, and a host
    // replaces either.
    EXPECT_EQ(analyticsPage::titrePage(store, u"properties/7"_s, QString(), Language::en), u"Boutique"_s);
    EXPECT_EQ(analyticsPage::titrePage(store, u"properties/8"_s, QString(), Language::en), u"properties/8"_s);
    EXPECT_EQ(analyticsPage::titrePage(store, u"properties/7"_s, u"shop.example"_s, Language::en), u"shop.example"_s);
}

TEST(AnalyticsContent, FiguresUseTheLocaleGroupingAndADashWhenMissing)
{
    const analyticsPage::Nombre english =
        analyticsPage::nombre(1234567, Teinte::text, false, QLocale(QLocale::English, QLocale::UnitedStates));
    // The US English locale groups by threes with commas: 1234567 becomes "1,234,567".
    EXPECT_EQ(english.texte, u"1,234,567"_s);
    EXPECT_EQ(english.teinte, Teinte::text);
    const analyticsPage::Nombre french =
        analyticsPage::nombre(1234567, Teinte::ok, true, QLocale(QLocale::French, QLocale::France));
    // The French locale puts a narrow no-break space, U+202F, between each group of three digits.
    EXPECT_EQ(french.texte, u"1\u202F234\u202F567"_s);
    EXPECT_EQ(french.teinte, Teinte::ok);
    EXPECT_TRUE(french.gras);
    // A missing figure overrides the tint asked for, as the next check shows; zero is a real
    // figure and prints "0", not the dash.
    const analyticsPage::Nombre missing = analyticsPage::nombre(std::nullopt, Teinte::ok, false, QLocale::c());
    EXPECT_EQ(missing.texte, u"—"_s);
    EXPECT_EQ(missing.teinte, Teinte::secondaryText) << "a missing figure is in the secondary colour";
    EXPECT_EQ(analyticsPage::nombre(0, Teinte::text, false, QLocale::c()).texte, u"0"_s);
}

TEST(AnalyticsContent, RowsAndTotalsReadTheStore)
{
    AnalyticsStore store;
    store.setProperties(
        {{u"properties/1"_s, u"Alpha"_s}, {u"properties/2"_s, u"Beta"_s}, {u"properties/3"_s, u"Gamma"_s}});
    // Alpha read, with figures beyond 32 bits; Beta never read but with people on it now; Gamma read with no
    // visit, then failed. A report of a property no longer listed counts for nothing.
    const qint64 big = 3'000'000'000;
    // 3,000,000,000 is above the 32-bit signed limit of 2,147,483,647, so it checks that qint64
    // figures are kept whole.
    store.setReport(u"properties/1"_s, analyticsReport(big, big, big));
    store.setReport(u"properties/3"_s, analyticsReport(0, 0, 0));
    store.setReport(u"properties/9"_s, analyticsReport(1000, 1000, 1000));
    store.setRealtime({{u"properties/1"_s, 4}, {u"properties/2"_s, 5}, {u"properties/9"_s, 100}});
    store.setEtats({{u"properties/1"_s, SiteStatus::ok}, {u"properties/3"_s, SiteStatus::down}});
    store.setLastError(u"Google API 503 : later"_s);

    const analyticsPage::Overview english = analyticsPage::overview(store, Language::en, QLocale::c());
    EXPECT_FALSE(english.vide);
    EXPECT_EQ(english.erreur, u"Google API 503 : later"_s);
    // Rows follow the listed properties, Alpha, Beta and Gamma; properties/9 gets no row.
    ASSERT_EQ(english.lignes.size(), 3);
    EXPECT_EQ(english.lignes[0].etat, SiteStatus::ok);
    EXPECT_EQ(english.lignes[1].etat, SiteStatus::unknown);
    EXPECT_EQ(english.lignes[2].etat, SiteStatus::down);
    EXPECT_EQ(analyticsTexts(english.lignes[0].nombres),
              QStringList({u"3,000,000,000"_s, u"3,000,000,000"_s, u"3,000,000,000"_s, u"4"_s}));
    // Beta has no report, so its three report columns are dashes in the secondary tint, while its
    // 5 users now keep the ok tint.
    EXPECT_EQ(analyticsTexts(english.lignes[1].nombres), QStringList({u"—"_s, u"—"_s, u"—"_s, u"5"_s}));
    EXPECT_EQ(english.lignes[1].nombres[0].teinte, Teinte::secondaryText);
    EXPECT_EQ(english.lignes[1].nombres[3].teinte, Teinte::ok);
    // Gamma's zeros print as "0"; it has no users-now entry, so its fourth column is a dash.
    EXPECT_EQ(analyticsTexts(english.lignes[2].nombres), QStringList({u"0"_s, u"0"_s, u"0"_s, u"—"_s}));
    EXPECT_EQ(english.total.libelle, u"Total"_s);
    // Users now total 4 + 5 = 9, leaving out properties/9's 100; the report sums come from Alpha
    // alone, since Gamma adds zeros.
    EXPECT_EQ(analyticsTexts(english.total.nombres),
              QStringList({u"3,000,000,000"_s, u"3,000,000,000"_s, u"3,000,000,000"_s, u"9"_s}))
        << "reports of the listed properties only; users now of every listed property";
    for (const analyticsPage::Nombre& each : english.total.nombres) {
        EXPECT_TRUE(each.gras);
    }

    // No report among the listed properties: nothing is totalled, the users now included.
    store.setReports({{u"properties/9"_s, analyticsReport(1, 1, 1)}});
    const analyticsPage::Overview german = analyticsPage::overview(store, Language::de, QLocale::c());
    EXPECT_EQ(german.total.libelle, u"Gesamt"_s);
    EXPECT_EQ(analyticsTexts(german.total.nombres), QStringList({u"—"_s, u"—"_s, u"—"_s, u"—"_s}));

    const analyticsPage::Textes texts = analyticsPage::textes(Language::de);
    // In German the first column keeps the English word "Property", while the fifth is translated.
    EXPECT_EQ(texts.colonnes[0], u"Property"_s);
    EXPECT_EQ(texts.colonnes[4], u"Besucher"_s);
    EXPECT_TRUE(analyticsPage::textes(Language::fr).vide.contains(u"analytics.google.com"_s));

    // Emptying the property list alone makes the overview empty, though reports and users-now
    // figures stay in the store.
    store.setProperties({});
    EXPECT_TRUE(analyticsPage::overview(store, Language::en, QLocale::c()).vide);
}

TEST(AnalyticsContent, ThePageSymbolsAreInTheIconFont)
{
    for (const QString& name :
         {u"chart.bar.xaxis"_s, u"chart.bar.fill"_s, u"person.crop.circle.badge.checkmark"_s, u"arrow.clockwise"_s}) {
        // glyph gives an empty optional for a name the icon font lacks, which fails here and names
        // the symbol.
        EXPECT_TRUE(symbols::glyph(name).has_value()) << name.toStdString();
    }
}
