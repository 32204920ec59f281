#pragma once

#include "model/Language.h"

#include <QString>

#include <array>
#include <optional>

/// The family of a catalogue provider; the case order is the order in which families are shown everywhere.
enum class CategorieFournisseur : qint64 {
    hebergement = 0,
    cloud = 1,
    ia = 2,
    email = 3,
    paiement = 4,
    outils = 5,
};

namespace categorieFournisseur
{
inline constexpr std::array<CategorieFournisseur, 6> allCases{CategorieFournisseur::hebergement,
                                                              CategorieFournisseur::cloud,
                                                              CategorieFournisseur::ia,
                                                              CategorieFournisseur::email,
                                                              CategorieFournisseur::paiement,
                                                              CategorieFournisseur::outils};

/// 0 to 5; nothing for any other number.
std::optional<CategorieFournisseur> fromRaw(qint64 raw);

/// The family's title in `language`.
QString titre(CategorieFournisseur categorie, Language language);
/// The family's title in the interface language read now.
QString titre(CategorieFournisseur categorie);
} // namespace categorieFournisseur
