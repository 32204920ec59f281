#pragma once

#include <QFont>

#include <optional>

// The named text styles the screens are drawn with, at the sizes of the desktop the design was drawn on
// (in pixels, so a layout measured in points keeps its proportions). Digits are tabular in the fonts the
// app ships with, so figures in columns stay aligned without a font feature.
enum class TextStyle {
    title,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption,
    caption2,
};

namespace textstyle
{
/// The size of `style` in pixels.
int pixelSize(TextStyle style);

/// The application's font at the size of `style`, with `weight` (headline is semibold unless told otherwise).
QFont font(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt);
} // namespace textstyle
