/*
 * Builds a chart view with antialiasing, no frame, and no background brush or automatic fill on
 * either the view or its viewport.
 */
#include "platform/ui/controls/TransparentChartView.h"

#include <QChartView>

namespace charts
{
QChartView* transparentView(QChart* chart, QWidget* parent)
{
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::NoBrush);
    view->viewport()->setAutoFillBackground(false);
    view->setAutoFillBackground(false);
    return view;
}
} // namespace charts
