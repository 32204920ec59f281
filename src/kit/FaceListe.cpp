#include "kit/FaceListe.h"

#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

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

namespace
{
void faceListeRetirer(QLayout& layout, int debut, int nombre, QWidget* rebut)
{
    for (int retires = 0; retires < nombre; ++retires) {
        QLayoutItem* item = layout.takeAt(debut);
        if (!item) {
            return;
        }
        if (QWidget* widget = item->widget()) {
            widget->hide();
            if (rebut) {
                widget->setParent(rebut);
            } else {
                widget->setParent(nullptr);
                widget->deleteLater();
            }
        } else if (QLayout* inner = item->layout()) {
            faceListeRetirer(*inner, 0, inner->count(), rebut);
        }
        delete item;
    }
}
} // namespace

void viderDisposition(QLayout& layout)
{
    retirerDeDisposition(layout, 0, layout.count());
}

void retirerDeDisposition(QLayout& layout, int debut, int nombre)
{
    // A widget that leaves its window walks the window's whole focus chain: the widgets first gather in one
    // hidden holder of the same window, which is cheap, then the holder alone leaves, to be deleted later.
    nombre = std::min(nombre, layout.count() - debut);
    if (debut < 0 || nombre <= 0) {
        return;
    }
    QWidget* owner = layout.parentWidget();
    QWidget* rebut = owner ? new QWidget(owner) : nullptr;
    if (rebut) {
        rebut->hide();
    }
    faceListeRetirer(layout, debut, nombre, rebut);
    if (rebut) {
        rebut->setParent(nullptr);
        rebut->deleteLater();
    }
}
