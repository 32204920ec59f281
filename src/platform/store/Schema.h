#pragma once

#include <QString>

#include <vector>

namespace store
{
class Entity;

/// The model types of a store, in the order their tables are created, and the schema version recorded in
/// the file.
class Schema
{
public:
    Schema(QString version, std::vector<const Entity*> entities)
        : m_version(std::move(version))
        , m_entities(std::move(entities))
    { }

    const QString& version() const
    {
        return m_version;
    }
    const std::vector<const Entity*>& entities() const
    {
        return m_entities;
    }

private:
    QString m_version;
    std::vector<const Entity*> m_entities;
};
} // namespace store
