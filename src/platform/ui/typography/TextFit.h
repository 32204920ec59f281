#pragma once

#include <QFont>
#include <QString>

// Text kept on one line in a given width: first made smaller, down to a minimum scale of its size, then cut
// with an ellipsis. A line never wraps.
namespace textfit
{
struct Fit
{
    QFont font;
    QString text; // elided when even the smallest size is too wide
};

/// `text` in `font`, scaled down (never below `minimumScale` of its pixel size) until it fits `width`, then
/// elided at the end if it still does not fit.
Fit fit(const QFont& font, const QString& text, qreal width, qreal minimumScale);
} // namespace textfit
