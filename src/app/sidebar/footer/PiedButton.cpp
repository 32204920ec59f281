/*
 * Paints a footer row by hand: a tinted symbol in a square box, then the title elided to fit, over
 * a faint wash while hovered or pressed. The box size and the font both come from the body text
 * style, so sizeHint, minimumSizeHint and paintEvent measure the same way. setContent swaps all
 * three parts and asks for a new layout and a repaint. The enter and leave events keep m_hovered,
 * which paint reads together with isDown().
 */
#include "app/sidebar/footer/PiedButton.h"

#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TextStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace
{
QFont rowFont()
{
    return textstyle::font(TextStyle::body);
}

int symbolBox()
{
    return symbols::boxFor(textstyle::pixelSize(TextStyle::body));
}
} // namespace

// Focus is refused, so a click leaves focus where it was and no focus ring appears. The row
// stretches across the width but keeps its own height.
PiedButton::PiedButton(QString title, QString symbol, ThemeColor tint, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(std::move(title))
    , m_symbol(std::move(symbol))
    , m_tint(std::move(tint))
{
    setObjectName(QStringLiteral("piedButton"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_title);
}

// Geometry is recomputed as well as the paint, because a new title changes the preferred width.
void PiedButton::setContent(QString title, QString symbol, ThemeColor tint)
{
    m_title = std::move(title);
    m_symbol = std::move(symbol);
    m_tint = std::move(tint);
    setAccessibleName(m_title);
    updateGeometry();
    update();
}

// The width is the padding on both sides plus the symbol box, the spacing and the title's advance.
// The height is the taller of the box and the text line, plus vertical padding. Example: a box of
// 16 and a 60-pixel title give 28 + 16 + 9 + 60 = 113.
QSize PiedButton::sizeHint() const
{
    const QFontMetrics metrics(rowFont());
    return {2 * horizontalPadding + symbolBox() + spacing + metrics.horizontalAdvance(m_title),
            2 * verticalPadding + qMax(symbolBox(), metrics.height())};
}

// The minimum leaves the title out entirely, so a narrow sidebar keeps the symbol and elides the
// text away.
QSize PiedButton::minimumSizeHint() const
{
    return {2 * horizontalPadding + symbolBox(), sizeHint().height()};
}

void PiedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_hovered || isDown()) {
        // A faint wash shows that the whole row answers, not only its text.
        painter.fillRect(rect(), shapes::withOpacity(Theme::text().resolved(this), isDown() ? 0.10 : 0.05));
    }
    const int box = symbolBox();
    // The symbol box is centred on this middle line whatever the row's height.
    const qreal middle = height() / 2.0;
    symbols::paint(painter, QRectF(horizontalPadding, middle - box / 2.0, box, box), m_symbol, m_tint.resolved(this));
    const qreal left = horizontalPadding + box + spacing;
    painter.setFont(rowFont());
    painter.setPen(Theme::text().resolved(this));
    const QFontMetrics metrics(rowFont());
    // The text gets the width left after the symbol and the right padding. elidedText shortens it
    // with an ellipsis so it never runs into that padding.
    const qreal available = width() - left - horizontalPadding;
    painter.drawText(QRectF(left, 0, available, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(m_title, Qt::ElideRight, int(available)));
}

// Hover is tracked here because the wash depends on it, and update() repaints the row at once.
void PiedButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void PiedButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}
