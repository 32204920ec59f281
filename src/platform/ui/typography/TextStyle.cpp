/*
 * Maps each named text style to a fixed pixel size and builds the application's font at that size,
 * with headline defaulting to semibold.
 */
#include "platform/ui/typography/TextStyle.h"

#include <QGuiApplication>

namespace textstyle
{
int pixelSize(TextStyle style)
{
    // Several styles share a size: headline and body are both 13, and subheadline, footnote and
    // caption are all 11.
    switch (style) {
    case TextStyle::title:
        return 22;
    case TextStyle::title2:
        return 17;
    case TextStyle::title3:
        return 15;
    case TextStyle::headline:
    case TextStyle::body:
        return 13;
    case TextStyle::callout:
        return 12;
    case TextStyle::subheadline:
        return 11;
    case TextStyle::footnote:
    case TextStyle::caption:
        return 11;
    case TextStyle::caption2:
        // caption2 leaves the switch and falls through to the final return, which gives it 10.
        break;
    }
    return 10;
}

QFont font(TextStyle style, std::optional<QFont::Weight> weight)
{
    // Only the size and weight are changed; the family and the other attributes of the
    // application's font are kept.
    QFont result = QGuiApplication::font();
    result.setPixelSize(pixelSize(style));
    // An explicit `weight` wins. Without one, only headline is DemiBold and every other style is
    // Normal.
    result.setWeight(weight.value_or(style == TextStyle::headline ? QFont::DemiBold : QFont::Normal));
    return result;
}
} // namespace textstyle
