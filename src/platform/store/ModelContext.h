#pragma once

#include "platform/Result.h"
#include "platform/store/Entity.h"
#include "platform/store/Model.h"
#include "platform/store/Query.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace store
{
class Store;
class Statement;

/// The live objects of a store, on the main thread: an identity map (one object per stored row) that owns
/// what it hands out, change tracking against the last saved image of each object, delete rules, and a
/// save that writes every pending change in one transaction.
///
/// - Objects get their persistent id at insert. A deleted object stays valid (detached) until the context
///   dies, so a screen or a task holding it never dangles.
/// - An object's saved image is taken when the context first hands it out (a fetch, or a reference from an
///   object handed out): what nobody has been given cannot have changed, so opening a store copies nothing.
/// - Fetches see the context as it is now: unsaved inserts included, deleted objects excluded; without sort
///   keys, results come in Z_PK (insertion) order.
/// - To-many sides are no fields: fetch the objects whose to-one points at the owner.
/// - remove() runs the delete rules of the to-one references pointing at the object; a reference set later
///   to a deleted object gets the same rule at the next save.
/// - save() writes inserts, updates and deletes in one transaction; when SQLite refuses, it rolls back and
///   keeps every pending change, so a later save writes them.
/// - After a save that wrote something, after remove() and after prune(), `changed` names the model types
///   touched.
///
/// Objects of a model loaded on demand live as long as someone holds them (see Loading): a change to such an
/// object must be saved before the object is let go.
class ModelContext : public QObject
{
    Q_OBJECT

public:
    ~ModelContext() override;

    Store& store() const
    {
        return m_store;
    }

    /// Takes the new object, gives it its persistent id and returns it; written by the next save.
    template <typename M>
    Ref<M> insert(std::unique_ptr<M> object)
    {
        if constexpr (M::loading == Loading::whole) {
            M* raw = object.get();
            insertOwned(std::move(object));
            return raw;
        } else {
            std::shared_ptr<M> shared(std::move(object));
            insertShared(shared);
            return shared;
        }
    }

    /// Deletes the object and runs the delete rules; the row goes at the next save. Does nothing for an
    /// object that is not alive in this context.
    void remove(Model& object);

    /// Runs `action` once the object's deletion is in the file: after the save that writes it, whichever save
    /// that is, or at once for an object that is not in the file and never will be (never inserted, or
    /// removed before its insert was saved, cascades included). What lives outside the file and goes with an
    /// object (its keychain secrets) thus goes exactly when the object does: a refused save keeps both, and
    /// a context that ends before any save runs nothing. Given before or after remove(); actions run on the
    /// main thread once the context is settled, in the order they were given.
    void whenRemovalWritten(Model& object, std::function<void()> action);

    /// The objects of type M that the query selects. A fetch of a model loaded on demand reads the file; if
    /// that read fails, the failure is logged and only the objects in memory are answered.
    template <typename M>
    QList<Ref<M>> fetch(const Query<M>& query = Query<M>())
    {
        QList<Ref<M>> result;
        if constexpr (M::loading == Loading::whole) {
            const std::vector<Model*> found = fetchLoaded(M::entity(), query);
            result.reserve(qsizetype(found.size()));
            for (Model* object : found) {
                result.append(static_cast<M*>(object));
            }
        } else {
            const std::vector<std::shared_ptr<Model>> found = fetchOnDemand(M::entity(), query);
            result.reserve(qsizetype(found.size()));
            for (const auto& object : found) {
                result.append(std::static_pointer_cast<M>(object));
            }
        }
        return result;
    }

    /// Deletes at once, in the file, every stored row of a model loaded on demand that the query's
    /// conditions select (filters and sort keys are not allowed), and drops the matching objects in memory,
    /// unsaved inserts included. Returns the number of rows deleted from the file.
    template <typename M>
    [[nodiscard]] Result<qint64> prune(const Query<M>& query)
    {
        static_assert(M::loading == Loading::onDemand, "prune is for models loaded on demand");
        return pruneModels(M::entity(), {&query});
    }

    /// prune() for several queries at once, in one transaction: every stored row that any of them selects
    /// is deleted, or none when one of them fails; `changed` fires once. Many small prunes (one per site
    /// of a check run) cost one write of the file instead of one each.
    template <typename M>
    [[nodiscard]] Result<qint64> prune(const QList<Query<M>>& queries)
    {
        static_assert(M::loading == Loading::onDemand, "prune is for models loaded on demand");
        std::vector<const QueryBase*> bases;
        bases.reserve(std::size_t(queries.size()));
        for (const Query<M>& query : queries) {
            bases.push_back(&query);
        }
        return pruneModels(M::entity(), bases);
    }

    /// Something to write: an insert, a delete, or an object that differs from its last saved image.
    bool hasChanges();

    /// Writes every pending change in one transaction. On failure nothing is written and every pending
    /// change stays; the error is SQLite's description. Then runs the actions of the deletions it wrote.
    [[nodiscard]] Result<void> save();

Q_SIGNALS:
    /// Names of the model types touched (Entity::name), in schema order.
    void changed(const QStringList& types);

private:
    friend class Store;
    struct Table;
    struct Snapshot;
    struct Link;
    struct Rows;
    struct Slice;

    explicit ModelContext(Store& store);
    Result<void> load();
    Result<void> readSlice(Slice& slice);
    void readSlicesAside(std::vector<Slice>& slices, std::atomic<size_t>& next);
    Result<void> readRows(Table& table, Statement& statement, Rows& rows);

    Table& tableOf(const Entity& entity) const;
    Snapshot aliveIn(Table& table);
    bool adopt(Model& object, Table*& table);
    void insertOwned(std::unique_ptr<Model> object);
    void insertShared(const std::shared_ptr<Model>& object);
    void removeOne(Model& object, std::vector<Table*>& touched, std::vector<std::shared_ptr<Model>>& keepAlive);
    Result<void> saveChanges();
    void removalWritten(const Model& object);
    void runRemovalActions();
    Model* lookup(const Entity& entity, qint64 pk) const;
    std::unique_ptr<Model> materialise(Table& table, const Statement& row, std::vector<Link>* links);
    void ensureImage(Model& object) const;
    void makeImage(Model& object) const;
    std::vector<int> changedFields(const Table& table, const Model& object) const;
    Result<void> settleObject(Table& table,
                              Model& object,
                              std::vector<Table*>& touched,
                              std::vector<std::shared_ptr<Model>>& keepAlive);
    Result<void> settleReferences(std::vector<Table*>& touched, std::vector<std::shared_ptr<Model>>& keepAlive);
    Result<void> write(const std::vector<std::pair<Model*, std::vector<int>>>& updates);
    QString whereClause(const Table& table, const QueryBase& query, bool withPendingCascades, bool& complete) const;
    QString storedOrder(const Table& table, const QueryBase& query, bool complete) const;
    void bindWhere(Statement& statement, const Table& table, const QueryBase& query, bool withPendingCascades) const;
    std::vector<Model*> fetchLoaded(const Entity& entity, const QueryBase& query);
    std::vector<std::shared_ptr<Model>> fetchOnDemand(const Entity& entity, const QueryBase& query);
    Result<qint64> pruneModels(const Entity& entity, const std::vector<const QueryBase*>& queries);
    QStringList namesOf(const std::vector<Table*>& tables) const;

    Store& m_store;
    std::vector<std::unique_ptr<Table>> m_tables; // schema order
    // The actions waiting for an object's deletion to reach the file, by model and Z_PK (an object loaded on
    // demand may be let go meanwhile), and those whose deletion is written, to run once the context settled.
    std::map<std::pair<const Entity*, qint64>, std::vector<std::function<void()>>> m_removalActions;
    std::vector<std::function<void()>> m_readyActions;
};
} // namespace store
