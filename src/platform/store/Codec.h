/*
 * Describes how each persisted C++ type is stored in one SQL column: its column type, how it is
 * bound and read, its literal for a DEFAULT clause, whether a value counts as NULL, and its sort
 * order. Field classes reach these through Codec<T> alone, so each specialisation must keep bind,
 * read and literal in agreement. The optional specialisation wraps any of the others and adds NULL
 * for an absent value.
 */
#pragma once

#include "platform/store/Statement.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace store
{
/// How one C++ type of a persisted field is kept in a column: its SQL type, how it is bound and read, the
/// SQL literal of a default value, and its order for fetch conditions and sorting.
///
/// `isNull` tells whether a value is stored as NULL: conditions other than equality never hold for it, as in
/// SQL.
///
/// Dates are INTEGER milliseconds since 1970-01-01 UTC, exact to the millisecond (a QDateTime holds no
/// more); an invalid date is NULL. Booleans are 0 and 1. Optional values are NULL when absent.
template <typename T>
struct Codec;

template <>
struct Codec<QString>
{
    static QString sqlType()
    {
        return QStringLiteral("TEXT");
    }
    static void bind(Statement& statement, int position, const QString& value)
    {
        statement.bindText(position, value);
    }
    static QString read(const Statement& statement, int column)
    {
        return statement.textAt(column);
    }
    static QString literal(const QString& value)
    {
        // Single quotes are doubled so the value cannot end the SQL string early: O'Brien becomes
        // 'O''Brien'.
        QString escaped = value;
        escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + escaped + QLatin1Char('\'');
    }
    static bool isNull(const QString&)
    {
        // An empty string still counts as a value here, not as NULL, so conditions other than
        // equality can hold for it.
        return false;
    }
    static bool less(const QString& a, const QString& b)
    {
        return a < b;
    }
};

template <>
struct Codec<qint64>
{
    static QString sqlType()
    {
        return QStringLiteral("INTEGER");
    }
    static void bind(Statement& statement, int position, qint64 value)
    {
        statement.bindInteger(position, value);
    }
    static qint64 read(const Statement& statement, int column)
    {
        return statement.integerAt(column);
    }
    static QString literal(qint64 value)
    {
        return QString::number(value);
    }
    static bool isNull(qint64)
    {
        return false;
    }
    static bool less(qint64 a, qint64 b)
    {
        return a < b;
    }
};

template <>
struct Codec<bool>
{
    static QString sqlType()
    {
        return QStringLiteral("INTEGER");
    }
    static void bind(Statement& statement, int position, bool value)
    {
        statement.bindInteger(position, value ? 1 : 0);
    }
    static bool read(const Statement& statement, int column)
    {
        return statement.integerAt(column) != 0;
    }
    static QString literal(bool value)
    {
        return value ? QStringLiteral("1") : QStringLiteral("0");
    }
    static bool isNull(bool)
    {
        return false;
    }
    static bool less(bool a, bool b)
    {
        // Orders false before true: less(false, true) is true, and every other pair gives false,
        // so equal values are never less than each other.
        return !a && b;
    }
};

template <>
struct Codec<double>
{
    static QString sqlType()
    {
        return QStringLiteral("REAL");
    }
    static void bind(Statement& statement, int position, double value)
    {
        statement.bindReal(position, value);
    }
    static double read(const Statement& statement, int column)
    {
        return statement.realAt(column);
    }
    static QString literal(double value)
    {
        // Seventeen significant digits let any double be read back from the literal unchanged, for
        // example 0.1 is written as 0.10000000000000001.
        return QString::number(value, 'g', 17);
    }
    static bool isNull(double)
    {
        return false;
    }
    static bool less(double a, double b)
    {
        return a < b;
    }
};

template <>
struct Codec<QDateTime>
{
    static QString sqlType()
    {
        return QStringLiteral("INTEGER");
    }
    static void bind(Statement& statement, int position, const QDateTime& value)
    {
        // An invalid date is bound as NULL, which matches isNull and literal, so no invalid date
        // is ever stored as an integer.
        if (value.isValid()) {
            statement.bindInteger(position, value.toMSecsSinceEpoch());
        } else {
            statement.bindNull(position);
        }
    }
    static QDateTime read(const Statement& statement, int column)
    {
        if (statement.isNull(column)) {
            return QDateTime();
        }
        // Only the milliseconds are stored, so a date comes back in UTC. It marks the same
        // instant, but the zone it was written with is lost.
        return QDateTime::fromMSecsSinceEpoch(statement.integerAt(column), Qt::UTC);
    }
    static QString literal(const QDateTime& value)
    {
        return value.isValid() ? QString::number(value.toMSecsSinceEpoch()) : QStringLiteral("NULL");
    }
    static bool isNull(const QDateTime& value)
    {
        return !value.isValid();
    }
    static bool less(const QDateTime& a, const QDateTime& b)
    {
        return a < b;
    }
};

template <>
struct Codec<QByteArray>
{
    static QString sqlType()
    {
        return QStringLiteral("BLOB");
    }
    static void bind(Statement& statement, int position, const QByteArray& value)
    {
        statement.bindBlob(position, value);
    }
    static QByteArray read(const Statement& statement, int column)
    {
        return statement.blobAt(column);
    }
    static QString literal(const QByteArray& value)
    {
        // Writes a blob literal from lowercase hex: the bytes 0x01 0xAB become X'01ab'.
        return QStringLiteral("X'") + QString::fromLatin1(value.toHex()) + QLatin1Char('\'');
    }
    static bool isNull(const QByteArray&)
    {
        return false;
    }
    static bool less(const QByteArray& a, const QByteArray& b)
    {
        return a < b;
    }
};

/// An optional value is NULL when absent.
template <typename T>
struct Codec<std::optional<T>>
{
    static QString sqlType()
    {
        return Codec<T>::sqlType();
    }
    static void bind(Statement& statement, int position, const std::optional<T>& value)
    {
        if (value) {
            Codec<T>::bind(statement, position, *value);
        } else {
            statement.bindNull(position);
        }
    }
    static std::optional<T> read(const Statement& statement, int column)
    {
        // A NULL column becomes nullopt before the inner codec runs. For optional<QDateTime>, NULL
        // reads as nullopt rather than as an engaged invalid date.
        if (statement.isNull(column)) {
            return std::nullopt;
        }
        return Codec<T>::read(statement, column);
    }
    static QString literal(const std::optional<T>& value)
    {
        return value ? Codec<T>::literal(*value) : QStringLiteral("NULL");
    }
    static bool isNull(const std::optional<T>& value)
    {
        // A present value can still be NULL when the inner codec says so, as with an optional
        // holding an invalid QDateTime.
        return !value || Codec<T>::isNull(*value);
    }
    static bool less(const std::optional<T>& a, const std::optional<T>& b)
    {
        // If either side is absent the answer is false both ways round, so an absent value sorts
        // neither before nor after anything, just as NULL conditions never hold.
        return a && b && Codec<T>::less(*a, *b);
    }
};
} // namespace store
