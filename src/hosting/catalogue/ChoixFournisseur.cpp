/*
 * Computes what the provider catalogue sheet shows from the search text and the providers in the
 * store, and creates one provider from a catalogue entry or from a typed name and address. requete
 * normalises the search once, visibles filters one family of the catalogue with it, and contenu
 * walks every family, keeps the non-empty ones and marks each entry whose name a provider already
 * bears. creer and ajouterAutre fetch the providers again from the context, refuse a name already
 * present, insert after every other provider, save, then call fermer when it is set. The functions
 * of namespace choixFournisseur each return one of four texts, French, English, Spanish or German,
 * by language.
 */
#include "hosting/catalogue/ChoixFournisseur.h"

#include "hosting/catalogue/CatalogueFournisseurs.h"
#include "hosting/providers/Fournisseur.h"
#include "model/Enregistrer.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Text.h"

#include <memory>

// A linear scan that compares names ignoring case and nothing else: "hôte" matches "Hôte", but "
// hôte" with a leading space and "hote" without the accent do not. An empty list gives false.
bool ChoixFournisseur::dejaPresent(const QString& nom, const QList<Fournisseur*>& fournisseurs)
{
    for (const Fournisseur* fournisseur : fournisseurs) {
        if (text::equalIgnoringCase(fournisseur->nom, nom)) {
            return true;
        }
    }
    return false;
}

QString ChoixFournisseur::requete() const
{
    // Trimming comes before lower-casing, so "  Mail " becomes "mail" and a search of only spaces
    // becomes empty, which shows every entry.
    return text::lowercased(text::trimmingWhiteSpace(recherche));
}

QList<ModeleFournisseur> ChoixFournisseur::visibles(CategorieFournisseur categorie) const
{
    // A plain substring test on the name, then on the address: no accent folding, no word boundaries.
    const QString cherche = requete();
    // Entries are appended in catalogue order, filtered first by family and then by the query.
    QList<ModeleFournisseur> liste;
    for (const ModeleFournisseur& modele : CatalogueFournisseurs::tous()) {
        if (modele.categorie != categorie) {
            continue;
        }
        // An empty query short-circuits to true. With "mail", an entry passes if its lower-cased
        // name or its lower-cased address contains "mail".
        if (cherche.isEmpty() || text::lowercased(modele.nom).contains(cherche)
            || text::lowercased(modele.url).contains(cherche)) {
            liste.append(modele);
        }
    }
    return liste;
}

QString ChoixFournisseur::autreNomNettoye() const
{
    return text::trimmingWhiteSpace(autreNom);
}

bool ChoixFournisseur::peutAjouterAutre(const QList<Fournisseur*>& fournisseurs) const
{
    const QString nom = autreNomNettoye();
    // The duplicate test uses the trimmed name, so "  X " is refused when a provider named "x"
    // exists.
    return !nom.isEmpty() && !dejaPresent(nom, fournisseurs);
}

ChoixFournisseurContent ChoixFournisseur::contenu(const QList<Fournisseur*>& fournisseurs, Language language) const
{
    ChoixFournisseurContent content;
    // Families come in allCases order. A family whose entries all fail the search is skipped, so
    // the sheet can hide its title and grid.
    for (const CategorieFournisseur categorie : categorieFournisseur::allCases) {
        const QList<ModeleFournisseur> modeles = visibles(categorie);
        if (modeles.isEmpty()) {
            continue;
        }
        FamilleCatalogue famille{categorie, categorieFournisseur::titre(categorie, language), {}};
        famille.cellules.reserve(modeles.size());
        for (const ModeleFournisseur& modele : modeles) {
            // One scan of the providers per entry. A present entry's tooltip becomes the localised
            // "already added" text in place of its address.
            const bool present = dejaPresent(modele.nom, fournisseurs);
            famille.cellules.append({modele, present, present ? choixFournisseur::dejaAjoute(language) : modele.url});
        }
        content.familles.append(famille);
    }
    // This depends only on the typed name, never on the search, so "Ajouter" stays available while
    // the list is filtered.
    content.ajoutAutrePossible = peutAjouterAutre(fournisseurs);
    return content;
}

Fournisseur* ChoixFournisseur::creer(const ModeleFournisseur& modele, store::ModelContext& context) const
{
    // The providers are fetched here rather than taken from the list the sheet last showed, so a
    // provider inserted since the last refresh still blocks a duplicate.
    const QList<Fournisseur*> fournisseurs = context.fetch<Fournisseur>();
    if (dejaPresent(modele.nom, fournisseurs)) {
        // A present entry yields null, with nothing inserted, nothing saved and the sheet left
        // open.
        return nullptr;
    }
    // ordreSuivant reads the same fetched list. The context takes ownership of the new provider
    // and returns its address, which is returned below.
    Fournisseur* insere =
        context.insert(std::make_unique<Fournisseur>(modele.nom,
                                                     modele.url,
                                                     CatalogueFournisseurs::ordreSuivant(fournisseurs),
                                                     modele.symbole,
                                                     modele.couleur,
                                                     modele.estHebergeur,
                                                     modele.cpanel));
    // A refused save is logged and shown by the save-failure banner; the sheet closes all the same.
    VRN_ENREGISTRER(context);
    // fermer may be empty when no sheet has set it, hence the test. It runs after the save
    // attempt, whatever that attempt gave.
    if (fermer) {
        fermer();
    }
    return insere;
}

Fournisseur* ChoixFournisseur::ajouterAutre(store::ModelContext& context) const
{
    const QList<Fournisseur*> fournisseurs = context.fetch<Fournisseur>();
    // Only the name is checked. The address may be empty or anything typed.
    if (!peutAjouterAutre(fournisseurs)) {
        return nullptr;
    }
    // No look and no flags: the page derives them from the name, and the launch back-fill gives a
    // catalogue name its look later.
    Fournisseur* insere =
        context.insert(std::make_unique<Fournisseur>(autreNomNettoye(),
                                                     text::trimmingWhiteSpace(autreURL),
                                                     CatalogueFournisseurs::ordreSuivant(fournisseurs),
                                                     QString(),
                                                     QString(),
                                                     false,
                                                     false));
    // Saved before closing, as in creer, so a refused save still closes the sheet.
    VRN_ENREGISTRER(context);
    if (fermer) {
        fermer();
    }
    return insere;
}

namespace choixFournisseur
{
QString titre(Language language)
{
    // The four arguments are the texts in French, English, Spanish and German, as with every
    // function below.
    return pick(language,
                QStringLiteral("Choisir un fournisseur"),
                QStringLiteral("Choose a provider"),
                QStringLiteral("Elegir un proveedor"),
                QStringLiteral("Anbieter wählen"));
}

QString explication(Language language)
{
    return pick(language,
                QStringLiteral("Choisissez dans la liste, ou saisissez le vôtre — un nom et un lien suffisent."),
                QStringLiteral("Pick from the list, or enter your own — a name and a link are enough."),
                QStringLiteral("Elija de la lista o introduzca el suyo — basta un nombre y un enlace."),
                QStringLiteral("Aus der Liste wählen oder selbst eintragen — Name und Link genügen."));
}

QString rechercher(Language language)
{
    return pick(language,
                QStringLiteral("Rechercher…"),
                QStringLiteral("Search…"),
                QStringLiteral("Buscar…"),
                QStringLiteral("Suchen…"));
}

QString dejaAjoute(Language language)
{
    return pick(language,
                QStringLiteral("Déjà ajouté"),
                QStringLiteral("Already added"),
                QStringLiteral("Ya añadido"),
                QStringLiteral("Bereits hinzugefügt"));
}

QString autreFournisseur(Language language)
{
    return pick(language,
                QStringLiteral("Autre fournisseur"),
                QStringLiteral("Other provider"),
                QStringLiteral("Otro proveedor"),
                QStringLiteral("Anderer Anbieter"));
}

QString nom(Language language)
{
    return pick(language,
                QStringLiteral("Nom"),
                QStringLiteral("Name"),
                QStringLiteral("Nombre"),
                QStringLiteral("Name"));
}

// No language parameter: the placeholder is the same text in every language.
QString exempleAdresse()
{
    return QStringLiteral("https://…");
}

QString ajouter(Language language)
{
    return pick(language,
                QStringLiteral("Ajouter"),
                QStringLiteral("Add"),
                QStringLiteral("Añadir"),
                QStringLiteral("Hinzufügen"));
}

QString annuler(Language language)
{
    // The shared word keeps this button's label the same as other cancel buttons in the
    // application.
    return motsCommuns::annuler(language);
}
} // namespace choixFournisseur
