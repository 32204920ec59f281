#pragma once

#include "platform/store/Field.h"
#include "platform/store/Model.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace store
{
/// The description of one model type, declared once per model class; it drives table creation, loading,
/// saving and change detection:
///
///     const store::Entity& Site::entity()
///     {
///         static const store::Entity entity = store::Entity::of<Site>("Site", {
///             store::field("name", &Site::name),
///             store::toOne("group", &Site::group, store::DeleteRule::cascade),
///             ...
///         });
///         return entity;
///     }
///
/// The table is "Z" + the name in capitals (ZSITE), its key Z_PK; columns follow the order of the fields.
class Entity
{
public:
    using Fields = std::vector<std::shared_ptr<const FieldBase>>;

    /// `indexes` lists extra indexes by field names, for the conditions fetches use (a to-one column gets an
    /// index of its own unless one of these starts with it).
    template <typename M>
    static Entity of(const char* name, Fields fields, QList<QStringList> indexes = {})
    {
        std::function<std::unique_ptr<Model>()> make = [] {
            if constexpr (std::is_constructible_v<M, Materialise>) {
                return std::unique_ptr<Model>(new M(materialise));
            } else {
                return std::unique_ptr<Model>(new M());
            }
        };
        std::function<std::unique_ptr<Model>(const Model&)> copy = [](const Model& object) {
            return std::unique_ptr<Model>(new M(static_cast<const M&>(object)));
        };
        return Entity(QString::fromLatin1(name),
                      M::loading,
                      std::move(fields),
                      std::move(indexes),
                      std::move(make),
                      std::move(copy));
    }

    const QString& name() const
    {
        return m_name;
    }
    const QString& table() const
    {
        return m_table;
    }
    Loading loading() const
    {
        return m_loading;
    }
    const Fields& fields() const
    {
        return m_fields;
    }
    const QList<QStringList>& indexes() const
    {
        return m_indexes;
    }
    /// A new object of the type, as the store makes one before it adopts a stored row.
    std::unique_ptr<Model> make() const
    {
        return m_make();
    }
    /// An unmanaged copy of an object of the type, with the same field values.
    std::unique_ptr<Model> copy(const Model& object) const
    {
        return m_copy(object);
    }

    /// The field of a member; null when the member is no persisted field of this entity.
    template <typename M, typename T>
    const FieldBase* fieldOf(T M::*member) const
    {
        for (const auto& candidate : m_fields) {
            if constexpr (std::is_pointer_v<T>) {
                using Target = std::remove_pointer_t<T>;
                const auto* toOne = dynamic_cast<const ToOneField<M, Target>*>(candidate.get());
                if (toOne && toOne->member() == member) {
                    return candidate.get();
                }
            } else {
                const auto* value = dynamic_cast<const ValueField<M, T>*>(candidate.get());
                if (value && value->member() == member) {
                    return candidate.get();
                }
            }
        }
        return nullptr;
    }

private:
    Entity(QString name,
           Loading loading,
           Fields fields,
           QList<QStringList> indexes,
           std::function<std::unique_ptr<Model>()> make,
           std::function<std::unique_ptr<Model>(const Model&)> copy);

    QString m_name;
    QString m_table;
    Loading m_loading;
    Fields m_fields;
    QList<QStringList> m_indexes;
    std::function<std::unique_ptr<Model>()> m_make;
    std::function<std::unique_ptr<Model>(const Model&)> m_copy;
};

/// "Z" + the name in capitals: the naming of tables and columns that other programs rely on.
QString storeName(const QString& name);
} // namespace store
