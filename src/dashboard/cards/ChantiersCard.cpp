/*
 * Builds the widgets of the development sites card from ready-made ChantiersCardContent. The
 * constructor hands the card's key, title, symbol name and amber accent to the CarteListe base.
 * The ligne override then turns each ChantierRow into a link row that leads to the row's sidebar
 * target.
 */
#include "dashboard/cards/ChantiersCard.h"

#include "dashboard/cards/CarteLigne.h"
#include "platform/ui/theme/Theme.h"

namespace
{
constexpr int chantiersCardSpacing = 8;
} // namespace

ChantiersCard::ChantiersCard(const ChantiersCardContent& content,
                             Actions actions,
                             CartesRepliees* etat,
                             QWidget* parent)
    : CarteListe({QStringLiteral("chantiers"), content.titre, QStringLiteral("checklist"), Theme::amber()},
                 Habillage::tableau,
                 content,
                 std::move(actions),
                 etat,
                 parent)
{
    construire({});
}

QWidget* ChantiersCard::ligne(const ChantierRow& row)
{
    CarteLien* lien = lienVers(row.cible, chantiersCardSpacing);
    lien->setObjectName(QStringLiteral("chantiers.ligne"));
    lien->setProperty("ligne", row.nom);
    lien->ajouter(carteTexte(row.nom, TextStyle::callout, Theme::text()));
    lien->etirer();
    // The width arrives already scaled to ChantierRow::largeurJauge, so a domain with 3 of 5 sites
    // done draws 42 of 70.
    lien->ajouter(new CarteJauge(row.largeur, row.couleur));
    lien->ajouter(carteTexte(row.texte, TextStyle::caption, Theme::secondaryText()));
    lien->ajouter(carteChevron());
    return lien;
}
