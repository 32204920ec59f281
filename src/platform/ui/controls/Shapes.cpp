/*
 * Painting helpers for rounded panels and status dots. roundedRect clamps its radius, withOpacity
 * scales alpha, panel fills a shape and then strokes it if asked, and glowingDot lays a radial
 * glow under a solid circle. The drawing functions save and restore the painter, so their pen,
 * brush and antialiasing do not stay on the caller's painter.
 */
#include "platform/ui/controls/Shapes.h"

#include <QPainter>
#include <QRadialGradient>

namespace shapes
{
QPainterPath roundedRect(const QRectF& rect, qreal radius)
{
    // The radius is kept between 0 and half the shorter side: a 100 × 20 rectangle with radius 14
    // gets 10, a capsule.
    const qreal r = qMax<qreal>(0, qMin(radius, qMin(rect.width(), rect.height()) / 2));
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    return path;
}

QColor withOpacity(QColor color, qreal opacity)
{
    // The clamped factor can only lower alpha: 0.8 × 0.5 gives 0.4, and 1.5 acts as 1.
    color.setAlphaF(float(color.alphaF() * qBound<qreal>(0, opacity, 1)));
    return color;
}

void panel(QPainter& painter,
           const QRectF& rect,
           qreal radius,
           const QColor& fill,
           const QColor& stroke,
           qreal width,
           Border border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(roundedRect(rect, radius));
    if (width > 0 && stroke.isValid()) {
        // A stroke border stays inside the edge: its path is inset by half the width.
        const qreal inset = border == Border::inside ? width / 2 : 0;
        const QRectF edge = rect.adjusted(inset, inset, -inset, -inset);
        QPen pen(stroke, width);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedRect(edge, qMax<qreal>(0, radius - inset)));
    }
    painter.restore();
}

void glowingDot(QPainter& painter,
                const QPointF& centre,
                qreal diameter,
                const QColor& color,
                qreal glowRadius,
                qreal glowOpacity)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = diameter / 2;
    if (glowRadius > 0) {
        const qreal outer = radius + glowRadius;
        QRadialGradient glow(centre, outer);
        // The gradient keeps full glow opacity up to the dot's edge and fades to zero at the outer
        // radius. A diameter of 8 with a glow of 3 gives radius 4, outer 7 and start ≈ 0.57. The
        // outer > 0 test keeps the division away from zero.
        const qreal start = outer > 0 ? radius / outer : 0;
        glow.setColorAt(0, withOpacity(color, glowOpacity));
        glow.setColorAt(start, withOpacity(color, glowOpacity));
        glow.setColorAt(1, withOpacity(color, 0));
        painter.setBrush(glow);
        painter.drawEllipse(centre, outer, outer);
    }
    painter.setBrush(color);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}
} // namespace shapes
