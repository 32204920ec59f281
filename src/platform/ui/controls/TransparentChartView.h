#pragma once

class QChart;
class QChartView;
class QWidget;

namespace charts
{
/// A frameless, antialiased view of `chart` that paints no background of its own, so the card under it shows
/// through. It keeps the window's palette (no style sheet), so what follows the appearance around it sees the
/// appearance turn.
QChartView* transparentView(QChart* chart, QWidget* parent = nullptr);
} // namespace charts
