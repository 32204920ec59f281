#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

// Readable Qt values in GoogleTest messages (GoogleTest finds PrintTo next to the type: Qt's types live in
// the global namespace).

inline void PrintTo(const QString& value, std::ostream* out)
{
    *out << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QByteArray& value, std::ostream* out)
{
    *out << "bytes(" << value.toHex().toStdString() << ')';
}

inline void PrintTo(const QDateTime& value, std::ostream* out)
{
    *out << (value.isValid() ? value.toUTC().toString(Qt::ISODateWithMs).toStdString() : std::string("invalid date"));
}

inline void PrintTo(const QStringList& value, std::ostream* out)
{
    *out << '[' << value.join(QStringLiteral(", ")).toStdString() << ']';
}
