#include "dashboard/cards/ElementsCarte.h"

#include <QLayout>

namespace elementscarte
{
LigneBouton::LigneBouton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LigneBouton::laisserPasser()
{
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

QSize LigneBouton::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

QSize LigneBouton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QAbstractButton::minimumSizeHint();
}

void LigneBouton::paintEvent(QPaintEvent*) { }
} // namespace elementscarte
