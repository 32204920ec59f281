/*
 * Tests the four interface languages. It covers conversion to and from their lower-case codes,
 * per-language texts through LString and pick, reading preferred languages from the POSIX locale
 * variables, and choosing the system language from them. It also covers site counts and date
 * formatting in each language. Several tests change the process environment with qputenv (TZ,
 * LANGUAGE, LC_ALL), and one changes the shared AppSettings language, so those settings carry into
 * any test that runs later in the same process.
 */
#include "model/Language.h"

#include "model/AppSettings.h"

#include <gtest/gtest.h>

TEST(Language, RawValuesAreExactlyTheFourLowerCaseCodes)
{
    // Matching is exact: an upper-case code, a code with a region, an empty string and an
    // unsupported code all give nullopt.
    const std::pair<QString, std::optional<Language>> cases[] = {
        {QStringLiteral("fr"), Language::fr},
        {QStringLiteral("en"), Language::en},
        {QStringLiteral("es"), Language::es},
        {QStringLiteral("de"), Language::de},
        {QStringLiteral("FR"), std::nullopt},
        {QStringLiteral("de-CH"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("pt"), std::nullopt},
    };
    for (const auto& [raw, expected] : cases) {
        SCOPED_TRACE(raw.toStdString());
        EXPECT_EQ(language::fromRaw(raw), expected);
        // Only valid codes are checked to round-trip back to the same raw text.
        if (expected) {
            EXPECT_EQ(language::rawValue(*expected), raw);
        }
    }
}

TEST(Language, TextChoiceTakesEachLanguagesOwnText)
{
    const LString text{QStringLiteral("Bonjour"),
                       QStringLiteral("Hello"),
                       QStringLiteral("Hola"),
                       QStringLiteral("Hallo")};
    EXPECT_EQ(text.in(Language::fr), QStringLiteral("Bonjour"));
    EXPECT_EQ(text.in(Language::en), QStringLiteral("Hello"));
    EXPECT_EQ(text.in(Language::es), QStringLiteral("Hola"));
    EXPECT_EQ(text.in(Language::de), QStringLiteral("Hallo"));
    for (Language l : language::allCases) {
        // pick takes the four texts in the order fr, en, es, de and must agree with LString::in
        // for every language.
        EXPECT_EQ(pick(l, text.fr, text.en, text.es, text.de), text.in(l));
    }
}

TEST(Language, PreferredLanguagesComeFromTheLocaleVariables)
{
    struct Case
    {
        const char* name;
        QList<std::pair<QString, QString>> variables;
        QStringList expected;
    };
    // LANGUAGE, a colon-separated list, comes first, then LC_ALL, then LC_MESSAGES, then LANG. The
    // codeset after "." and the modifier after "@" are dropped and "_" becomes "-", so
    // "pt_BR.UTF-8@latin" gives "pt-BR". The C locale names no language, and an empty LANGUAGE is
    // skipped.
    const Case cases[] = {
        {"nothing set", {}, {}},
        {"LANG alone", {{QStringLiteral("LANG"), QStringLiteral("de_CH.UTF-8")}}, {QStringLiteral("de-CH")}},
        {"LC_MESSAGES before LANG",
         {{QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8")},
          {QStringLiteral("LC_MESSAGES"), QStringLiteral("es_ES")}},
         {QStringLiteral("es-ES")}},
        {"LC_ALL before LC_MESSAGES",
         {{QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8@latin")},
          {QStringLiteral("LC_MESSAGES"), QStringLiteral("es_ES")}},
         {QStringLiteral("pt-BR")}},
        {"LANGUAGE list first",
         {{QStringLiteral("LANGUAGE"), QStringLiteral("de_AT:fr:en")},
          {QStringLiteral("LC_ALL"), QStringLiteral("es_ES.UTF-8")}},
         {QStringLiteral("de-AT"), QStringLiteral("fr"), QStringLiteral("en")}},
        {"C locale names no language", {{QStringLiteral("LANG"), QStringLiteral("C.UTF-8")}}, {}},
        {"a modifier alone", {{QStringLiteral("LANG"), QStringLiteral("sr_RS@latin")}}, {QStringLiteral("sr-RS")}},
        {"empty LANGUAGE is ignored",
         {{QStringLiteral("LANGUAGE"), QString()}, {QStringLiteral("LANG"), QStringLiteral("fr_BE.UTF-8")}},
         {QStringLiteral("fr-BE")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A default QProcessEnvironment is empty, so each case sees only the variables it lists.
        QProcessEnvironment environment;
        for (const auto& [name, value] : c.variables) {
            environment.insert(name, value);
        }
        EXPECT_EQ(language::preferredLanguages(environment), c.expected);
    }
}

TEST(Language, SystemLanguageIsTheFirstPreferredOneOrEnglish)
{
    // Only the first preferred entry counts, matched on its primary subtag without regard to case.
    // "FR-ca" gives fr, while "ja-JP" followed by "fr-FR" gives en rather than falling through to
    // French. A lone "e" and an empty list both give en.
    const std::pair<QStringList, Language> cases[] = {
        {{QStringLiteral("pt")}, Language::en},
        {{QStringLiteral("de-CH")}, Language::de},
        {{QStringLiteral("es-419"), QStringLiteral("de")}, Language::es},
        {{QStringLiteral("ja-JP"), QStringLiteral("fr-FR")}, Language::en},
        {{QStringLiteral("FR-ca")}, Language::fr},
        {{QStringLiteral("e")}, Language::en},
        {{}, Language::en},
    };
    for (const auto& [preferred, expected] : cases) {
        SCOPED_TRACE(preferred.join(u',').toStdString());
        EXPECT_EQ(language::system(preferred), expected);
    }

    // LANGUAGE is emptied so that LC_ALL decides, following the precedence checked above.
    qputenv("LANGUAGE", "");
    qputenv("LC_ALL", "de_CH.UTF-8");
    EXPECT_EQ(language::system(), Language::de);
    qputenv("LC_ALL", "pt_PT.UTF-8");
    EXPECT_EQ(language::system(), Language::en); // read afresh at each call
}

TEST(Language, SiteCountsInTheFourLanguages)
{
    struct Case
    {
        qint64 count;
        const char* fr;
        const char* en;
        const char* es;
        const char* de;
    };
    // French treats 0 as singular, English and Spanish use the singular only for 1, and German
    // uses "Website" only for 1. Negative and large counts are printed as plain digits, with no
    // grouping separators.
    const Case cases[] = {
        {0, "0 site", "0 sites", "0 sitios", "0 Websites"},
        {1, "1 site", "1 site", "1 sitio", "1 Website"},
        {2, "2 sites", "2 sites", "2 sitios", "2 Websites"},
        {-1, "-1 site", "-1 sites", "-1 sitios", "-1 Websites"},
        {1234567, "1234567 sites", "1234567 sites", "1234567 sitios", "1234567 Websites"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(trSites(c.count, Language::fr), QString::fromUtf8(c.fr));
        EXPECT_EQ(trSites(c.count, Language::en), QString::fromUtf8(c.en));
        EXPECT_EQ(trSites(c.count, Language::es), QString::fromUtf8(c.es));
        EXPECT_EQ(trSites(c.count, Language::de), QString::fromUtf8(c.de));
    }
}

TEST(Language, DatesInTheLanguageOfTheInterfaceAndTheSystemTimeZone)
{
    qputenv("TZ", "Asia/Tokyo"); // read by ICU at its first use in this process
    const QDateTime moment(QDate(2023, 11, 14), QTime(22, 13, 20), Qt::UTC); // 15 Nov, 07:13 in Tokyo
    struct Case
    {
        Language language;
        QString dateAndTime;
        QString dateAlone;
    };
    // English uses a 12-hour clock with a narrow no-break space (U+202F) before AM, Spanish an
    // unpadded 24-hour hour, and French and German a zero-padded 24-hour hour.
    const Case cases[] = {
        {Language::fr, QStringLiteral("15 nov. 2023, 07:13"), QStringLiteral("15 nov. 2023")},
        {Language::en, QStringLiteral("Nov 15, 2023, 7:13\u202fAM"), QStringLiteral("Nov 15, 2023")},
        {Language::es, QStringLiteral("15 nov 2023, 7:13"), QStringLiteral("15 nov 2023")},
        {Language::de, QStringLiteral("15.11.2023, 07:13"), QStringLiteral("15.11.2023")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(language::rawValue(c.language).toStdString());
        EXPECT_EQ(vrnFormatted(moment, c.language), c.dateAndTime);
        EXPECT_EQ(vrnDateSeule(moment, c.language), c.dateAlone);
    }
    // An invalid QDateTime formats to an empty string, not to a placeholder.
    EXPECT_EQ(vrnFormatted(QDateTime(), Language::fr), QString());

    // The formatters are kept, but the zone is the system's at each call.
    qputenv("TZ", "UTC");
    // In UTC the same moment falls on the previous day, at 22:13, which shows the zone is looked
    // up again rather than kept with the formatter.
    EXPECT_EQ(vrnFormatted(moment, Language::de), QStringLiteral("14.11.2023, 22:13"));
    EXPECT_EQ(vrnDateSeule(moment, Language::de), QStringLiteral("14.11.2023"));
}

TEST(Language, SharedOverloadsFollowTheLanguageSetting)
{
    // With UTC fixed, both overloads format in the same zone, so only the language can differ.
    qputenv("TZ", "UTC");
    const QDateTime moment(QDate(2024, 1, 2), QTime(3, 4), Qt::UTC);
    AppSettings& settings = AppSettings::shared();
    for (Language l : language::allCases) {
        SCOPED_TRACE(language::rawValue(l).toStdString());
        // The setting takes the raw code, and the overloads that take no language must follow it.
        settings.setLanguageChoice(language::rawValue(l));
        EXPECT_EQ(trSites(0), trSites(0, l));
        EXPECT_EQ(vrnFormatted(moment), vrnFormatted(moment, l));
        EXPECT_EQ(vrnDateSeule(moment), vrnDateSeule(moment, l));
    }
    // This guards the loop above: if every language formatted alike, its comparisons would pass
    // whatever the setting did.
    EXPECT_NE(vrnFormatted(moment, Language::fr), vrnFormatted(moment, Language::de));
}
