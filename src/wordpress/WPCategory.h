#pragma once

#include <QHashFunctions>
#include <QString>

// A post category of a site's WordPress, identified by its id.
struct WPCategory
{
    qint64 id = 0;
    QString name; // entities decoded

    bool operator==(const WPCategory&) const = default;
};

inline size_t qHash(const WPCategory& category, size_t seed = 0)
{
    return qHashMulti(seed, category.id, category.name);
}
