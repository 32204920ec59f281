#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The few shapes the components are drawn with: rounded rectangles and capsules with a fill and a hairline,
// and the glowing dot of a status.
namespace shapes
{
/// Where a border lies: inside the shape's edge (a stroke border) or centred on it (a stroke).
enum class Border {
    inside,
    centred,
};

/// A rounded rectangle of corner `radius` (a capsule when the radius is half the shorter side or more).
QPainterPath roundedRect(const QRectF& rect, qreal radius);

/// `color` with its opacity multiplied by `opacity`.
QColor withOpacity(QColor color, qreal opacity);

/// Fills a rounded rectangle with `fill` and draws its border of `width` in `stroke` (none when the width is 0
/// or the stroke invalid), antialiased.
void panel(QPainter& painter,
           const QRectF& rect,
           qreal radius,
           const QColor& fill,
           const QColor& stroke = QColor(),
           qreal width = 0,
           Border border = Border::inside);

/// A circle of `diameter` centred on `centre`, filled with `color`, with a soft glow of `color` at
/// `glowOpacity` that fades out over `glowRadius` pixels around it.
void glowingDot(QPainter& painter,
                const QPointF& centre,
                qreal diameter,
                const QColor& color,
                qreal glowRadius = 3,
                qreal glowOpacity = 0.6);
} // namespace shapes
