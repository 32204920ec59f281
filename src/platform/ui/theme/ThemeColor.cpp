/*
 * Resolves a ThemeColor by picking its dark or light hex text for an appearance, given directly or
 * read from a widget or palette, and parsing it anew on each call.
 */
#include "platform/ui/theme/ThemeColor.h"

#include "platform/ui/theme/Color.h"

QColor ThemeColor::resolved(Appearance appearance) const
{
    return colorFromHex(appearance == Appearance::dark ? m_dark : m_light);
}

QColor ThemeColor::resolved(const QWidget* widget) const
{
    return resolved(appearanceOf(widget));
}

QColor ThemeColor::resolved(const QPalette& palette) const
{
    return resolved(appearanceOf(palette));
}
