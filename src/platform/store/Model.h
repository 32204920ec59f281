#pragma once

#include <QtGlobal>

#include <memory>
#include <type_traits>

namespace store
{
class Entity;
class ModelContext;

/// How a context holds the objects of one model type.
enum class Loading {
    /// Every stored object is read when the store opens; the context owns them for its whole life and hands
    /// out plain pointers.
    whole,
    /// Objects are read only when a fetch asks for them and are shared: the context keeps an object while it
    /// has an unsaved insert or delete, a fetched object lives as long as someone holds it. For large,
    /// append-only histories.
    onDemand,
};

/// Tag of the constructor the store uses to make an object before it adopts a stored row: it may skip
/// defaults that cost something to make (a fresh UUID, the current time), since the row overwrites them.
struct Materialise
{ };
inline constexpr Materialise materialise{};

/// Base of every persistent model class. A model declares its persisted fields as plain public members with
/// their defaults, lists them once in its static Entity (see Entity.h), and derives from ModelOf.
class Model
{
public:
    virtual ~Model();

    /// The description of this object's model type.
    virtual const Entity& modelEntity() const = 0;

    /// The store's identifier of the object (its Z_PK), given at insert; 0 before.
    qint64 persistentId() const
    {
        return m_pk;
    }

    /// The context that manages the object: null before insert, once a deleted object of a model loaded on
    /// demand is gone from the file, and once the context is gone.
    ModelContext* modelContext() const
    {
        return m_context;
    }

    /// Inserted in a context and not deleted since.
    bool isAlive() const
    {
        return m_state == State::inserted || m_state == State::saved;
    }

    /// Deleted from its context (saved or not yet); the object itself stays valid.
    bool isDeleted() const
    {
        return m_state == State::removed || m_state == State::detached;
    }

    Model& operator=(const Model&) = delete;

protected:
    Model() = default;
    /// A copy holds the same field values and belongs to no context: the context keeps copies as the saved
    /// images it compares objects with.
    Model(const Model&)
        : Model()
    { }

    /// Called once the store has read the object's row, before anyone is handed the object: what is worked
    /// out from its stored values alone can be kept here (the objects it points at may not be set yet). A
    /// large store is read by several threads at once, so this may run on any of them: it reads and writes
    /// this object only, and calls only what is safe from any thread.
    virtual void readFromStore() { }

private:
    friend class ModelContext;

    enum class State : quint8 {
        unmanaged, // not inserted yet
        inserted,  // inserted, not saved yet
        saved,     // its row is in the file
        removed,   // deleted, its row not yet removed from the file
        detached,  // deleted, and nothing of it is in the file any more
    };

    ModelContext* m_context = nullptr;
    qint64 m_pk = 0;
    State m_state = State::unmanaged;
    std::unique_ptr<Model> m_image; // the object as last saved, for change detection
};

/// The base a model class derives from: `class Site : public store::ModelOf<Site>`. The class provides
/// `static const store::Entity& entity()`, a default constructor, a copy constructor (the implicit one), and
/// optionally a constructor taking store::Materialise.
template <typename M, Loading L = Loading::whole>
class ModelOf : public Model
{
public:
    static constexpr Loading loading = L;

    const Entity& modelEntity() const final
    {
        return M::entity();
    }
};

/// What a context hands out for a model type: a plain pointer for a model loaded whole (valid until the
/// context dies), a shared pointer for a model loaded on demand.
template <typename M>
using Ref = std::conditional_t<M::loading == Loading::whole, M*, std::shared_ptr<M>>;
} // namespace store
