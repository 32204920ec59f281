#pragma once

#include "hosting/ModeleFournisseur.h"

#include <QList>
#include <QString>

#include <optional>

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
} // namespace CatalogueFournisseurs
