/*
 * Builds names and descriptions: storeName gives the table and column names, and fields and
 * entities work out those names once, when they are constructed.
 */
#include "platform/store/Entity.h"

namespace store
{
QString storeName(const QString& name)
{
    // Turns "site" into "ZSITE" and "urlString" into "ZURLSTRING".
    return QLatin1Char('Z') + name.toUpper();
}

FieldBase::FieldBase(const char* name)
    : m_name(QString::fromLatin1(name))
    , m_column(storeName(m_name))
{ }

FieldBase::~FieldBase() = default;

Entity::Entity(QString name,
               Loading loading,
               Fields fields,
               QList<QStringList> indexes,
               std::function<std::unique_ptr<Model>()> make,
               std::function<std::unique_ptr<Model>(const Model&)> copy)
    : m_name(std::move(name))
    , m_table(storeName(m_name))
    , m_loading(loading)
    , m_fields(std::move(fields))
    , m_indexes(std::move(indexes))
    , m_make(std::move(make))
    , m_copy(std::move(copy))
{ }
} // namespace store
