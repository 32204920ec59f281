/*
 * Paints each sidebar row by hand. It finds the row's node through SidebarModel, draws a rounded
 * highlight for selection or hover, then the status dot or symbol in a square box at the left. The
 * title is elided to the room left, and any trailing text is right-aligned, inside a capsule for
 * badges. trailingLook picks the font, colours and padding for each trailing style, and
 * trailingSize measures the result so paint can reserve its width before eliding the title.
 * sizeHint gives fixed heights, with headers taller than rows.
 */
#include "app/sidebar/SidebarDelegate.h"

#include "app/sidebar/SidebarModel.h"
#include "kit/StatusDot.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Appearance.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TextStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace
{
constexpr int horizontalInset = 4; // between the highlight and the edges of the row
constexpr int rowLeftPadding = 6;
constexpr int rightPadding = 10;

// Everything needed to draw a row's trailing text. Only the badge style fills the capsule and
// padding, so counter and count draw bare text.
struct TrailingLook
{
    QFont font;
    QColor text;
    QColor capsule; // invalid: none
    int horizontalPadding = 0;
    int verticalPadding = 0;
};

// A counter may carry its own colour and falls back to secondary text. The none style yields a
// default look, and that look is never drawn because trailingSize returns an empty size for it.
TrailingLook trailingLook(const SidebarTrailing& trailing, Appearance appearance)
{
    switch (trailing.style) {
    case SidebarTrailing::Style::counter:
        return {textstyle::font(TextStyle::caption),
                trailing.colour ? trailing.colour->resolved(appearance) : Theme::secondaryText().resolved(appearance),
                QColor(),
                0,
                0};
    case SidebarTrailing::Style::count:
        return {textstyle::font(TextStyle::caption2, QFont::DemiBold),
                Theme::secondaryText().resolved(appearance),
                QColor(),
                0,
                0};
    case SidebarTrailing::Style::badge:
        return {textstyle::font(TextStyle::caption2, QFont::Bold), Qt::white, Theme::sky().resolved(appearance), 6, 1};
    case SidebarTrailing::Style::none:
        break;
    }
    return {};
}

// The size is the text width plus twice the horizontal padding, by the line height plus twice the
// vertical padding. For example, a badge reading "3" is the advance of "3" plus 12 wide and the
// font height plus 2 tall. An empty size tells paint there is nothing to draw or reserve.
QSize trailingSize(const SidebarTrailing& trailing, const TrailingLook& look)
{
    if (trailing.style == SidebarTrailing::Style::none || trailing.text.isEmpty()) {
        return {};
    }
    const QFontMetrics metrics(look.font);
    return {metrics.horizontalAdvance(trailing.text) + 2 * look.horizontalPadding,
            metrics.height() + 2 * look.verticalPadding};
}
} // namespace

void SidebarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Rows from another model, or indexes with no node, draw nothing.
    const auto* model = qobject_cast<const SidebarModel*>(index.model());
    const SidebarNode* node = model ? model->node(index) : nullptr;
    if (!node) {
        return; // a header: its widget draws it
    }
    const SidebarRow& row = node->row;
    const Appearance appearance = appearanceOf(option.palette);
    // save/restore keeps the font, pen and render hint set here from leaking into the view's own
    // painting.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The row is inset 4 px at the sides and 1 px top and bottom so adjacent highlights do not
    // touch. For a 200 px wide row starting at x 0, the highlight spans 4 to 196.
    const QRectF bounds = QRectF(option.rect).adjusted(horizontalInset, 1, -horizontalInset, -1);
    if (option.state & QStyle::State_Selected) {
        shapes::panel(*painter, bounds, 6, shapes::withOpacity(Theme::sky().resolved(appearance), 0.22));
    } else if (option.state & QStyle::State_MouseOver) {
        shapes::panel(*painter, bounds, 6, shapes::withOpacity(Theme::text().resolved(appearance), 0.05));
    }

    // The icon box is sized from the body text size so icons match titles, and it is centred
    // vertically on the row.
    const int box = symbols::boxFor(textstyle::pixelSize(TextStyle::body));
    const qreal middle = bounds.center().y();
    const qreal iconLeft = bounds.left() + rowLeftPadding;
    const QRectF iconBox(iconLeft, middle - box / 2.0, box, box);
    if (row.statusDot) {
        shapes::glowingDot(*painter,
                           iconBox.center(),
                           row.dotSize,
                           StatusDot::colour(*row.statusDot).resolved(appearance),
                           StatusDot::glowRadius,
                           StatusDot::glowOpacity);
    } else {
        // A label without a tint of its own takes the app's accent, as sidebar icons do.
        const QColor tint = row.tint ? row.tint->resolved(appearance) : Theme::sky().resolved(appearance);
        symbols::paint(*painter, iconBox, row.symbol, tint);
    }

    const TrailingLook look = trailingLook(row.trailing, appearance);
    const QSize trailing = trailingSize(row.trailing, look);
    const qreal right = bounds.right() - rightPadding;
    // With the 200 px row above, right is 186. The title starts after the icon box plus
    // iconSpacing and, when there is trailing text, stops trailingSpacing before it.
    const qreal titleLeft = iconLeft + box + iconSpacing;
    const qreal titleRight = trailing.isEmpty() ? right : right - trailing.width() - trailingSpacing;

    const QFont titleFont = textstyle::font(TextStyle::body);
    const QFontMetrics metrics(titleFont);
    painter->setFont(titleFont);
    painter->setPen(Theme::text().resolved(appearance));
    // The width is clamped at zero so a very narrow row elides to nothing instead of giving
    // drawText a negative width.
    const qreal titleWidth = qMax<qreal>(0, titleRight - titleLeft);
    painter->drawText(QRectF(titleLeft, bounds.top(), titleWidth, bounds.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(row.title, Qt::ElideRight, int(titleWidth)));

    if (!trailing.isEmpty()) {
        const QRectF area(right - trailing.width(),
                          middle - trailing.height() / 2.0,
                          trailing.width(),
                          trailing.height());
        // The capsule's radius is half its height, which gives it fully rounded ends.
        if (look.capsule.isValid()) {
            shapes::panel(*painter, area, area.height() / 2, look.capsule);
        }
        painter->setFont(look.font);
        painter->setPen(look.text);
        painter->drawText(area, Qt::AlignCenter | Qt::TextSingleLine, row.trailing.text);
    }
    painter->restore();
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const SidebarModel*>(index.model());
    const bool header = model && model->kind(index) == SidebarModel::Kind::header;
    // The width falls back to 200 when the option has no width yet. Heights come from the
    // delegate's constants, so every row of one kind is the same height.
    return {option.rect.width() > 0 ? option.rect.width() : 200, header ? headerHeight : rowHeight};
}
