#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <optional>

// JSON read strictly typed, as the design's decoder reads it: a number is never a string and a string never a
// number, a Boolean is only true or false, an integer is a number with a whole value. QJsonValue's own
// to...() functions convert silently (toString() of a number gives "", toInt() of 1.5 gives 1): use these.
namespace json
{
/// Parses UTF-8 JSON text (RFC 8259); any value may stand at the top level. Fails, with a message naming the
/// problem and its byte offset, on empty input, malformed syntax (trailing commas, "1.", single quotes,
/// comments, NaN), invalid UTF-8, a control character inside a string, a lone surrogate escape, a number beyond
/// the double range, nesting deeper than 512 and anything after the value. A leading UTF-8 byte-order mark is
/// skipped; of duplicate member names the last one wins.
/// Numbers: an integer written without fraction or exponent keeps all 64 bits; every other number is a double,
/// so 9007199254740993.0 reads as 9007199254740992.
Result<QJsonValue> parse(const QByteArray& utf8);

/// parse(), then the top level must be an object.
Result<QJsonObject> parseObject(const QByteArray& utf8);

/// parse(), then the top level must be an array.
Result<QJsonArray> parseArray(const QByteArray& utf8);

/// A JSON string; nothing for any other type (a number included).
std::optional<QString> toString(const QJsonValue& value);

/// A JSON number whose value is a whole number within the signed 64-bit range: 3, 3.0 and 1e2 are integers;
/// 3.5, 1e19, "3" and true are not.
std::optional<qint64> toInteger(const QJsonValue& value);

/// Any JSON number; nothing for a string, even one made of digits.
std::optional<double> toDouble(const QJsonValue& value);

/// JSON true or false; nothing for 0, 1, "true" or null.
std::optional<bool> toBool(const QJsonValue& value);

/// A JSON object.
std::optional<QJsonObject> toObject(const QJsonValue& value);

/// A JSON array.
std::optional<QJsonArray> toArray(const QJsonValue& value);

/// An array whose elements are all strings; nothing when one element is of another type.
std::optional<QStringList> toStringList(const QJsonValue& value);

/// A date written as a JSON number of seconds since 2001-01-01T00:00:00Z (the design's default date form),
/// kept to the millisecond; nothing for any other type or a number too large for a date.
std::optional<QDateTime> toReferenceDate(const QJsonValue& value);

/// The date as a JSON number of seconds since 2001-01-01T00:00:00Z, with its milliseconds as the fraction;
/// null for an invalid date.
QJsonValue fromReferenceDate(const QDateTime& date);

/// A short English name of the value's JSON type for messages ("a string", "a number", "null"...).
QString typeName(const QJsonValue& value);
} // namespace json
