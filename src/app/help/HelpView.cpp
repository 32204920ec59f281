/*
 * Builds the Help page widget: a search field, then a scrolled column of chapter cards followed by
 * a footer, all filled from helpContent. refresh rebuilds the whole column each time the search
 * text changes or basculer toggles a card header. m_ouverts is the only state that survives a
 * rebuild. carte builds one card and pied builds the footer. paintEvent fills the backdrop because
 * the scroll area's own background painting is turned off.
 */
#include "app/help/HelpView.h"

#include "app/help/HelpContent.h"
#include "model/AppSettings.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TitreDePage.h"
#include "platform/workspace/WebOpener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTransform>
#include <QVBoxLayout>

namespace
{
// Returns an unparented label; it belongs to whatever layout or widget it is later added to.
QLabel* symbol(const QString& name, const ThemeColor& colour, int size)
{
    auto* label = new QLabel;
    themed::setSymbol(*label, name, colour, size);
    return label;
}
} // namespace

HelpView::HelpView(QWidget* parent)
    : QWidget(parent)
    , m_language(AppSettings::shared().language())
    , m_titre(nullptr)
    , m_recherche(new QLineEdit(this))
    , m_colonne(new QWidget)
    , m_cartes(new QVBoxLayout(m_colonne))
{
    setObjectName(QStringLiteral("helpView"));
    // Built with an empty search only to read the title and the field prompt; the cards come from
    // the refresh call at the end of the constructor.
    const HelpContent content = helpContent(QString(), m_ouverts, m_language);

    auto* recherche = new QHBoxLayout;
    recherche->addStretch(1);
    m_recherche->setObjectName(QStringLiteral("rechercheField"));
    m_recherche->setPlaceholderText(content.invite);
    m_recherche->setClearButtonEnabled(true);
    m_recherche->setMaximumWidth(280);
    recherche->addWidget(m_recherche);

    // The column itself is the scrolled widget, so that wrapped point texts get the height they need; the
    // scroll area centres it once the page is wider than the column.
    m_colonne->setMaximumWidth(900);
    m_cartes->setSpacing(12);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_colonne);
    m_colonne->setAutoFillBackground(false); // the scroll area turns it on; the page paints the backdrop
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* corps = new QWidget;
    auto* corpsLayout = new QVBoxLayout(corps);
    corpsLayout->setContentsMargins(0, 0, 0, 0);
    corpsLayout->addLayout(recherche);
    corpsLayout->addWidget(scroll, 1);

    // The titled page wraps corps and becomes the only child in the view's layout, so the search
    // row and the scroll area sit under the header.
    m_titre = titrePage(corps, content.titre, QStringLiteral("questionmark.circle.fill"), Theme::horizon(), QString());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titre);

    // Every edit rebuilds the column; refresh reads the field itself, so the signal's text
    // argument is dropped.
    connect(m_recherche, &QLineEdit::textChanged, this, &HelpView::refresh);
    refresh();
}

void HelpView::refresh()
{
    // takeAt(0) until it returns null removes every item, including the trailing stretch, which
    // has no widget, so only its layout item is deleted.
    while (QLayoutItem* item = m_cartes->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // A header button of this card may be the one being clicked: the card goes later, but leaves now.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    const HelpContent content = helpContent(m_recherche->text(), m_ouverts, m_language);
    for (const HelpCard& carte : content.cartes) {
        m_cartes->addWidget(this->carte(carte));
    }
    // The empty-result label replaces the cards, and the footer is still added after it in both
    // cases.
    if (content.cartes.isEmpty()) {
        QLabel* vide = themed::plainLabel(content.aucunResultat, Theme::secondaryText(), 1.0, QFont::Normal);
        vide->setObjectName(QStringLiteral("aucunResultatLabel"));
        vide->setAlignment(Qt::AlignCenter);
        vide->setContentsMargins(0, 30, 0, 0);
        m_cartes->addWidget(vide);
    }
    QWidget* footer = pied(content);
    footer->setContentsMargins(0, 6, 0, 0);
    m_cartes->addWidget(footer);
    // The final stretch keeps the cards against the top when they are shorter than the viewport.
    m_cartes->addStretch(1);
}

// During a search helpContent opens every card anyway, so a click then only changes m_ouverts; the
// effect shows once the search is cleared.
void HelpView::basculer(const QString& id)
{
    if (m_ouverts.contains(id)) {
        m_ouverts.remove(id);
    } else {
        m_ouverts.insert(id);
    }
    refresh();
}

// Builds a CardBackground around contenu. contenu holds a full-width header button and, only when
// the card is open, a body with a thin rule and one title-and-text block per point.
QWidget* HelpView::carte(const HelpCard& carte)
{
    const ChapitreAide& chapitre = carte.chapitre;
    const ThemeColor teinte = chapitre.couleur;
    auto* contenu = new QWidget;
    auto* card = new CardBackground(contenu);
    card->setObjectName(QStringLiteral("carte_") + chapitre.id);
    auto* layout = new QVBoxLayout(contenu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bouton = new QPushButton;
    bouton->setObjectName(QStringLiteral("enTete_") + chapitre.id);
    bouton->setFlat(true);
    bouton->setFocusPolicy(Qt::NoFocus);
    bouton->setCursor(Qt::PointingHandCursor);
    auto* ligne = new QHBoxLayout(bouton);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(11);
    QLabel* icone = symbol(chapitre.icone, teinte, 20);
    icone->setFixedSize(32, 32);
    icone->setAlignment(Qt::AlignCenter);
    // The icon tile's background is the chapter tint at 15% opacity, resolved for the appearance
    // around the icon and written as an ARGB hex style sheet.
    themed::follow(*icone, [icone, teinte] {
        QColor fond = teinte.resolved(themed::appearanceAround(*icone));
        fond.setAlphaF(0.15);
        icone->setStyleSheet(
            QStringLiteral("background-color: %1; border-radius: 8px;").arg(fond.name(QColor::HexArgb)));
    });
    ligne->addWidget(icone);
    ligne->addWidget(themed::plainLabel(chapitre.titre.in(m_language), Theme::text(), 1.1, QFont::Bold));
    ligne->addStretch(1);
    auto* fleche = new QLabel;
    fleche->setObjectName(QStringLiteral("chevron_") + chapitre.id);
    // The open state is copied into the lambda; a closed card's chevron is the down symbol turned
    // a quarter turn.
    const bool ouvert = carte.ouvert;
    themed::follow(*fleche, [fleche, ouvert] {
        const QColor couleur = Theme::secondaryText().resolved(themed::appearanceAround(*fleche));
        QPixmap chevron = symbols::icon(QStringLiteral("chevron.down"), couleur, 16).pixmap(16, 16);
        if (!ouvert) {
            chevron = chevron.transformed(QTransform().rotate(-90));
        }
        fleche->setPixmap(chevron);
    });
    ligne->addWidget(fleche);
    // Runs after the icon, label and chevron are added, so all three pass clicks through to the
    // button; the row's layout is a child too but is not a QWidget and is skipped.
    for (QObject* child : bouton->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            widget->setAttribute(Qt::WA_TransparentForMouseEvents); // the whole row is the button
        }
    }
    bouton->setMinimumHeight(36);
    // Only the id is captured, not the card, because the card is deleted on the next refresh.
    const QString id = chapitre.id;
    connect(bouton, &QPushButton::clicked, this, [this, id] { basculer(id); });
    layout->addWidget(bouton);

    if (carte.ouvert) {
        auto* corps = new QWidget;
        corps->setObjectName(QStringLiteral("corps_") + chapitre.id);
        auto* points = new QVBoxLayout(corps);
        points->setContentsMargins(0, 0, 0, 0);
        points->setSpacing(14);
        auto* trait = new QWidget;
        trait->setFixedHeight(1);
        themed::setBackground(*trait, Theme::panelStroke());
        auto* traitLayout = new QVBoxLayout;
        traitLayout->setContentsMargins(0, 12, 0, 0);
        traitLayout->addWidget(trait);
        points->addLayout(traitLayout);
        // In a search the chapter holds only the kept points; otherwise it holds all of them in
        // display order.
        for (const PointAide& point : chapitre.points) {
            auto* bloc = new QVBoxLayout;
            bloc->setSpacing(4);
            QLabel* titre = themed::plainLabel(point.titre.in(m_language), chapitre.couleur, 1.0, QFont::DemiBold);
            titre->setObjectName(QStringLiteral("titre_") + point.id);
            QLabel* texte = themed::plainLabel(point.texte.in(m_language), Theme::secondaryText(), 1.0, QFont::Normal);
            texte->setObjectName(QStringLiteral("texte_") + point.id);
            texte->setWordWrap(true);
            bloc->addWidget(titre);
            bloc->addWidget(texte);
            points->addLayout(bloc);
        }
        layout->addWidget(corps);
    }
    // Returns the background widget, which owns contenu, so one widget goes into the column per
    // card.
    return card;
}

QWidget* HelpView::pied(const HelpContent& content)
{
    auto* pied = new QWidget;
    pied->setObjectName(QStringLiteral("piedAide"));
    auto* ligne = new QHBoxLayout(pied);
    ligne->setSpacing(8);
    ligne->addWidget(symbol(QStringLiteral("questionmark.bubble"), Theme::secondaryText(), 16));
    ligne->addWidget(themed::plainLabel(content.piedQuestion, Theme::secondaryText(), 0.85, QFont::Normal));
    auto* lien = new QPushButton(content.lienTexte);
    lien->setObjectName(QStringLiteral("siteLink"));
    lien->setFlat(true);
    lien->setCursor(Qt::PointingHandCursor);
    lien->setToolTip(content.lienAdresse);
    QFont font = lien->font();
    // The link text is shrunk by the same 0.85 factor as the footer question so the two match.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    lien->setFont(font);
    const QString adresse = content.lienAdresse;
    // The address is copied into the lambda because content is a local of refresh that is gone
    // when the button is clicked.
    connect(lien, &QPushButton::clicked, this, [adresse] { workspace::openWebAddress(adresse); });
    ligne->addWidget(lien);
    ligne->addStretch(1);
    return pied;
}

void HelpView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Paints the whole page in the theme's night colour; the column and viewport were made
    // transparent so this shows through.
    painter.fillRect(rect(), Theme::night().resolved(this));
}
