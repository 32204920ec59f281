#include "hosting/providers/GestionSeed.h"

#include "hosting/catalogue/CatalogueFournisseurs.h"
#include "hosting/providers/Fournisseur.h"
#include "model/Enregistrer.h"
#include "platform/store/ModelContext.h"

namespace GestionSeed
{
void amorcerSiBesoin(store::ModelContext& context)
{
    const QList<Fournisseur*> fournisseurs = context.fetch<Fournisseur>();
    bool complete = false;
    for (Fournisseur* fournisseur : fournisseurs) {
        // A filled pictogram marks a provider as done: each one is filled at most once.
        if (!fournisseur->symboleRaw.isEmpty()) {
            continue;
        }
        const std::optional<ModeleFournisseur> modele = CatalogueFournisseurs::modele(fournisseur->nom);
        if (!modele) {
            continue;
        }
        fournisseur->symboleRaw = modele->symbole;
        fournisseur->couleurHex = modele->couleur;
        fournisseur->estHebergeurRaw = modele->estHebergeur;
        fournisseur->aCpanelRaw = modele->cpanel;
        complete = true;
    }
    // Nothing completed, nothing to save: a save compares every loaded object, which a launch need not wait for.
    if (complete) {
        VRN_ENREGISTRER(context);
    }
}
} // namespace GestionSeed
