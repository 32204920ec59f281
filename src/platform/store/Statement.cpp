/*
 * Wraps one SQLite prepared statement. Typed binders, or a QVariant's type, choose how a parameter
 * is bound, and step() folds result codes into row, done or failed. The column readers then read
 * the current row. reset() rewinds and clears bindings for reuse, and the destructor finalises.
 */
#include "platform/store/Statement.h"

#include <sqlite3.h>

namespace store
{
Statement::Statement(sqlite3* db, sqlite3_stmt* handle)
    : m_db(db)
    , m_handle(handle)
{ }

Statement::~Statement()
{
    sqlite3_finalize(m_handle);
}

void Statement::bindNull(int position)
{
    sqlite3_bind_null(m_handle, position);
}

void Statement::bindInteger(int position, qint64 value)
{
    sqlite3_bind_int64(m_handle, position, value);
}

void Statement::bindReal(int position, double value)
{
    sqlite3_bind_double(m_handle, position, value);
}

void Statement::bindText(int position, const QString& value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the local UTF-8 buffer may go when this
    // returns.
    const QByteArray utf8 = value.toUtf8();
    // QByteArray::constData() is never null, so an empty text stays a text.
    sqlite3_bind_text64(m_handle, position, utf8.constData(), quint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::bindBlob(int position, const QByteArray& value)
{
    // A zero-length zeroblob binds an empty blob rather than NULL, whatever the array's data
    // pointer.
    if (value.isEmpty()) {
        sqlite3_bind_zeroblob(m_handle, position, 0);
        return;
    }
    sqlite3_bind_blob64(m_handle, position, value.constData(), quint64(value.size()), SQLITE_TRANSIENT);
}

void Statement::bindVariant(int position, const QVariant& value)
{
    // A null variant binds NULL before its type is looked at.
    if (value.isNull()) {
        bindNull(position);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Booleans and every integer width bind as 64-bit integers, true as 1.
        bindInteger(position, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        bindReal(position, value.toDouble());
        return;
    case QMetaType::QByteArray:
        bindBlob(position, value.toByteArray());
        return;
    default:
        bindText(position, value.toString());
        return;
    }
}

Statement::Step Statement::step()
{
    // Busy, constraint and other errors all become failed; errorMessage() gives the detail.
    switch (sqlite3_step(m_handle)) {
    case SQLITE_ROW:
        return Step::row;
    case SQLITE_DONE:
        return Step::done;
    default:
        return Step::failed;
    }
}

void Statement::reset()
{
    // Reset alone keeps bindings, so clear_bindings sets every parameter back to NULL.
    sqlite3_reset(m_handle);
    sqlite3_clear_bindings(m_handle);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_handle, column) == SQLITE_NULL;
}

qint64 Statement::integerAt(int column) const
{
    return sqlite3_column_int64(m_handle, column);
}

double Statement::realAt(int column) const
{
    return sqlite3_column_double(m_handle, column);
}

QString Statement::textAt(int column) const
{
    // The pointer first, then the size: that is the order SQLite documents.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_handle, column));
    const int bytes = sqlite3_column_bytes(m_handle, column);
    // A NULL column gives a null pointer and reads as a null QString.
    return text ? QString::fromUtf8(text, bytes) : QString();
}

QByteArray Statement::blobAt(int column) const
{
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_handle, column));
    // Asked after the pointer, as for text; a zero-length blob also gives a null pointer.
    const int bytes = sqlite3_column_bytes(m_handle, column);
    return data ? QByteArray(data, bytes) : QByteArray();
}

QVariant Statement::variantAt(int column) const
{
    // Dispatches on this row's stored type, so one column can yield different types from row to
    // row.
    switch (sqlite3_column_type(m_handle, column)) {
    case SQLITE_INTEGER:
        return QVariant(integerAt(column));
    case SQLITE_FLOAT:
        return QVariant(realAt(column));
    case SQLITE_TEXT:
        return QVariant(textAt(column));
    case SQLITE_BLOB:
        return QVariant(blobAt(column));
    default:
        return QVariant();
    }
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_handle);
}

QString Statement::errorMessage() const
{
    // Reads the connection's latest error, so call it before another call on the connection
    // replaces it.
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}
} // namespace store
