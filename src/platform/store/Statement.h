#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtGlobal>

struct sqlite3;
struct sqlite3_stmt;

namespace store
{
/// One prepared SQL statement of a Store, kept by the store's statement cache and reused. Bound positions
/// start at 1, result columns at 0. Used on the store's thread only (the main thread).
class Statement
{
    Q_DISABLE_COPY_MOVE(Statement)

public:
    enum class Step {
        row,
        done,
        failed,
    };

    Statement(sqlite3* db, sqlite3_stmt* handle);
    ~Statement();

    void bindNull(int position);
    void bindInteger(int position, qint64 value);
    void bindReal(int position, double value);
    /// An empty text is bound as an empty text, never as NULL.
    void bindText(int position, const QString& value);
    /// An empty array is bound as an empty blob, never as NULL.
    void bindBlob(int position, const QByteArray& value);
    /// Null, integers, Booleans, reals, texts and byte arrays.
    void bindVariant(int position, const QVariant& value);

    Step step();
    /// Rewinds the statement and clears its bindings, ready for the next use (and releases its read lock).
    void reset();

    bool isNull(int column) const;
    qint64 integerAt(int column) const;
    double realAt(int column) const;
    /// NULL reads as an empty text.
    QString textAt(int column) const;
    /// NULL and an empty blob both read as an empty array; check isNull() where the difference matters.
    QByteArray blobAt(int column) const;
    /// The column as its stored type: null, qint64, double, QString or QByteArray.
    QVariant variantAt(int column) const;
    int columnCount() const;

    /// SQLite's description of the last failure on this statement's connection.
    QString errorMessage() const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_handle;
};

/// Resets a statement when the scope that used it ends, whatever the way out.
class StatementUse
{
    Q_DISABLE_COPY_MOVE(StatementUse)

public:
    explicit StatementUse(Statement& statement)
        : m_statement(statement)
    { }
    ~StatementUse()
    {
        m_statement.reset();
    }

private:
    Statement& m_statement;
};
} // namespace store
