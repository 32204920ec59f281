/*
 * Shows sites grouped under section headers in a `QListView` whose model is a flat list of
 * entries. An entry with a site is a site line; any other entry is a header. A delegate paints
 * each line with `SiteRow::paint` or `paintSiteRowListHeader`, so no widget exists per line.
 * Left-button releases are handled here: a header calls `onToggle`, the address link opens the
 * site, and anywhere else on a site line calls `onOpen`; right clicks on site lines call `onMenu`.
 * `setEntries` replaces the whole list with a model reset.
 */
#include "sites/list/SiteRowList.h"

#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Color.h"
#include "platform/ui/theme/Theme.h"
#include "sites/list/SiteRow.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace
{
// Used both by the delegate when painting and by `clickAt` when hit testing, so the link's
// clickable area matches where it is drawn.
constexpr int siteRowListInset = 12;

// Paints each line from the model's entries, with no widget per line.
class SiteRowListDelegate : public QStyledItemDelegate
{
public:
    SiteRowListDelegate(SiteRowListModel& model, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    { }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const SiteRowListEntry* entry = m_model.entryAt(index.row());
        if (!entry) {
            return;
        }
        const Appearance appearance = appearanceOf(option.widget);
        painter->save();
        // The hover tint is a 5% alpha of the text colour, and only site lines get it.
        if (option.state & QStyle::State_MouseOver && entry->site) {
            QColor hover = Theme::text().resolved(appearance);
            hover.setAlphaF(0.05);
            painter->fillRect(option.rect, hover);
        }
        const QRect inner = option.rect.adjusted(siteRowListInset, 0, -siteRowListInset, 0);
        // A line is drawn as a site only when it has both a site and its row content; any other
        // line is drawn as a header.
        if (entry->site && entry->row) {
            SiteRow::paint(*painter, inner, *entry->row, appearance);
        } else {
            paintSiteRowListHeader(*painter, inner, *entry, appearance);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const SiteRowListEntry* entry = m_model.entryAt(index.row());
        // The width of 100 is only nominal for a list view. A site line is 6 px taller than a bare
        // row; headers, and rows with no entry, take `headerHeight`.
        return {100, entry && entry->site ? SiteRow::rowHeight() + 6 : SiteRowList::headerHeight};
    }

private:
    SiteRowListModel& m_model;
};
} // namespace

int SiteRowListModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat, so any valid parent has no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant SiteRowListModel::data(const QModelIndex& index, int role) const
{
    const SiteRowListEntry* entry = index.isValid() ? entryAt(index.row()) : nullptr;
    if (!entry || role != Qt::DisplayRole) {
        return {};
    }
    // A site line exposes its site's name and a header its section name.
    return entry->site && entry->row ? entry->row->name : entry->headerName; // read by accessibility tools
}

void SiteRowListModel::setEntries(QList<SiteRowListEntry> entries)
{
    // The reset drops every index the view holds, so no stale row can point past the new list.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

const SiteRowListEntry* SiteRowListModel::entryAt(int row) const
{
    // Out-of-range rows return null, which every caller checks.
    return row >= 0 && row < m_entries.size() ? &m_entries[row] : nullptr;
}

SiteRowList::SiteRowList(QWidget* parent)
    : QListView(parent)
    , m_model(new SiteRowListModel(this))
{
    setModel(m_model);
    setItemDelegate(new SiteRowListDelegate(*m_model, this));
    // Sizes are not uniform because headers and site lines differ in height.
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    // Mouse tracking makes the view set `State_MouseOver` on the hovered line for the delegate.
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

void SiteRowList::clickAt(const QPoint& pos)
{
    const QModelIndex index = indexAt(pos);
    const SiteRowListEntry* entry = index.isValid() ? m_model->entryAt(index.row()) : nullptr;
    if (!entry) {
        return;
    }
    if (!entry->site) {
        if (onToggle) {
            onToggle(entry->section);
        }
        return;
    }
    // This is the same inset rectangle the delegate paints into, so `partsOf` finds the link where
    // it was drawn.
    const QRect inner = visualRect(index).adjusted(siteRowListInset, 0, -siteRowListInset, 0);
    if (entry->row && SiteRow::partsOf(*entry->row, inner).link.contains(pos)) {
        // A temporary `SiteRow` is built on a copy of the content only to reach `openAddress`.
        SiteRow(*entry->row).openAddress();
        return;
    }
    if (onOpen) {
        onOpen(*entry->site);
    }
}

void SiteRowList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Clicks act on release and are consumed here, so with selection off the base view has
        // nothing left to do.
        clickAt(event->position().toPoint());
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void SiteRowList::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    const SiteRowListEntry* entry = index.isValid() ? m_model->entryAt(index.row()) : nullptr;
    // Headers get no context menu.
    if (entry && entry->site && onMenu) {
        onMenu(*entry->site, event->globalPos());
    }
}

// Draws a header as an 8 px colour dot, an 8 px gap, the demibold name, a chevron that points down
// when open and right when collapsed, and the count aligned to the right edge in secondary text.
void paintSiteRowListHeader(QPainter& painter, const QRect& rect, const SiteRowListEntry& entry, Appearance appearance)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal middle = rect.center().y() + 0.5;
    qreal x = rect.left();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorFromHex(entry.headerColorHex));
    painter.drawEllipse(QRectF(x, middle - 4, 8, 8));
    x += 8 + 8;

    QFont font = painter.font();
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const qreal countWidth = metrics.horizontalAdvance(entry.headerCount);
    // The name keeps 40 px free besides the count: with the right edge at 400, x at 28 and the
    // count 30 px wide, the name gets at most 302 px; the clamps below stop a narrow rect from
    // giving it a negative width.
    const qreal nameWidth = std::min(metrics.horizontalAdvance(entry.headerName), rect.right() - x - countWidth - 40);
    painter.setPen(Theme::text().resolved(appearance));
    painter.drawText(QRectF(x, rect.top(), std::max(0.0, nameWidth), rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(entry.headerName, Qt::ElideRight, std::max(0.0, nameWidth)));
    x += std::max(0.0, nameWidth) + 8;

    const QRectF chevron(x, middle - 6, 12, 12);
    painter.save();
    painter.translate(chevron.center());
    // Rotating about the chevron's centre turns it −90° in place when the section is collapsed.
    painter.rotate(entry.headerCollapsed ? -90 : 0);
    painter.translate(-chevron.center());
    symbols::paint(painter, chevron, QStringLiteral("chevron.down"), Theme::secondaryText().resolved(appearance));
    painter.restore();

    // The count uses a fresh font with only the family and point size, so it is not demibold.
    painter.setFont(QFont(font.family(), font.pointSize()));
    painter.setPen(Theme::secondaryText().resolved(appearance));
    painter.drawText(QRectF(rect.right() - countWidth - 2, rect.top(), countWidth + 2, rect.height()),
                     Qt::AlignRight | Qt::AlignVCenter,
                     entry.headerCount);
}
