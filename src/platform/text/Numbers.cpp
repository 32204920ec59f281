/*
 * A printf-style formatter and number parsers that do not depend on the process locale. format()
 * walks the pattern, parses each % directive into a Directive, and hands it with the next argument
 * to formatOne, which picks a formatter by conversion letter and by the argument's type; the
 * integer and floating formatters build the digits, and padded() adds sign, prefix and width.
 * fixed() reuses formatFloating, and parseInteger and parseDouble accept only text that is
 * entirely a number.
 */
#include "platform/text/Numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace numbers
{
namespace
{
// One parsed % directive: the flags, width and precision of printf, and the conversion letter.
struct Directive
{
    bool leftAlign = false;
    bool plusSign = false;
    bool spaceSign = false;
    bool zeroPad = false;
    bool alternate = false;
    int width = 0;
    // Empty when the pattern has no "."; "%.f" gives a precision of 0.
    std::optional<int> precision;
    char16_t conversion = 0;
};

// Upper bound on every precision, whether from the pattern or from fixed().
constexpr int largestPrecision = 100;

// std::to_chars writes as printf does in the "C" locale, whatever the process locale is.
QString doubleText(double value, std::chars_format format, std::optional<int> precision)
{
    // A conversion that does not fit the buffer gives empty digits rather than a cut number.
    std::array<char, 512> buffer{};
    const std::to_chars_result result =
        precision ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, *precision)
                  : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    if (result.ec != std::errc()) {
        return {};
    }
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

// The shortest text that reads back as the same double: 0.1 gives "0.1".
QString shortestText(double value)
{
    std::array<char, 64> buffer{};
    const std::to_chars_result result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

// Applies sign, prefix, zero padding and width around the digits of one conversion.
QString
padded(const Directive& directive, bool negative, const QString& prefix, const QString& digits, bool zeroPadAllowed)
{
    QString sign;
    if (negative) {
        sign = QStringLiteral("-");
    } else if (directive.plusSign) {
        sign = QStringLiteral("+");
    } else if (directive.spaceSign) {
        sign = QStringLiteral(" ");
    }
    const qsizetype length = sign.size() + prefix.size() + digits.size();
    // Example: width 6, sign "-", digits "42": length 3, fill 3, giving "   -42", or "-42   " with
    // "-", or "-00042" with "0".
    const qsizetype fill = std::max<qsizetype>(0, directive.width - length);
    // Left alignment wins over zero padding, as in printf.
    if (directive.leftAlign) {
        return sign + prefix + digits + QString(fill, QLatin1Char(' '));
    }
    // Zeros go after the sign and prefix, so "0x" stays in front.
    if (directive.zeroPad && zeroPadAllowed) {
        return sign + prefix + QString(fill, QLatin1Char('0')) + digits;
    }
    return QString(fill, QLatin1Char(' ')) + sign + prefix + digits;
}

// Example: "%.3d" with 7 gives "007", and "%.0d" with 0 gives an empty text. Any precision turns
// the "0" flag off.
QString formatSigned(const Directive& directive, qint64 value)
{
    const bool negative = value < 0;
    // The magnitude as unsigned, so that the smallest qint64 has a magnitude too.
    const quint64 magnitude = negative ? quint64(0) - static_cast<quint64>(value) : static_cast<quint64>(value);
    QString digits = QString::number(magnitude);
    if (directive.precision) {
        if (*directive.precision == 0 && magnitude == 0) {
            digits.clear();
        } else if (digits.size() < *directive.precision) {
            digits.prepend(QString(*directive.precision - digits.size(), QLatin1Char('0')));
        }
    }
    return padded(directive, negative, QString(), digits, !directive.precision);
}

// Takes the 64 bits of the value as unsigned: -1 with "%x" gives "ffffffffffffffff". The sign
// flags are cleared, since an unsigned conversion has no sign.
QString formatUnsigned(const Directive& directive, qint64 value)
{
    const auto bits = static_cast<quint64>(value);
    int base = 10;
    QString prefix;
    if (directive.conversion == 'o') {
        base = 8;
    } else if (directive.conversion == 'x' || directive.conversion == 'X') {
        base = 16;
        // No "0x" for zero: "%#x" with 0 gives "0".
        if (directive.alternate && bits != 0) {
            prefix = directive.conversion == 'x' ? QStringLiteral("0x") : QStringLiteral("0X");
        }
    }
    QString digits = QString::number(bits, base);
    if (directive.conversion == 'X') {
        digits = digits.toUpper();
    }
    if (directive.precision && digits.size() < *directive.precision) {
        digits.prepend(QString(*directive.precision - digits.size(), QLatin1Char('0')));
    }
    // For octal, "#" ensures one leading zero after the precision padding: "%#o" with 8 gives
    // "010", and "%#.3o" with 8 also stays "010".
    if (directive.conversion == 'o' && directive.alternate && !digits.startsWith(QLatin1Char('0'))) {
        digits.prepend(QLatin1Char('0'));
    }
    Directive unsignedDirective = directive;
    unsignedDirective.plusSign = false;
    unsignedDirective.spaceSign = false;
    return padded(unsignedDirective, false, prefix, digits, !directive.precision);
}

QString formatFloating(const Directive& directive, double value)
{
    // signbit makes -0.0 print as "-0.000000"; a NaN never gets a minus sign.
    const bool negative = std::signbit(value) && !std::isnan(value);
    const double magnitude = std::fabs(value);
    const char16_t lower = QChar::toLower(char32_t(directive.conversion));
    // printf's default of 6 digits after the point; larger precisions are cut to 100.
    const int precision = std::min(directive.precision.value_or(6), largestPrecision);
    QString digits;
    QString prefix;
    if (!std::isfinite(magnitude)) {
        digits = std::isnan(magnitude) ? QStringLiteral("nan") : QStringLiteral("inf");
    } else if (lower == 'f') {
        digits = doubleText(magnitude, std::chars_format::fixed, precision);
        // With "#", a zero precision keeps the point: "%#.0f" with 3 gives "3.".
        if (directive.alternate && precision == 0) {
            digits += QLatin1Char('.');
        }
    } else if (lower == 'e') {
        digits = doubleText(magnitude, std::chars_format::scientific, precision);
    } else if (lower == 'g') {
        // A "g" precision of 0 counts as 1, as in printf.
        digits = doubleText(magnitude, std::chars_format::general, std::max(precision, 1));
    } else {
        // The remaining conversions, "a" and "A", take the precision as given, or the shortest hex
        // form when none is given.
        digits = doubleText(magnitude, std::chars_format::hex, directive.precision);
        prefix = QStringLiteral("0x");
    }
    // An upper-case conversion upper-cases the whole result: "%E" with 1.5 gives "1.500000E+00",
    // and infinity gives "INF".
    if (directive.conversion != lower) {
        digits = digits.toUpper();
        prefix = prefix.toUpper();
    }
    // Zeros never pad "inf" or "nan".
    return padded(directive, negative, prefix, digits, std::isfinite(magnitude));
}

// Width counts UTF-16 units; a precision is ignored for texts.
QString formatText(const Directive& directive, const QString& text)
{
    const qsizetype fill = std::max<qsizetype>(0, directive.width - text.size());
    return directive.leftAlign ? text + QString(fill, QLatin1Char(' ')) : QString(fill, QLatin1Char(' ')) + text;
}

// Chooses the formatter from the conversion and from the argument's type, so a mismatched argument
// is printed rather than rejected.
QString formatOne(const Directive& directive, const FormatArgument& argument)
{
    const auto& value = argument.value();
    switch (directive.conversion) {
    case 'd':
    case 'i':
        if (const auto* number = std::get_if<double>(&value)) {
            // A double under an integer conversion is cut toward zero (2.9 gives 2, -2.9 gives
            // -2); infinities and NaN give 0.
            return formatSigned(directive, std::isfinite(*number) ? static_cast<qint64>(std::trunc(*number)) : 0);
        }
        if (const auto* text = std::get_if<QString>(&value)) {
            return formatText(directive, *text);
        }
        return formatSigned(directive, std::get<qint64>(value));
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        if (const auto* number = std::get_if<double>(&value)) {
            return formatUnsigned(directive, std::isfinite(*number) ? static_cast<qint64>(std::trunc(*number)) : 0);
        }
        if (const auto* text = std::get_if<QString>(&value)) {
            return formatText(directive, *text);
        }
        return formatUnsigned(directive, std::get<qint64>(value));
    case 'c':
        if (const auto* code = std::get_if<qint64>(&value)) {
            // An integer argument is taken as a Unicode code point: 65 gives "A".
            const auto character = static_cast<char32_t>(*code);
            return formatText(directive, QString::fromUcs4(&character, 1));
        }
        return formatText(directive, std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString());
    case '@':
    case 's':
        if (const auto* number = std::get_if<qint64>(&value)) {
            return formatText(directive, QString::number(*number));
        }
        if (const auto* number = std::get_if<double>(&value)) {
            // "%@" and "%s" print numbers in their shortest form: 42 gives "42", 2.5 gives "2.5".
            return formatText(directive, shortestText(*number));
        }
        return formatText(directive, std::get<QString>(value));
    default:
        if (const auto* number = std::get_if<qint64>(&value)) {
            // Floating conversions take integers as doubles: "%.1f" with 3 gives "3.0".
            return formatFloating(directive, static_cast<double>(*number));
        }
        if (const auto* text = std::get_if<QString>(&value)) {
            return formatText(directive, *text);
        }
        return formatFloating(directive, std::get<double>(value));
    }
}

bool isConversion(char16_t c)
{
    return QStringView(u"diouxXfFeEgGaAcs@").contains(QChar(c));
}

bool isLengthModifier(char16_t c)
{
    // Length modifiers are read and skipped, since each argument already carries its type.
    return c == 'h' || c == 'l' || c == 'q' || c == 'L' || c == 'z' || c == 'j' || c == 't';
}

// A locale_t for "C", made once: strtod_l reads with it whatever setlocale() says.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}
} // namespace

// Example: "%+.2f%%" with 3.14159 gives "+3.14%": "+" sets plusSign, ".2" the precision, "f"
// formats "3.14", padded() adds "+", and "%%" gives one "%".
QString format(QStringView pattern, std::initializer_list<FormatArgument> arguments)
{
    QString result;
    result.reserve(pattern.size() + 16);
    const FormatArgument* next = arguments.begin();
    qsizetype i = 0;
    while (i < pattern.size()) {
        const char16_t c = pattern[i].unicode();
        if (c != '%') {
            result.append(pattern[i]);
            ++i;
            continue;
        }
        const qsizetype start = i;
        ++i;
        if (i < pattern.size() && pattern[i] == QLatin1Char('%')) {
            result.append(QLatin1Char('%'));
            ++i;
            continue;
        }
        Directive directive;
        for (; i < pattern.size(); ++i) {
            const char16_t flag = pattern[i].unicode();
            if (flag == '-') {
                directive.leftAlign = true;
            } else if (flag == '+') {
                directive.plusSign = true;
            } else if (flag == ' ') {
                directive.spaceSign = true;
            } else if (flag == '0') {
                directive.zeroPad = true;
            } else if (flag == '#') {
                directive.alternate = true;
            } else {
                break;
            }
        }
        // Only ASCII digits count; any other Unicode digit ends the width.
        for (; i < pattern.size() && pattern[i].isDigit() && pattern[i].unicode() < 128; ++i) {
            directive.width = std::min(directive.width * 10 + (pattern[i].unicode() - '0'), 1000);
        }
        if (i < pattern.size() && pattern[i] == QLatin1Char('.')) {
            int precision = 0;
            for (++i; i < pattern.size() && pattern[i].isDigit() && pattern[i].unicode() < 128; ++i) {
                precision = std::min(precision * 10 + (pattern[i].unicode() - '0'), largestPrecision);
            }
            directive.precision = precision;
        }
        while (i < pattern.size() && isLengthModifier(pattern[i].unicode())) {
            ++i;
        }
        if (i >= pattern.size() || !isConversion(pattern[i].unicode())) {
            // Not a conversion this formatter knows: copied as written.
            const qsizetype end = std::min(i + 1, pattern.size());
            result.append(pattern.mid(start, end - start));
            i = end;
            continue;
        }
        directive.conversion = pattern[i].unicode();
        ++i;
        // A conversion with no argument left produces nothing, and arguments left over are
        // ignored.
        if (next != arguments.end()) {
            result.append(formatOne(directive, *next));
            ++next;
        }
    }
    return result;
}

// Decimals are clamped to 0..100: fixed(3.14159, 2) gives "3.14", and a negative count acts as 0.
QString fixed(double value, int decimals)
{
    Directive directive;
    directive.conversion = 'f';
    directive.precision = std::clamp(decimals, 0, largestPrecision);
    return formatFloating(directive, value);
}

QString integer(qint64 value)
{
    return QString::number(value);
}

// Group separators are forced on even when the locale's options omit them; in an English locale
// 1234567 gives "1,234,567".
QString grouped(qint64 value, const QLocale& locale)
{
    QLocale withGrouping = locale;
    withGrouping.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return withGrouping.toString(value);
}

// Accepts an optional sign followed by ASCII digits only; an empty text, a lone sign, spaces or
// any other character give nothing.
std::optional<qint64> parseInteger(QStringView text)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == QLatin1Char('-');
    if (!text.isEmpty() && (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+'))) {
        i = 1;
    }
    if (i >= text.size()) {
        return std::nullopt;
    }
    // Accumulated as a negative number, which reaches the smallest qint64.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const int digit = c - '0';
        // Checks value * 10 - digit >= min before computing it; integer division rounds toward
        // zero, which is upward here and exactly the bound. Example: after "922337203685477580",
        // digit 8 passes and reaches the smallest qint64, while digit 9 is refused.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        // Only the negative range holds 9223372036854775808, so without "-" that value overflows.
        if (value == std::numeric_limits<qint64>::min()) {
            return std::nullopt;
        }
        return -value;
    }
    return value;
}

// Reads with strtod_l in the "C" locale, so "." is the only decimal mark; the forms strtod reads,
// such as "1e3" or "inf", are accepted.
std::optional<double> parseDouble(QStringView text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    for (const QChar c : text) {
        // Only ASCII can spell a number; strtod would also skip leading white space.
        if (c.unicode() > 127 || c.isSpace()) {
            return std::nullopt;
        }
    }
    const QByteArray bytes = text.toLatin1();
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale());
    // The whole text must be consumed: "1.5x" or "1,5" give nothing.
    if (end != bytes.constData() + bytes.size()) {
        return std::nullopt;
    }
    return value;
}
} // namespace numbers
