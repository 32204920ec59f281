#pragma once

#include "platform/store/Entity.h"
#include "platform/store/Model.h"

#include <QString>

/// One domain of development sites; its sites name it by `nom`, and deleting one touches nothing else.
class DevDomaine : public store::ModelOf<DevDomaine>
{
public:
    static const store::Entity& entity();

    DevDomaine() = default;
    /// The defaults, then these three fields; not inserted: the caller inserts it.
    DevDomaine(const QString& nom, const QString& notes, qint64 ordre);

    // Persisted, in the order of the table.
    QString nom;
    QString notes;        // about the whole domain: hosting, DNS, work its sites share
    qint64 ordre = 0;     // position among the domains
    QString hebergeurNom; // declared host; empty: the host of the managed domain of the same name
};
