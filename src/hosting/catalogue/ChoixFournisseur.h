#pragma once

#include "hosting/catalogue/ModeleFournisseur.h"
#include "model/Language.h"

#include <QList>
#include <QString>

#include <functional>

class Fournisseur;

namespace store
{
class ModelContext;
}

/// One catalogue entry as the sheet shows it.
struct CelluleCatalogue
{
    ModeleFournisseur modele;
    bool present = false; // a provider already bears its name: dimmed, checked and not clickable
    QString infobulle;    // the home page address, or "Déjà ajouté" for a present entry
};

/// One family with the entries that pass the search, in catalogue order.
struct FamilleCatalogue
{
    CategorieFournisseur categorie = CategorieFournisseur::hebergement;
    QString titre;
    QList<CelluleCatalogue> cellules;
};

/// What the provider catalogue sheet shows.
struct ChoixFournisseurContent
{
    QList<FamilleCatalogue> familles; // in case order; a family without a visible entry is left out
    bool ajoutAutrePossible = false;  // the other-provider row's "Ajouter"
};

/// The provider catalogue sheet's state and actions: the search, the other provider typed, and the creation
/// of one provider, after which the sheet is asked to close. The providers passed in are those of the store
/// as they are now (unsaved inserts included).
struct ChoixFournisseur
{
    QString recherche;
    QString autreNom;
    QString autreURL;
    std::function<void()> fermer; // closes the sheet

    /// A provider of `fournisseurs` bears `nom`, ignoring case only (nothing trimmed, accents count).
    static bool dejaPresent(const QString& nom, const QList<Fournisseur*>& fournisseurs);

    /// The search without spaces and tabs at either end, lower-cased.
    QString requete() const;
    /// The entries of `categorie` whose lower-cased name, or else home page address, contains the query;
    /// every entry of the family for an empty query. Catalogue order.
    QList<ModeleFournisseur> visibles(CategorieFournisseur categorie) const;

    /// The other provider's name without spaces and tabs at either end.
    QString autreNomNettoye() const;
    /// A name is typed and no provider bears it yet.
    bool peutAjouterAutre(const QList<Fournisseur*>& fournisseurs) const;

    ChoixFournisseurContent contenu(const QList<Fournisseur*>& fournisseurs, Language language) const;

    /// Inserts the provider of `modele` after every other, with the entry's look and flags, saves and asks
    /// the sheet to close, whether the store took the save or not. Does nothing for a present entry.
    Fournisseur* creer(const ModeleFournisseur& modele, store::ModelContext& context) const;

    /// Inserts the other provider typed (name and address stripped, no look, no flags) after every other,
    /// saves and asks the sheet to close. Does nothing while "Ajouter" is not possible.
    Fournisseur* ajouterAutre(store::ModelContext& context) const;
};

namespace choixFournisseur
{
QString titre(Language language);
QString explication(Language language);
QString rechercher(Language language);
QString dejaAjoute(Language language);
QString autreFournisseur(Language language);
QString nom(Language language);
/// The address field's placeholder, the same in every language.
QString exempleAdresse();
QString ajouter(Language language);
QString annuler(Language language);
} // namespace choixFournisseur
