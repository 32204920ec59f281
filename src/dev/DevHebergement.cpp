/*
 * Resolves a development domain's host: a declared host wins, else the managed domain of the same
 * name supplies its effective host.
 */
#include "dev/DevHebergement.h"

#include "dev/DevDomaine.h"
#include "hosting/domains/DomaineGere.h"
#include "platform/text/Text.h"

namespace DevHebergement
{
QString
nom(const DevDomaine& domaine, const QList<DomaineGere*>& domainesGeres, const QList<Fournisseur*>& fournisseurs)
{
    // The record overload only forwards its name and declared host, so both overloads keep one
    // rule.
    return nom(domaine.nom, domaine.hebergeurNom, domainesGeres, fournisseurs);
}

QString nom(const QString& domaine,
            const QString& hebergeurDeclare,
            const QList<DomaineGere*>& domainesGeres,
            const QList<Fournisseur*>& fournisseurs)
{
    if (!hebergeurDeclare.isEmpty()) {
        return hebergeurDeclare;
    }
    for (const DomaineGere* gere : domainesGeres) {
        if (text::equalIgnoringCase(gere->nom, domaine)) {
            return gere->hebergeurEffectif(fournisseurs);
        }
    }
    return QString();
}
} // namespace DevHebergement
