/*
 * Lays out child items in a grid whose column count is worked out again from each width it is
 * given. arrange() does all the work: heightForWidth() runs it without moving anything to measure
 * the height for a width, and setGeometry() runs it again to place each item. columnsFor() picks
 * the columns from the widest minimum width among visible items, and hidden items take no cell.
 */
#include "platform/ui/controls/AdaptiveGridLayout.h"

#include <QWidget>

#include <algorithm>

AdaptiveGridLayout::AdaptiveGridLayout(int minimumColumnWidth,
                                       int columnSpacing,
                                       int rowSpacing,
                                       Qt::Alignment cellAlignment,
                                       QWidget* parent)
    : QLayout(parent)
    , m_minimumColumnWidth(std::max(1, minimumColumnWidth))
    , m_columnSpacing(columnSpacing)
    , m_rowSpacing(rowSpacing)
    , m_cellAlignment(cellAlignment)
{
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGridLayout::~AdaptiveGridLayout()
{
    // Deleting a layout item does not delete the widget it wraps; the widgets stay with their
    // parent.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

int AdaptiveGridLayout::columnsFor(int width) const
{
    // A column is never narrower than the widest item can be drawn: an item whose text needs more than the
    // minimum makes the columns fewer instead of being cut.
    int columnWidth = m_minimumColumnWidth;
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty()) {
            columnWidth = std::max(columnWidth, item->minimumSize().width());
        }
    }
    // n columns of width w with spacing s need n·w + (n − 1)·s, so adding one spacing to each side
    // gives n = (width + s) / (w + s), at least 1. Width 500, spacing 10 and column width 120 give
    // 510 / 130 = 3, since four columns would need 510.
    return std::max(1, (width + m_columnSpacing) / (columnWidth + m_columnSpacing));
}

void AdaptiveGridLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int AdaptiveGridLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* AdaptiveGridLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* AdaptiveGridLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize AdaptiveGridLayout::sizeHint() const
{
    // Ideally every item on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        width += std::max(m_minimumColumnWidth, item->sizeHint().width());
        height = std::max(height, item->sizeHint().height());
    }
    width += m_columnSpacing * std::max<int>(0, int(m_items.size()) - 1);
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

QSize AdaptiveGridLayout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    const int width = m_minimumColumnWidth + margins.left() + margins.right();
    // The minimum is a single column, as tall as every item stacked at that width.
    return QSize(width, heightForWidth(width));
}

bool AdaptiveGridLayout::hasHeightForWidth() const
{
    return true;
}

int AdaptiveGridLayout::heightForWidth(int width) const
{
    // Measures only: with apply false, a zero-height rect leaves every item where it is.
    return arrange(QRect(0, 0, width, 0), false);
}

Qt::Orientations AdaptiveGridLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

void AdaptiveGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int AdaptiveGridLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int columns = columnsFor(area.width());
    // The width left after the gaps is split equally, rounding down: 500 with 3 columns and
    // spacing 10 gives (500 − 20) / 3 = 160.
    const int columnWidth = std::max(1, (area.width() - (columns - 1) * m_columnSpacing) / columns);
    QList<QLayoutItem*> visible;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty()) {
            visible.append(item);
        }
    }
    int y = area.y();
    for (qsizetype start = 0; start < visible.size(); start += columns) {
        const qsizetype end = std::min(start + columns, visible.size());
        int rowHeight = 0;
        // A first pass finds the row's height from each item's width in its cell, because centring
        // or bottom-aligning needs the tallest item before any item is placed.
        for (qsizetype i = start; i < end; ++i) {
            QLayoutItem* item = visible.at(i);
            const int width = item->expandingDirections() & Qt::Horizontal
                                  ? columnWidth
                                  : std::min(columnWidth, item->sizeHint().width());
            const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
            rowHeight = std::max(rowHeight, height);
        }
        if (apply) {
            for (qsizetype i = start; i < end; ++i) {
                QLayoutItem* item = visible.at(i);
                const int x = area.x() + int(i - start) * (columnWidth + m_columnSpacing);
                const bool grows = item->expandingDirections() & Qt::Horizontal;
                const int width = grows ? columnWidth : std::min(columnWidth, item->sizeHint().width());
                const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
                int offset = 0;
                // Only items that keep their own width can be centred; the others fill the cell or
                // stay at its leading edge.
                if (!grows && (m_cellAlignment & Qt::AlignHCenter)) {
                    offset = (columnWidth - width) / 2;
                }
                int drop = (rowHeight - height) / 2;
                // A shorter item is centred in its row by default; AlignTop is checked first, so
                // it wins when both top and bottom are set.
                if (m_cellAlignment & Qt::AlignTop) {
                    drop = 0;
                } else if (m_cellAlignment & Qt::AlignBottom) {
                    drop = rowHeight - height;
                }
                item->setGeometry(QRect(x + offset, y + drop, width, height));
            }
        }
        y += rowHeight + m_rowSpacing;
    }
    // Takes back the spacing added after the last row; with no visible items the height is only
    // the margins.
    if (!visible.isEmpty()) {
        y -= m_rowSpacing;
    }
    return y - area.y() + contentsMargins().top() + contentsMargins().bottom();
}
