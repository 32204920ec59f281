/*
 * Builds the indeterminate progress bars; both functions return widgets without a parent, which
 * the caller must place or own.
 */
#include "platform/ui/controls/BusyIndicator.h"

#include <QHBoxLayout>
#include <QProgressBar>

namespace busy
{
QProgressBar* indicator(QSize size)
{
    auto* bar = new QProgressBar;
    // A range of 0 to 0 makes QProgressBar animate without showing progress.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(size);
    return bar;
}

QWidget* centredRow(const QString& objectName)
{
    auto* row = new QWidget;
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row); // the default margin on every side
    layout->addWidget(indicator(QSize(60, 8)), 0, Qt::AlignCenter);
    return row;
}
} // namespace busy
