#pragma once

#include <QSize>
#include <QString>

class QProgressBar;
class QWidget;

// The indeterminate bar the screens show while work of unknown length runs.
namespace busy
{
/// A bar of `size` that only says that work runs (no end is known).
QProgressBar* indicator(QSize size);

/// The standard bar centred in a row with the default margin on every side, named `objectName`: a list's
/// spinner while its first load runs.
QWidget* centredRow(const QString& objectName);
} // namespace busy
