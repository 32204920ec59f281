#include "dashboard/cards/MisesAJourCard.h"

#include "dashboard/cards/CarteLigne.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/workspace/WebOpener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{
constexpr int misesAJourCardSpacing = 10;
constexpr int misesAJourLineSpacing = 2;
} // namespace

MisesAJourCard::MisesAJourCard(const MisesAJourCardContent& content,
                               Actions actions,
                               CartesRepliees* etat,
                               QWidget* parent)
    : CarteListe(
        {QStringLiteral("misesAJour"), content.titre, QStringLiteral("arrow.down.circle.fill"), Theme::amber()},
        Habillage::tableau,
        content,
        std::move(actions),
        etat,
        parent)
{
    construire({});
}

QWidget* MisesAJourCard::ligne(const MiseAJourRow& row)
{
    auto* ligne = new QWidget;
    ligne->setObjectName(QStringLiteral("misesAJour.ligne"));
    ligne->setProperty("ligne", row.id);
    auto* rangee = new QHBoxLayout(ligne);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(misesAJourCardSpacing);

    CarteLien* lien = lienVersSite(row.site, 0);
    lien->setObjectName(QStringLiteral("misesAJour.site"));
    auto* lignes = new QWidget;
    auto* colonne = new QVBoxLayout(lignes);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(misesAJourLineSpacing);
    QLabel* logiciel = carteTexte(row.ligne1, TextStyle::callout, Theme::text());
    logiciel->setObjectName(QStringLiteral("misesAJourLogiciel"));
    QLabel* versions = carteTexte(row.ligne2, TextStyle::caption, Theme::amber());
    versions->setObjectName(QStringLiteral("misesAJourVersions"));
    colonne->addWidget(logiciel);
    colonne->addWidget(versions);
    colonne->addStretch(1);
    lien->ajouter(lignes, 1);
    rangee->addWidget(lien, 1);

    if (!row.url.isEmpty()) {
        auto* ouvrir = new SymbolButton(QStringLiteral("arrow.up.forward.circle"),
                                        Theme::sky(),
                                        symbols::boxFor(textstyle::pixelSize(TextStyle::title3)));
        ouvrir->setObjectName(QStringLiteral("misesAJour.ouvrir"));
        ouvrir->setHelp(m_content.infoOuvrir);
        ouvrir->setCursor(Qt::PointingHandCursor);
        connect(ouvrir, &QAbstractButton::clicked, this, [url = row.url] { workspace::openWebAddress(url); });
        rangee->addWidget(ouvrir, 0, Qt::AlignVCenter);
    }
    return ligne;
}
