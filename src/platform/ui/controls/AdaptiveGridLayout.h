#pragma once

#include <QLayout>
#include <QList>

// A grid whose number of columns follows the width it is given: as many columns of at least
// `minimumColumnWidth` (or the widest item's minimum width, when larger) as fit, sharing the width equally, filled row
// by row in insertion order. Each item takes its column's width when it can grow, else its own width aligned in the
// cell (leading or centred); each row is as tall as its tallest item, a shorter one centred in it unless the
// alignment says top or bottom.
class AdaptiveGridLayout : public QLayout
{
public:
    AdaptiveGridLayout(int minimumColumnWidth,
                       int columnSpacing,
                       int rowSpacing,
                       Qt::Alignment cellAlignment,
                       QWidget* parent = nullptr);
    ~AdaptiveGridLayout() override;

    /// The number of columns for a content width.
    int columnsFor(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_minimumColumnWidth;
    int m_columnSpacing;
    int m_rowSpacing;
    Qt::Alignment m_cellAlignment;
};
