#pragma once

#include <QHashFunctions>
#include <QString>

// One article subject suggested for a blog; its title is its identity in lists.
struct SujetPropose
{
    QString titre;    // never empty
    QString pourquoi; // the readers' question and why the blog does not answer it yet; may be empty
    QString angle;    // what the article should cover; may be empty

    bool operator==(const SujetPropose&) const = default;
};

inline size_t qHash(const SujetPropose& sujet, size_t seed = 0)
{
    return qHashMulti(seed, sujet.titre, sujet.pourquoi, sujet.angle);
}
