/*
 * Builds the palette a window is given: a full palette of fixed colours for a forced light or dark
 * appearance, or the desktop's own palette when none is forced. Either way, the accent tint is
 * then laid over the highlight and link roles. apply reads the application's current palette and
 * sets the result on the window, from which its children take their colours.
 */
#include "platform/ui/theme/WindowAppearance.h"

#include <QApplication>
#include <QWidget>

namespace windowappearance
{
namespace
{
// Sets `role` in the active, inactive and disabled groups alike, so the colour does not change
// when the window loses focus or a widget is disabled.
void setAll(QPalette& palette, QPalette::ColorRole role, const QColor& color)
{
    palette.setColor(QPalette::Active, role, color);
    palette.setColor(QPalette::Inactive, role, color);
    palette.setColor(QPalette::Disabled, role, color);
}

// Every role that the screens read is set for the chosen appearance, so nothing of the desktop's
// scheme shows through in a forced window.
QPalette forced(Appearance appearance)
{
    const bool dark = appearance == Appearance::dark;
    QPalette result;
    setAll(result, QPalette::Window, dark ? QColor(0x2b, 0x2b, 0x2e) : QColor(0xef, 0xef, 0xf2));
    setAll(result, QPalette::WindowText, dark ? QColor(0xf2, 0xf2, 0xf5) : QColor(0x1c, 0x1c, 0x1e));
    setAll(result, QPalette::Base, dark ? QColor(0x1e, 0x1e, 0x21) : QColor(0xff, 0xff, 0xff));
    setAll(result, QPalette::AlternateBase, dark ? QColor(0x26, 0x26, 0x2a) : QColor(0xf5, 0xf5, 0xf7));
    setAll(result, QPalette::Text, dark ? QColor(0xf2, 0xf2, 0xf5) : QColor(0x1c, 0x1c, 0x1e));
    setAll(result, QPalette::Button, dark ? QColor(0x3a, 0x3a, 0x3e) : QColor(0xf8, 0xf8, 0xfa));
    setAll(result, QPalette::ButtonText, dark ? QColor(0xf2, 0xf2, 0xf5) : QColor(0x1c, 0x1c, 0x1e));
    setAll(result, QPalette::ToolTipBase, dark ? QColor(0x3a, 0x3a, 0x3e) : QColor(0xff, 0xff, 0xe8));
    setAll(result, QPalette::ToolTipText, dark ? QColor(0xf2, 0xf2, 0xf5) : QColor(0x1c, 0x1c, 0x1e));
    setAll(result, QPalette::PlaceholderText, dark ? QColor(0x98, 0x98, 0x9f) : QColor(0x8a, 0x8a, 0x8e));
    setAll(result, QPalette::BrightText, Qt::white);
    const QColor disabledText = dark ? QColor(0x6e, 0x6e, 0x73) : QColor(0xa0, 0xa0, 0xa5);
    // This runs after the setAll calls above and overrides only their disabled group, so disabled
    // text is dimmed while active and inactive text keep the full colour.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        result.setColor(QPalette::Disabled, role, disabledText);
    }
    return result;
}
} // namespace

QPalette palette(std::optional<Appearance> appearance, const QPalette& system, const ThemeColor& tint)
{
    // The tint is resolved for the appearance of the palette just chosen, not for the desktop's. A
    // window forced dark on a light desktop therefore gets the dark variant of the accent.
    QPalette result = appearance ? forced(*appearance) : system;
    const QColor accent = tint.resolved(appearanceOf(result));
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::Link}) {
        setAll(result, role, accent);
    }
    // Highlighted text is white under both appearances and whatever the accent is.
    setAll(result, QPalette::HighlightedText, Qt::white);
    return result;
}

void apply(QWidget& window, std::optional<Appearance> appearance, const ThemeColor& tint)
{
    // The window's palette is replaced whole each time, so calling apply again with another
    // appearance or tint undoes the previous call.
    window.setPalette(palette(appearance, QApplication::palette(), tint));
}
} // namespace windowappearance
