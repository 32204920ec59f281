#include "platform/ui/LazyIcon.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

// The application's icon, read at its first drawing: every way the desktop asks for it gives the file's own
// pixels, at every size and scale, and a copy draws as the original.
TEST(LazyIcon, DrawsAsTheFileItselfWhicheverWayItIsAsked)
{
    const QString path = QStringLiteral(":/icons/varnetholm.svg");
    const QIcon direct(path);
    ASSERT_FALSE(direct.pixmap(32).isNull()) << "the application's resources are missing";
    const QIcon lazy = lazyIcon::fromFile(path);
    EXPECT_FALSE(lazy.isNull());
    const QIcon copy = lazy; // shares the engine: the file is read once for both
    for (const int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(lazy.pixmap(size).toImage(), direct.pixmap(size).toImage());
        EXPECT_EQ(lazy.pixmap(QSize(size, size), 2.0).toImage(), direct.pixmap(QSize(size, size), 2.0).toImage());
        EXPECT_EQ(copy.pixmap(size, QIcon::Disabled).toImage(), direct.pixmap(size, QIcon::Disabled).toImage());
        EXPECT_EQ(lazy.actualSize(QSize(size, size)), direct.actualSize(QSize(size, size)));
    }
    QImage drawn(64, 64, QImage::Format_ARGB32_Premultiplied);
    QImage expected = drawn;
    drawn.fill(Qt::transparent);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        lazy.paint(&painter, QRect(0, 0, 64, 64));
    }
    {
        QPainter painter(&expected);
        direct.paint(&painter, QRect(0, 0, 64, 64));
    }
    EXPECT_EQ(drawn, expected);
    EXPECT_NE(drawn.pixelColor(32, 32).alpha(), 0); // something was drawn at all
}
