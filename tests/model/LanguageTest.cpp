#include "model/Language.h"

#include <gtest/gtest.h>

TEST(Language, RawValuesAreExactlyTheFourLowerCaseCodes)
{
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
        EXPECT_EQ(pick(l, text.fr, text.en, text.es, text.de), text.in(l));
    }
}
