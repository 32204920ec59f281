#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <memory>
#include <optional>

// Reads JSON objects into records the way the design's decoder does: a required member must be present,
// non-null and of its type; an optional member may be absent or null but never of another type; members the
// record does not list are ignored; names match exactly. Types follow json:: (a number is never a string).
// The first failure is kept, later reads return empty values, and finish() turns the record into a Result.
//
//     JsonReader reader(body);
//     Order order{reader.integer(u"id"), reader.string(u"status"), reader.optionalString(u"note")};
//     return reader.finish(std::move(order));
class JsonReader
{
public:
    /// Reads the members of `object`.
    explicit JsonReader(QJsonObject object);

    /// Reads `value`, which must be an object; otherwise the reader has failed from the start.
    static JsonReader forValue(const QJsonValue& value);

    QString string(QStringView key);
    qint64 integer(QStringView key);
    double number(QStringView key);
    bool boolean(QStringView key);
    /// A number of seconds since 2001-01-01T00:00:00Z.
    QDateTime referenceDate(QStringView key);
    QJsonObject object(QStringView key);
    QJsonArray array(QStringView key);
    /// An array whose elements are all strings.
    QStringList strings(QStringView key);

    std::optional<QString> optionalString(QStringView key);
    std::optional<qint64> optionalInteger(QStringView key);
    std::optional<double> optionalNumber(QStringView key);
    std::optional<bool> optionalBoolean(QStringView key);
    std::optional<QDateTime> optionalReferenceDate(QStringView key);
    std::optional<QJsonObject> optionalObject(QStringView key);
    std::optional<QJsonArray> optionalArray(QStringView key);
    std::optional<QStringList> optionalStrings(QStringView key);

    /// A reader of the member `key`, which must be an object. It shares this reader's failure, and its
    /// messages name the member ("billing.email").
    JsonReader nested(QStringView key);

    /// A reader of `element`, the element at `index` of the array member `arrayKey`; it must be an object.
    /// It shares this reader's failure, and its messages name the element ("orders[2].total").
    JsonReader element(QStringView arrayKey, qsizetype index, const QJsonValue& element);

    /// True while nothing has failed, in this reader or in one that shares its failure.
    bool ok() const;

    /// The first failure, naming the member and the problem ("orders[2].total: expected a number, found a
    /// string"); empty while ok().
    QString error() const;

    /// `value` when nothing has failed, else the first failure.
    template <typename T>
    Result<T> finish(T value) const
    {
        if (!ok()) {
            return Error{error()};
        }
        return value;
    }

private:
    JsonReader(QJsonObject object, QString path, std::shared_ptr<QString> failure);

    // The member when present and non-null; nothing otherwise (recording a failure when `required`).
    std::optional<QJsonValue> member(QStringView key, bool required);
    void fail(QStringView key, const QString& problem);
    template <typename T, typename Convert>
    std::optional<T> read(QStringView key, bool required, const char* expected, Convert convert);
    QString pathOf(QStringView key) const;

    QJsonObject m_object;
    QString m_path;
    std::shared_ptr<QString> m_failure;
};
