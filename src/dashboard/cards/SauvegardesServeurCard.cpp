/*
 * Builds the server backups card as a list card. The constructor hands the base CarteListe the
 * card's key, title, symbol and tint, the tableau skin, the content, the actions and the fold
 * state, and then calls construire. ligne overrides the base's row hook: for each
 * SauvegardeServeurRow it builds a clickable link to the row's target that shows a symbol, the
 * name, an optional auto note, the age-coloured date badge and a chevron.
 */
#include "dashboard/cards/SauvegardesServeurCard.h"

#include "dashboard/cards/CarteLigne.h"
#include "platform/ui/theme/Theme.h"

namespace
{
// Spacing given to lienVers between the row's items.
constexpr int sauvegardesServeurSpacing = 8;
// Passed to the badge pill after its two colours, as the pill's fill value.
constexpr qreal sauvegardesServeurFond = 0.16;
} // namespace

SauvegardesServeurCard::SauvegardesServeurCard(const SauvegardesServeurCardContent& content,
                                               Actions actions,
                                               CartesRepliees* etat,
                                               QWidget* parent)
    : CarteListe({QStringLiteral("sauvegardesServeur"),
                  content.titre,
                  QStringLiteral("externaldrive.fill.badge.timemachine"),
                  Theme::ok()},
                 Habillage::tableau,
                 content,
                 std::move(actions),
                 etat,
                 parent)
{
    // Called from the derived constructor, so any virtual call it makes, such as to ligne, reaches
    // this class's override rather than the base's.
    construire({});
}

QWidget* SauvegardesServeurCard::ligne(const SauvegardeServeurRow& row)
{
    // The whole row is one link to row.cible, so a click anywhere on it opens the provider.
    CarteLien* lien = lienVers(row.cible, sauvegardesServeurSpacing);
    lien->setObjectName(QStringLiteral("sauvegardesServeur.ligne"));
    lien->setProperty("ligne", row.nom);
    lien->ajouter(carteSymbole(row.symbole, TextStyle::caption, row.teinte));
    lien->ajouter(carteTexte(row.nom, TextStyle::callout, Theme::text()));
    // The note is non-empty only when the provider has weekly automatic backups.
    if (!row.noteAuto.isEmpty()) {
        lien->ajouter(carteTexte(row.noteAuto, TextStyle::caption2, Theme::ok()));
    }
    // The stretch pushes the badge and chevron to the right edge.
    lien->etirer();
    // The badge text and fill both use the colour chosen from the backup's age.
    lien->ajouter(new CartePastille({QString(),
                                     row.badge.texte,
                                     row.badge.couleur,
                                     row.badge.couleur,
                                     sauvegardesServeurFond,
                                     QMargins(8, 2, 8, 2),
                                     textstyle::font(TextStyle::caption, QFont::DemiBold)}));
    lien->ajouter(carteSymbole(QStringLiteral("chevron.right"), TextStyle::caption2, Theme::secondaryText()));
    return lien;
}
