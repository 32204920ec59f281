/*
 * Defines the app's named colours as dark/light pairs of hex texts, each built once in a
 * function-local static on first call and returned by reference. The reference stays valid for the
 * rest of the program, so callers may keep it. The group palette is a fixed array of eight plain
 * hex texts with no dark/light pairing.
 */
#include "platform/ui/theme/Theme.h"

namespace Theme
{
ThemeColor dyn(const QString& dark, const QString& light)
{
    // The dark variant comes first and the light one second; swapping the arguments swaps the two
    // appearances of every colour below.
    return ThemeColor(dark, light);
}

const ThemeColor& night()
{
    static const ThemeColor color = dyn(QStringLiteral("070c18"), QStringLiteral("f5f7fc"));
    return color;
}

const ThemeColor& panel()
{
    static const ThemeColor color = dyn(QStringLiteral("101a2e"), QStringLiteral("ffffff"));
    return color;
}

const ThemeColor& panelStroke()
{
    static const ThemeColor color = dyn(QStringLiteral("1d2c4a"), QStringLiteral("dde4f2"));
    return color;
}

const ThemeColor& sky()
{
    static const ThemeColor color = dyn(QStringLiteral("4da3ff"), QStringLiteral("0a6ed1"));
    return color;
}

const ThemeColor& horizon()
{
    static const ThemeColor color = dyn(QStringLiteral("7ee0d2"), QStringLiteral("0f8f7e"));
    return color;
}

const ThemeColor& amber()
{
    static const ThemeColor color = dyn(QStringLiteral("f0b64a"), QStringLiteral("b5730a"));
    return color;
}

const ThemeColor& ok()
{
    static const ThemeColor color = dyn(QStringLiteral("58d68d"), QStringLiteral("1a8a4a"));
    return color;
}

const ThemeColor& down()
{
    static const ThemeColor color = dyn(QStringLiteral("ff6b6b"), QStringLiteral("d02b2b"));
    return color;
}

const ThemeColor& text()
{
    static const ThemeColor color = dyn(QStringLiteral("e8eefc"), QStringLiteral("0d1526"));
    return color;
}

const ThemeColor& secondaryText()
{
    static const ThemeColor color = dyn(QStringLiteral("93a6c6"), QStringLiteral("5b6b86"));
    return color;
}

const ThemeColor& sidebarFooter()
{
    static const ThemeColor color = dyn(QStringLiteral("0b1730"), QStringLiteral("e9eef8"));
    return color;
}

const std::array<QString, 8>& groupPalette()
{
    // Plain strings rather than pairs, so these texts are the same whichever appearance is in
    // force; callers index into the array, whose valid positions are 0 to 7.
    static const std::array<QString, 8> palette{
        QStringLiteral("7c5cff"),
        QStringLiteral("4da3ff"),
        QStringLiteral("7ee0d2"),
        QStringLiteral("f0b64a"),
        QStringLiteral("ff6b6b"),
        QStringLiteral("58d68d"),
        QStringLiteral("e37bd4"),
        QStringLiteral("9aa8ff"),
    };
    return palette;
}
} // namespace Theme
