/*
 * Draws a site's status as a glowing dot whose colour comes from colour(). The dot sits in a
 * square widget whose size is fixed at construction to the dot plus a glow margin on each side.
 * setStatus repaints only when the status actually changes.
 */
#include "kit/StatusDot.h"

#include "platform/ui/controls/Shapes.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>

#include <cmath>

const ThemeColor& StatusDot::colour(SiteStatus status)
{
    switch (status) {
    case SiteStatus::ok:
        return Theme::ok();
    case SiteStatus::warn:
        return Theme::amber();
    case SiteStatus::down:
        return Theme::down();
    case SiteStatus::unknown:
        break;
    }
    return Theme::secondaryText();
}

StatusDot::StatusDot(SiteStatus status, qreal size, QWidget* parent)
    : QWidget(parent)
    , m_status(status)
    , m_size(size)
{
    setObjectName(QStringLiteral("statusDot"));
    setFixedSize(sizeHint());
}

void StatusDot::setStatus(SiteStatus status)
{
    if (status != m_status) {
        m_status = status;
        update();
    }
}

QSize StatusDot::sizeHint() const
{
    // With a size of 8: 8 + 2 × 3 = 14, so a 14 × 14 square; a fractional size such as 8.5 gives
    // 14.5, which rounds up to 15.
    const int side = int(std::ceil(m_size + 2 * glowRadius));
    return {side, side};
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    shapes::glowingDot(painter,
                       QRectF(rect()).center(),
                       m_size,
                       colour(m_status).resolved(this),
                       glowRadius,
                       glowOpacity);
}
