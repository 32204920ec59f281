#pragma once

#include "model/Language.h"

#include <QString>

#include <array>

// The state of work of a development site, or of one of its device renderings, stored as 0, 1 or 2.
enum class EtatChantier : qint64 {
    aFaire = 0,
    enCours = 1,
    termine = 2,
};

namespace etatChantier
{
inline constexpr std::array<EtatChantier, 3> allCases{EtatChantier::aFaire,
                                                      EtatChantier::enCours,
                                                      EtatChantier::termine};

/// 2 termine, 1 enCours, anything else (negative values and values above 2 included) aFaire.
EtatChantier fromStored(qint64 raw);

/// "À faire", "En cours", "Terminé" and their translations.
QString titre(EtatChantier etat, Language language);
/// titre() in the interface language read now.
QString titre(EtatChantier etat);
} // namespace etatChantier
