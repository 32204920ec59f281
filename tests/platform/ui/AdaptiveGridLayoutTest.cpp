#include "platform/ui/controls/AdaptiveGridLayout.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// A fixed-size box: neither grows, so the grid places it by its alignment.
QWidget* adaptiveGridBox(int width, int height)
{
    auto* box = new QWidget;
    box->setFixedSize(width, height);
    return box;
}
} // namespace

TEST(AdaptiveGridLayout, ColumnsAreAsManyAsFitAndNeverNarrowerThanTheWidestItem)
{
    QWidget host;
    auto* grid = new AdaptiveGridLayout(150, 12, 12, Qt::AlignLeft, &host);
    const struct
    {
        int width;
        int columns;
    } cases[] = {{0, 1}, {149, 1}, {311, 1}, {312, 2}, {900, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(grid->columnsFor(c.width), c.columns) << c.width;
    }
    // A label that cannot be drawn in 150 points makes the columns wider and fewer, rather than being cut.
    auto* label = new QLabel(u"a rather long label that needs much more than the minimum"_s);
    grid->addWidget(label);
    const int needed = label->minimumSizeHint().width();
    ASSERT_GT(needed, 150);
    EXPECT_EQ(grid->columnsFor(2 * needed + 12), 2);
    EXPECT_EQ(grid->columnsFor(2 * needed + 11), 1);
}

TEST(AdaptiveGridLayout, AShorterItemSitsInItsRowByTheAlignment)
{
    const struct
    {
        Qt::Alignment alignment;
        int y;
    } cases[] = {{Qt::AlignLeft, 30}, {Qt::AlignLeft | Qt::AlignTop, 0}, {Qt::AlignLeft | Qt::AlignBottom, 60}};
    for (const auto& c : cases) {
        QWidget host;
        auto* grid = new AdaptiveGridLayout(100, 10, 10, c.alignment, &host);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(adaptiveGridBox(100, 100));
        QWidget* shorter = adaptiveGridBox(100, 40);
        grid->addWidget(shorter);
        host.resize(210, 100);
        grid->setGeometry(host.rect());
        EXPECT_EQ(shorter->geometry(), QRect(110, c.y, 100, 40)) << int(c.alignment);
    }
}
