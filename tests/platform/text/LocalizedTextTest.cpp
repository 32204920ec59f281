/*
 * Tests the localizedText helpers, which work with a QLocale. caseInsensitiveCompare orders text
 * while ignoring case but not accents. caseInsensitiveContains searches the same way, and
 * searchFolded followed by foldedContains must give the same answer when text is folded once and
 * searched many times. foldingCaseAndDiacritics removes both case and accents.
 */
#include "platform/text/LocalizedText.h"

#include "platform/TestHelpers.h"

#include <algorithm>
#include <gtest/gtest.h>

TEST(LocalizedText, CaseInsensitiveOrderIgnoresCaseButNotAccents)
{
    const QLocale french(QLocale::French);
    struct Case
    {
        QString a;
        QString b;
        // The expected sign of the comparison; only the sign is checked, not the magnitude.
        int sign;
    };
    const Case cases[] = {
        {s(u"a"), s(u"A"), 0},
        {s(u"Site"), s(u"site"), 0},
        {s(u"alpha"), s(u"Beta"), -1}, // plain order would put "Beta" first
        {s(u"e"), s(u"é"), -1},
        {s(u"é"), s(u"f"), -1}, // plain order would put "é" after "f"
        {s(u"zebre"), s(u"Zèbre"), -1},
        {s(u"é"), s(u"e\u0301"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " vs " + c.b.toStdString());
        const auto sign = [](int value) {
            // Maps any int to -1, 0 or 1; for example -7 becomes -1.
            return (value > 0) - (value < 0);
        };
        EXPECT_EQ(sign(localizedText::caseInsensitiveCompare(c.a, c.b, french)), c.sign);
        // Swapping the arguments must flip the sign, which a sort comparator needs.
        EXPECT_EQ(sign(localizedText::caseInsensitiveCompare(c.b, c.a, french)), -c.sign);
    }

    QStringList names = {s(u"Zoo"), s(u"été"), s(u"Alpha"), s(u"beta"), s(u"Été"), s(u"ete")};
    // stable_sort keeps the input order of equal items. "été" and "Été" tie once case is ignored,
    // so they stay in their input order, while the unaccented "ete" sorts before both.
    std::stable_sort(names.begin(), names.end(), [&french](const QString& a, const QString& b) {
        return localizedText::caseInsensitiveCompare(a, b, french) < 0;
    });
    EXPECT_EQ(names, (QStringList{s(u"Alpha"), s(u"beta"), s(u"ete"), s(u"été"), s(u"Été"), s(u"Zoo")}));
}

TEST(LocalizedText, ContainmentIgnoresCaseButNotAccents)
{
    const QLocale french(QLocale::French);
    struct Case
    {
        QString text;
        QString search;
        bool found;
    };
    // Case folding is full (ß matches SS) and works across composed and decomposed forms. Accents
    // still matter, a match may not stop before a combining mark, and an empty search finds
    // nothing.
    const Case cases[] = {
        {s(u"Boutique du Forum"), s(u"forum"), true},
        {s(u"Mon dossier pCloud"), s(u"PCLOUD"), true},
        {s(u"ÉCOLE"), s(u"école"), true},
        {s(u"e\u0301cole"), s(u"ÉCOLE"), true},
        {s(u"STRASSE"), s(u"straße"), true},
        {s(u"ecole"), s(u"école"), false},
        {s(u"café"), s(u"cafe"), false},
        // A match may not end inside a character: "x" with a combining line below is not "x".
        {s(u"x\u0333y"), s(u"x"), false},
        {s(u"ax\u0333"), s(u"x\u0333"), true},
        {s(u"abc"), s(u"abcd"), false},
        {s(u"abc"), s(u""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.search.toStdString());
        EXPECT_EQ(localizedText::caseInsensitiveContains(c.text, c.search, french), c.found);
        // Folded once and searched many times, the answer is the same.
        EXPECT_EQ(localizedText::foldedContains(localizedText::searchFolded(c.text, french),
                                                localizedText::searchFolded(c.search, french)),
                  c.found);
    }
}

TEST(LocalizedText, TurkishLocaleFoldsTheDottedAndDotlessI)
{
    const QString city = s(u"DİYARBAKIR");
    const QString typed = s(u"diyarbakır");
    EXPECT_TRUE(localizedText::caseInsensitiveContains(city, typed, QLocale(QLocale::Turkish)));
    EXPECT_FALSE(localizedText::caseInsensitiveContains(city, typed, QLocale(QLocale::French)));
    for (const QLocale& locale : {QLocale(QLocale::Turkish), QLocale(QLocale::French)}) {
        EXPECT_EQ(localizedText::foldedContains(localizedText::searchFolded(city, locale),
                                                localizedText::searchFolded(typed, locale)),
                  locale.language() == QLocale::Turkish);
    }
}

TEST(LocalizedText, FoldingRemovesCaseAndDiacritics)
{
    const QLocale french(QLocale::French, QLocale::France);
    // Accents are removed by decomposition, so letters that do not decompose, such as æ and ø, are
    // only lowercased; İ folds to i even under French.
    const std::pair<QString, QString> cases[] = {
        {s(u"Écoles ça"), s(u"ecoles ca")},
        {s(u"ÇA VA"), s(u"ca va")},
        {s(u"Ñandú"), s(u"nandu")},
        {s(u"Straße"), s(u"strasse")},
        {s(u"e\u0301te\u0301"), s(u"ete")},
        {s(u"İstanbul"), s(u"istanbul")},
        {s(u"Ærøskøbing"), s(u"ærøskøbing")}, // no decomposition: the letters stay
        {s(u"Article 12 !"), s(u"article 12 !")},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(localizedText::foldingCaseAndDiacritics(input, french), expected);
    }
}
