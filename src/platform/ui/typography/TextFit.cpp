/*
 * Fits a text on one line of a given width, first by lowering its pixel size and then, at the
 * smallest allowed size, by cutting it with an ellipsis.
 */
#include "platform/ui/typography/TextFit.h"

#include <QFontMetricsF>

#include <cmath>

namespace textfit
{
Fit fit(const QFont& font, const QString& text, qreal width, qreal minimumScale)
{
    const QFontMetricsF full(font);
    const qreal natural = full.horizontalAdvance(text);
    if (natural <= width || text.isEmpty()) {
        return {font, text};
    }
    // pixelSize() is not positive for a font sized in points, so the line height, rounded, stands
    // in as its pixel size.
    const int size = font.pixelSize() > 0 ? font.pixelSize() : qRound(QFontMetricsF(font).height());
    // For example, a size of 20 with minimumScale 0.5 gives smallest = ceil(10) = 10, and the
    // result never drops below 1 pixel.
    const int smallest = qMax(1, int(std::ceil(size * minimumScale)));
    QFont scaled = font;
    // Widths do not scale exactly with the size (hinting), so step down until it fits.
    for (int candidate = qMin(size - 1, int(std::floor(size * width / natural))); candidate >= smallest; --candidate) {
        scaled.setPixelSize(candidate);
        if (QFontMetricsF(scaled).horizontalAdvance(text) <= width) {
            return {scaled, text};
        }
    }
    // No candidate fitted (or none was tried, when the estimate already lay below the floor), so
    // the text is drawn at the floor size and elided to fit.
    scaled.setPixelSize(smallest);
    return {scaled, QFontMetricsF(scaled).elidedText(text, Qt::ElideRight, width)};
}
} // namespace textfit
