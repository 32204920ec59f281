/*
 * Describes the stored record of a managed domain to the store, builds one from its four main
 * fields, and derives two values from it: the whole days left before its end date and the host it
 * falls under. The day count hands the end date and either the current time or a given one to
 * joursRestantsJusqua. The host is the stored name, or else the first host among the providers
 * passed in.
 */
#include "hosting/domains/DomaineGere.h"

#include "hosting/deadlines/JoursRestants.h"
#include "hosting/providers/Fournisseur.h"

const store::Entity& DomaineGere::entity()
{
    // Built once, on the first call, and returned by reference on every later call.
    static const store::Entity entity =
        store::Entity::of<DomaineGere>("DomaineGere",
                                       {
                                           store::field("nom", &DomaineGere::nom),
                                           store::field("dateFin", &DomaineGere::dateFin),
                                           store::field("notes", &DomaineGere::notes),
                                           store::field("ordre", &DomaineGere::ordre),
                                           store::field("renouvelleAuto", &DomaineGere::renouvelleAuto),
                                           store::field("hebergeurNom", &DomaineGere::hebergeurNom),
                                       });
    return entity;
}

DomaineGere::DomaineGere(const QString& nom,
                         const std::optional<QDateTime>& dateFin,
                         qint64 ordre,
                         const QString& hebergeur)
    : nom(nom)
    , dateFin(dateFin)
    , ordre(ordre)
    , hebergeurNom(hebergeur)
{ }

std::optional<qint64> DomaineGere::joursRestants() const
{
    return joursRestants(QDateTime::currentDateTime());
}

std::optional<qint64> DomaineGere::joursRestants(const QDateTime& now) const
{
    return joursRestantsJusqua(dateFin, now);
}

QString DomaineGere::hebergeurEffectif(const QList<Fournisseur*>& fournisseurs) const
{
    // A stored name wins even when no provider passed in bears it.
    if (!hebergeurNom.isEmpty()) {
        return hebergeurNom;
    }
    // Callers pass the providers as fetched: with several hosts, the first in store order wins.
    for (const Fournisseur* fournisseur : fournisseurs) {
        if (fournisseur->estHebergeur()) {
            return fournisseur->nom;
        }
    }
    return QString();
}
