/*
 * Shows the deadlines card in the dashboard's rounder card look, as a collapsible frame over a
 * plain column of rows. The title is taken from the content builder run with empty inputs, so it
 * exists before any data arrives. A new content that differs clears the column and rebuilds every
 * row. The card is hidden whenever there is no row, including right after construction. Each row
 * is a button with a tinted symbol square, the name, an optional auto-renewal mark, a coloured
 * badge and a chevron, and clicking it opens the row's target.
 */
#include "dashboard/cards/CarteEcheances.h"

#include "dashboard/CarteRepliable.h"
#include "dashboard/cards/CarteLigne.h"
#include "dashboard/cards/ElementsCarte.h"
#include "hosting/deadlines/WidgetsEcheance.h"
#include "kit/FaceListe.h"
#include "platform/ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{
constexpr int echeancesCarre = 26;
constexpr int echeancesRayonCarre = 7;
constexpr int echeancesEspacement = 10;
} // namespace

CarteEcheances::CarteEcheances(Language language,
                               std::function<void(const SidebarItem&)> pousser,
                               CartesRepliees* etat,
                               QWidget* parent)
    : CarteTableau(nullptr, parent)
    , m_pousser(std::move(pousser))
    , m_contenu(new QWidget)
    , m_lignes(new QVBoxLayout(m_contenu))
{
    setObjectName(QStringLiteral("dashboard.echeances"));
    m_lignes->setContentsMargins(0, 0, 0, 0);
    m_lignes->setSpacing(echeancesEspacement);
    // The title needs only the language, so the builder is called with empty inputs and its rows
    // are ignored.
    const QString titre = echeancesContent({}, {}, {}, QDateTime(), language).titre;
    setContent(new CarteRepliable({QStringLiteral("echeances"), titre, std::nullopt, Theme::horizon()},
                                  nullptr,
                                  m_contenu,
                                  etat));
    hide(); // until there is a deadline
}

void CarteEcheances::afficher(const EcheancesContent& content)
{
    // Unlike the list cards, every row is rebuilt on a change. An equal content keeps the widgets
    // it already has.
    if (content != m_content) {
        m_content = content;
        viderDisposition(*m_lignes);
        for (const EcheancesLigne& each : std::as_const(m_content.lignes)) {
            m_lignes->addWidget(ligne(each));
        }
    }
    // Visibility is checked again even when the content is unchanged, so the hidden card appears
    // as soon as a content with rows arrives.
    setVisible(!m_content.lignes.isEmpty());
}

QWidget* CarteEcheances::ligne(const EcheancesLigne& ligne)
{
    auto* bouton = new elementscarte::LigneBouton;
    bouton->setObjectName(QStringLiteral("echeances.ligne"));
    // The deadline id is stored on the row so that one row can be told from another.
    bouton->setProperty("echeance", ligne.id);
    auto* rangee = new QHBoxLayout(bouton);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(echeancesEspacement);
    auto* symbole = new TuileSymbole(echeancesCarre, echeancesRayonCarre, textstyle::pixelSize(TextStyle::caption));
    symbole->setObjectName(QStringLiteral("symbole"));
    symbole->setSymbole(ligne.symbole, ligne.teinte);
    rangee->addWidget(symbole, 0, Qt::AlignVCenter);
    QLabel* nom = carteTexte(ligne.nom, TextStyle::callout, Theme::text());
    nom->setObjectName(QStringLiteral("nom"));
    rangee->addWidget(nom, 0, Qt::AlignVCenter);
    QLabel* renouvellement = nullptr;
    // The mark is kept in `renouvellement` so it can be made hover-able again once the row's
    // children are set.
    if (ligne.renouvellementAuto) {
        renouvellement = carteSymbole(QStringLiteral("arrow.triangle.2.circlepath"), TextStyle::caption2, Theme::ok());
        renouvellement->setObjectName(QStringLiteral("renouvellementAuto"));
        renouvellement->setToolTip(m_content.infoAuto);
        rangee->addWidget(renouvellement, 0, Qt::AlignVCenter);
    }
    // The stretch pushes the badge and the chevron to the right edge.
    rangee->addStretch(1);
    const QFont police = textstyle::font(TextStyle::caption, QFont::DemiBold); // the app's digits are tabular
    auto* badge = new CartePastille(
        {QString(), ligne.badge.texte, ligne.badge.couleur, ligne.badge.couleur, 0.16, QMargins(8, 3, 8, 3), police});
    badge->setObjectName(QStringLiteral("badge"));
    rangee->addWidget(badge, 0, Qt::AlignVCenter);
    rangee->addWidget(carteChevron(), 0, Qt::AlignVCenter);
    // This runs after every child is added and before the mark is made hover-able again, so that
    // step is not undone.
    bouton->laisserPasser();
    if (renouvellement) {
        // Its tooltip needs the hover; a press on it still reaches the row, as a label takes none.
        renouvellement->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    // The target is captured by value, so the click does not depend on the content row. An empty
    // callback makes the click do nothing.
    connect(bouton, &QAbstractButton::clicked, this, [this, cible = ligne.cible] {
        if (m_pousser) {
            m_pousser(cible);
        }
    });
    return bouton;
}
