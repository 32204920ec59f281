/*
 * Renders widgets into images for pixel checks. One overload applies the app's palette for an
 * appearance and sizes the widget before painting; the other paints the widget as it is into a
 * transparent ARGB image. pixelsNear counts the pixels within a tolerance of a colour.
 */
#include "fakes/WidgetImage.h"

#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/WindowAppearance.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>

namespace fakes
{
QImage paintedImage(QWidget& widget, Appearance appearance)
{
    widget.setPalette(windowappearance::palette(appearance, QApplication::palette(), Theme::sky()));
    // A widget never resized explicitly gets its size hint, so the render is not empty; a size the
    // test set is kept.
    if (widget.size().isEmpty() || !widget.testAttribute(Qt::WA_Resized)) {
        widget.resize(widget.sizeHint());
    }
    return paintedImage(widget);
}

QImage paintedImage(QWidget& widget)
{
    widget.ensurePolished();
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

int pixelsNear(const QImage& image, const QColor& colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QColor pixel = image.pixelColor(x, y);
            // For an opaque target colour, pixels with alpha under 250 are skipped and the rest
            // are compared as opaque. Example: a pixel with alpha 252 is counted if its colour is
            // near, while one with alpha 240 never is.
            if (colour.alpha() == 255) {
                if (pixel.alpha() < 250) {
                    continue;
                }
                pixel.setAlpha(255);
            }
            count += near(pixel, colour, tolerance) ? 1 : 0;
        }
    }
    return count;
}
} // namespace fakes
