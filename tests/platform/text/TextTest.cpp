/*
 * Checks the text and characters helpers: trimming by character class, removing line breaks,
 * splitting into words, counting and cutting by user-perceived characters, and a locale-free
 * order, equality and lowercasing that treat composed and decomposed forms alike. The rows are
 * tables walked in loops, and trace labels each row so that invisible characters can be told apart
 * in a failure.
 */
#include "platform/text/Text.h"

#include "platform/TestHelpers.h"
#include "platform/text/Characters.h"

#include <QLocale>

#include <algorithm>
#include <gtest/gtest.h>

namespace
{
// Printable ASCII from 0x21 to 0x7E is copied as is. Anything else, the space included, becomes
// <U+hex>, so a no-break space becomes <U+A0>. Working on UCS-4 keeps a character beyond U+FFFF as
// one code point rather than two surrogates.
std::string trace(const QString& text)
{
    // Control characters and spaces shown by code point, so that a failing row can be told apart.
    std::string out;
    for (const uint c : text.toUcs4()) {
        if (c > 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "<U+" + QString::number(c, 16).toUpper().toStdString() + ">";
        }
    }
    return out;
}
} // namespace

// trimmingWhiteSpace removes Unicode spaces such as U+00A0, U+3000 and U+1680 but keeps line
// breaks: CR, LF, VT, FF, U+0085, U+2028 and U+2029. The AndLineBreaks form removes both kinds.
// Only the ends are trimmed, so a line break stops the first trim: " abc\n" gives "abc\n".
TEST(Text, EachTrimmingSetRemovesOnlyItsOwnCharacters)
{
    struct Case
    {
        QString text;
        QString whiteSpace;
        QString whiteSpaceAndLineBreaks;
    };
    const Case cases[] = {
        {s(u" \tabc\t "), s(u"abc"), s(u"abc")},
        {s(u"\u00A0abc\u3000"), s(u"abc"), s(u"abc")},
        {s(u"\u202Fa b\u205F"), s(u"a b"), s(u"a b")},
        {s(u"\u2000\u200Aa\u1680"), s(u"a"), s(u"a")},
        {s(u"\r\nabc\r\n"), s(u"\r\nabc\r\n"), s(u"abc")},
        {s(u" abc\n"), s(u"abc\n"), s(u"abc")},
        {s(u"\n abc"), s(u"\n abc"), s(u"abc")},
        {s(u"\u2028abc\u2029"), s(u"\u2028abc\u2029"), s(u"abc")},
        {s(u"\u0085x\u000B\u000C"), s(u"\u0085x\u000B\u000C"), s(u"x")},
        {s(u"\u00A0\n\u00A0"), s(u"\n"), s(u"")},
        // A zero-width space is a format character, not white space.
        {s(u"\u200Bx\u200B"), s(u"\u200Bx\u200B"), s(u"\u200Bx\u200B")},
        {s(u"   "), s(u""), s(u"")},
        {s(u""), s(u""), s(u"")},
        {s(u" 😀 "), s(u"😀"), s(u"😀")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(trace(c.text));
        EXPECT_EQ(text::trimmingWhiteSpace(c.text), c.whiteSpace);
        EXPECT_EQ(text::trimmingWhiteSpaceAndLineBreaks(c.text), c.whiteSpaceAndLineBreaks);
    }
}

// removingLineBreaks deletes every line break anywhere in the text and joins the pieces directly.
// Tabs, spaces and no-break spaces stay.
TEST(Text, LineBreaksGoFromEverywhereAndWhiteSpaceStays)
{
    const std::pair<QString, QString> cases[] = {
        {s(u"https://a.example\n"), s(u"https://a.example")},
        {s(u"\r\nage1\r\nqq\r\n"), s(u"age1qq")},
        {s(u"a\u000Bb\u000Cc\u0085d"), s(u"abcd")},
        {s(u"\u2028x\u2029"), s(u"x")},
        {s(u" \ta b\t "), s(u" \ta b\t ")},
        {s(u"\u00A0\n\u3000"), s(u"\u00A0\u3000")},
        {s(u"😀\n😀"), s(u"😀😀")},
        {s(u"\n"), s(u"")},
        {s(u""), s(u"")},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(trace(input));
        EXPECT_EQ(text::removingLineBreaks(input), expected);
    }
}

// trimmingNonAlphanumerics strips from both ends anything that is not a letter, mark or digit of
// any script. Inner punctuation, as in 4d-a3ff, stays. A combining accent after e stays. A
// mathematical bold letter beyond U+FFFF counts as a letter.
TEST(Text, AlphanumericTrimKeepsLettersMarksAndDigitsOfEveryScript)
{
    const std::pair<QString, QString> cases[] = {
        {s(u"#e37bd4"), s(u"e37bd4")},
        {s(u"  #FFF;"), s(u"FFF")},
        {s(u"4d-a3ff"), s(u"4d-a3ff")},
        {s(u"--"), s(u"")},
        {s(u"«é»"), s(u"é")},
        {s(u"!e\u0301!"), s(u"e\u0301")},
        {s(u"😀12😀"), s(u"12")},
        {s(u"(٣x)"), s(u"٣x")},
        {s(u"#𝐀#"), s(u"𝐀")},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(trace(input));
        EXPECT_EQ(text::trimmingNonAlphanumerics(input), expected);
    }
}

// The second argument is a set of characters, each removed from both ends as often as it repeats.
// An emoji in the set is matched as a whole code point. An empty set leaves the text unchanged.
TEST(Text, CharacterTrimRemovesTheListedCharactersAtBothEndsOnly)
{
    EXPECT_EQ(text::trimmingCharacters(s(u"//a/b//"), u"/"), s(u"a/b"));
    EXPECT_EQ(text::trimmingCharacters(s(u"\"x\"y\""), u"\""), s(u"x\"y"));
    EXPECT_EQ(text::trimmingCharacters(s(u"/"), u"/"), s(u""));
    EXPECT_EQ(text::trimmingCharacters(s(u"😀a😀"), u"😀"), s(u"a"));
    EXPECT_EQ(text::trimmingCharacters(s(u"abc"), u""), s(u"abc"));
}

// A run of white space or line breaks is one split point, so no empty words appear. Text made only
// of such characters gives an empty list.
TEST(Text, WordsAreSplitAtWhiteSpaceAndLineBreaks)
{
    const std::pair<QString, QStringList> cases[] = {
        {s(u" a  b\n\tc\u00A0d\u2028e "), {s(u"a"), s(u"b"), s(u"c"), s(u"d"), s(u"e")}},
        {s(u"un mot"), {s(u"un"), s(u"mot")}},
        {s(u"😀\r\n😀"), {s(u"😀"), s(u"😀")}},
        {s(u"  \n "), {}},
        {s(u""), {}},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(trace(input));
        EXPECT_EQ(text::splitAtWhiteSpaceAndLineBreaks(input), expected);
    }
}

// characters::count counts grapheme clusters. CR LF, a letter with its combining marks, an emoji
// with modifiers or zero-width joiners, a pair of regional indicators and a Hangul syllable
// written as three jamo each count once. LF followed by CR counts twice. An unpaired regional
// indicator counts alone, so three indicators give 3.
TEST(Characters, CountsWhatTheUserSeesAsOneCharacter)
{
    const std::pair<QString, qsizetype> cases[] = {
        {s(u""), 0},
        {s(u"abc"), 3},
        {s(u"mot de passe"), 12},
        {s(u"\r\n"), 1},
        {s(u"a\r\nb"), 3},
        {s(u"\n\r"), 2},
        {s(u"é"), 1},
        {s(u"e\u0301"), 1},
        {s(u"e\u0301\u0323"), 1},
        {s(u"pässwörd"), 8},
        {s(u"pa\u0308sswo\u0308rd"), 8},
        {s(u"𝐀"), 1},
        {s(u"👍🏽"), 1},
        {s(u"👨‍👩‍👧‍👦"), 1},
        {s(u"🏳️‍🌈"), 1},
        {s(u"🇫🇷"), 1},
        {s(u"🇫🇷🇩🇪"), 2},
        {s(u"🇫🇷🇩🇪🇮"), 3},
        // A flag right after an emoji: QTextBoundaryFinder of Qt 6.4 splits it in two.
        {s(u"👦🇫🇷"), 2},
        {s(u"👨‍👩‍👧‍👦🇫🇷e\u0301x"), 4},
        {s(u"\u1100\u1161\u11A8"), 1},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(trace(input));
        EXPECT_EQ(characters::count(input), expected);
    }
}

// prefix and suffix take n whole characters from the start or the end and never cut a cluster. An
// n of zero or less gives empty text. An n beyond the count gives the whole text.
TEST(Characters, PrefixAndSuffixCutBetweenCharacters)
{
    const QString family = s(u"👨‍👩‍👧‍👦");
    struct Case
    {
        QString text;
        qsizetype n;
        QString prefix;
        QString suffix;
    };
    const Case cases[] = {
        {family + s(u"ab"), 1, family, s(u"b")},
        {s(u"ab") + family, 1, s(u"a"), family},
        {s(u"e\u0301x"), 1, s(u"e\u0301"), s(u"x")},
        {s(u"e\u0301x"), 2, s(u"e\u0301x"), s(u"e\u0301x")},
        {s(u"a\r\nb"), 2, s(u"a\r\n"), s(u"\r\nb")},
        {s(u"🇫🇷🇩🇪"), 1, s(u"🇫🇷"), s(u"🇩🇪")},
        {s(u"abc"), 5, s(u"abc"), s(u"abc")},
        {s(u"abc"), 0, s(u""), s(u"")},
        {s(u"abc"), -1, s(u""), s(u"")},
        {s(u""), 3, s(u""), s(u"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(trace(c.text) + " n=" + std::to_string(c.n));
        EXPECT_EQ(characters::prefix(c.text, c.n), c.prefix);
        EXPECT_EQ(characters::suffix(c.text, c.n), c.suffix);
    }
    // In plain ASCII one character is one UTF-16 unit, so a 300-character prefix of 1000 x's is
    // 300 units long.
    const QString thousand = QString(1000, QLatin1Char('x'));
    EXPECT_EQ(characters::prefix(thousand, 300).size(), 300);
}

// compare orders by Unicode code point once both sides are composed. Uppercase comes before
// lowercase, 10 comes before 9, and e followed by U+0301 equals é. lessThan must agree with the
// sign of compare, and swapping the arguments must flip that sign.
TEST(Text, PlainOrderIsCodePointOrderAfterComposition)
{
    struct Case
    {
        QString a;
        QString b;
        int sign;
    };
    const Case cases[] = {
        {s(u"B"), s(u"a"), -1},
        {s(u"a"), s(u"b"), -1},
        {s(u"Apple"), s(u"apple"), -1},
        {s(u"z"), s(u"é"), -1},
        {s(u"10"), s(u"9"), -1},
        {s(u"a"), s(u"ab"), -1},
        {s(u""), s(u"a"), -1},
        {s(u"é"), s(u"e\u0301"), 0},
        // Composed, "e" + U+0301 is U+00E9, which comes after "f".
        {s(u"e\u0301"), s(u"f"), 1},
        // Beyond U+FFFF after U+E000 to U+FFFF: UTF-16 unit order would say the opposite.
        {s(u"\uFF61"), s(u"😀"), -1},
        {s(u"\uE000"), s(u"𐀀"), -1},
        {s(u"\uFFFD"), s(u"\U0001F600"), -1},
        {s(u"same"), s(u"same"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(trace(c.a) + " vs " + trace(c.b));
        // compare may return any magnitude, so only its sign is tested.
        const auto sign = [](int value) {
            return (value > 0) - (value < 0);
        };
        EXPECT_EQ(sign(text::compare(c.a, c.b)), c.sign);
        EXPECT_EQ(sign(text::compare(c.b, c.a)), -c.sign);
        EXPECT_EQ(text::lessThan(c.a, c.b), c.sign < 0);
    }
}

// std::stable_sort keeps equal keys in their first order. By code point, B (3) and Z (7) come
// before a (6) and b (0). The two forms of é follow in their original order, 2 then 4. Then come
// U+FFFD (5) and finally the emoji (1) beyond U+FFFF.
TEST(Text, StableSortByPlainOrderKeepsEqualKeysInPlace)
{
    // Pairs of (key, original position); "é" in its two forms is one key.
    std::vector<std::pair<QString, int>> items = {
        {s(u"b"), 0},
        {s(u"😀"), 1},
        {s(u"é"), 2},
        {s(u"B"), 3},
        {s(u"e\u0301"), 4},
        {s(u"\uFFFD"), 5},
        {s(u"a"), 6},
        {s(u"Z"), 7},
    };
    std::stable_sort(items.begin(), items.end(), [](const auto& x, const auto& y) {
        return text::lessThan(x.first, y.first);
    });
    std::vector<int> order;
    for (const auto& item : items) {
        order.push_back(item.second);
    }
    EXPECT_EQ(order, (std::vector<int>{3, 7, 6, 0, 2, 4, 5, 1}));
}

// equal treats canonically equivalent texts as the same: composed and decomposed letters, the
// angstrom sign and the letter Å, and combining marks in either order. Differences in case or a
// compatibility form still make the texts unequal.
TEST(Text, EqualityIsCanonicalEquivalence)
{
    struct Case
    {
        QString a;
        QString b;
        bool equal;
    };
    const Case cases[] = {
        {s(u"é"), s(u"e\u0301"), true},
        {s(u"\u00C5"), s(u"A\u030A"), true},
        {s(u"\u212B"), s(u"\u00C5"), true}, // the angstrom sign is canonically the letter
        {s(u"e\u0301\u0323"), s(u"e\u0323\u0301"), true},
        {s(u""), s(u""), true},
        {s(u"a"), s(u"A"), false},
        {s(u"\uFB01"), s(u"fi"), false}, // a compatibility ligature is not canonically equal
        {s(u"e"), s(u"é"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(trace(c.a) + " vs " + trace(c.b));
        EXPECT_EQ(text::equal(c.a, c.b), c.equal);
        EXPECT_EQ(text::equal(c.b, c.a), c.equal);
    }
}

// lowercased uses Unicode's full mappings without Turkish rules, even with that locale set as the
// default. İ becomes i plus U+0307, capital sigma becomes σ even at the end of a word, ß stays ß,
// ǅ becomes ǆ, and a Deseret letter beyond U+FFFF is lowered too.
TEST(Text, LowerCasingIsUnicodeAndIgnoresTheLocale)
{
    // A Turkish default locale must not turn "I" into a dotless i.
    QLocale::setDefault(QLocale(QLocale::Turkish));
    const std::pair<QString, QString> cases[] = {
        {s(u"ÉCOLE"), s(u"école")},
        {s(u"ABC-123"), s(u"abc-123")},
        {s(u"I"), s(u"i")},
        {s(u"İ"), s(u"i\u0307")},
        {s(u"ΟΔΟΣ"), s(u"οδοσ")},
        {s(u"ß"), s(u"ß")},
        {s(u"ǅ"), s(u"ǆ")},
        {s(u"𐐀"), s(u"𐐨")},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(trace(input));
        EXPECT_EQ(text::lowercased(input), expected);
    }
}

// Only case is ignored, so ÉCOLE matches e + U+0301 + cole. A missing accent or an added space
// still makes the texts differ.
TEST(Text, EqualityIgnoringCaseStillCountsAccentsAndSpaces)
{
    struct Case
    {
        QString a;
        QString b;
        bool equal;
    };
    const Case cases[] = {
        {s(u"O2Switch"), s(u"o2switch"), true},
        {s(u"ÉCOLE"), s(u"e\u0301cole"), true},
        {s(u"Root"), s(u"ROOT"), true},
        {s(u"Ecole"), s(u"école"), false},
        {s(u" o2switch"), s(u"o2switch"), false},
        {s(u"o2 switch"), s(u"o2switch"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(trace(c.a) + " vs " + trace(c.b));
        EXPECT_EQ(text::equalIgnoringCase(c.a, c.b), c.equal);
    }
}
