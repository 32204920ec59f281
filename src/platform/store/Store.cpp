/*
 * Opens one SQLite file as the object store and keeps its connection, its prepared statements and
 * the main model context. open() runs the steps in a fixed order: validate the schema, connect
 * (permissions, flags, a first read, WAL), prepareSchema (create or extend tables, columns and
 * indexes and record the version, all in one transaction), then create the context and let it
 * load. Every later query goes through statement(), which prepares each SQL text once and keeps it
 * in m_statements until the store is destroyed; exec() and select() bind positional parameters on
 * it and step it. The destructor tears down in reverse: context, statements, connection.
 */
#include "platform/store/Store.h"

#include "platform/files/Files.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Statement.h"

#include <QSet>
#include <QVersionNumber>

#include <mutex>
#include <sqlite3.h>

namespace store
{
namespace
{
// How long each connection, main or reader, waits on a lock held by another connection before a
// statement fails as busy.
constexpr int busyTimeoutMs = 2000;
constexpr int loadCachePages = 16;

// Builds "CREATE TABLE <table> (Z_PK INTEGER PRIMARY KEY, <column> <type> DEFAULT <literal>,
// ...)". Each default is taken from a freshly made model, so a row written without that column
// holds what a new model holds for the field.
QString createTableSql(const Entity& entity)
{
    const std::unique_ptr<Model> prototype = entity.make();
    QStringList columns{QStringLiteral("Z_PK INTEGER PRIMARY KEY")};
    for (const auto& field : entity.fields()) {
        columns.append(field->column() + QLatin1Char(' ') + field->sqlType() + QStringLiteral(" DEFAULT ")
                       + field->defaultLiteral(*prototype));
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(entity.table(), columns.join(QStringLiteral(", ")));
}

// One index to create: its name is looked up among the file's existing indexes, and its SQL is run
// only when the name is absent.
struct IndexSpec
{
    QString name;
    QString sql;
};

// The declared indexes, then one per to-one column that no declared index starts with.
Result<QList<IndexSpec>> indexesOf(const Entity& entity)
{
    // Declared indexes are given as field names; they are turned into column lists here, in
    // declaration order.
    QList<QStringList> columnLists;
    for (const QStringList& fieldNames : entity.indexes()) {
        QStringList columns;
        for (const QString& fieldName : fieldNames) {
            const auto found = std::find_if(entity.fields().begin(), entity.fields().end(), [&](const auto& field) {
                return field->name() == fieldName;
            });
            // A declared index naming an unknown field fails the whole schema preparation before
            // anything is written.
            if (found == entity.fields().end()) {
                return Error{QStringLiteral("index of %1 names no field %2").arg(entity.name(), fieldName)};
            }
            columns.append((*found)->column());
        }
        columnLists.append(columns);
    }
    // Every to-one field (one with a target entity) needs an index led by its column; an index
    // whose first column it already is serves lookups on it. Example: a declared index on (folder,
    // date) covers folder, so no separate folder index is added.
    for (const auto& field : entity.fields()) {
        if (!field->targetEntity()) {
            continue;
        }
        const bool covered = std::any_of(columnLists.begin(), columnLists.end(), [&](const QStringList& columns) {
            return columns.first() == field->column();
        });
        if (!covered) {
            columnLists.append(QStringList{field->column()});
        }
    }
    QList<IndexSpec> specs;
    for (const QStringList& columns : columnLists) {
        // The name is the table and the columns joined by underscores: table ZNOTE with ZFOLDER
        // and ZDATE gives ZNOTE_ZFOLDER_ZDATE. prepareSchema finds existing indexes by this name
        // alone, so a changed naming rule would create a second index on files opened before.
        const QString name = entity.table() + QLatin1Char('_') + columns.join(QLatin1Char('_'));
        specs.append({name,
                      QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                          .arg(name, entity.table(), columns.join(QStringLiteral(", ")))});
    }
    return specs;
}

// Rejects a schema where two entities share a table, or where a to-one field points at an entity
// that is not one of the schema's or is not loaded whole. Runs before the file is touched.
Result<void> validate(const Schema& schema)
{
    QSet<QString> tables;
    // Membership is by pointer: a target must be the very Entity object the schema lists.
    QSet<const Entity*> known(schema.entities().begin(), schema.entities().end());
    for (const Entity* entity : schema.entities()) {
        if (tables.contains(entity->table())) {
            return Error{QStringLiteral("two models are named %1").arg(entity->name())};
        }
        tables.insert(entity->table());
        for (const auto& field : entity->fields()) {
            const Entity* target = field->targetEntity();
            if (!target) {
                continue;
            }
            // A row loaded on demand could be pointed at by nothing in memory; only whole models are targets.
            if (!known.contains(target) || target->loading() != Loading::whole) {
                return Error{QStringLiteral("%1.%2 must point at a model of the schema that is loaded whole")
                                 .arg(entity->name(), field->name())};
            }
        }
    }
    return {};
}
} // namespace

// SQLite's special file name for a private in-memory database; the store compares paths to it to
// skip file permissions, WAL, the smaller load cache and reader connections.
QString Store::inMemory()
{
    return QStringLiteral(":memory:");
}

Store::Store(QString path, Schema schema)
    : m_path(std::move(path))
    , m_schema(std::move(schema))
{ }

Store::~Store()
{
    // Objects first: nothing may reach the connection once it is closed.
    m_context.reset();
    // The store owns every cached statement, and callers of statement() never delete them;
    // sqlite3_close does not close a connection while prepared statements remain unfinalized, so
    // they go first.
    qDeleteAll(m_statements);
    m_statements.clear();
    // m_db can be set even when the open in connect() failed, and is closed here as well.
    if (m_db) {
        sqlite3_close(m_db);
    }
}

// Any failing step returns its error and drops the half-built store, whose destructor closes
// whatever was opened. The schema is checked before connect(), so an invalid schema never creates
// or changes a file.
Result<std::unique_ptr<Store>> Store::open(const QString& path, const Schema& schema)
{
    std::unique_ptr<Store> store(new Store(path, schema));
    if (auto valid = validate(schema); !valid) {
        return valid.error();
    }
    if (auto connected = store->connect(); !connected) {
        return connected.error();
    }
    if (auto prepared = store->prepareSchema(); !prepared) {
        return prepared.error();
    }
    // The context needs the tables and columns prepareSchema made, and must exist before load().
    store->m_context.reset(new ModelContext(*store));
    // The whole tables are read once, here: through a page cache of a few pages, the memory a full cache would
    // take is not taken for pages that are not read again. The cache has its usual size afterwards.
    const auto cacheSize = store->select(QStringLiteral("PRAGMA cache_size"));
    // Lowered only for a file store whose current cache_size could be read. The value read is
    // written back after load() whether it succeeded or not; a negative value (a size in KiB) is
    // restored as negative, keeping its meaning.
    const bool smallCache = store->m_path != inMemory() && cacheSize && !cacheSize->isEmpty();
    if (smallCache) {
        (void)store->exec(QStringLiteral("PRAGMA cache_size=%1").arg(loadCachePages));
    }
    auto loaded = store->m_context->load();
    if (smallCache) {
        (void)store->exec(QStringLiteral("PRAGMA cache_size=%1").arg(cacheSize->first().first().toLongLong()));
    }
    if (!loaded) {
        return loaded.error();
    }
    return store;
}

sqlite3* Store::openReader() const
{
    if (m_path == inMemory()) {
        return nullptr;
    }
    sqlite3* db = nullptr;
    const QByteArray name = m_path.toUtf8();
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 usually hands back a handle even when it fails; it is closed so that
        // nothing leaks.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    const QByteArray cache = "PRAGMA cache_size=" + QByteArray::number(loadCachePages);
    sqlite3_exec(db, cache.constData(), nullptr, nullptr, nullptr);
    return db;
}

// Leaves m_db ready for prepareSchema: extended error codes, the busy timeout, a read proving the
// file is a database, and for a file store WAL with synchronous=NORMAL.
Result<void> Store::connect()
{
    // SQLite counts its memory under one process-wide lock by default: the open's threads, which allocate
    // for every row they read, would take turns at it. Nothing here reads those counts. The setting is only
    // taken before SQLite's first use in the process; later, SQLite refuses it and keeps counting.
    static std::once_flag uncounted;
    // call_once runs the setting once per process, however many stores are opened.
    std::call_once(uncounted, [] { (void)sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    if (m_path != inMemory()) {
        // SQLite gives its -wal and -shm files the rights of the store file: made private first, they are
        // too. A store left open to others by an older run is closed to them. A failure here shows at the
        // open below.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            files::makePrivate(m_path + suffix);
        }
        (void)files::createPrivateFile(m_path);
    }
    // SQLite takes file names as UTF-8.
    const QByteArray name = m_path.toUtf8();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(name.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        // A null handle only comes from SQLite failing to allocate one; otherwise SQLite's own
        // message is used. The handle stays in m_db and the destructor closes it.
        return Error{m_db ? lastError() : QStringLiteral("out of memory")};
    }
    // Errors then carry extended codes, such as SQLITE_IOERR_READ rather than the plain
    // SQLITE_IOERR.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    // The first read: a file that is not a database (or whose first page is damaged) fails here.
    if (auto read = select(QStringLiteral("SELECT count(*) FROM sqlite_master")); !read) {
        return read.error();
    }
    if (m_path != inMemory()) {
        auto mode = select(QStringLiteral("PRAGMA journal_mode=WAL"));
        if (!mode) {
            return mode.error();
        }
        // In WAL mode, NORMAL syncs at checkpoints rather than at every commit.
        if (auto sync = exec(QStringLiteral("PRAGMA synchronous=NORMAL")); !sync) {
            return sync.error();
        }
    }
    return {};
}

// Brings the file up to the schema: reads what exists, refuses a newer version, collects every
// CREATE, ALTER and index statement into work, then runs them and the version row in one
// transaction. Nothing is written until every check has passed.
Result<void> Store::prepareSchema()
{
    auto existing = select(QStringLiteral("SELECT type, name FROM sqlite_master"));
    if (!existing) {
        return existing.error();
    }
    QSet<QString> tables;
    QSet<QString> indexes;
    for (const QVariantList& row : *existing) {
        (row.at(0).toString() == QLatin1String("table") ? tables : indexes).insert(row.at(1).toString());
    }

    QStringList work;
    const QString metadata = QStringLiteral("Z_METADATA");
    // Stays true for a new file and for a file whose Z_METADATA has no version row.
    bool writeVersion = true;
    if (!tables.contains(metadata)) {
        work.append(QStringLiteral("CREATE TABLE Z_METADATA (Z_KEY TEXT PRIMARY KEY, Z_VALUE TEXT)"));
    } else {
        auto version = select(QStringLiteral("SELECT Z_VALUE FROM Z_METADATA WHERE Z_KEY = 'version'"));
        if (!version) {
            return version.error();
        }
        if (!version->isEmpty()) {
            const QString recorded = version->first().at(0).toString();
            const auto ours = QVersionNumber::fromString(m_schema.version());
            const auto theirs = QVersionNumber::fromString(recorded);
            // Compared segment by segment: recorded 1.2.0 against ours 1.1.0 is greater and
            // refused; an equal or older recorded version is accepted.
            if (QVersionNumber::compare(theirs, ours) > 0) {
                return Error{
                    QStringLiteral("the store was written by a newer version (schema %1, this version reads %2)")
                        .arg(recorded, m_schema.version())};
            }
            // A textual comparison: any difference in the string, an older version included,
            // rewrites the row.
            writeVersion = recorded != m_schema.version();
        }
    }

    for (const Entity* entity : m_schema.entities()) {
        if (!tables.contains(entity->table())) {
            work.append(createTableSql(*entity));
        } else {
            auto columns = select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {entity->table()});
            if (!columns) {
                return columns.error();
            }
            QSet<QString> present;
            for (const QVariantList& row : *columns) {
                present.insert(row.at(0).toString());
            }
            // Columns are only added, never dropped or changed; columns of the file that the
            // schema lacks stay. The DEFAULT fills existing rows with a new model's value.
            const std::unique_ptr<Model> prototype = entity->make();
            for (const auto& field : entity->fields()) {
                if (!present.contains(field->column())) {
                    work.append(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3 DEFAULT %4")
                                    .arg(entity->table(),
                                         field->column(),
                                         field->sqlType(),
                                         field->defaultLiteral(*prototype)));
                }
            }
        }
        auto specs = indexesOf(*entity);
        if (!specs) {
            return specs.error();
        }
        for (const IndexSpec& spec : *specs) {
            if (!indexes.contains(spec.name)) {
                work.append(spec.sql);
            }
        }
    }

    if (work.isEmpty() && !writeVersion) {
        return {}; // an up-to-date file is opened without writing anything
    }
    // BEGIN IMMEDIATE takes the write lock before the first statement, waiting up to the busy
    // timeout for other writers.
    if (auto begun = exec(QStringLiteral("BEGIN IMMEDIATE")); !begun) {
        return begun.error();
    }
    // SQLite runs schema changes inside the transaction, so a failure rolls back every table,
    // column and index added so far.
    for (const QString& sql : std::as_const(work)) {
        if (auto done = exec(sql); !done) {
            (void)exec(QStringLiteral("ROLLBACK"));
            return done.error();
        }
    }
    if (writeVersion) {
        auto done = exec(QStringLiteral("INSERT OR REPLACE INTO Z_METADATA (Z_KEY, Z_VALUE) VALUES ('version', ?)"),
                         {m_schema.version()});
        if (!done) {
            (void)exec(QStringLiteral("ROLLBACK"));
            return done.error();
        }
    }
    // A failed COMMIT may leave the transaction open; it is rolled back so that the connection is
    // usable again.
    if (auto committed = exec(QStringLiteral("COMMIT")); !committed) {
        (void)exec(QStringLiteral("ROLLBACK"));
        return committed.error();
    }
    return {};
}

// Keyed by the exact SQL text, so two texts differing only in spacing get two statements. Each
// statement lives until the store's destructor.
Result<Statement*> Store::statement(const QString& sql)
{
    // QHash::value gives null for an unknown text.
    if (Statement* cached = m_statements.value(sql)) {
        return cached;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* handle = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused many times.
    if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &handle, nullptr)
        != SQLITE_OK) {
        // sqlite3_finalize takes a null handle as a no-op.
        sqlite3_finalize(handle);
        return Error{lastError()};
    }
    auto* statement = new Statement(m_db, handle);
    m_statements.insert(sql, statement);
    return statement;
}

// Rows the statement returns are stepped over and dropped; StatementUse resets the statement on
// every return path.
Result<void> Store::run(Statement& statement)
{
    const StatementUse use(statement);
    while (true) {
        switch (statement.step()) {
        case Statement::Step::row:
            continue;
        case Statement::Step::done:
            return {};
        case Statement::Step::failed:
            return Error{statement.errorMessage()};
        }
    }
}

Result<void> Store::exec(const QString& sql, const QVariantList& parameters)
{
    auto prepared = statement(sql);
    if (!prepared) {
        return prepared.error();
    }
    // SQLite numbers parameters from 1, hence i + 1: the first entry binds the first "?".
    for (int i = 0; i < parameters.size(); ++i) {
        (*prepared)->bindVariant(i + 1, parameters.at(i));
    }
    return run(**prepared);
}

Result<QList<QVariantList>> Store::select(const QString& sql, const QVariantList& parameters)
{
    auto prepared = statement(sql);
    if (!prepared) {
        return prepared.error();
    }
    Statement& query = **prepared;
    // Taken before binding, so the statement is reset on the failing path too.
    const StatementUse use(query);
    for (int i = 0; i < parameters.size(); ++i) {
        query.bindVariant(i + 1, parameters.at(i));
    }
    QList<QVariantList> rows;
    while (true) {
        switch (query.step()) {
        case Statement::Step::row: {
            QVariantList row;
            for (int column = 0; column < query.columnCount(); ++column) {
                row.append(query.variantAt(column));
            }
            rows.append(row);
            continue;
        }
        case Statement::Step::done:
            return rows;
        case Statement::Step::failed:
            return Error{query.errorMessage()};
        }
    }
}

QString Store::lastError() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

// sqlite3_changes64 counts the rows of the most recent completed INSERT, UPDATE or DELETE on this
// connection only.
qint64 Store::changes() const
{
    return sqlite3_changes64(m_db);
}
} // namespace store
