#include "kit/FaceListe.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Emptying a column: its widgets, those of a row inside it too, are hidden at once, stay in the same window
// until the event loop deletes them (one may be the button being clicked), and no longer count as the list's.
TEST(FaceListe, EmptiedWidgetsWaitHiddenInTheirWindowThenGo)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* first = new QLabel(u"one"_s);
    column->addWidget(first);
    auto* row = new QHBoxLayout;
    auto* inner = new QLabel(u"two"_s);
    row->addWidget(inner);
    column->addLayout(row);
    auto* kept = new QLabel(u"three"_s);
    column->addWidget(kept);
    window.show();

    retirerDeDisposition(*column, 0, 2);
    ASSERT_EQ(column->count(), 1);
    EXPECT_EQ(column->itemAt(0)->widget(), kept);
    QPointer<QLabel> gone[] = {first, inner};
    for (const QPointer<QLabel>& label : gone) {
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->isHidden());
        EXPECT_EQ(label->window(), &window) << "leaving the window would walk its whole focus chain";
        EXPECT_TRUE(estJete(*label));
    }
    EXPECT_FALSE(estJete(*kept));

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone[0]);
    EXPECT_FALSE(gone[1]);

    viderDisposition(*column);
    EXPECT_EQ(column->count(), 0);
    EXPECT_TRUE(kept->isHidden());
}
