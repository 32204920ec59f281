/*
 * Stores header fields as an ordered list of name-value pairs and answers lookups by a linear
 * scan, comparing names without regard to ASCII case. Repeated fields are all kept, so value()
 * yields the first match while values() gathers every match in order.
 */
#include "platform/net/HttpHeaders.h"

HttpHeaders::HttpHeaders(QList<Field> fields)
    : m_fields(std::move(fields))
{ }

void HttpHeaders::append(const QByteArray& name, const QByteArray& value)
{
    m_fields.append({name, value});
}

bool HttpHeaders::contains(const QByteArray& name) const
{
    // An empty value still counts, because value() returns it wrapped rather than nothing.
    return value(name).has_value();
}

std::optional<QByteArray> HttpHeaders::value(const QByteArray& name) const
{
    for (const Field& field : m_fields) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0) {
            return field.second;
        }
    }
    return std::nullopt;
}

QList<QByteArray> HttpHeaders::values(const QByteArray& name) const
{
    QList<QByteArray> result;
    for (const Field& field : m_fields) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0) {
            result.append(field.second);
        }
    }
    return result;
}

const QList<HttpHeaders::Field>& HttpHeaders::fields() const
{
    return m_fields;
}

qsizetype HttpHeaders::size() const
{
    return m_fields.size();
}

bool HttpHeaders::isEmpty() const
{
    return m_fields.isEmpty();
}
