#pragma once

#include "platform/store/Codec.h"
#include "platform/store/Model.h"

#include <QString>

#include <memory>
#include <type_traits>

namespace store
{
class Entity;

/// What happens to an object when the object its to-one reference points at is deleted.
enum class DeleteRule {
    nullify, // the reference is cleared, the object stays
    cascade, // the object is deleted too
};

/// One persisted field of a model: its name, its column ("Z" + the name in capitals) and how its value is
/// stored, read, compared and copied. Made by store::field() and store::toOne().
class FieldBase
{
    Q_DISABLE_COPY_MOVE(FieldBase)

public:
    explicit FieldBase(const char* name);
    virtual ~FieldBase();

    const QString& name() const
    {
        return m_name;
    }
    const QString& column() const
    {
        return m_column;
    }

    virtual QString sqlType() const = 0;
    /// The SQL literal of the field's value in `prototype`, for the column's DEFAULT clause.
    virtual QString defaultLiteral(const Model& prototype) const = 0;
    virtual void bind(Statement& statement, int position, const Model& object) const = 0;
    /// Reads a value field from a result column (to-one references are resolved by the context).
    virtual void read(const Statement& statement, int column, Model& object) const = 0;
    virtual bool differs(const Model& a, const Model& b) const = 0;
    virtual void copy(const Model& from, Model& to) const = 0;

    /// For a to-one reference: the model type it points at; null for a value field.
    virtual const Entity* targetEntity() const
    {
        return nullptr;
    }
    virtual Model* target(const Model&) const
    {
        return nullptr;
    }
    virtual void setTarget(Model&, Model*) const { }
    virtual DeleteRule deleteRule() const
    {
        return DeleteRule::nullify;
    }

private:
    QString m_name;
    QString m_column;
};

template <typename M, typename T>
class ValueField final : public FieldBase
{
public:
    ValueField(const char* name, T M::*member)
        : FieldBase(name)
        , m_member(member)
    { }

    T M::*member() const
    {
        return m_member;
    }
    const T& get(const Model& object) const
    {
        return static_cast<const M&>(object).*m_member;
    }

    QString sqlType() const override
    {
        return Codec<T>::sqlType();
    }
    QString defaultLiteral(const Model& prototype) const override
    {
        return Codec<T>::literal(get(prototype));
    }
    void bind(Statement& statement, int position, const Model& object) const override
    {
        Codec<T>::bind(statement, position, get(object));
    }
    void read(const Statement& statement, int column, Model& object) const override
    {
        static_cast<M&>(object).*m_member = Codec<T>::read(statement, column);
    }
    bool differs(const Model& a, const Model& b) const override
    {
        return !(get(a) == get(b));
    }
    void copy(const Model& from, Model& to) const override
    {
        static_cast<M&>(to).*m_member = get(from);
    }

private:
    T M::*m_member;
};

template <typename M, typename T>
class ToOneField final : public FieldBase
{
public:
    ToOneField(const char* name, T* M::*member, DeleteRule rule)
        : FieldBase(name)
        , m_member(member)
        , m_rule(rule)
    { }

    T* M::*member() const
    {
        return m_member;
    }

    QString sqlType() const override
    {
        return QStringLiteral("INTEGER");
    }
    QString defaultLiteral(const Model&) const override
    {
        return QStringLiteral("NULL");
    }
    void bind(Statement& statement, int position, const Model& object) const override
    {
        const T* pointee = static_cast<const M&>(object).*m_member;
        if (pointee) {
            statement.bindInteger(position, pointee->persistentId());
        } else {
            statement.bindNull(position);
        }
    }
    void read(const Statement&, int, Model&) const override { }
    bool differs(const Model& a, const Model& b) const override
    {
        return static_cast<const M&>(a).*m_member != static_cast<const M&>(b).*m_member;
    }
    void copy(const Model& from, Model& to) const override
    {
        static_cast<M&>(to).*m_member = static_cast<const M&>(from).*m_member;
    }
    const Entity* targetEntity() const override
    {
        return &T::entity();
    }
    Model* target(const Model& object) const override
    {
        return static_cast<const M&>(object).*m_member;
    }
    void setTarget(Model& object, Model* pointee) const override
    {
        static_cast<M&>(object).*m_member = static_cast<T*>(pointee);
    }
    DeleteRule deleteRule() const override
    {
        return m_rule;
    }

private:
    T* M::*m_member;
    DeleteRule m_rule;
};

/// A persisted value field: `store::field("urlString", &Site::urlString)`. The member's initial value in a
/// new object is the field's default.
template <typename M, typename T>
std::shared_ptr<const FieldBase> field(const char* name, T M::*member)
{
    static_assert(!std::is_pointer_v<T>, "a reference to another model is declared with store::toOne");
    return std::make_shared<ValueField<M, T>>(name, member);
}

/// A to-one reference, kept as the target's Z_PK: `store::toOne("group", &Site::group, DeleteRule::cascade)`.
/// The other side (the group's sites) is no field: the context answers it. `whenTargetDeleted` says what
/// becomes of this object when the object it points at is deleted. The target must be loaded whole.
template <typename M, typename T>
std::shared_ptr<const FieldBase> toOne(const char* name, T* M::*member, DeleteRule whenTargetDeleted)
{
    static_assert(std::is_base_of_v<Model, T>, "a to-one reference points at a model");
    return std::make_shared<ToOneField<M, T>>(name, member, whenTargetDeleted);
}
} // namespace store
