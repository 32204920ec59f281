#pragma once

#include "hosting/catalogue/ModeleFournisseur.h"

#include <QList>
#include <QString>

#include <optional>

class Fournisseur;

namespace store
{
class ModelContext;
}

// The built-in, read-only list of well-known providers from which provider accounts are created. Its order is
// the display order, families together in case order.
namespace CatalogueFournisseurs
{
/// Every entry, in catalogue order.
const QList<ModeleFournisseur>& tous();

/// The first entry whose name equals `nom` ignoring case (Unicode lower-casing, nothing trimmed, accents
/// count); nothing otherwise.
std::optional<ModeleFournisseur> modele(const QString& nom);

/// The web hosts (estHebergeur) in catalogue order.
QList<ModeleFournisseur> hebergeurs();

/// One family of hosts.
struct Famille
{
    CategorieFournisseur categorie;
    QList<ModeleFournisseur> modeles;
};

/// The web hosts grouped by family, families in case order, empty families left out.
QList<Famille> hebergeursParFamille();

/// The `ordre` that puts a new provider after all of `fournisseurs`: the largest plus one, 0 for none.
qint64 ordreSuivant(const QList<Fournisseur*>& fournisseurs);

/// Makes sure a provider for `modele` exists among `parmi` and returns its name. The first of `parmi` whose
/// name equals the entry's ignoring case is kept, its host flag raised when the entry is a host (never
/// lowered), and its own spelling of the name returned. Otherwise a provider with the entry's name, address,
/// look and flags is inserted after the others, and the entry's name returned. Never saves: the caller does.
QString declarer(const ModeleFournisseur& modele, const QList<Fournisseur*>& parmi, store::ModelContext& context);
} // namespace CatalogueFournisseurs
