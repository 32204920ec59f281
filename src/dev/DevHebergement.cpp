#include "dev/DevHebergement.h"

#include "dev/DevDomaine.h"
#include "hosting/domains/DomaineGere.h"
#include "platform/text/Text.h"

namespace DevHebergement
{
QString
nom(const DevDomaine& domaine, const QList<DomaineGere*>& domainesGeres, const QList<Fournisseur*>& fournisseurs)
{
    if (!domaine.hebergeurNom.isEmpty()) {
        return domaine.hebergeurNom;
    }
    for (const DomaineGere* gere : domainesGeres) {
        if (text::equalIgnoringCase(gere->nom, domaine.nom)) {
            return gere->hebergeurEffectif(fournisseurs);
        }
    }
    return QString();
}
} // namespace DevHebergement
