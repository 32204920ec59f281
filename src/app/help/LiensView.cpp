/*
 * Builds the useful-links page for one family as a scrollable card of clickable rows, one per
 * entry that liens returns. The constructor reads the interface language and the family's tint
 * once, so the texts are not rebuilt later. Each row is a flat button whose labels let clicks pass
 * through, so a click anywhere on it opens the address with workspace::openWebAddress. The buttons
 * and the dividers are kept in display order in m_entrees and m_separateurs. The scroll area
 * becomes the body of the page header stored in m_titre, and paintEvent fills the whole widget
 * with the night colour behind it.
 */
#include "app/help/LiensView.h"

#include "app/help/LienUtile.h"
#include "model/AppSettings.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TitreDePage.h"
#include "platform/workspace/WebOpener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

LiensView::LiensView(FamilleLiens famille, QWidget* parent)
    : QWidget(parent)
    , m_famille(famille)
{
    setObjectName(QStringLiteral("liensView"));
    // Read once here; a later change of language does not update this page.
    const Language language = AppSettings::shared().language();
    const ThemeColor teinte = familleLiens::couleur(famille);

    auto* lignes = new QWidget;
    // The rows widget goes into the card, and only the card is added to the scrolling content
    // below.
    auto* carte = new CardBackground(lignes);
    auto* rows = new QVBoxLayout(lignes);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    // Held by reference, so the loop reads the family's entries in place, in their given order.
    const QList<LienUtile>& list = liens(famille);
    for (qsizetype i = 0; i < list.size(); ++i) {
        const LienUtile& lien = list[i];
        auto* bouton = new QPushButton;
        // Indexed by position so each row has its own name: the first is "lien_0", the second
        // "lien_1".
        bouton->setObjectName(QStringLiteral("lien_") + QString::number(i));
        bouton->setFlat(true);
        bouton->setCursor(Qt::PointingHandCursor);
        bouton->setToolTip(lien.adresse);
        bouton->setMinimumHeight(40);
        auto* ligne = new QHBoxLayout(bouton);
        ligne->setContentsMargins(0, 0, 0, 0);
        ligne->setSpacing(12);
        auto* icone = new QLabel;
        themed::setSymbol(*icone, lien.symbole, teinte, 18);
        icone->setFixedSize(30, 30);
        icone->setAlignment(Qt::AlignCenter);
        // The lambda resolves the family tint against the appearance around the icon, then uses it
        // at alpha 0.14 (about 36 of 255) as a faint rounded badge behind the symbol.
        themed::follow(*icone, [icone, teinte] {
            QColor fond = teinte.resolved(themed::appearanceAround(*icone));
            fond.setAlphaF(0.14);
            icone->setStyleSheet(
                QStringLiteral("background-color: %1; border-radius: 8px;").arg(fond.name(QColor::HexArgb)));
        });
        ligne->addWidget(icone);
        auto* textes = new QVBoxLayout;
        textes->setSpacing(2);
        // The title is shown as stored, while the detail below is picked in the interface
        // language.
        QLabel* titre = themed::plainLabel(lien.titre, Theme::text(), 1.0, QFont::DemiBold);
        titre->setObjectName(QStringLiteral("titreLabel"));
        QLabel* detail = themed::plainLabel(lien.detail.in(language), Theme::secondaryText(), 0.85, QFont::Normal);
        detail->setObjectName(QStringLiteral("detailLabel"));
        textes->addWidget(titre);
        textes->addWidget(detail);
        ligne->addLayout(textes);
        ligne->addStretch(1);
        auto* fleche = new QLabel;
        themed::setSymbol(*fleche, QStringLiteral("arrow.up.forward.square"), Theme::sky(), 18);
        ligne->addWidget(fleche);
        for (QLabel* label : {icone, titre, detail, fleche}) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents); // the whole row is the button
        }
        // Copied by value so the lambda does not refer to an element of the list; with this as the
        // context, the connection ends when the page is destroyed.
        const QString adresse = lien.adresse;
        connect(bouton, &QPushButton::clicked, this, [adresse] { workspace::openWebAddress(adresse); });
        rows->addWidget(bouton);
        m_entrees.append(bouton);
        // Dividers go only between rows: 3 links give 2 dividers, and 0 or 1 link gives none.
        if (i + 1 < list.size()) {
            auto* trait = new QWidget;
            trait->setObjectName(QStringLiteral("separateur"));
            trait->setFixedHeight(1);
            themed::setBackground(*trait, Theme::panelStroke());
            rows->addWidget(trait);
            m_separateurs.append(trait);
        }
    }

    auto* contenu = new QWidget;
    auto* contenuLayout = new QVBoxLayout(contenu);
    contenuLayout->addWidget(carte);
    contenuLayout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(contenu);
    contenu->setAutoFillBackground(false); // the scroll area turns it on; the page paints the backdrop
    scroll->viewport()->setAutoFillBackground(false);

    // The header wraps the scroll area and carries the family's title, symbol and colour, with its
    // explanation in the info bubble.
    m_titre = titrePage(scroll,
                        familleLiens::titre(famille).in(language),
                        familleLiens::symbol(famille),
                        familleLiens::couleur(famille),
                        infoLiens(famille).in(language));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titre);
}

// Fills every pixel with the night colour resolved for this widget, as the backdrop the
// transparent scroll area and content show through.
void LiensView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::night().resolved(this));
}
