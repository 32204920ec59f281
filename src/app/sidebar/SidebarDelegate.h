#pragma once

#include <QStyledItemDelegate>

// Draws a sidebar row: its symbol (or status dot), its title on one line, and what follows the title (a counter, a
// count or an unread badge), with a rounded highlight when selected. Colours are resolved from the view's appearance
// when painting. Header rows are left to their index widgets.
class SidebarDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 28;
    static constexpr int headerHeight = 30;
    static constexpr int iconSpacing = 8;
    static constexpr int trailingSpacing = 4; // at least, between the title and what follows it

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
