/*
 * Sends a right click to the widget's top-level window, mapping the point from widget to window
 * coordinates through global screen coordinates.
 */
#include "fakes/RightClick.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace fakes
{
void rightClick(QWidget& widget, const QPoint& pos)
{
    QWindow* window = widget.window()->windowHandle();
    if (!window) {
        qFatal("right click: the widget's window is not shown");
    }
    QTest::mouseClick(window, Qt::RightButton, {}, window->mapFromGlobal(widget.mapToGlobal(pos)));
}
} // namespace fakes
