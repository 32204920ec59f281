/*
 * Builds the audience card on the shared list card, with a fixed key, the content's title, a chart
 * symbol, a fixed colour and the dashboard's rounder look. Each rebuild first shows or hides the
 * header's progress bar from the loading flag, then lets the list card keep the rows that did not
 * change. Each row links to its property's page. It shows the name, an optional visitors-now mark,
 * the figures pushed right, and a chevron.
 */
#include "dashboard/cards/AudienceCard.h"

#include "dashboard/cards/CarteLigne.h"
#include "platform/ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace
{
constexpr int audienceCardSpacing = 10;
} // namespace

AudienceCard::AudienceCard(const AudienceCardContent& content, Actions actions, CartesRepliees* etat, QWidget* parent)
    : CarteListe({QStringLiteral("audience"),
                  content.titre,
                  QStringLiteral("chart.bar.fill"),
                  ThemeColor::fixed(QStringLiteral("7c5cff"))},
                 Habillage::tableau,
                 content,
                 std::move(actions),
                 etat,
                 parent)
{
    // There are no rows on the card yet, so the first rows are made now and the rest as they come
    // into sight.
    construire({});
}

void AudienceCard::construire(const QList<AudienceRow>& avant)
{
    // A content that differs only by its loading flag still reaches here, so the progress bar
    // follows the flag.
    setEnCours(m_content.chargement);
    CarteListe::construire(avant);
}

QWidget* AudienceCard::ligne(const AudienceRow& row)
{
    CarteLien* lien = lienVers(row.cible, audienceCardSpacing);
    // The property id in the object name keeps each row apart from the others.
    lien->setObjectName(QStringLiteral("audience.") + row.property);
    lien->ajouter(carteTexte(row.nom, TextStyle::callout, Theme::text()));
    // A count of 0 gets no mark.
    if (row.maintenant >= 1) {
        // Not click-through: it keeps its tooltip, and the clicks it ignores still reach the row.
        auto* maintenant = new QWidget;
        maintenant->setObjectName(QStringLiteral("audienceMaintenant"));
        maintenant->setToolTip(m_content.infoMaintenant);
        auto* rangee = new QHBoxLayout(maintenant);
        rangee->setContentsMargins(0, 0, 0, 0);
        rangee->setSpacing(3);
        rangee->addWidget(
            carteSymbole(QStringLiteral("dot.radiowaves.left.and.right"), TextStyle::caption2, Theme::ok()));
        rangee->addWidget(
            carteTexte(QString::number(row.maintenant), TextStyle::caption2, Theme::ok(), QFont::DemiBold));
        lien->rangee()->addWidget(maintenant, 0, Qt::AlignVCenter);
    }
    // The stretch pushes the figures and the chevron to the right edge.
    lien->etirer();
    QLabel* chiffres = carteTexte(row.chiffres, TextStyle::caption, Theme::secondaryText());
    chiffres->setObjectName(QStringLiteral("audienceChiffres"));
    lien->ajouter(chiffres);
    lien->ajouter(carteChevron());
    return lien;
}
