/*
 * Draws a fixed-size capsule badge sized from the caption font's metrics around its text. The tint
 * is resolved against this widget on every paint, so an appearance change recolours the badge at
 * its next repaint. The same font function serves both measuring and drawing, which keeps the hint
 * and the painted text in step.
 */
#include "platform/ui/controls/TagBadge.h"

#include "platform/ui/controls/Shapes.h"
#include "platform/ui/typography/TextStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace
{
QFont badgeFont()
{
    return textstyle::font(TextStyle::caption2, QFont::Medium);
}
} // namespace

TagBadge::TagBadge(QString text, ThemeColor tint, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_tint(std::move(tint))
{
    setObjectName(QStringLiteral("tagBadge"));
    // Fixed in both directions, and the minimum hint equals the hint, so layouts neither stretch
    // nor squeeze the capsule.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_text);
}

QSize TagBadge::sizeHint() const
{
    const QFontMetrics metrics(badgeFont());
    return {metrics.horizontalAdvance(m_text) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding};
}

QSize TagBadge::minimumSizeHint() const
{
    return sizeHint();
}

void TagBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor tint = m_tint.resolved(this);
    const QRectF bounds(rect());
    // A radius of half the height rounds the short ends fully into a capsule.
    shapes::panel(painter, bounds, bounds.height() / 2, shapes::withOpacity(tint, fillOpacity));
    painter.setFont(badgeFont());
    painter.setPen(tint);
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
