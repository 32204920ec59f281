/*
 * Reads typed members of a JSON object and records only the first failure, prefixed with the
 * member's dotted path, in a string that every reader made through nested() or element() shares by
 * shared_ptr. Required accessors return a default (empty, 0, false, invalid date) when they fail,
 * so a caller can read every field in turn and test ok() or error() once at the end. Optional
 * accessors return nothing for an absent or null member but still fail on a wrong type.
 */
#include "platform/text/json/JsonReader.h"

#include "platform/text/json/Json.h"

// A root reader: empty path and a fresh, empty failure string.
JsonReader::JsonReader(QJsonObject object)
    : JsonReader(std::move(object), QString(), std::make_shared<QString>())
{ }

JsonReader::JsonReader(QJsonObject object, QString path, std::shared_ptr<QString> failure)
    : m_object(std::move(object))
    , m_path(std::move(path))
    , m_failure(std::move(failure))
{ }

JsonReader JsonReader::forValue(const QJsonValue& value)
{
    // A non-object gives an empty object, so later reads find members missing, but fail() keeps
    // this earlier type message.
    JsonReader reader(value.toObject());
    if (!value.isObject()) {
        *reader.m_failure = QStringLiteral("expected an object, found %1").arg(json::typeName(value));
    }
    return reader;
}

bool JsonReader::ok() const
{
    return m_failure->isEmpty();
}

QString JsonReader::error() const
{
    return *m_failure;
}

// Example: path "account" and key "id" give "account.id"; at the root only "id".
QString JsonReader::pathOf(QStringView key) const
{
    if (m_path.isEmpty()) {
        return key.toString();
    }
    return m_path + QLatin1Char('.') + key.toString();
}

void JsonReader::fail(QStringView key, const QString& problem)
{
    // The first failure wins; later ones, including those from nested readers sharing the string,
    // are dropped.
    if (m_failure->isEmpty()) {
        *m_failure = pathOf(key) + QStringLiteral(": ") + problem;
    }
}

std::optional<QJsonValue> JsonReader::member(QStringView key, bool required)
{
    const QJsonValue value = m_object.value(key);
    // null counts as absent: a required member reports which of the two it was, an optional one
    // gives nothing with no error.
    if (value.isUndefined() || value.isNull()) {
        if (required) {
            fail(key, value.isNull() ? QStringLiteral("null where a value is required") : QStringLiteral("missing"));
        }
        return std::nullopt;
    }
    return value;
}

template <typename T, typename Convert>
std::optional<T> JsonReader::read(QStringView key, bool required, const char* expected, Convert convert)
{
    const std::optional<QJsonValue> value = member(key, required);
    if (!value) {
        return std::nullopt;
    }
    std::optional<T> converted = convert(*value);
    // A present value of the wrong type fails even for optional reads: for key "age" holding "3",
    // integer() records "age: expected an integer, found a string" and returns 0.
    if (!converted) {
        fail(key, QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), json::typeName(*value)));
    }
    return converted;
}

QString JsonReader::string(QStringView key)
{
    return read<QString>(key, true, "a string", json::toString).value_or(QString());
}

qint64 JsonReader::integer(QStringView key)
{
    return read<qint64>(key, true, "an integer", json::toInteger).value_or(0);
}

double JsonReader::number(QStringView key)
{
    return read<double>(key, true, "a number", json::toDouble).value_or(0.0);
}

bool JsonReader::boolean(QStringView key)
{
    return read<bool>(key, true, "a Boolean", json::toBool).value_or(false);
}

QDateTime JsonReader::referenceDate(QStringView key)
{
    return read<QDateTime>(key, true, "a date (seconds since 2001)", json::toReferenceDate).value_or(QDateTime());
}

QJsonObject JsonReader::object(QStringView key)
{
    return read<QJsonObject>(key, true, "an object", json::toObject).value_or(QJsonObject());
}

QJsonArray JsonReader::array(QStringView key)
{
    return read<QJsonArray>(key, true, "an array", json::toArray).value_or(QJsonArray());
}

QStringList JsonReader::strings(QStringView key)
{
    return read<QStringList>(key, true, "an array of strings", json::toStringList).value_or(QStringList());
}

std::optional<QString> JsonReader::optionalString(QStringView key)
{
    return read<QString>(key, false, "a string", json::toString);
}

std::optional<qint64> JsonReader::optionalInteger(QStringView key)
{
    return read<qint64>(key, false, "an integer", json::toInteger);
}

std::optional<double> JsonReader::optionalNumber(QStringView key)
{
    return read<double>(key, false, "a number", json::toDouble);
}

std::optional<bool> JsonReader::optionalBoolean(QStringView key)
{
    return read<bool>(key, false, "a Boolean", json::toBool);
}

std::optional<QDateTime> JsonReader::optionalReferenceDate(QStringView key)
{
    return read<QDateTime>(key, false, "a date (seconds since 2001)", json::toReferenceDate);
}

std::optional<QJsonObject> JsonReader::optionalObject(QStringView key)
{
    return read<QJsonObject>(key, false, "an object", json::toObject);
}

std::optional<QJsonArray> JsonReader::optionalArray(QStringView key)
{
    return read<QJsonArray>(key, false, "an array", json::toArray);
}

std::optional<QStringList> JsonReader::optionalStrings(QStringView key)
{
    return read<QStringList>(key, false, "an array of strings", json::toStringList);
}

JsonReader JsonReader::nested(QStringView key)
{
    // object() records a failure and yields an empty object when the member is missing or not an
    // object; the nested reader shares the same failure string, so its own reads cannot replace
    // that first message.
    return JsonReader(object(key), pathOf(key), m_failure);
}

JsonReader JsonReader::element(QStringView arrayKey, qsizetype index, const QJsonValue& element)
{
    // Only arrayKey and index build the path, for example "items[2]"; the element itself comes
    // from the caller and is not looked up here.
    const QString path = pathOf(arrayKey) + QStringLiteral("[%1]").arg(index);
    if (!element.isObject() && m_failure->isEmpty()) {
        *m_failure = path + QStringLiteral(": expected an object, found %1").arg(json::typeName(element));
    }
    return JsonReader(element.toObject(), path, m_failure);
}
