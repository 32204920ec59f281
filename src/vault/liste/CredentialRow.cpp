/*
 * Lays out and paints the one-line picture of a vault entry. partsOf places the tile, label,
 * subtitle and badge inside a given rectangle, and the static paint draws into those rectangles,
 * so a list can paint rows with a shared painter and no widget per entry. The widget form keeps
 * its own copy of the content and paints through the same static paint. It sizes itself from the
 * same fonts through rowHeight and sizeHint, and hit-tests the same badge rectangle for its
 * tooltip, so layout, drawing and tooltips agree.
 */
#include "vault/liste/CredentialRow.h"

#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/typography/TextStyle.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace
{
QFont credentialRowLabelFont()
{
    return textstyle::font(TextStyle::callout, QFont::Medium);
}

QFont credentialRowSubtitleFont()
{
    return textstyle::font(TextStyle::caption);
}

QFont credentialRowBadgeFont()
{
    return textstyle::font(TextStyle::caption2, QFont::DemiBold);
}
} // namespace

int CredentialRow::rowHeight()
{
    const qreal lines = QFontMetricsF(credentialRowLabelFont()).height() + lineSpacing
                        + QFontMetricsF(credentialRowSubtitleFont()).height();
    // The height is the larger of the two text lines with their gap and the 32-pixel tile, rounded
    // up, plus 8. Say the label is 17.3 high and the subtitle 14.6: 17.3 + 2 + 14.6 = 33.9,
    // max(33.9, 32) gives 33.9, ceil gives 34, and the row is 42.
    return int(std::ceil(std::max<qreal>(lines, tileSize))) + 8;
}

CredentialRow::Parts CredentialRow::partsOf(const CredentialRowContent& content, const QRect& rect)
{
    Parts parts;
    const QRectF area(rect);
    const qreal middle = area.center().y();
    parts.tile = QRectF(area.left(), middle - tileSize / 2.0, tileSize, tileSize);
    // The trailing edge starts at the rectangle's right and moves left past the badge when there
    // is one, so the texts end where the badge begins.
    qreal right = area.right();
    if (content.badge != CredentialRowContent::Badge::aucun) {
        const QFontMetricsF metrics(credentialRowBadgeFont());
        // The capsule is the text's advance plus 8 on each side, and the font height plus 3 above
        // and below. It is centred vertically, and the texts stop 12 pixels before it.
        const qreal width = metrics.horizontalAdvance(content.badgeTexte) + 2 * badgeHorizontalInset;
        const qreal height = metrics.height() + 2 * badgeVerticalInset;
        parts.badge = QRectF(right - width, middle - height / 2, width, height);
        right = parts.badge.left() - spacing;
    }
    const qreal left = parts.tile.right() + spacing;
    // Clamped at zero, so a rectangle narrower than the tile and badge gives an empty text width,
    // never a negative one.
    const qreal width = std::max<qreal>(0, right - left);
    const qreal labelHeight = QFontMetricsF(credentialRowLabelFont()).height();
    // Without a subtitle the label alone is centred. With one, label, gap and subtitle are centred
    // as a block: with a middle of 21, a label of 17 and a subtitle of 14, top = 21 − 33/2 = 4.5,
    // and the subtitle starts at 4.5 + 17 + 2 = 23.5.
    if (content.sousTitre.isEmpty()) {
        parts.label = QRectF(left, middle - labelHeight / 2, width, labelHeight);
        return parts;
    }
    const qreal subtitleHeight = QFontMetricsF(credentialRowSubtitleFont()).height();
    const qreal top = middle - (labelHeight + lineSpacing + subtitleHeight) / 2;
    parts.label = QRectF(left, top, width, labelHeight);
    parts.sousTitre = QRectF(left, top + labelHeight + lineSpacing, width, subtitleHeight);
    return parts;
}

void CredentialRow::paint(QPainter& painter,
                          const QRect& rect,
                          const CredentialRowContent& content,
                          Appearance appearance)
{
    const Parts parts = partsOf(content, rect);
    // Saved and restored around the whole drawing, so the hints, fonts and pens set here do not
    // leak into the next row painted with the same painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QColor tint = content.teinte.resolved(appearance);
    // The tile is the kind's tint at low opacity; the symbol over it is the full tint, centred in
    // a box sized for callout text.
    shapes::panel(painter, parts.tile, tileRadius, shapes::withOpacity(tint, tileOpacity));
    const qreal symbol = symbols::boxFor(textstyle::pixelSize(TextStyle::callout));
    symbols::paint(painter,
                   QRectF(parts.tile.center().x() - symbol / 2, parts.tile.center().y() - symbol / 2, symbol, symbol),
                   content.symbole,
                   tint);

    // Texts from the user are drawn as plain text, elided to the room left by the badge.
    painter.setFont(credentialRowLabelFont());
    painter.setPen(Theme::text().resolved(appearance));
    painter.drawText(
        parts.label,
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(credentialRowLabelFont()).elidedText(content.label, Qt::ElideRight, parts.label.width()));
    // Only drawn when present, matching partsOf, which leaves the subtitle rectangle empty in that
    // case.
    if (!content.sousTitre.isEmpty()) {
        painter.setFont(credentialRowSubtitleFont());
        painter.setPen(content.sousTitreTeinte.resolved(appearance));
        painter.drawText(parts.sousTitre,
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetricsF(credentialRowSubtitleFont())
                             .elidedText(content.sousTitre, Qt::ElideRight, parts.sousTitre.width()));
    }

    if (content.badge != CredentialRowContent::Badge::aucun) {
        const QColor colour = content.badgeTeinte.resolved(appearance);
        // The site's capsule is a panel; the counts wear their own colour.
        const QColor fill = content.badge == CredentialRowContent::Badge::site
                                ? Theme::panel().resolved(appearance)
                                : shapes::withOpacity(colour, badgeOpacity);
        // A radius of half the height rounds the ends fully into a capsule.
        shapes::panel(painter, parts.badge, parts.badge.height() / 2, fill);
        painter.setFont(content.badge == CredentialRowContent::Badge::site ? textstyle::font(TextStyle::caption2)
                                                                           : credentialRowBadgeFont());
        painter.setPen(colour);
        // The badge text is not elided: partsOf sized the capsule to the whole text.
        painter.drawText(parts.badge, Qt::AlignCenter | Qt::TextSingleLine, content.badgeTexte);
    }
    painter.restore();
}

CredentialRow::CredentialRow(CredentialRowContent content, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
{
    setObjectName(QStringLiteral("credentialRow"));
    // The vertical policy is fixed, so layouts keep the row at rowHeight whatever room they have.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CredentialRow::setContent(CredentialRowContent content)
{
    m_content = std::move(content);
    // Only a repaint is needed for the new content to show.
    update();
}

QSize CredentialRow::sizeHint() const
{
    const qreal label = std::max(QFontMetricsF(credentialRowLabelFont()).horizontalAdvance(m_content.label),
                                 QFontMetricsF(credentialRowSubtitleFont()).horizontalAdvance(m_content.sousTitre));
    // partsOf on a very wide rectangle is used only to get the badge's width. The total is tile,
    // gap, widest text, gap, and badge plus its gap: 32 + 12 + 120 + 12 + (40 + 12) = 228 for a
    // 120-wide label and a 40-wide badge.
    const Parts parts = partsOf(m_content, QRect(0, 0, 10000, rowHeight()));
    const qreal badge = parts.badge.isEmpty() ? 0 : parts.badge.width() + spacing;
    return {int(std::ceil(tileSize + spacing + label + spacing + badge)), rowHeight()};
}

void CredentialRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_content, appearanceOf(this));
}

bool CredentialRow::event(QEvent* event)
{
    // Tooltips show only over the badge and only when it has something to list; anywhere else an
    // open tooltip is hidden. Returning true keeps QWidget from showing any tooltip of its own.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QRectF badge = partsOf(m_content, rect()).badge;
        if (badge.contains(help->pos()) && !m_content.badgeInfo.isEmpty()) {
            // Names and hosts come from the entry: escaped inside markup of our own, so tags show as text.
            QToolTip::showText(
                help->globalPos(),
                QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(m_content.badgeInfo.toHtmlEscaped()),
                this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}
