#pragma once

#include <QIcon>
#include <QString>

namespace lazyIcon
{
/// The icon of the file at `path`, read (and its image plugin loaded) only when it is first drawn or measured:
/// the application's icon costs a window that the desktop never shows nothing, and the first frame of one it
/// shows no more than the drawing.
QIcon fromFile(const QString& path);
} // namespace lazyIcon
