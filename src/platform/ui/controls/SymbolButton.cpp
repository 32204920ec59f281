/*
 * A borderless button drawn as one symbol filling its square box. The colour is resolved again at
 * each paint and drawn at 60% opacity while the button is held down. setSymbol repaints only when
 * the symbol really changes.
 */
#include "platform/ui/controls/SymbolButton.h"

#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"

#include <QPainter>

SymbolButton::SymbolButton(QString symbol, ThemeColor colour, int box, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(std::move(symbol))
    , m_colour(std::move(colour))
    , m_box(box)
{
    // It never takes keyboard focus, whether from clicks or from Tab.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolButton::setSymbol(const QString& symbol)
{
    if (symbol != m_symbol) {
        m_symbol = symbol;
        update();
    }
}

void SymbolButton::setHelp(const QString& text)
{
    setToolTip(text);
    setAccessibleName(text);
}

QSize SymbolButton::sizeHint() const
{
    return {m_box, m_box};
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor colour = m_colour.resolved(this);
    // While pressed, the colour's opacity is multiplied by 0.6, which is the only feedback it
    // gives.
    symbols::paint(painter, QRectF(rect()), m_symbol, isDown() ? shapes::withOpacity(colour, 0.6) : colour);
}
