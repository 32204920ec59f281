/*
 * Lays out and draws a site summary line through two static functions, `partsOf` and `paint`,
 * which serve both this widget and the site list's delegate. `partsOf` places the status dot, name
 * and link from the left, then the response time and badges from the right, and shortens the link
 * when the two sides meet. `paint` draws into exactly those rectangles. The widget's cursor, click
 * and tooltip handlers test the pointer against the same `partsOf` link, so the clickable area
 * matches what is drawn.
 */
#include "sites/list/SiteRow.h"

#include "kit/StatusDot.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/controls/TagBadge.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/workspace/WebOpener.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace
{
QFont siteRowNameFont()
{
    return textstyle::font(TextStyle::body);
}

// The host is drawn in a monospace face at caption size, trying DejaVu Sans Mono first and then
// the generic monospace family.
QFont siteRowHostFont()
{
    QFont font = textstyle::font(TextStyle::caption);
    font.setStyleHint(QFont::Monospace);
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    return font;
}

QFont siteRowBadgeFont()
{
    return textstyle::font(TextStyle::caption2, QFont::Medium);
}

QFont siteRowTimeFont()
{
    return textstyle::font(TextStyle::caption);
}

constexpr const char* siteRowLinkSymbol = "arrow.up.forward.square";
} // namespace

// The height is the tallest of the name line, a badge capsule and the dot, rounded up, plus 2 px
// of padding above and below. For example, a 17.2 px name line and a 16 px badge give ceil(17.2) =
// 18, then 18 + 4 = 22.
int SiteRow::rowHeight()
{
    const qreal text = QFontMetricsF(siteRowNameFont()).height();
    const qreal badge = QFontMetricsF(siteRowBadgeFont()).height() + 2 * TagBadge::verticalPadding;
    return int(std::ceil(std::max({text, badge, qreal(dotSize)}))) + 2 * verticalPadding;
}

SiteRow::Parts SiteRow::partsOf(const SiteRowContent& content, const QRect& rect)
{
    Parts geometry;
    // The vertical padding is removed first, so every part is centred within the inner band.
    const QRectF area = QRectF(rect).adjusted(0, verticalPadding, 0, -verticalPadding);
    const qreal middle = area.center().y();
    qreal x = area.left();
    geometry.dot = QRectF(x, middle - dotSize / 2.0, dotSize, dotSize);
    x += dotSize + spacing;

    const QFontMetricsF nameMetrics(siteRowNameFont());
    // The name keeps its full measured width, at least 92 px, so a long name pushes the link to
    // the right.
    const qreal nameWidth = std::max<qreal>(nameMinimumWidth, nameMetrics.horizontalAdvance(content.name));
    geometry.name = QRectF(x, area.top(), nameWidth, area.height());
    x += nameWidth + spacing;

    const QFontMetricsF hostMetrics(siteRowHostFont());
    const qreal arrow = symbols::boxFor(textstyle::pixelSize(TextStyle::caption2));
    // The link is the host's measured width, 5 px of spacing, and the square arrow box sized for
    // caption2 text.
    const qreal linkWidth = hostMetrics.horizontalAdvance(content.host) + linkSpacing + arrow;
    geometry.link = QRectF(x, area.top(), linkWidth, area.height());

    // The trailing items are laid out from the right edge: time, then badges right to left.
    qreal right = area.right();
    if (!content.responseTime.isEmpty()) {
        const qreal width =
            std::max<qreal>(timeMinimumWidth, QFontMetricsF(siteRowTimeFont()).horizontalAdvance(content.responseTime));
        geometry.time = QRectF(right - width, area.top(), width, area.height());
        right -= width + spacing;
    }
    const QFontMetricsF badgeMetrics(siteRowBadgeFont());
    const qreal badgeHeight = badgeMetrics.height() + 2 * TagBadge::verticalPadding;
    QList<QRectF> badges;
    // Badges are walked from last to first and prepended, so each is placed right to left while
    // the list stays in content order. For example, with `right` at 500 and widths A=30 and B=40,
    // B spans 460–500, then A spans 420–450, and `right` ends at 410.
    for (qsizetype i = content.badges.size() - 1; i >= 0; --i) {
        const qreal width = badgeMetrics.horizontalAdvance(content.badges.at(i).text) + 2 * TagBadge::horizontalPadding;
        badges.prepend(QRectF(right - width, middle - badgeHeight / 2, width, badgeHeight));
        right -= width + spacing;
    }
    geometry.badges = badges;
    // The link gives way to the badges when the row is narrow.
    const qreal linkRight = std::max(geometry.link.left(), right);
    if (geometry.link.right() > linkRight) {
        geometry.link.setRight(linkRight);
    }
    return geometry;
}

void SiteRow::paint(QPainter& painter, const QRect& rect, const SiteRowContent& content, Appearance appearance)
{
    // The layout is recomputed on every paint from the same function used for hit testing.
    const Parts geometry = SiteRow::partsOf(content, rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    shapes::glowingDot(painter,
                       geometry.dot.center(),
                       dotSize,
                       StatusDot::colour(content.status).resolved(appearance),
                       StatusDot::glowRadius,
                       StatusDot::glowOpacity);

    painter.setFont(siteRowNameFont());
    painter.setPen(Theme::text().resolved(appearance));
    const QFontMetricsF nameMetrics(siteRowNameFont());
    painter.drawText(geometry.name,
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     nameMetrics.elidedText(content.name, Qt::ElideRight, geometry.name.width()));

    const QColor sky = Theme::sky().resolved(appearance);
    const qreal arrow = symbols::boxFor(textstyle::pixelSize(TextStyle::caption2));
    // The host gets the link's box minus the arrow and its spacing; on a zero-width link this
    // width is negative, hence the clamp to 0 below.
    const QRectF hostBox = geometry.link.adjusted(0, 0, -(arrow + linkSpacing), 0);
    painter.setFont(siteRowHostFont());
    painter.setPen(sky);
    const QFontMetricsF hostMetrics(siteRowHostFont());
    painter.drawText(hostBox,
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     hostMetrics.elidedText(content.host, Qt::ElideMiddle, std::max<qreal>(0, hostBox.width())));
    // The arrow sits just after the host box, vertically centred on the link.
    symbols::paint(painter,
                   QRectF(hostBox.right() + linkSpacing, geometry.link.center().y() - arrow / 2, arrow, arrow),
                   QString::fromLatin1(siteRowLinkSymbol),
                   sky);

    painter.setFont(siteRowBadgeFont());
    // `geometry.badges` has exactly one rectangle per content badge, so the same index serves both
    // lists.
    for (qsizetype i = 0; i < content.badges.size(); ++i) {
        const QRectF& box = geometry.badges.at(i);
        const QColor tint = content.badges.at(i).tint.resolved(appearance);
        // The capsule's radius is half its height; the fill is the tint at
        // `TagBadge::fillOpacity`, and the text is the full tint.
        shapes::panel(painter, box, box.height() / 2, shapes::withOpacity(tint, TagBadge::fillOpacity));
        painter.setPen(tint);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, content.badges.at(i).text);
    }

    if (!content.responseTime.isEmpty()) {
        painter.setFont(siteRowTimeFont());
        painter.setPen(Theme::secondaryText().resolved(appearance));
        painter.drawText(geometry.time, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, content.responseTime);
    }
    painter.restore();
}

SiteRow::SiteRow(SiteRowContent content, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
{
    setObjectName(QStringLiteral("siteRow"));
    // Mouse tracking sends move events without a pressed button, so the cursor can change over the
    // link.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SiteRow::setContent(SiteRowContent content)
{
    m_content = std::move(content);
    update();
}

void SiteRow::openAddress() const
{
    (void)workspace::openWebAddress(m_content.urlString);
}

QSize SiteRow::sizeHint() const
{
    // The row is laid out in a 10000 px wide rectangle, so nothing is shortened. The width is the
    // link's right edge, plus spacing, plus each badge's width and spacing, plus the time's width:
    // a link ending at 300 with one 40 px badge and a 52 px time gives 300 + 10 + 50 + 52 = 412.
    const Parts geometry = SiteRow::partsOf(m_content, QRect(0, 0, 10000, rowHeight()));
    qreal badges = 0;
    for (const QRectF& box : geometry.badges) {
        badges += box.width() + spacing;
    }
    const qreal width =
        geometry.link.right() + spacing + badges + (geometry.time.isValid() ? geometry.time.width() : 0);
    return {int(std::ceil(width)), rowHeight()};
}

void SiteRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_content, appearanceOf(this));
}

void SiteRow::mouseMoveEvent(QMouseEvent* event)
{
    // The link is recomputed from the current size on each move, so the hit area follows resizes.
    const bool overLink = partsOf(m_content, rect()).link.contains(event->position());
    setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void SiteRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release over the link opens the address; every other release goes to the
    // base handler.
    if (event->button() == Qt::LeftButton && partsOf(m_content, rect()).link.contains(event->position())) {
        openAddress();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

bool SiteRow::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (partsOf(m_content, rect()).link.contains(help->pos())) {
            // The address comes from the record: escaped inside markup of our own, so tags in it show as text.
            QToolTip::showText(
                help->globalPos(),
                QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(m_content.urlString.toHtmlEscaped()),
                this);
        } else {
            QToolTip::hideText();
        }
        // The tooltip event counts as handled in both branches, so outside the link any visible
        // tip is hidden and no default tooltip replaces it.
        return true;
    }
    return QWidget::event(event);
}
