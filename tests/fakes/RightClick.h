#pragma once

#include <QPoint>

class QWidget;

namespace fakes
{
/// A right click at `pos` (in `widget`'s coordinates) as the window system delivers it: through the widget's
/// window, so that Qt makes the context-menu event from it as it does for a person's click. QTest's clicks on
/// a widget go to the widget alone and never open a context menu. The widget's window must be shown.
void rightClick(QWidget& widget, const QPoint& pos);
} // namespace fakes
