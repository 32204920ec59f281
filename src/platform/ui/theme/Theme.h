#pragma once

#include "platform/ui/theme/ThemeColor.h"

#include <QString>

#include <array>

// The app's palette: every screen draws with these colours and refers to them by name, never by value.
// Each is made once, on first use, and resolved from the appearance each time it is painted.
namespace Theme
{
/// A colour showing `dark` under the dark appearance and `light` under any other, each read by colorFromHex.
ThemeColor dyn(const QString& dark, const QString& light);

const ThemeColor& night();
const ThemeColor& panel();
const ThemeColor& panelStroke();
const ThemeColor& sky();
const ThemeColor& horizon();
const ThemeColor& amber();
const ThemeColor& ok();
const ThemeColor& down();
const ThemeColor& text();
const ThemeColor& secondaryText();
const ThemeColor& sidebarFooter();

/// The eight colours offered for site groups, as hex texts (fixed colours, the same under both
/// appearances), in the order the group editor shows them.
const std::array<QString, 8>& groupPalette();
} // namespace Theme
