#pragma once

#include "hosting/catalogue/ModeleFournisseur.h"
#include "model/Language.h"

#include <QList>
#include <QString>

class Fournisseur;
class Site;
class SiteGroup;

namespace store
{
class ModelContext;
}

// The rules of the first-run sheet, apart from its widgets: when it may start, how the typed address is
// completed, and the records a start creates.
namespace accueil
{
/// Start is possible when the name, trimmed of white space, is not empty and the address as typed holds a ".".
bool peutDemarrer(const QString& nomSite, const QString& urlSite);

/// The address to store: trimmed of white space, then "https://" put in front unless it already starts with
/// "http://" or "https://" in any letter case. Nothing else is checked or changed.
QString adresseNormalisee(const QString& urlSite);

/// The name of the first group: "Mes sites", "My sites", "Mis sitios", "Meine Websites".
QString nomDuGroupe(Language language);

/// The providers the sheet offers: the catalogue's web hosts, in catalogue order.
QList<ModeleFournisseur> hebergeurs();

/// What a start made; `fournisseur` is null when none was chosen or the name is not in the catalogue.
struct Creation
{
    SiteGroup* groupe = nullptr;
    Site* site = nullptr;
    Fournisseur* fournisseur = nullptr;
};

/// Inserts the first group (order 0, colour "4da3ff", named in `language`), the site in it (the trimmed name,
/// the normalised address, order 0, expected code 200) and, when `hebergeur` names a catalogue entry, a
/// provider filled from that entry with order 0; then saves once. The save's outcome is left to the save path
/// (logged and shown by the failure banner); the records stay in the context either way.
Creation demarrer(store::ModelContext& context,
                  const QString& nomSite,
                  const QString& urlSite,
                  const QString& hebergeur,
                  Language language);
} // namespace accueil
