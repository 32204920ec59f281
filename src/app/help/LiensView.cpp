#include "app/help/LiensView.h"

#include "app/help/LienUtile.h"
#include "model/AppSettings.h"
#include "platform/ui/CardBackground.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/Theme.h"
#include "platform/workspace/WebOpener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace
{
QLabel* texte(const QString& text, const QColor& colour, qreal scale, QFont::Weight weight)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}
} // namespace

LiensView::LiensView(FamilleLiens famille, QWidget* parent)
    : QWidget(parent)
    , m_famille(famille)
{
    setObjectName(QStringLiteral("liensView"));
    const Language language = AppSettings::shared().language();
    const QColor teinte = familleLiens::couleur(famille).resolved(this);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* symbole = new QLabel;
    symbole->setPixmap(symbols::icon(familleLiens::symbol(famille), teinte, 28).pixmap(28, 28));
    header->addWidget(symbole);
    header->addWidget(texte(familleLiens::titre(famille).in(language), Theme::text().resolved(this), 1.6, QFont::Bold));
    auto* info = texte(QString(), Theme::sky().resolved(this), 1.0, QFont::Normal);
    info->setObjectName(QStringLiteral("infoLabel"));
    info->setPixmap(symbols::icon(QStringLiteral("info.circle"), Theme::sky().resolved(this), 16).pixmap(16, 16));
    info->setToolTip(infoLiens(famille).in(language));
    header->addWidget(info);
    header->addStretch(1);

    auto* lignes = new QWidget;
    auto* carte = new CardBackground(lignes);
    auto* rows = new QVBoxLayout(lignes);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    const QList<LienUtile>& list = liens(famille);
    for (qsizetype i = 0; i < list.size(); ++i) {
        const LienUtile& lien = list[i];
        auto* bouton = new QPushButton;
        bouton->setObjectName(QStringLiteral("lien_") + QString::number(i));
        bouton->setFlat(true);
        bouton->setCursor(Qt::PointingHandCursor);
        bouton->setToolTip(lien.adresse);
        bouton->setMinimumHeight(40);
        auto* ligne = new QHBoxLayout(bouton);
        ligne->setContentsMargins(0, 0, 0, 0);
        ligne->setSpacing(12);
        auto* icone = new QLabel;
        icone->setPixmap(symbols::icon(lien.symbole, teinte, 18).pixmap(18, 18));
        icone->setFixedSize(30, 30);
        icone->setAlignment(Qt::AlignCenter);
        QColor fond = teinte;
        fond.setAlphaF(0.14);
        icone->setStyleSheet(
            QStringLiteral("background-color: %1; border-radius: 8px;").arg(fond.name(QColor::HexArgb)));
        ligne->addWidget(icone);
        auto* textes = new QVBoxLayout;
        textes->setSpacing(2);
        QLabel* titre = texte(lien.titre, Theme::text().resolved(this), 1.0, QFont::DemiBold);
        titre->setObjectName(QStringLiteral("titreLabel"));
        QLabel* detail = texte(lien.detail.in(language), Theme::secondaryText().resolved(this), 0.85, QFont::Normal);
        detail->setObjectName(QStringLiteral("detailLabel"));
        textes->addWidget(titre);
        textes->addWidget(detail);
        ligne->addLayout(textes);
        ligne->addStretch(1);
        auto* fleche = new QLabel;
        fleche->setPixmap(
            symbols::icon(QStringLiteral("arrow.up.forward.square"), Theme::sky().resolved(this), 18).pixmap(18, 18));
        ligne->addWidget(fleche);
        for (QLabel* label : {icone, titre, detail, fleche}) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents); // the whole row is the button
        }
        const QString adresse = lien.adresse;
        connect(bouton, &QPushButton::clicked, this, [adresse] { workspace::openWebAddress(adresse); });
        rows->addWidget(bouton);
        m_entrees.append(bouton);
        if (i + 1 < list.size()) {
            auto* trait = new QWidget;
            trait->setObjectName(QStringLiteral("separateur"));
            trait->setFixedHeight(1);
            trait->setAutoFillBackground(true);
            QPalette stroke = trait->palette();
            stroke.setColor(QPalette::Window, Theme::panelStroke().resolved(this));
            trait->setPalette(stroke);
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

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(scroll, 1);
}

void LiensView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::night().resolved(this));
}
