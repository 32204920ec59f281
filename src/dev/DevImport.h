#pragma once

#include "dev/AppareilSuivi.h"
#include "dev/EtatChantier.h"

#include <QString>

#include <optional>

namespace store
{
class ModelContext;
}

// The development checklist's bulk import: "import-chantiers.json" dropped in the app folder is applied once
// at launch, answered by "import-chantiers-rapport.txt" (in French whatever the interface language).
namespace DevImport
{
/// The state a word names: lower-cased by Unicode rules, untrimmed, then compared canonically with "afaire",
/// "a-faire", "à faire", "encours", "en-cours", "en cours", "termine", "terminé", "valide", "validé".
std::optional<EtatChantier> etat(const QString& mot);

/// The device a word names, lower-cased and untrimmed: "iphoneportrait" and "telephone", "iphonepaysage",
/// "ipadportrait", "ipadpaysage" and "tablette", "ordinateur".
std::optional<AppareilSuivi> vue(const QString& mot);

/// Applies and then deletes the dropped file: its entries create or update domains and sites, one save, one
/// report. A file that does not decode changes nothing and is deleted with an "erreur : " report. When the
/// store refuses the save, the report ends with "erreur : enregistrement refusé" and the file stays for the
/// next launch, which matches the sites this run created. Nothing without the file. Main context, main
/// thread; never fails towards its caller.
void importerChantiers(store::ModelContext& context);
} // namespace DevImport
