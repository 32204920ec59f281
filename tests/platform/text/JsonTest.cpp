/*
 * Tests the json helpers. parse is a strict JSON parser that returns a Result whose error message
 * names the failure and its byte offset; parseObject and parseArray also check the kind of the
 * top-level value. The toX accessors return an optional and never convert between types, integers
 * keep all 64 bits, and dates are stored as seconds since 2001 through the Dates conversions.
 */
#include "platform/text/json/Json.h"

#include "platform/TestHelpers.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <limits>

namespace
{
using std::nullopt;
using std::optional;

// Parses input that must be valid; on error it marks the test failed and returns an undefined
// value.
QJsonValue parsed(const QByteArray& text)
{
    Result<QJsonValue> value = json::parse(text);
    EXPECT_TRUE(value.ok()) << value.errorMessage().toStdString();
    return value.valueOr(QJsonValue());
}
} // namespace

TEST(Json, AnyValueMayStandAtTheTopLevel)
{
    const std::pair<QByteArray, QJsonValue> cases[] = {
        {"{\"a\":[1,\"x\"]}", QJsonObject{{s(u"a"), QJsonArray{1, s(u"x")}}}},
        {" \n[ ]\t", QJsonArray()},
        {"\"caf\\u00e9 \\ud83d\\ude00\"", s(u"café 😀")},
        {"\"\xC3\xA9\"", s(u"é")},
        {"42", QJsonValue(42)},
        {"-0.5", QJsonValue(-0.5)},
        {"true", QJsonValue(true)},
        {"null", QJsonValue(QJsonValue::Null)},
        {"\xEF\xBB\xBF{\"b\":false}", QJsonObject{{s(u"b"), false}}},
        {"{\"k\":1,\"k\":2}", QJsonObject{{s(u"k"), 2}}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(parsed(text), expected);
    }
}

TEST(Json, MalformedTextIsAnErrorNamingWhere)
{
    // Rejected: empty or blank text, trailing commas, numbers the grammar forbids (leading zero or
    // plus, bare dot, empty exponent, NaN, Infinity, 1e400 overflowing a double), raw control
    // characters in strings, lone or mismatched surrogate escapes, unknown escapes, malformed
    // UTF-8, trailing content, comments, truncated literals, a lone byte-order mark, and nesting
    // 600 deep.
    const QByteArray cases[] = {
        "",
        "   ",
        "{",
        "[1,]",
        "{\"a\":1,}",
        "[1.]",
        "[.5]",
        "[01]",
        "[+1]",
        "[-]",
        "[1e]",
        "['a']",
        "{a:1}",
        "[NaN]",
        "[Infinity]",
        "[1e400]",
        "[\"a\tb\"]",
        "[\"a\nb\"]",
        "[\"\\ud800\"]",
        "[\"\\udc00\"]",
        "[\"\\ud800\\u0041\"]",
        "[\"\\x41\"]",
        "[\"\\u12g4\"]",
        "[\"a\xFF\"]",
        "[\"\xC0\xAF\"]",
        "[\"\xED\xA0\x80\"]",
        "[\"\xF4\x90\x80\x80\"]",
        "[\"\xE2\x82\"]",
        "[\"unterminated]",
        "[1] [2]",
        "{} x",
        "1 2",
        "// comment\n[]",
        "[tru]",
        "nul",
        "\xEF\xBB\xBF",
        QByteArray(600, '[') + QByteArray(600, ']'),
    };
    for (const QByteArray& text : cases) {
        SCOPED_TRACE(text.left(40).toStdString());
        const Result<QJsonValue> value = json::parse(text);
        ASSERT_FALSE(value.ok());
        // Each message names JSON, so a caller can tell a syntax failure from its own errors.
        EXPECT_TRUE(value.errorMessage().contains(QLatin1String("JSON"))) << value.errorMessage().toStdString();
    }
    // 500 levels of nesting still parse, so the depth limit lies between 500 and 600.
    EXPECT_TRUE(json::parse(QByteArray(500, '[') + QByteArray(500, ']')).ok());
    // Offsets count from zero: in "[1,]" byte 3 is the closing bracket, which is where a value was
    // expected after the comma.
    EXPECT_EQ(json::parse("[1,]").errorMessage(), s(u"JSON: invalid number at byte 3"));
}

TEST(Json, ObjectAndArrayParsersCheckTheTopLevel)
{
    EXPECT_TRUE(json::parseObject("{}").ok());
    EXPECT_EQ(json::parseObject("[]").errorMessage(), s(u"JSON: expected an object, found an array"));
    EXPECT_TRUE(json::parseArray("[1]").ok());
    EXPECT_EQ(json::parseArray("\"x\"").errorMessage(), s(u"JSON: expected an array, found a string"));
    EXPECT_FALSE(json::parseArray("[").ok());
}

TEST(Json, TypedReadsNeverConvertBetweenTypes)
{
    struct Case
    {
        QByteArray text;
        optional<QString> string;
        optional<qint64> integer;
        optional<double> number;
        optional<bool> boolean;
    };
    // An integer is returned only for numbers with an integral value, even when written 3.0, 1e2
    // or -0. 3.5 is refused, and so is 1e19, which exceeds qint64's maximum of about 9.22e18.
    // Strings such as "3" and "true" never convert, and null, arrays and objects give nullopt for
    // every scalar read.
    const Case cases[] = {
        {"\"3\"", s(u"3"), nullopt, nullopt, nullopt},
        {"\"true\"", s(u"true"), nullopt, nullopt, nullopt},
        {"\"\"", s(u""), nullopt, nullopt, nullopt},
        {"3", nullopt, 3, 3.0, nullopt},
        {"3.0", nullopt, 3, 3.0, nullopt},
        {"1e2", nullopt, 100, 100.0, nullopt},
        {"-0", nullopt, 0, 0.0, nullopt},
        {"3.5", nullopt, nullopt, 3.5, nullopt},
        {"-1.5e-3", nullopt, nullopt, -0.0015, nullopt},
        {"1e19", nullopt, nullopt, 1e19, nullopt},
        {"0", nullopt, 0, 0.0, nullopt},
        {"1", nullopt, 1, 1.0, nullopt},
        {"true", nullopt, nullopt, nullopt, true},
        {"false", nullopt, nullopt, nullopt, false},
        {"null", nullopt, nullopt, nullopt, nullopt},
        {"[]", nullopt, nullopt, nullopt, nullopt},
        {"{}", nullopt, nullopt, nullopt, nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QJsonValue value = parsed(c.text);
        EXPECT_EQ(json::toString(value), c.string);
        EXPECT_EQ(json::toInteger(value), c.integer);
        EXPECT_EQ(json::toDouble(value), c.number);
        EXPECT_EQ(json::toBool(value), c.boolean);
    }
    EXPECT_TRUE(json::toObject(parsed("{}")).has_value());
    EXPECT_FALSE(json::toObject(parsed("[]")).has_value());
    EXPECT_TRUE(json::toArray(parsed("[]")).has_value());
    EXPECT_FALSE(json::toArray(parsed("{}")).has_value());
}

TEST(Json, IntegersWrittenWithoutFractionKeepAllSixtyFourBits)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the parser must keep integer
    // text exact. Both qint64 limits are accepted, and one past the maximum gives nullopt.
    const std::pair<QByteArray, optional<qint64>> cases[] = {
        {"9007199254740993", 9007199254740993},
        {"-9007199254740993", -9007199254740993},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", nullopt},
        {"12345678901234567890", nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(json::toInteger(parsed(text)), expected);
    }
}

TEST(Json, StringListsNeedEveryElementToBeAString)
{
    // A single non-string element, null included, rejects the whole list; an empty array gives an
    // empty list, and a bare string is not a list.
    const std::pair<QByteArray, optional<QStringList>> cases[] = {
        {"[\"wc/v3\",\"wp/v2\"]", QStringList{s(u"wc/v3"), s(u"wp/v2")}},
        {"[]", QStringList{}},
        {"[\"a\",1]", nullopt},
        {"[\"a\",null]", nullopt},
        {"\"a\"", nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(json::toStringList(parsed(text)), expected);
    }
}

TEST(Json, DatesAreSecondsSince2001)
{
    const QDateTime start2025(QDate(2025, 1, 1), QTime(0, 0), QTimeZone::utc());
    // Seconds count from 2001-01-01 UTC, so -1 is the last second of 2000. A string of digits, an
    // out-of-range 1e300 and null all give nullopt.
    const std::pair<QByteArray, optional<QDateTime>> cases[] = {
        {"0", QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc())},
        {"-1", QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59), QTimeZone::utc())},
        {"757382400", start2025},
        {"757382400.25", start2025.addMSecs(250)},
        {"\"757382400\"", nullopt},
        {"1e300", nullopt},
        {"null", nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(json::toReferenceDate(parsed(text)), expected);
    }

    // Written, serialised and read back, a date keeps its milliseconds.
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58, 123), QTimeZone(3600));
    // Serialized through QJsonDocument and parsed back, the +01:00 date compares equal as an
    // instant, milliseconds included.
    const QByteArray written = QJsonDocument(QJsonArray{json::fromReferenceDate(when)}).toJson();
    EXPECT_EQ(json::toReferenceDate(parsed(written).toArray().at(0)), when);
    // An invalid date is written as JSON null.
    EXPECT_EQ(json::fromReferenceDate(QDateTime()), QJsonValue(QJsonValue::Null));
}
