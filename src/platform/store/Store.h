#pragma once

#include "platform/Result.h"
#include "platform/store/Schema.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;

namespace store
{
class ModelContext;
class Statement;

/// The object store on one SQLite file. Opening it forces a first read of the file, so a damaged or foreign
/// file fails at open rather than at the first save; creates what the schema needs (tables "Z" + model
/// name in capitals with key Z_PK, columns "Z" + field name in capitals, indexes); switches the file to
/// WAL; and loads the models that are loaded whole into the main context.
///
/// The schema version is the row ('version', "1.0.0") of the table Z_METADATA (Z_KEY TEXT PRIMARY KEY,
/// Z_VALUE TEXT). A file written by a newer schema is refused at open; an older one gets the missing
/// tables, columns and indexes (additions only) and the new version.
///
/// Main thread only. SQL is always parameterised; statements are prepared once and kept.
class Store
{
    Q_DISABLE_COPY_MOVE(Store)

public:
    /// The path of an in-memory store, for tests and for a run under a unit-test host.
    static QString inMemory();

    /// Opens the store at `path`, creating the file when it does not exist. The error names the cause in
    /// SQLite's words ("file is not a database", ...).
    [[nodiscard]] static Result<std::unique_ptr<Store>> open(const QString& path, const Schema& schema);
    ~Store();

    const QString& path() const
    {
        return m_path;
    }
    const Schema& schema() const
    {
        return m_schema;
    }
    /// The context of the main thread, owned by the store.
    ModelContext& mainContext()
    {
        return *m_context;
    }

    /// Runs SQL that returns no rows, with positional parameters (null, integers, reals, texts, bytes).
    /// For maintenance ("PRAGMA ...", "VACUUM INTO ?"); model data goes through the context.
    [[nodiscard]] Result<void> exec(const QString& sql, const QVariantList& parameters = {});
    /// Runs a query and returns its rows, each column as null, qint64, double, QString or QByteArray.
    [[nodiscard]] Result<QList<QVariantList>> select(const QString& sql, const QVariantList& parameters = {});

    /// The prepared statement of `sql`, made once and kept; for the store's own classes. Reset it after use
    /// (StatementUse) and do not run the same text again while it is in use.
    [[nodiscard]] Result<Statement*> statement(const QString& sql);
    /// Steps a statement that returns no rows to its end.
    [[nodiscard]] Result<void> run(Statement& statement);
    /// SQLite's description of the connection's last failure.
    QString lastError() const;
    /// Rows changed by the last INSERT, UPDATE or DELETE.
    qint64 changes() const;
    /// A read-only connection of its own to the file, for reading whole tables on another thread at open:
    /// the same busy timeout, the small cache of a read done once. Null for an in-memory store or when the
    /// file cannot be opened. The caller closes it.
    sqlite3* openReader() const;

private:
    Store(QString path, Schema schema);
    Result<void> connect();
    Result<void> prepareSchema();

    QString m_path;
    Schema m_schema;
    sqlite3* m_db = nullptr;
    QHash<QString, Statement*> m_statements;
    std::unique_ptr<ModelContext> m_context;
};
} // namespace store
