/*
 * Checks the numbers helpers: printf-style format, fixed, integer and grouped output, and the
 * strict parseInteger and parseDouble. formattingCases pairs each format call with the text printf
 * gives in the C locale. The same table is checked twice: once as is, and once after the Qt
 * default locale and, when possible, the C library have been switched to German, where any output
 * that followed the process locale would show a comma. useGermanCLocale must run before that
 * second pass. The German test puts the C library back to "C" at its end.
 */
#include "platform/text/Numbers.h"

#include "platform/TestHelpers.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace
{
// Puts the C library in a German locale, whose decimal separator is a comma. When the machine has no German
// locale, one is compiled into `folder` with localedef (Debian's "locales" package holds the sources).
bool useGermanCLocale(const QTemporaryDir& folder)
{
    // The installed locale is tried first, and building one is only the fallback.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
        return true;
    }
    // findExecutable searches the PATH. Without localedef nothing can be built, and the caller
    // then reports a failure instead of passing quietly.
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty()) {
        return false;
    }
    QProcess compile;
    // Asks for the de_DE source in the UTF-8 charmap and writes the compiled locale into a folder
    // named de_DE.UTF-8 inside the temporary directory, which is the name setlocale looks up
    // below.
    compile.start(localedef,
                  {QStringLiteral("-i"),
                   QStringLiteral("de_DE"),
                   QStringLiteral("-f"),
                   QStringLiteral("UTF-8"),
                   folder.filePath(QStringLiteral("de_DE.UTF-8"))});
    // Waits at most 60000 ms. A timeout and a non-zero exit code both mean that no locale could be
    // made.
    if (!compile.waitForFinished(60000) || compile.exitCode() != 0) {
        return false;
    }
    // LOCPATH makes the C library look in this folder for locales, so the second setlocale finds
    // the compiled one. The variable stays set for the rest of the process.
    qputenv("LOCPATH", folder.path().toLocal8Bit());
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

// One row of the formatting table: the text that format produced and the text printf would give.
struct Formatted
{
    QString actual;
    QString expected;
};

// Every format call runs when this function is called, so calling it after a locale change formats
// under that locale. The rows cover flags, width, precision, 64-bit extremes (%d takes the qint64
// minimum, and %u turns -1 into 2^64 - 1), %@ given text or numbers, %c given a code point, a
// double given to %d (7.9 is cut to 7), and unknown or unmatched conversions.
std::vector<Formatted> formattingCases()
{
    using numbers::format;
    return {
        {format(u"%d site", 1), s(u"1 site")},
        {format(u"%d sites sur %d", 3, 12), s(u"3 sites sur 12")},
        {format(u"%lld ms", qint64(1234)), s(u"1234 ms")},
        {format(u"Page %lld / %lld", 2, 5), s(u"Page 2 / 5")},
        {format(u"%d", -42), s(u"-42")},
        {format(u"%d", std::numeric_limits<qint64>::min()), s(u"-9223372036854775808")},
        {format(u"%d", 1234567), s(u"1234567")},
        {format(u"Site hors ligne : %@", s(u"Mon blog")), s(u"Site hors ligne : Mon blog")},
        {format(u"%@ : dernière sauvegarde globale il y a %d jours.", s(u"o2switch"), 9),
         s(u"o2switch : dernière sauvegarde globale il y a 9 jours.")},
        {format(u"%.0f %%", 0.6789 * 100), s(u"68 %")},
        {format(u"%@ %.0f %%", s(u"▲"), 50.0), s(u"▲ 50 %")},
        {format(u"%.1f", 2.34), s(u"2.3")},
        {format(u"%.2f %@", 12.5, s(u"EUR")), s(u"12.50 EUR")},
        // printf rounds the exact binary value, ties to even.
        {format(u"%.0f|%.0f|%.0f", 0.5, 1.5, 2.5), s(u"0|2|2")},
        {format(u"%.0f €", 1234.5), s(u"1234 €")},
        {format(u"%.2f", 2.675), s(u"2.67")},
        {format(u"%.1f", 2.35), s(u"2.4")},
        {format(u"%.1f|%.1f", -0.04, -0.0), s(u"-0.0|-0.0")},
        {format(u"%f", 1), s(u"1.000000")},
        {format(u"%e", 12345.678), s(u"1.234568e+04")},
        {format(u"%g|%g|%G", 0.0001, 1e-5, 1e-5), s(u"0.0001|1e-05|1E-05")},
        {format(u"%5d|%-5d|%05d|%+d|% d", 42, 42, 42, 5, 5), s(u"   42|42   |00042|+5| 5")},
        {format(u"%08.2f|%-8.2f|%+.1f", -3.14159, 3.14159, 2.0), s(u"-0003.14|3.14    |+2.0")},
        {format(u"%x %X %#x %o %#o %u", 255, 255, 255, 8, 8, -1), s(u"ff FF 0xff 10 010 18446744073709551615")},
        {format(u"%.3d|%.0d|", 7, 0), s(u"007||")},
        {format(u"%f|%F|%5.1f",
                std::numeric_limits<double>::infinity(),
                std::numeric_limits<double>::infinity(),
                -std::numeric_limits<double>::infinity()),
         s(u"inf|INF| -inf")},
        {format(u"%@ and %@", 3, 2.5), s(u"3 and 2.5")},
        {format(u"%s|%6@|%-4@|", s(u"abc"), s(u"ab"), s(u"x")), s(u"abc|    ab|x   |")},
        {format(u"%c", 0x263A), s(u"☺")},
        {format(u"%d", 7.9), s(u"7")},
        // What the formatter does not know is copied; a missing argument writes nothing.
        {format(u"%q|%k|100%"), s(u"%q|%k|100%")},
        {format(u"%d and %d", 7), s(u"7 and ")},
        {format(u"no conversion"), s(u"no conversion")},
    };
}
} // namespace

// Every row is checked even after one fails. SCOPED_TRACE labels each failure with the expected
// text.
TEST(Numbers, FormatsAsPrintfDoesInTheCLocale)
{
    for (const Formatted& c : formattingCases()) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(c.actual, c.expected);
    }
}

// fixed rounds the exact binary value, with ties going to even. 0.125 and 0.375 are exact in
// binary, so they give 0.12 and 0.38. 2.675 is stored just below itself, so it gives 2.67. A
// negative count of decimals, -2, acts as zero and writes 3.
TEST(Numbers, FixedDecimalsRoundLikePrintf)
{
    const std::tuple<double, int, QString> cases[] = {
        {1234.5, 2, s(u"1234.50")},
        {0.125, 2, s(u"0.12")},
        {0.375, 2, s(u"0.38")},
        {2.675, 2, s(u"2.67")},
        {-1.5, 0, s(u"-2")},
        {99.95, 1, s(u"100.0")},
        {1e21, 0, s(u"1000000000000000000000")},
        {3.0, -2, s(u"3")},
    };
    // 99.95 is stored just above itself, so it rounds up to 100.0 and gains a digit. 1e21 is
    // written with all its digits, not in exponent form.
    for (const auto& [value, decimals, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_EQ(numbers::fixed(value, decimals), expected);
    }
    // integer writes no group separators, so -1234567 stays one run of digits.
    EXPECT_EQ(numbers::integer(-1234567), s(u"-1234567"));
}

// Under a German Qt default and a German C locale, format, fixed and parseDouble must still use a
// point.
TEST(Numbers, FormatsKeepThePointUnderAGermanLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(QLocale().toString(2.5), s(u"2,5")); // the Qt default really changed

    // The compiled locale is written into this folder, so the folder must exist when
    // useGermanCLocale calls setlocale. It is removed when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const bool cLocaleChanged = useGermanCLocale(folder);
    if (cLocaleChanged) {
        // These checks prove that the switch took effect, so passing rows cannot be explained by a
        // locale that never changed.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f", 2.5);
        ASSERT_STREQ(buffer, "2,5"); // what a plain printf would now write
    } else {
        // The missing C locale is counted as a failure, but the rows below still run against the
        // changed Qt default.
        ADD_FAILURE() << "no German C locale could be made; only Qt's default locale was changed";
    }

    // formattingCases is called again here, so every format call runs under the German locales and
    // must still give the C-locale text.
    for (const Formatted& c : formattingCases()) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(c.actual, c.expected);
    }
    EXPECT_EQ(numbers::fixed(1234.5, 2), s(u"1234.50"));
    EXPECT_EQ(numbers::parseDouble(u"2.5"), 2.5);
    // A comma is refused even though it is now the C library's decimal separator.
    EXPECT_EQ(numbers::parseDouble(u"2,5"), std::nullopt);
    // Puts the C library back to "C" for the tests that follow.
    std::setlocale(LC_ALL, "C");
}

// grouped uses the separators of the locale passed to it, not those of the default locale.
TEST(Numbers, GroupingFollowsTheGivenLocale)
{
    const QLocale french(QLocale::French, QLocale::France);
    // The French separator is read from the locale itself, so the expected text holds whichever
    // space character the locale data uses.
    const QString separator = french.groupSeparator();
    const std::tuple<qint64, QLocale, QString> cases[] = {
        {1234567, QLocale(QLocale::English, QLocale::UnitedStates), s(u"1,234,567")},
        {1234567, QLocale(QLocale::German, QLocale::Germany), s(u"1.234.567")},
        {1234567, french, s(u"1") + separator + s(u"234") + separator + s(u"567")},
        {-1234, QLocale(QLocale::English, QLocale::UnitedStates), s(u"-1,234")},
        {999, QLocale(QLocale::English, QLocale::UnitedStates), s(u"999")},
    };
    for (const auto& [value, locale, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_EQ(numbers::grouped(value, locale), expected);
    }
    // grouped still writes separators when the locale has OmitGroupSeparator set: 1234567 gives
    // 1,234,567.
    QLocale noGrouping(QLocale::English, QLocale::UnitedStates);
    noGrouping.setNumberOptions(QLocale::OmitGroupSeparator);
    EXPECT_EQ(numbers::grouped(1234567, noGrouping), s(u"1,234,567"));
}

// parseInteger accepts one optional sign followed by ASCII digits and nothing else. Leading zeros
// are allowed. Values outside qint64, such as the maximum plus one, give nullopt instead of
// wrapping, and a digit from another script is refused.
TEST(Numbers, IntegerTextMustBeSignAndAsciiDigitsOnly)
{
    const std::pair<QString, std::optional<qint64>> cases[] = {
        {s(u"42"), 42},
        {s(u"+42"), 42},
        {s(u"-42"), -42},
        {s(u"-0"), 0},
        {s(u"007"), 7},
        {s(u"9223372036854775807"), std::numeric_limits<qint64>::max()},
        {s(u"-9223372036854775808"), std::numeric_limits<qint64>::min()},
        {s(u"9223372036854775808"), std::nullopt},
        {s(u"-9223372036854775809"), std::nullopt},
        {s(u""), std::nullopt},
        {s(u"+"), std::nullopt},
        {s(u"-"), std::nullopt},
        {s(u" 1"), std::nullopt},
        {s(u"1 "), std::nullopt},
        {s(u"1.0"), std::nullopt},
        {s(u"1e3"), std::nullopt},
        {s(u"0x10"), std::nullopt},
        {s(u"+-1"), std::nullopt},
        {s(u"٣"), std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(numbers::parseInteger(text), expected);
    }
}

// parseDouble accepts decimal, exponent, hexadecimal and infinity forms, and an overflow such as
// 1e400 becomes infinity. The text must be the number alone: a space, a no-break space, a comma, a
// second point or a unit makes the result nullopt.
TEST(Numbers, DecimalTextMustBeTheWholeNumber)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const std::pair<QString, std::optional<double>> cases[] = {
        {s(u"0.6789"), 0.6789},
        {s(u"1234.50"), 1234.5},
        {s(u"-2"), -2.0},
        {s(u"+2.5"), 2.5},
        {s(u".5"), 0.5},
        {s(u"5."), 5.0},
        {s(u"1e3"), 1000.0},
        {s(u"1E-2"), 0.01},
        {s(u"0x1p-3"), 0.125},
        {s(u"inf"), infinity},
        {s(u"-Infinity"), -infinity},
        {s(u"1e400"), infinity},
        {s(u""), std::nullopt},
        {s(u" 1"), std::nullopt},
        {s(u"1 "), std::nullopt},
        {s(u"1,5"), std::nullopt},
        {s(u"1.2.3"), std::nullopt},
        {s(u"abc"), std::nullopt},
        {s(u"12€"), std::nullopt},
        {s(u"\u00A01"), std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(numbers::parseDouble(text), expected);
    }
    // NaN never compares equal, even to itself, so EXPECT_EQ on the optional could not pass. Its
    // presence and isnan are checked instead.
    const std::optional<double> nan = numbers::parseDouble(u"nan");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
}
