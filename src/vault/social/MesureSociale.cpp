/*
 * Declares how MesureSociale rows are stored and turns the stored state number back into an
 * EtatCompte, so callers never handle the raw value.
 */
#include "vault/social/MesureSociale.h"

const store::Entity& MesureSociale::entity()
{
    // Built once on the first call and then shared; each field binds a stored name to a member, in
    // the order the header declares them.
    static const store::Entity entity =
        store::Entity::of<MesureSociale>("MesureSociale",
                                         {
                                             store::field("compteUID", &MesureSociale::compteUID),
                                             store::field("date", &MesureSociale::date),
                                             store::field("abonnes", &MesureSociale::abonnes),
                                             store::field("etatRaw", &MesureSociale::etatRaw),
                                             store::field("detail", &MesureSociale::detail),
                                         });
    return entity;
}

// date is not set here: it keeps its default, the current UTC time.
MesureSociale::MesureSociale(const QString& compteUID, qint64 abonnes, EtatCompte etat, const QString& detail)
    : compteUID(compteUID)
    , abonnes(abonnes)
    , etatRaw(qint64(etat))
    , detail(detail)
{ }

EtatCompte MesureSociale::etat() const
{
    // Any number other than 0 or 1 gives indetermine: a stored 7, for example, never becomes an
    // invalid enumerator.
    switch (etatRaw) {
    case qint64(EtatCompte::enLigne):
        return EtatCompte::enLigne;
    case qint64(EtatCompte::introuvable):
        return EtatCompte::introuvable;
    default:
        return EtatCompte::indetermine;
    }
}
