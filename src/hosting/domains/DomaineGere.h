#pragma once

#include "platform/store/Entity.h"
#include "platform/store/Model.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Fournisseur;

/// One domain name the owner manages, with the end date of its registration. Its host is named by text.
class DomaineGere : public store::ModelOf<DomaineGere>
{
public:
    static const store::Entity& entity();

    DomaineGere() = default;
    /// The defaults, then these four fields; not inserted: the caller inserts it.
    DomaineGere(const QString& nom, const std::optional<QDateTime>& dateFin, qint64 ordre, const QString& hebergeur);

    // Persisted, in the order of the table.
    QString nom;
    std::optional<QDateTime> dateFin; // end of the registration
    QString notes;
    qint64 ordre = 0; // position among the domains of a provider
    bool renouvelleAuto = false;
    QString hebergeurNom; // a provider's nom; empty: the default host (hebergeurEffectif)

    /// Whole calendar days from today to the day of dateFin in the system's time zone; nothing without it.
    std::optional<qint64> joursRestants() const;
    std::optional<qint64> joursRestants(const QDateTime& now) const;

    /// hebergeurNom when not empty (untrimmed); else the nom of the first given provider that is a host;
    /// else empty text, meaning the domain has no host.
    QString hebergeurEffectif(const QList<Fournisseur*>& fournisseurs) const;
};
