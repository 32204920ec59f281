#pragma once

#include "platform/ui/theme/Appearance.h"

#include <QColor>
#include <QImage>

#include <optional>

class QWidget;

// What a widget paints, read back as pixels: the widget and its children drawn on a transparent image
// (no window background), in the palette of an appearance.
namespace fakes
{
/// Gives `widget` the app's palette of `appearance` (with the app's accent), lays it out at its size hint
/// when it has no size yet, and draws it.
QImage paintedImage(QWidget& widget, Appearance appearance);

/// Draws `widget` as it is (its palette and size unchanged).
QImage paintedImage(QWidget& widget);

/// Whether two colours are equal within `tolerance` on each of red, green, blue and alpha.
bool near(const QColor& a, const QColor& b, int tolerance = 2);

/// The number of pixels of `image` within `tolerance` of `colour` (alpha ignored unless the colour has one).
int pixelsNear(const QImage& image, const QColor& colour, int tolerance = 2);
} // namespace fakes
