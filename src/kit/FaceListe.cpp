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

namespace
{
constexpr char faceListeRebutPropriete[] = "faceListeRebut";
} // namespace

void jeterWidget(QWidget& widget)
{
    widget.hide();
    // A widget that leaves its window walks the window's whole focus chain, which costs as much as the window
    // is large. It goes instead to a hidden holder beside it, in the same window, and is deleted from there
    // later (it may be the button whose click is being handled).
    if (QWidget* owner = widget.parentWidget()) {
        // The holder is found through a property of its owner: looking for it among the owner's children
        // would cost as much as the list is long, for every widget of a list being emptied.
        auto* rebut = qobject_cast<QWidget*>(owner->property(faceListeRebutPropriete).value<QObject*>());
        if (!rebut) {
            rebut = new QWidget(owner);
            rebut->setObjectName(QStringLiteral("faceListeRebut"));
            rebut->hide();
            owner->setProperty(faceListeRebutPropriete, QVariant::fromValue<QObject*>(rebut));
        }
        if (&widget != rebut) {
            widget.setParent(rebut);
        }
    }
    widget.deleteLater();
}

bool estJete(const QWidget& widget)
{
    for (const QWidget* w = &widget; w; w = w->parentWidget()) {
        if (w->objectName() == u"faceListeRebut") {
            return true;
        }
    }
    return false;
}

void viderDisposition(QLayout& layout)
{
    retirerDeDisposition(layout, 0, layout.count());
}

void retirerDeDisposition(QLayout& layout, int debut, int nombre)
{
    for (int retires = 0; retires < nombre; ++retires) {
        QLayoutItem* item = layout.takeAt(debut);
        if (!item) {
            return;
        }
        if (QWidget* widget = item->widget()) {
            jeterWidget(*widget);
        } else if (QLayout* inner = item->layout()) {
            viderDisposition(*inner);
        }
        delete item;
    }
}
