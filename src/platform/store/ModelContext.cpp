/*
 * Keeps the in-memory objects of every table in a store's schema and writes their inserts, changes
 * and deletions back to the file in one transaction. A table loaded whole is read at `load`, owned
 * here and indexed by Z_PK. A table loaded on demand is read by `fetchOnDemand`, its objects held
 * by the callers, with weak references here and strong ones only for unsaved inserts and deletes.
 * `remove` and `save` apply the delete rules through each table's `referrers`, cascading or
 * clearing references. `save` compares objects against the images taken when they were handed out,
 * writes, then updates states and images and emits `changed`. Actions registered with
 * `whenRemovalWritten` run once an object's deletion is in the file or needs no writing.
 */
#include "platform/store/ModelContext.h"

#include "platform/store/Statement.h"
#include "platform/store/Store.h"
#include "platform/store/StoreLog.h"

#include <QHash>

#include <algorithm>
#include <sqlite3.h>
#include <thread>
#include <unordered_map>

namespace store
{
// The state of one entity's table; `whole` decides which of the object containers below are in
// use.
struct ModelContext::Table
{
    const Entity* entity = nullptr;
    bool whole = true;
    // Used by `namesOf` to report touched tables in schema order.
    int order = 0; // position in the schema

    // Whole: every object inserted or loaded, owned until the context dies (a deleted one stays valid).
    std::vector<std::unique_ptr<Model>> owned;
    // Kept in ascending Z_PK: `load` appends slices in key order and each insert takes a larger
    // `nextPk`, and `eraseValue` keeps the order.
    std::vector<Model*> live;                 // the alive objects, by Z_PK
    std::unordered_map<qint64, Model*> index; // inserted, saved, and deleted but not yet saved
    // On demand: the objects in memory, held by whoever fetched them, and those the context must keep
    // because they have an unsaved insert or delete.
    std::unordered_map<qint64, std::weak_ptr<Model>> shared;
    std::vector<std::shared_ptr<Model>> kept;

    // In insertion order, which is also ascending Z_PK since each insert takes `nextPk`.
    std::vector<Model*> inserts;  // unsaved inserts, by Z_PK
    std::vector<Model*> removals; // saved objects deleted since the last save
    // The key the next insert takes; `load` sets it to one past the largest key of the table.
    qint64 nextPk = 1;
    // Filled by the constructor's second pass; used by `removeOne` and `write` to apply delete
    // rules to rows pointing at this table.
    std::vector<std::pair<Table*, const FieldBase*>> referrers; // to-one fields of any table pointing here
    // The fields that have a target entity, in field order; `whereClause` and `bindWhere` walk
    // them in the same order.
    std::vector<const FieldBase*> toOnes;
    // Z_PK first, then each field's column in `fields()` order; `materialise` and `write` rely on
    // that order for column and bind positions.
    QString columns; // "Z_PK, ZNAME, ..."
    // One "?" per column, so there are fields + 1 parameters, Z_PK bound first.
    QString insertSql;
    // Keyed by the changed field indexes as "i,j," so one UPDATE text is built per combination of
    // fields and then reused.
    QHash<QByteArray, QString> updateSql; // by the indexes of the changed fields
};

// For an on-demand table `hold[i]` owns `objects[i]`, so callers can index both vectors together;
// for a whole table `hold` is empty.
struct ModelContext::Snapshot
{
    std::vector<Model*> objects;              // alive, by Z_PK
    std::vector<std::shared_ptr<Model>> hold; // on demand: the same objects, kept alive meanwhile
};

// A to-one reference read during `load`, resolved only after every table is indexed, since its
// target may be read later or by another thread.
struct ModelContext::Link
{
    Model* object;
    const FieldBase* field;
    qint64 pk;
};

// Objects read from a table, in the order of their Z_PK, with the links they still have to resolve.
struct ModelContext::Rows
{
    std::vector<std::unique_ptr<Model>> objects;
    std::vector<Link> links;
    // Stays false when reading failed or never ran, so `load` reads the slice again on the store's
    // connection.
    bool complete = false; // read to the end
};

// The keys of a table from `from` up to `to`, excluded; or, not bounded, the whole table.
struct ModelContext::Slice
{
    Table* table = nullptr;
    // Bounded slices read `from <= Z_PK < to`; an unbounded one reads every row of the table.
    bool bounded = false;
    qint64 from = 0;
    qint64 to = 0;
    Rows rows;
};

namespace
{
// The tables loaded whole are read in slices of about this many rows (at most `maxLoadSlices` to a table),
// taken in turn by the store's connection and, when there are at least `loadRowsPerThread` rows for each, by
// up to `maxLoadThreads - 1` threads.
constexpr qint64 loadSliceRows = 250;
// For example a table of 10,000 rows gives 10000 / 250 = 40 slices, and one of 20,000 rows is
// capped at 64.
constexpr qint64 maxLoadSlices = 64;
// For example 3,000 rows in all on 8 cores gives min(8, 4, 3000 / 500 = 6) = 4 readers, this
// connection and three threads.
constexpr qint64 loadRowsPerThread = 500;
constexpr qint64 maxLoadThreads = 4;

// Removes every element equal to `value`, keeping the order of the rest.
template <typename T>
void eraseValue(std::vector<T>& values, const T& value)
{
    values.erase(std::remove(values.begin(), values.end(), value), values.end());
}

// Equality uses IS and IS NOT, which SQLite compares without NULL yielding NULL, so a NULL column
// can match or fail a condition rather than drop out.
QString sqlOperator(Op op)
{
    switch (op) {
    case Op::equal:
        return QStringLiteral("IS");
    case Op::notEqual:
        return QStringLiteral("IS NOT");
    case Op::less:
        return QStringLiteral("<");
    case Op::lessOrEqual:
        return QStringLiteral("<=");
    case Op::greater:
        return QStringLiteral(">");
    case Op::greaterOrEqual:
        return QStringLiteral(">=");
    }
    return QStringLiteral("IS");
}

// A linear search: the vectors it is used on hold at most one entry per table.
template <typename T>
void addOnce(std::vector<T>& values, const T& value)
{
    if (std::find(values.begin(), values.end(), value) == values.end()) {
        values.push_back(value);
    }
}

// The stable sort keeps the incoming Z_PK order among ties; a negative fetch limit means no limit.
void sortAndLimit(std::vector<Model*>& objects, const QueryBase& query)
{
    if (query.isSorted()) {
        std::stable_sort(objects.begin(), objects.end(), [&query](const Model* a, const Model* b) {
            return query.before(*a, *b);
        });
    }
    if (query.fetchLimit() >= 0 && qsizetype(objects.size()) > query.fetchLimit()) {
        objects.resize(size_t(query.fetchLimit()));
    }
}
} // namespace

// Two passes: every table must exist before `referrers` can be filled, since a field may target an
// entity later in the schema.
ModelContext::ModelContext(Store& store)
    : m_store(store)
{
    int order = 0;
    for (const Entity* entity : store.schema().entities()) {
        auto table = std::make_unique<Table>();
        table->entity = entity;
        table->whole = entity->loading() == Loading::whole;
        table->order = order++;
        // The column list and the "?" list grow in step, so the INSERT always has as many marks as
        // columns.
        QStringList columns{QStringLiteral("Z_PK")};
        QStringList marks{QStringLiteral("?")};
        for (const auto& field : entity->fields()) {
            columns.append(field->column());
            marks.append(QStringLiteral("?"));
            if (field->targetEntity()) {
                table->toOnes.push_back(field.get());
            }
        }
        table->columns = columns.join(QStringLiteral(", "));
        table->insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(entity->table(), table->columns, marks.join(QStringLiteral(", ")));
        m_tables.push_back(std::move(table));
    }
    for (auto& table : m_tables) {
        for (const FieldBase* field : table->toOnes) {
            tableOf(*field->targetEntity()).referrers.emplace_back(table.get(), field);
        }
    }
}

// Objects of whole tables die with `owned`; only on-demand objects still held elsewhere need their
// context cleared.
ModelContext::~ModelContext()
{
    // Shared objects may outlive the context: they must not point at it any more.
    for (auto& table : m_tables) {
        for (auto& [pk, weak] : table->shared) {
            if (auto object = weak.lock()) {
                object->m_context = nullptr;
            }
        }
    }
}

// A linear scan over the schema's tables; an entity not in the schema stops the program through
// qFatal instead of returning.
ModelContext::Table& ModelContext::tableOf(const Entity& entity) const
{
    for (const auto& table : m_tables) {
        if (table->entity == &entity) {
            return *table;
        }
    }
    qFatal("model %s is not in the store's schema", qPrintable(entity.name()));
}

// For a whole table this is a copy of `live`; for an on-demand one, expired weak entries are
// erased on the way, the survivors are sorted by Z_PK since the hash map has no order, and `hold`
// keeps them alive while the caller works, even if the context drops its own strong references
// meanwhile.
ModelContext::Snapshot ModelContext::aliveIn(Table& table)
{
    Snapshot snapshot;
    if (table.whole) {
        snapshot.objects = table.live;
        return snapshot;
    }
    for (auto it = table.shared.begin(); it != table.shared.end();) {
        std::shared_ptr<Model> object = it->second.lock();
        if (!object) {
            it = table.shared.erase(it);
            continue;
        }
        if (object->isAlive()) {
            snapshot.hold.push_back(std::move(object));
        }
        ++it;
    }
    std::sort(snapshot.hold.begin(), snapshot.hold.end(), [](const auto& a, const auto& b) {
        return a->m_pk < b->m_pk;
    });
    snapshot.objects.reserve(snapshot.hold.size());
    for (const auto& object : snapshot.hold) {
        snapshot.objects.push_back(object.get());
    }
    return snapshot;
}

// Only an unmanaged object is taken; it receives the table's next Z_PK and counts as an unsaved
// insert until `save` writes it. `table` is set only when it returns true.
bool ModelContext::adopt(Model& object, Table*& table)
{
    if (object.m_state != Model::State::unmanaged) {
        qCWarning(lcStore) << "an object of" << object.modelEntity().name() << "was inserted twice";
        return false;
    }
    table = &tableOf(object.modelEntity());
    object.m_context = this;
    object.m_pk = table->nextPk++;
    object.m_state = Model::State::inserted;
    table->inserts.push_back(&object);
    return true;
}

// On refusal the pointer is released, so the object is neither deleted here nor added to this
// context.
void ModelContext::insertOwned(std::unique_ptr<Model> object)
{
    Table* table = nullptr;
    if (!adopt(*object, table)) {
        object.release(); // still owned by the context that has it
        return;
    }
    table->index.emplace(object->m_pk, object.get());
    table->live.push_back(object.get());
    table->owned.push_back(std::move(object));
}

// `shared` holds a weak reference like any fetched object; `kept` holds the strong one until the
// insert is saved or removed.
void ModelContext::insertShared(const std::shared_ptr<Model>& object)
{
    Table* table = nullptr;
    if (!adopt(*object, table)) {
        return;
    }
    table->shared[object->m_pk] = object;
    table->kept.push_back(object);
}

// Objects of another context and objects already removed are ignored. `keepAlive` keeps on-demand
// objects let go by the context alive until the signal is emitted and the actions have run.
void ModelContext::remove(Model& object)
{
    if (object.m_context != this || !object.isAlive()) {
        return;
    }
    std::vector<Table*> touched;
    std::vector<std::shared_ptr<Model>> keepAlive;
    removeOne(object, touched, keepAlive);
    Q_EMIT changed(namesOf(touched));
    // An unsaved insert removed here counts as written at once, so its actions are ready now.
    runRemovalActions();
}

// Several actions may be given for one object; they are kept by entity and Z_PK and run by
// `runRemovalActions` after `removalWritten` makes them ready.
void ModelContext::whenRemovalWritten(Model& object, std::function<void()> action)
{
    if (object.m_state == Model::State::unmanaged || object.m_state == Model::State::detached) {
        action(); // nothing of it is in the file
        return;
    }
    if (object.m_context != this) {
        qCWarning(lcStore) << "an action was given for an object of" << object.modelEntity().name()
                           << "that belongs to another context";
        return;
    }
    m_removalActions[{&object.modelEntity(), object.m_pk}].push_back(std::move(action));
}

// Moves the object's actions to the ready list without running them, so the caller decides when
// they run.
void ModelContext::removalWritten(const Model& object)
{
    const auto found = m_removalActions.find({&object.modelEntity(), object.m_pk});
    if (found == m_removalActions.end()) {
        return;
    }
    std::move(found->second.begin(), found->second.end(), std::back_inserter(m_readyActions));
    m_removalActions.erase(found);
}

void ModelContext::runRemovalActions()
{
    // An action may remove or save in turn: what it makes ready runs in this same loop.
    while (!m_readyActions.empty()) {
        // Swapping first lets an action add new ready actions without disturbing the loop over the
        // current ones.
        std::vector<std::function<void()>> ready;
        ready.swap(m_readyActions);
        for (const auto& action : ready) {
            action();
        }
    }
}

// Recursive through cascades: each object removed changes state before its referrers are visited,
// so it is no longer alive if a cycle reaches it again. `touched` collects every table whose
// contents change, for the signal.
void ModelContext::removeOne(Model& object,
                             std::vector<Table*>& touched,
                             std::vector<std::shared_ptr<Model>>& keepAlive)
{
    Table& table = tableOf(object.modelEntity());
    addOnce(touched, &table);
    if (object.m_state == Model::State::inserted) {
        // Never written: it simply leaves.
        eraseValue(table.inserts, &object);
        table.index.erase(object.m_pk);
        table.shared.erase(object.m_pk);
        object.m_state = Model::State::detached;
        removalWritten(object);
        if (!table.whole) {
            const auto found = std::find_if(table.kept.begin(), table.kept.end(), [&](const auto& kept) {
                return kept.get() == &object;
            });
            if (found != table.kept.end()) {
                keepAlive.push_back(std::move(*found));
                table.kept.erase(found);
            }
            object.m_context = nullptr;
        }
    } else {
        // A saved object stays in memory as removed until `save` writes its DELETE.
        object.m_state = Model::State::removed;
        table.removals.push_back(&object);
        if (!table.whole) {
            // The strong reference keeps an on-demand object alive until the save, even if every
            // caller lets go of it.
            table.kept.push_back(table.shared[object.m_pk].lock());
        }
    }
    if (table.whole) {
        eraseValue(table.live, &object);
    }
    // Read after the state change above: `removed` here means the object had been saved.
    const bool wasSaved = object.m_state == Model::State::removed;
    for (const auto& [referrer, field] : table.referrers) {
        // Rows of an on-demand referrer that are not in memory are handled by SQL in `write`, so
        // that table changes at the save even if none of its objects are visited here.
        if (wasSaved && !referrer->whole) {
            addOnce(touched, referrer); // its stored rows follow the rule at the next save
        }
        Snapshot snapshot = aliveIn(*referrer);
        for (Model* candidate : snapshot.objects) {
            // A candidate removed by an earlier cascade in this same loop is no longer alive and
            // is skipped.
            if (!candidate->isAlive() || field->target(*candidate) != &object) {
                continue;
            }
            addOnce(touched, referrer);
            if (field->deleteRule() == DeleteRule::cascade) {
                removeOne(*candidate, touched, keepAlive);
            } else {
                // The image must exist before the target is cleared, so `changedFields` sees the
                // old target and writes the NULL.
                ensureImage(*candidate); // the change must show against what is stored
                field->setTarget(*candidate, nullptr);
            }
        }
        // The referrer objects visited stay valid until the caller has finished with the whole
        // cascade.
        std::move(snapshot.hold.begin(), snapshot.hold.end(), std::back_inserter(keepAlive));
    }
}

// Only `index` is searched, so this gives nullptr for a key that is not indexed.
Model* ModelContext::lookup(const Entity& entity, qint64 pk) const
{
    // Targets are loaded whole (the schema is checked at open).
    const Table& table = tableOf(entity);
    const auto found = table.index.find(pk);
    return found == table.index.end() ? nullptr : found->second;
}

// Column 0 is Z_PK and the fields follow in `table.columns` order. With `links` the to-one keys
// are recorded for resolving later, as `load` needs; without it they are resolved at once through
// `lookup`. A NULL reference column leaves the target as `make` created it.
std::unique_ptr<Model> ModelContext::materialise(Table& table, const Statement& row, std::vector<Link>* links)
{
    std::unique_ptr<Model> object = table.entity->make();
    object->m_pk = row.integerAt(0);
    object->m_context = this;
    object->m_state = Model::State::saved;
    int column = 1;
    for (const auto& field : table.entity->fields()) {
        if (field->targetEntity()) {
            if (!row.isNull(column)) {
                const qint64 pk = row.integerAt(column);
                if (links) {
                    links->push_back({object.get(), field.get(), pk});
                } else {
                    field->setTarget(*object, lookup(*field->targetEntity(), pk));
                }
            }
        } else {
            field->read(row, column, *object);
        }
        ++column;
    }
    // Called once every field and resolved target is set.
    object->readFromStore();
    return object;
}

// Images are made only for saved objects that have none; inserted objects get theirs when `save`
// writes them.
void ModelContext::ensureImage(Model& object) const
{
    if (object.m_state != Model::State::saved || object.m_image) {
        return;
    }
    // The image is set before recursing, so a cycle of references ends at the object already
    // imaged.
    makeImage(object);
    // What the object points at can be reached through it from now on.
    for (const auto& field : object.modelEntity().fields()) {
        if (Model* target = field->target(object)) {
            ensureImage(*target);
        }
    }
}

void ModelContext::makeImage(Model& object) const
{
    object.m_image = object.modelEntity().copy(object);
}

// Gives the indexes, in `fields()` order, of the fields that differ from the image; the object
// must have an image.
std::vector<int> ModelContext::changedFields(const Table& table, const Model& object) const
{
    std::vector<int> changed;
    const auto& fields = table.entity->fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i]->differs(object, *object.m_image)) {
            changed.push_back(int(i));
        }
    }
    return changed;
}

// Every whole table is split into slices first; readers then take slices through the shared
// counter `next`, and objects are indexed and links resolved only after every reader has joined.
Result<void> ModelContext::load()
{
    // What takes the time is making the objects, not reading the file: a large store is read by several
    // threads at once, each on a read-only connection of its own, taking the next slice of any table until
    // none is left. This connection takes slices too, from the start: it does not wait for the others to
    // open, and it reads whatever a thread could not.
    std::vector<Slice> slices;
    qint64 rowsInAll = 0;
    // For the in-memory store `rows` stays 0: each whole table is one unbounded slice and
    // `threads` comes to 0, so no reader connection is opened.
    const bool fileStore = m_store.path() != Store::inMemory();
    for (auto& table : m_tables) {
        if (!table->whole) {
            // On-demand tables are not read here; only their next key is needed.
            auto top = m_store.select(QStringLiteral("SELECT max(Z_PK) FROM ") + table->entity->table());
            if (!top) {
                return top.error();
            }
            table->nextPk = top->first().first().toLongLong() + 1;
            continue;
        }
        qint64 rows = 0;
        qint64 first = 0;
        qint64 keys = 0;
        if (fileStore) {
            // Three subqueries: SQLite answers each from the table's tree without reading the rows, where
            // the three aggregates in one query would read every row.
            auto span = m_store.select(QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT min(Z_PK) FROM %1), "
                                                      "(SELECT max(Z_PK) FROM %1)")
                                           .arg(table->entity->table()));
            if (!span) {
                return span.error();
            }
            rows = span->first().value(0).toLongLong();
            first = span->first().value(1).toLongLong();
            // The width of the key span, e.g. keys 1 to 12,000 give 12,000 however many rows
            // remain.
            keys = span->first().value(2).toLongLong() - first + 1;
        }
        rowsInAll += rows;
        // The keys may leave gaps: a slice is a share of the span of keys, not a count of them.
        const qint64 count = std::min(rows / loadSliceRows, maxLoadSlices);
        // Under 500 rows the table is read as one unbounded slice.
        if (count < 2) {
            slices.push_back({table.get(), false, 0, 0, {}});
            continue;
        }
        for (qint64 i = 0; i < count; ++i) {
            slices.push_back({table.get(), true, first + keys * i / count, first + keys * (i + 1) / count, {}});
        }
    }
    // `hardware_concurrency` may give 0, hence at least one.
    const qint64 cores = std::max(1u, std::thread::hardware_concurrency());
    // `threads` counts this connection, so the loop below starts threads - 1 others.
    const qint64 threads = std::min({cores, maxLoadThreads, rowsInAll / loadRowsPerThread});
    // Each increment hands one slice index to exactly one reader.
    std::atomic<size_t> next{0};
    std::vector<std::thread> aside;
    for (qint64 i = 1; i < threads; ++i) {
        aside.emplace_back([this, &slices, &next] { readSlicesAside(slices, next); });
    }
    Result<void> read;
    // Once a read fails, `next` is set past the end, so every reader's next increment finds no
    // slice; slices already taken are still finished.
    for (size_t i = next++; i < slices.size(); i = next++) {
        read = readSlice(slices[i]);
        if (!read) {
            next = slices.size(); // the others stop too
            break;
        }
    }
    // The slices may only be read here after every thread has joined.
    for (std::thread& thread : aside) {
        thread.join();
    }
    if (!read) {
        return read;
    }
    std::vector<Link> links;
    // Slices are in table order and, within a table, in key order, so `live` ends up ascending by
    // Z_PK.
    for (Slice& slice : slices) {
        // `readRows` clears the rows of a failed read and `readSlice` clears them again, so the
        // retry starts empty.
        if (!slice.rows.complete) {
            // A thread could not read it: this connection does.
            if (auto again = readSlice(slice); !again) {
                return again;
            }
        }
        Table& table = *slice.table;
        for (std::unique_ptr<Model>& object : slice.rows.objects) {
            table.index.emplace(object->m_pk, object.get());
            table.live.push_back(object.get());
            table.owned.push_back(std::move(object));
        }
        std::move(slice.rows.links.begin(), slice.rows.links.end(), std::back_inserter(links));
    }
    for (auto& table : m_tables) {
        if (table->whole) {
            // Relies on `live` being in ascending Z_PK; an empty table starts at 1.
            table->nextPk = table->live.empty() ? 1 : table->live.back()->m_pk + 1;
        }
    }
    // Resolved only now, when every whole table is indexed; a key with no indexed object leaves
    // the target null.
    for (const Link& link : links) {
        link.field->setTarget(*link.object, lookup(*link.field->targetEntity(), link.pk));
    }
    // No saved image yet: an object nobody has been handed cannot have changed (see ensureImage).
    return {};
}

namespace
{
// ?1 and ?2 are the slice bounds, bound by `readSlice` and `readSlicesAside`; ORDER BY Z_PK keeps
// each slice's objects in key order.
QString wholeSelect(const QString& columns, const QString& table, bool bounded)
{
    return QStringLiteral("SELECT %1 FROM %2").arg(columns, table)
           + (bounded ? QStringLiteral(" WHERE Z_PK >= ?1 AND Z_PK < ?2 ORDER BY Z_PK")
                      : QStringLiteral(" ORDER BY Z_PK"));
}
} // namespace

// Reads one slice on the store's own connection, starting from empty rows.
Result<void> ModelContext::readSlice(Slice& slice)
{
    slice.rows = {};
    auto prepared = m_store.statement(wholeSelect(slice.table->columns, slice.table->entity->table(), slice.bounded));
    if (!prepared) {
        return prepared.error();
    }
    if (slice.bounded) {
        (*prepared)->bindInteger(1, slice.from);
        (*prepared)->bindInteger(2, slice.to);
    }
    return readRows(*slice.table, **prepared, slice.rows);
}

// Runs on its own thread with its own connection from `openReader`, taking slice indexes from
// `next` until they run out.
void ModelContext::readSlicesAside(std::vector<Slice>& slices, std::atomic<size_t>& next)
{
    // Only the slices taken here and their new objects are written here; the caller reads nothing of them
    // until the join. A slice that cannot be read here stays incomplete, and the caller reads it. A thread
    // that cannot open the file takes no slice.
    sqlite3* db = m_store.openReader();
    if (!db) {
        return;
    }
    {
        // One statement at a time: the slices of one table come one after the other.
        std::unique_ptr<Statement> statement;
        const Table* preparedFor = nullptr;
        bool preparedBounded = false;
        for (size_t i = next++; i < slices.size(); i = next++) {
            Slice& slice = slices[i];
            // Prepares again only when the table or the boundedness changes; otherwise the same
            // statement is bound with the new bounds.
            if (!statement || preparedFor != slice.table || preparedBounded != slice.bounded) {
                statement.reset();
                const QByteArray sql =
                    wholeSelect(slice.table->columns, slice.table->entity->table(), slice.bounded).toUtf8();
                sqlite3_stmt* handle = nullptr;
                if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &handle, nullptr) != SQLITE_OK) {
                    sqlite3_finalize(handle);
                    // The slice is left incomplete for the caller, and the loop goes on to the
                    // next one.
                    continue;
                }
                statement = std::make_unique<Statement>(db, handle);
                preparedFor = slice.table;
                preparedBounded = slice.bounded;
            }
            if (slice.bounded) {
                statement->bindInteger(1, slice.from);
                statement->bindInteger(2, slice.to);
            }
            (void)readRows(*slice.table, *statement, slice.rows);
        }
    }
    sqlite3_close(db);
}

// Each row becomes an object with its links kept for later; a failure clears everything read, so a
// slice is either complete or empty.
Result<void> ModelContext::readRows(Table& table, Statement& statement, Rows& rows)
{
    const StatementUse use(statement);
    while (true) {
        switch (statement.step()) {
        case Statement::Step::row:
            rows.objects.push_back(materialise(table, statement, &rows.links));
            break;
        case Statement::Step::done:
            rows.complete = true;
            return {};
        case Statement::Step::failed:
            rows = {};
            return Error{statement.errorMessage()};
        }
    }
}

// Pending inserts or deletions answer at once; otherwise only objects with an image are compared,
// since an object never handed out cannot have changed.
bool ModelContext::hasChanges()
{
    for (const auto& table : m_tables) {
        if (!table->inserts.empty() || !table->removals.empty()) {
            return true;
        }
    }
    for (auto& table : m_tables) {
        const Snapshot snapshot = aliveIn(*table);
        for (const Model* object : snapshot.objects) {
            if (object->m_state != Model::State::saved || !object->m_image) {
                continue;
            }
            for (const auto& field : table->entity->fields()) {
                if (field->differs(*object, *object->m_image)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Applies the delete rule to each reference of `object` whose target has been deleted: cascade
// removes `object` itself and stops there, otherwise the reference is cleared against an image. A
// target not managed by this context fails the save.
Result<void> ModelContext::settleObject(Table& table,
                                        Model& object,
                                        std::vector<Table*>& touched,
                                        std::vector<std::shared_ptr<Model>>& keepAlive)
{
    for (const FieldBase* field : table.toOnes) {
        Model* target = field->target(object);
        if (!target) {
            continue;
        }
        if (target->m_context != this) {
            return Error{QStringLiteral("%1.%2 points at an object that is not in this store")
                             .arg(table.entity->name(), field->name())};
        }
        if (!target->isDeleted()) {
            continue;
        }
        addOnce(touched, &table);
        if (field->deleteRule() == DeleteRule::cascade) {
            removeOne(object, touched, keepAlive);
            return {};
        }
        ensureImage(object);
        field->setTarget(object, nullptr);
    }
    return {};
}

// Runs over every alive object of each table with to-one fields; the first error stops the save
// before anything is written.
Result<void> ModelContext::settleReferences(std::vector<Table*>& touched,
                                            std::vector<std::shared_ptr<Model>>& keepAlive)
{
    for (auto& table : m_tables) {
        if (table->toOnes.empty()) {
            continue;
        }
        Snapshot snapshot = aliveIn(*table);
        for (Model* object : snapshot.objects) {
            if (!object->isAlive()) {
                continue;
            }
            if (auto settled = settleObject(*table, *object, touched, keepAlive); !settled) {
                return settled;
            }
        }
        std::move(snapshot.hold.begin(), snapshot.hold.end(), std::back_inserter(keepAlive));
    }
    return {};
}

// The actions run even when the save fails, because a cascade may already have removed unsaved
// inserts, whose actions became ready then.
Result<void> ModelContext::save()
{
    Result<void> saved = saveChanges();
    runRemovalActions(); // also those of unsaved inserts that a cascade removed before a refusal
    return saved;
}

// References are settled first, since settling may remove objects or clear fields; only then are
// changed fields collected, written in one transaction, and the in-memory state brought in line
// with the file.
Result<void> ModelContext::saveChanges()
{
    std::vector<Table*> touched;
    std::vector<std::shared_ptr<Model>> keepAlive;
    if (auto settled = settleReferences(touched, keepAlive); !settled) {
        return settled;
    }
    // Each saved object with an image and changed fields, with the indexes of those fields.
    std::vector<std::pair<Model*, std::vector<int>>> updates;
    for (auto& table : m_tables) {
        Snapshot snapshot = aliveIn(*table);
        for (Model* object : snapshot.objects) {
            if (object->m_state != Model::State::saved || !object->m_image) {
                continue;
            }
            std::vector<int> fields = changedFields(*table, *object);
            if (!fields.empty()) {
                updates.emplace_back(object, std::move(fields));
                addOnce(touched, table.get());
            }
        }
        std::move(snapshot.hold.begin(), snapshot.hold.end(), std::back_inserter(keepAlive));
        if (!table->inserts.empty() || !table->removals.empty()) {
            addOnce(touched, table.get());
        }
    }
    // Nothing to write: no transaction and no signal.
    if (touched.empty()) {
        return {};
    }
    if (auto written = write(updates); !written) {
        return written;
    }

    // The file holds everything now: the objects and their images follow.
    for (auto& table : m_tables) {
        for (Model* object : table->inserts) {
            object->m_state = Model::State::saved;
            makeImage(*object);
        }
        table->inserts.clear();
        for (Model* object : table->removals) {
            // The deletion is in the file now, so its actions become ready; they run in `save`.
            removalWritten(*object);
            object->m_state = Model::State::detached;
            table->index.erase(object->m_pk);
            table->shared.erase(object->m_pk);
            // `live` no longer holds these objects: `removeOne` took them out already.
            if (!table->whole) {
                object->m_context = nullptr;
            }
        }
        table->removals.clear();
        if (!table->whole) {
            // The strong references are dropped only when this function returns, after the signal.
            std::move(table->kept.begin(), table->kept.end(), std::back_inserter(keepAlive));
            table->kept.clear();
        }
    }
    // Only the written fields are copied into the image, so it matches the file again.
    for (const auto& [object, fields] : updates) {
        const auto& all = object->modelEntity().fields();
        for (int index : fields) {
            all[size_t(index)]->copy(*object, *object->m_image);
        }
    }
    Q_EMIT changed(namesOf(touched));
    return {};
}

// Writes inserts, then updates, then deletions inside one BEGIN IMMEDIATE transaction; any failure
// rolls everything back and returns that error.
Result<void> ModelContext::write(const std::vector<std::pair<Model*, std::vector<int>>>& updates)
{
    const auto fail = [this](const Error& error) -> Result<void> {
        (void)m_store.exec(QStringLiteral("ROLLBACK"));
        return error;
    };
    if (auto begun = m_store.exec(QStringLiteral("BEGIN IMMEDIATE")); !begun) {
        return begun;
    }
    for (auto& table : m_tables) {
        if (table->inserts.empty()) {
            continue;
        }
        auto prepared = m_store.statement(table->insertSql);
        if (!prepared) {
            return fail(prepared.error());
        }
        Statement& insert = **prepared;
        for (const Model* object : table->inserts) {
            insert.bindInteger(1, object->m_pk);
            int position = 2;
            for (const auto& field : table->entity->fields()) {
                field->bind(insert, position++, *object);
            }
            if (auto done = m_store.run(insert); !done) {
                return fail(done.error());
            }
        }
    }
    for (const auto& [object, fields] : updates) {
        Table& table = tableOf(object->modelEntity());
        const auto& all = table.entity->fields();
        // For example fields 0 and 2 give the key "0,2,", one cached UPDATE text for that
        // combination.
        QByteArray key;
        for (int index : fields) {
            key.append(QByteArray::number(index)).append(',');
        }
        QString& sql = table.updateSql[key];
        if (sql.isEmpty()) {
            QStringList assignments;
            for (int index : fields) {
                assignments.append(all[size_t(index)]->column() + QStringLiteral(" = ?"));
            }
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE Z_PK = ?")
                      .arg(table.entity->table(), assignments.join(QStringLiteral(", ")));
        }
        auto prepared = m_store.statement(sql);
        if (!prepared) {
            return fail(prepared.error());
        }
        Statement& update = **prepared;
        int position = 1;
        for (int index : fields) {
            all[size_t(index)]->bind(update, position++, *object);
        }
        // Z_PK is bound after the n SET values, at position n + 1.
        update.bindInteger(position, object->m_pk);
        if (auto done = m_store.run(update); !done) {
            return fail(done.error());
        }
    }
    for (auto& table : m_tables) {
        for (const Model* object : table->removals) {
            // The row's DELETE comes first, then one statement per on-demand referrer field, each
            // bound with the same key.
            QStringList statements{QStringLiteral("DELETE FROM %1 WHERE Z_PK = ?").arg(table->entity->table())};
            // Rows loaded on demand are mostly not in memory: their rule runs in SQL.
            for (const auto& [referrer, field] : table->referrers) {
                if (referrer->whole) {
                    continue;
                }
                statements.append(
                    field->deleteRule() == DeleteRule::cascade
                        ? QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(referrer->entity->table(), field->column())
                        : QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %2 = ?")
                              .arg(referrer->entity->table(), field->column()));
            }
            for (const QString& sql : std::as_const(statements)) {
                if (auto done = m_store.exec(sql, {object->m_pk}); !done) {
                    return fail(done.error());
                }
            }
        }
    }
    if (auto committed = m_store.exec(QStringLiteral("COMMIT")); !committed) {
        return fail(committed.error());
    }
    return {};
}

// Builds a WHERE for the query's stored conditions; a condition on a non-stored field clears
// `complete` and is left to `matches` in memory. The parameters appear in the order `bindWhere`
// binds them.
QString
ModelContext::whereClause(const Table& table, const QueryBase& query, bool withPendingCascades, bool& complete) const
{
    QStringList parts;
    complete = true;
    for (const auto& condition : query.conditions()) {
        const FieldBase* field = condition.field(*table.entity);
        if (!field) {
            complete = false; // not a stored field: checked in memory only
            continue;
        }
        if (condition.valueIsNull) {
            switch (condition.op) {
            case Op::equal:
                parts.append(field->column() + QStringLiteral(" IS NULL"));
                break;
            case Op::notEqual:
                parts.append(field->column() + QStringLiteral(" IS NOT NULL"));
                break;
            default:
                // An ordering against NULL matches no row, as in memory.
                parts.append(QStringLiteral("0"));
                break;
            }
            continue;
        }
        parts.append(field->column() + QLatin1Char(' ') + sqlOperator(condition.op) + QStringLiteral(" ?"));
    }
    if (withPendingCascades) {
        // Rows whose target was deleted since the last save are deleted with it: leave them out.
        for (const FieldBase* field : table.toOnes) {
            const Table& target = tableOf(*field->targetEntity());
            if (field->deleteRule() != DeleteRule::cascade || target.removals.empty()) {
                continue;
            }
            // For example two pending removals give "(ZCOL IS NULL OR ZCOL NOT IN (?, ?))".
            const QStringList marks(qsizetype(target.removals.size()), QStringLiteral("?"));
            parts.append(QStringLiteral("(%1 IS NULL OR %1 NOT IN (%2))")
                             .arg(field->column(), marks.join(QStringLiteral(", "))));
        }
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// Must skip exactly the conditions `whereClause` skipped and bind the removals in the same field
// order; a table with no removals binds nothing, as it had no clause.
void ModelContext::bindWhere(Statement& statement,
                             const Table& table,
                             const QueryBase& query,
                             bool withPendingCascades) const
{
    int position = 1;
    for (const auto& condition : query.conditions()) {
        if (!condition.field(*table.entity) || condition.valueIsNull) {
            continue;
        }
        condition.bindValue(statement, position++);
    }
    if (withPendingCascades) {
        for (const FieldBase* field : table.toOnes) {
            const Table& target = tableOf(*field->targetEntity());
            if (field->deleteRule() != DeleteRule::cascade) {
                continue;
            }
            for (const Model* removed : target.removals) {
                statement.bindInteger(position++, removed->m_pk);
            }
        }
    }
}

// Whole tables are answered from memory alone; objects handed out get images so their later
// changes can be found.
std::vector<Model*> ModelContext::fetchLoaded(const Entity& entity, const QueryBase& query)
{
    const Table& table = tableOf(entity);
    std::vector<Model*> found;
    for (Model* object : table.live) {
        if (query.matches(*object)) {
            found.push_back(object);
        }
    }
    sortAndLimit(found, query);
    for (Model* object : found) {
        ensureImage(*object);
    }
    return found;
}

// Reads matching rows from the file, turns the ones not already in memory into objects, applies
// pending delete rules to them, and then answers from memory: every alive object of the table is
// matched, sorted and limited again, so the objects in memory override the file.
std::vector<std::shared_ptr<Model>> ModelContext::fetchOnDemand(const Entity& entity, const QueryBase& query)
{
    Table& table = tableOf(entity);
    std::vector<std::shared_ptr<Model>> fresh;
    bool complete = true;
    const QString where = whereClause(table, query, true, complete);
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3%4")
                            .arg(table.columns, entity.table(), where, storedOrder(table, query, complete));
    if (auto prepared = m_store.statement(sql); !prepared) {
        qCWarning(lcStore) << "reading" << entity.table() << "failed:" << prepared.errorMessage();
    } else {
        Statement& rows = **prepared;
        const StatementUse use(rows);
        bindWhere(rows, table, query, true);
        for (bool more = true; more;) {
            switch (rows.step()) {
            case Statement::Step::row: {
                const auto known = table.shared.find(rows.integerAt(0));
                // An expired entry is treated as absent: the row is read again and replaces it.
                if (known != table.shared.end() && !known->second.expired()) {
                    break; // the object in memory is the truth, checked below
                }
                // Targets are resolved at once, since target tables are loaded whole and indexed.
                std::shared_ptr<Model> object = materialise(table, rows, nullptr);
                table.shared[object->m_pk] = object;
                fresh.push_back(std::move(object));
                break;
            }
            case Statement::Step::done:
                more = false;
                break;
            case Statement::Step::failed:
                qCWarning(lcStore) << "reading" << entity.table() << "failed:" << rows.errorMessage();
                more = false;
                break;
            }
        }
    }
    // A row read now may point at an object deleted since the last save: its rule applies now.
    std::vector<Table*> touched;
    std::vector<std::shared_ptr<Model>> keepAlive;
    for (const auto& object : fresh) {
        (void)settleObject(table, *object, touched, keepAlive);
    }

    Snapshot snapshot = aliveIn(table);
    std::vector<Model*> found;
    // Maps each raw pointer back to its owner, as `sortAndLimit` works on raw pointers.
    QHash<const Model*, std::shared_ptr<Model>> owners;
    for (size_t i = 0; i < snapshot.objects.size(); ++i) {
        if (query.matches(*snapshot.objects[i])) {
            found.push_back(snapshot.objects[i]);
            owners.insert(snapshot.objects[i], snapshot.hold[i]);
        }
    }
    sortAndLimit(found, query);
    std::vector<std::shared_ptr<Model>> result;
    result.reserve(found.size());
    for (Model* object : found) {
        ensureImage(*object);
        result.push_back(owners.value(object));
    }
    return result;
}

// The ordering and limit go to SQL only when every condition and sort key is stored, there are no
// filters and a limit is set; otherwise every matching row is read in key order and sorted in
// memory.
QString ModelContext::storedOrder(const Table& table, const QueryBase& query, bool complete) const
{
    const std::vector<QueryBase::StoredSortKey> keys = query.storedSortKeys();
    if (!complete || query.hasFilters() || query.fetchLimit() < 0 || keys.empty()) {
        return QStringLiteral(" ORDER BY Z_PK");
    }
    QStringList columns;
    for (const QueryBase::StoredSortKey& key : keys) {
        const FieldBase* field = key.field(*table.entity);
        if (!field) {
            return QStringLiteral(" ORDER BY Z_PK");
        }
        columns.append(field->column() + (key.order == Order::descending ? QStringLiteral(" DESC") : QString()));
    }
    // Ties keep insertion order, as the stable sort in memory does.
    columns.append(QStringLiteral("Z_PK")); // ties keep insertion order, as the stable sort in memory does
    // Only rows held in memory can answer otherwise than the file (changed, deleted): read that many more, so
    // the first rows of the answer are the same as if every row had been read.
    const qsizetype margin = qsizetype(table.shared.size() + table.removals.size());
    return QStringLiteral(" ORDER BY %1 LIMIT %2")
        .arg(columns.join(QStringLiteral(", ")), QString::number(query.fetchLimit() + margin));
}

// Deletes matching rows directly in the file, without delete rules or the removals list, and gives
// the number of rows deleted; only conditions on stored fields are accepted, with no filters,
// sorting or limit.
Result<qint64> ModelContext::pruneModels(const Entity& entity, const std::vector<const QueryBase*>& queries)
{
    Table& table = tableOf(entity);
    std::vector<QString> wheres;
    wheres.reserve(queries.size());
    for (const QueryBase* query : queries) {
        bool complete = true;
        wheres.push_back(whereClause(table, *query, false, complete));
        if (!complete || query->hasFilters() || query->isSorted() || query->fetchLimit() >= 0) {
            return Error{QStringLiteral("a prune of %1 takes conditions on stored fields only").arg(entity.name())};
        }
    }
    if (queries.empty()) {
        return qint64(0);
    }
    // One statement commits on its own; several share one transaction, all or nothing.
    const bool transaction = queries.size() > 1;
    const auto fail = [&](const Error& error) -> Result<qint64> {
        if (transaction) {
            (void)m_store.exec(QStringLiteral("ROLLBACK"));
        }
        return error;
    };
    if (transaction) {
        if (auto begun = m_store.exec(QStringLiteral("BEGIN IMMEDIATE")); !begun) {
            return begun.error();
        }
    }
    qint64 deleted = 0;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        auto prepared = m_store.statement(QStringLiteral("DELETE FROM %1%2").arg(entity.table(), wheres[i]));
        if (!prepared) {
            return fail(prepared.error());
        }
        bindWhere(**prepared, table, *queries[i], false);
        if (auto done = m_store.run(**prepared); !done) {
            return fail(done.error());
        }
        deleted += m_store.changes();
    }
    if (transaction) {
        if (auto committed = m_store.exec(QStringLiteral("COMMIT")); !committed) {
            return fail(committed.error());
        }
    }

    // The snapshot's objects matching any query are detached: an unsaved insert leaves `inserts`
    // and `kept`, and every one leaves `shared` and loses its context.
    bool dropped = false;
    std::vector<std::shared_ptr<Model>> keepAlive;
    const Snapshot snapshot = aliveIn(table);
    for (Model* object : snapshot.objects) {
        const bool selected = std::any_of(queries.begin(), queries.end(), [object](const QueryBase* query) {
            return query->matches(*object);
        });
        if (!selected) {
            continue;
        }
        if (object->m_state == Model::State::inserted) {
            eraseValue(table.inserts, object);
            const auto found = std::find_if(table.kept.begin(), table.kept.end(), [&](const auto& kept) {
                return kept.get() == object;
            });
            if (found != table.kept.end()) {
                keepAlive.push_back(std::move(*found));
                table.kept.erase(found);
            }
        }
        table.shared.erase(object->m_pk);
        object->m_state = Model::State::detached;
        object->m_context = nullptr;
        dropped = true;
    }
    // The signal is emitted only when a row or an object in memory went away.
    if (deleted > 0 || dropped) {
        Q_EMIT changed({entity.name()});
    }
    return deleted;
}

// Sorted by schema order, so listeners get the same order whatever order the tables were touched
// in.
QStringList ModelContext::namesOf(const std::vector<Table*>& tables) const
{
    std::vector<Table*> ordered = tables;
    std::sort(ordered.begin(), ordered.end(), [](const Table* a, const Table* b) { return a->order < b->order; });
    QStringList names;
    for (const Table* table : ordered) {
        names.append(table->entity->name());
    }
    return names;
}
} // namespace store
