/*
 * Paints a fixed-size toolbar button: a rounded panel, then its symbol centred in a box sized from
 * the symbol text size, dimmed to 60% opacity while pressed.
 */
#include "platform/ui/controls/BoutonBarre.h"

#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>

BoutonBarre::BoutonBarre(QString symbol, ThemeColor couleur, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(std::move(symbol))
    , m_couleur(std::move(couleur))
{
    setObjectName(QStringLiteral("boutonBarre"));
    setFixedSize(frameWidth, frameHeight);
    // It never takes keyboard focus, so clicking it leaves focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

QSize BoutonBarre::sizeHint() const
{
    return {frameWidth, frameHeight};
}

void BoutonBarre::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The stroke is centred on the edge: inset by half a pixel so that it is not clipped.
    shapes::panel(painter,
                  QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                  radius,
                  Theme::panel().resolved(this),
                  Theme::panelStroke().resolved(this),
                  1,
                  shapes::Border::centred);
    QColor colour = m_couleur.resolved(this);
    if (isDown()) {
        colour = shapes::withOpacity(colour, 0.6);
    }
    const int box = symbols::boxFor(symbolTextSize);
    // boxFor(15) is 20, so the symbol box sits at (5, 3) in the 30 × 26 frame.
    symbols::paint(painter, QRectF((frameWidth - box) / 2.0, (frameHeight - box) / 2.0, box, box), m_symbol, colour);
}

bool BoutonBarre::hitButton(const QPoint& pos) const
{
    // A click counts only inside the rounded outline, not in the cut-away corners.
    return shapes::roundedRect(QRectF(rect()), radius).contains(QPointF(pos));
}
