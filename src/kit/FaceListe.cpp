#include "kit/FaceListe.h"

#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

FaceListe::FaceListe(const QString& nouvelAcces, const QString& nomDefilement, QWidget* parent)
    : QWidget(parent)
    , m_nouveau(new QPushButton(nouvelAcces))
    , m_defilement(new QScrollArea)
    , m_colonne(new QVBoxLayout)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(marge, 0, marge, 0);
    toolbar->addStretch(1);
    m_nouveau->setObjectName(QStringLiteral("newAccessButton"));
    themed::follow(*m_nouveau, [this] {
        m_nouveau->setIcon(symbols::icon(QStringLiteral("plus"), Theme::text().resolved(m_nouveau), 16));
    });
    toolbar->addWidget(m_nouveau);
    layout->addLayout(toolbar);

    m_defilement->setObjectName(nomDefilement);
    m_defilement->setWidgetResizable(true);
    m_defilement->setFrameShape(QFrame::NoFrame);
    m_defilement->viewport()->setAutoFillBackground(false);
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(marge, 12, marge, marge);
    columnLayout->setSpacing(0);
    m_colonne->setSpacing(espacement);
    columnLayout->addLayout(m_colonne);
    columnLayout->addStretch(1);
    m_defilement->setWidget(column);
    column->setAutoFillBackground(false); // setWidget turned it on: the page paints the backdrop
    layout->addWidget(m_defilement, 1);
}

void viderDisposition(QLayout& layout)
{
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            viderDisposition(*inner);
        }
        delete item;
    }
}
