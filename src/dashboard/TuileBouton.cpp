/*
 * Makes a whole key-figure tile clickable by putting it, with no margins, inside a button that
 * takes its size from the tile.
 */
#include "dashboard/TuileBouton.h"

#include <QVBoxLayout>

TuileBouton::TuileBouton(QWidget* tile, QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // It widens to fill its grid cell, but its height stays at the tile's hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(tile);
}

QSize TuileBouton::sizeHint() const
{
    return layout()->sizeHint();
}

QSize TuileBouton::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void TuileBouton::paintEvent(QPaintEvent*) { }
