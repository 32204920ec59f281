#pragma once

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>

// The header fields of an HTTP message, in the order received, every value kept. Names compare without
// regard to ASCII case, as HTTP says.
class HttpHeaders
{
public:
    using Field = std::pair<QByteArray, QByteArray>;

    HttpHeaders() = default;
    explicit HttpHeaders(QList<Field> fields);

    void append(const QByteArray& name, const QByteArray& value);

    /// Whether a field of that name is present, even with an empty value.
    bool contains(const QByteArray& name) const;
    /// The value of the first field of that name; nothing when absent.
    std::optional<QByteArray> value(const QByteArray& name) const;
    /// The values of every field of that name, in order.
    QList<QByteArray> values(const QByteArray& name) const;
    /// Every field as received, names as the peer spelt them.
    const QList<Field>& fields() const;
    qsizetype size() const;
    bool isEmpty() const;

private:
    QList<Field> m_fields;
};
