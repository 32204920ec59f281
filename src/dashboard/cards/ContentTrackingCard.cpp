/*
 * Builds the widgets of the content tracking card from ContentTrackingCardContent. Each row is a
 * link to its site, holding a fixed-width kind symbol and a column with the name, an optional
 * group badge and a coloured status line. After the column come one pill per changed counter and a
 * chevron. A row flagged separateur comes back wrapped together with a divider beneath it, and the
 * last row comes back bare.
 */
#include "dashboard/cards/ContentTrackingCard.h"

#include "dashboard/cards/CarteLigne.h"
#include "platform/ui/controls/TagBadge.h"
#include "platform/ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{
constexpr int contentTrackingSpacing = 10;
constexpr int contentTrackingKindWidth = 20;
constexpr qreal contentTrackingBadgeFill = 0.15;
} // namespace

ContentTrackingCard::ContentTrackingCard(const ContentTrackingCardContent& content,
                                         Actions actions,
                                         CartesRepliees* etat,
                                         QWidget* parent)
    : CarteListe({QStringLiteral("suiviContenu"), content.titre, std::nullopt, Theme::horizon()},
                 Habillage::standard,
                 content,
                 std::move(actions),
                 etat,
                 parent)
{
    construire({});
}

QWidget* ContentTrackingCard::ligne(const ContentTrackingRow& row)
{
    CarteLien* lien = lienVersSite(row.site, contentTrackingSpacing);
    lien->setObjectName(QStringLiteral("suiviContenu.ligne"));
    lien->setProperty("ligne", row.nom);
    QLabel* kind = carteSymbole(row.symbole, TextStyle::body, Theme::horizon());
    // A fixed width lines the names up across rows, whichever kind symbol each row shows.
    kind->setFixedWidth(contentTrackingKindWidth);
    kind->setAlignment(Qt::AlignCenter);
    lien->ajouter(kind);

    auto* colonne = new QWidget;
    auto* lignes = new QVBoxLayout(colonne);
    // Zero margins keep the two-line column flush with the other parts of the link row.
    lignes->setContentsMargins(0, 0, 0, 0);
    lignes->setSpacing(2);
    auto* titre = new QHBoxLayout;
    titre->setSpacing(6);
    titre->addWidget(carteTexte(row.nom, TextStyle::body, Theme::text()), 0, Qt::AlignVCenter);
    if (row.groupe) {
        // The group's colour is a hex string from the group, wrapped with ThemeColor::fixed.
        titre->addWidget(new TagBadge(*row.groupe, ThemeColor::fixed(row.groupeCouleur)), 0, Qt::AlignVCenter);
    }
    // The trailing stretch keeps the name and the group badge at the left of the title line.
    titre->addStretch(1);
    lignes->addLayout(titre);
    // The status colour comes from the content: amber when the content API is unreachable,
    // otherwise the row's default secondary text colour.
    QLabel* statut = carteTexte(row.statut, TextStyle::caption, row.statutCouleur);
    statut->setObjectName(QStringLiteral("suiviContenuStatut"));
    lignes->addWidget(statut);
    lien->ajouter(colonne);
    lien->etirer();
    for (const DeltaBadge& badge : row.badges) {
        // The badge colour goes into both colour slots, along with a 0.15 fill, 6×3 margins and a
        // demi-bold caption2 font.
        lien->ajouter(new CartePastille({badge.symbole,
                                         badge.texte,
                                         badge.couleur,
                                         badge.couleur,
                                         contentTrackingBadgeFill,
                                         QMargins(6, 3, 6, 3),
                                         textstyle::font(TextStyle::caption2, QFont::DemiBold)}));
    }
    lien->ajouter(carteChevron());
    // Only rows without a divider, which is the last one, return the link itself.
    if (!row.separateur) {
        return lien;
    }
    // The divider under the row travels with it.
    auto* bloc = new QWidget;
    auto* pile = new QVBoxLayout(bloc);
    pile->setContentsMargins(0, 0, 0, 0);
    // The divider sits contentTrackingSpacing below the row, the same gap used inside the row.
    pile->setSpacing(contentTrackingSpacing);
    pile->addWidget(lien);
    pile->addWidget(new CarteSeparateur);
    return bloc;
}
