/*
 * Draws a key-figure tile. look() turns the fields and an appearance into colours, a border width
 * and a line count; an alarm moves the title, value, fill and border to the tint. sizeHint adds
 * the heights of the title row, the value and the optional detail, with spacing and padding.
 * paintEvent draws the panel, then those rows top to bottom at the same heights, each text fitted
 * to the width by textfit with a minimum scale per row.
 */
#include "platform/ui/controls/KPITile.h"

#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TextFit.h"
#include "platform/ui/typography/TextStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace
{
// The smallest scales textfit may shrink each row's font to: the value may shrink most, to 60%.
constexpr qreal titleMinimumScale = 0.8;
constexpr qreal valueMinimumScale = 0.6;
constexpr qreal detailMinimumScale = 0.7;

QFont tileTitleFont()
{
    return textstyle::font(TextStyle::caption);
}

QFont valueFont()
{
    return textstyle::font(TextStyle::title, QFont::DemiBold);
}

QFont detailFont()
{
    return textstyle::font(TextStyle::caption2);
}

// The symbol box comes from the caption's pixel size through symbols::boxFor (×1.3, rounded): a 12
// px caption gives a 16 px box.
int tileSymbolBox()
{
    return symbols::boxFor(textstyle::pixelSize(TextStyle::caption));
}

// The title row is as tall as the taller of the symbol box and the title font's line height.
int titleRowHeight()
{
    return qMax(tileSymbolBox(), QFontMetrics(tileTitleFont()).height());
}
} // namespace

KPITile::Look KPITile::look(const Fields& fields, Appearance appearance)
{
    const QColor tint = fields.tint.resolved(appearance);
    Look result;
    result.symbol = tint;
    // Only an alarm puts the tint on the title and the value; otherwise they use the secondary and
    // primary text colours.
    result.title = fields.alarme ? tint : Theme::secondaryText().resolved(appearance);
    result.value = fields.alarme ? tint : Theme::text().resolved(appearance);
    result.detail = Theme::secondaryText().resolved(appearance);
    // withOpacity multiplies the tint's own alpha: an opaque tint gives a fill at 13% and a border
    // at 55%, and an already translucent tint gives less.
    result.fill = fields.alarme ? shapes::withOpacity(tint, 0.13) : Theme::panel().resolved(appearance);
    result.border = fields.alarme ? shapes::withOpacity(tint, 0.55) : Theme::panelStroke().resolved(appearance);
    result.borderWidth = fields.alarme ? 1.5 : 1;
    // lines counts the text rows: 2 without a detail, 3 with one.
    result.lines = fields.detail.isEmpty() ? 2 : 3;
    return result;
}

KPITile::KPITile(Fields fields, QWidget* parent)
    : QWidget(parent)
    , m_fields(std::move(fields))
{
    setObjectName(QStringLiteral("kpiTile"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_fields.title);
    // The description is the value alone, or the value and the detail on two lines.
    setAccessibleDescription(m_fields.detail.isEmpty() ? m_fields.value : m_fields.value + u'\n' + m_fields.detail);
}

QSize KPITile::sizeHint() const
{
    // With a 16 px title row, a 24 px value and a 14 px detail, the height is 16 + 8 + 24 + 8 + 14
    // + 2 × 14 = 98.
    int height = titleRowHeight() + spacing + QFontMetrics(valueFont()).height();
    if (!m_fields.detail.isEmpty()) {
        height += spacing + QFontMetrics(detailFont()).height();
    }
    // The widths are the texts' natural widths at full size; the widest line plus the padding
    // gives the preferred width.
    const int title = tileSymbolBox() + rowSpacing + QFontMetrics(tileTitleFont()).horizontalAdvance(m_fields.title);
    const int value = QFontMetrics(valueFont()).horizontalAdvance(m_fields.value);
    const int detail = QFontMetrics(detailFont()).horizontalAdvance(m_fields.detail);
    return {qMax(title, qMax(value, detail)) + 2 * padding, height + 2 * padding};
}

QSize KPITile::minimumSizeHint() const
{
    // The minimum width leaves room only for the padding and the symbol, so the texts shrink in a
    // narrower tile; the height stays that of sizeHint.
    return {2 * padding + tileSymbolBox() + rowSpacing, sizeHint().height()};
}

void KPITile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Look colours = look(m_fields, appearanceOf(this));
    // The border is a stroke centred on the edge: keep it inside the widget.
    const qreal half = colours.borderWidth / 2;
    // For the alarm border of 1.5, the rectangle is inset by 0.75 on each side.
    shapes::panel(painter,
                  QRectF(rect()).adjusted(half, half, -half, -half),
                  radius,
                  colours.fill,
                  colours.border,
                  colours.borderWidth,
                  shapes::Border::centred);

    const qreal left = padding;
    const qreal available = width() - 2 * padding;
    qreal top = padding;

    const int box = tileSymbolBox();
    const int rowHeight = titleRowHeight();
    // The symbol is centred down the row: (rowHeight - box) / 2 from its top.
    symbols::paint(painter, QRectF(left, top + (rowHeight - box) / 2.0, box, box), m_fields.symbol, colours.symbol);
    const qreal titleLeft = left + box + rowSpacing;
    // The title's width is what is left beside the symbol and its spacing; textfit returns both
    // the font and the text to draw.
    const textfit::Fit title =
        textfit::fit(tileTitleFont(), m_fields.title, available - box - rowSpacing, titleMinimumScale);
    painter.setFont(title.font);
    painter.setPen(colours.title);
    painter.drawText(QRectF(titleLeft, top, available - box - rowSpacing, rowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     title.text);
    // top advances by the same amounts sizeHint adds, so the rows land where the hint made room
    // for them.
    top += rowHeight + spacing;

    // The row height comes from the unscaled font, so a shrunk value stays centred in the row that
    // sizeHint planned.
    const int valueHeight = QFontMetrics(valueFont()).height();
    const textfit::Fit value = textfit::fit(valueFont(), m_fields.value, available, valueMinimumScale);
    painter.setFont(value.font);
    painter.setPen(colours.value);
    painter.drawText(QRectF(left, top, available, valueHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     value.text);
    top += valueHeight + spacing;

    // As in sizeHint and look(), a detail row exists only when the text is not empty.
    if (!m_fields.detail.isEmpty()) {
        const int detailHeight = QFontMetrics(detailFont()).height();
        const textfit::Fit detail = textfit::fit(detailFont(), m_fields.detail, available, detailMinimumScale);
        painter.setFont(detail.font);
        painter.setPen(colours.detail);
        painter.drawText(QRectF(left, top, available, detailHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         detail.text);
    }
}
