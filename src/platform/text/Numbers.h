#pragma once

#include <QLocale>
#include <QString>

#include <concepts>
#include <initializer_list>
#include <optional>
#include <variant>

// Numbers as text without the C or Qt locale: the design's printf-style formats ("%d", "%lld", "%.1f",
// "%@") always write ASCII digits and a point, whatever setlocale() or QLocale::setDefault() say. Only
// grouped() follows a locale, for the few figures the design shows with the user's grouping.
namespace numbers
{
// One argument of format(): an integer, a floating-point number or a text.
class FormatArgument
{
public:
    template <typename Integer>
    requires std::integral<Integer> &&(!std::same_as<Integer, bool>)&&(!std::same_as<Integer, char>)
        FormatArgument(Integer value)
        : m_value(static_cast<qint64>(value))
    { }
    FormatArgument(double value)
        : m_value(value)
    { }
    FormatArgument(const QString& value)
        : m_value(value)
    { }

    const std::variant<qint64, double, QString>& value() const
    {
        return m_value;
    }

private:
    std::variant<qint64, double, QString> m_value;
};

/// Fills a printf-style format, as the design's String(format:) does, with the C locale's rules:
/// "%d", "%i", "%ld", "%lld" (any length modifier) write an integer; "%u", "%x", "%X", "%o" its unsigned
/// 64-bit form; "%f", "%e", "%g", "%a" (and upper-case forms) a number rounded as printf does ("%.0f" of 0.5
/// gives "0"); "%@" and "%s" a text; "%c" the character of a code point; "%%" a percent sign. Flags "-", "+",
/// " ", "0", "#", a width and a precision are honoured ("*" and positions like "%1$d" are not). Arguments are
/// taken in order. An integer given to "%f" is converted, a double given to "%d" is truncated, a number given
/// to "%@" is written in its shortest exact form ("2.5", "1234567"), a text given to a number conversion is
/// written as it is. A missing argument writes nothing; an unknown conversion is copied as written.
QString format(QStringView pattern, std::initializer_list<FormatArgument> arguments);

/// format() with the arguments listed: numbers::format(u"%d sites sur %d", down, total).
template <typename... Arguments>
QString format(QStringView pattern, const Arguments&... arguments)
{
    return format(pattern, std::initializer_list<FormatArgument>{FormatArgument(arguments)...});
}

/// The value with exactly `decimals` digits (0 to 100) after a point, rounded as printf's "%.Nf" rounds the
/// exact binary value: fixed(1234.5, 2) gives "1234.50", fixed(0.125, 2) gives "0.12" (a tie goes to the even
/// digit) and fixed(2.675, 2) gives "2.67" (the double is just below 2.675). No decimals: no point.
QString fixed(double value, int decimals);

/// A plain decimal integer: digits with a leading "-" when negative, no grouping.
QString integer(qint64 value);

/// The integer with the grouping separators of `locale` ("1 234 567" in French, "1,234,567" in English).
QString grouped(qint64 value, const QLocale& locale);

/// Reads a whole text as a decimal integer: an optional "+" or "-" then ASCII digits only, no spaces, within
/// the signed 64-bit range. Nothing otherwise ("", "+", " 1", "1.0", "1e3", "٣").
std::optional<qint64> parseInteger(QStringView text);

/// Reads a whole text as a floating-point number: an optional sign, digits with an optional point and
/// fraction, an optional exponent; also "inf", "infinity", "nan" (any case) and hexadecimal "0x1p-3". No
/// white space. A value beyond the double range reads as an infinity. Nothing for anything else.
std::optional<double> parseDouble(QStringView text);
} // namespace numbers
