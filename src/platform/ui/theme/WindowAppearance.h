#pragma once

#include "platform/ui/theme/Appearance.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QPalette>

#include <optional>

class QWidget;

// A window's forced appearance and accent colour: what a window gets when the user picks light or dark
// instead of following the desktop.
namespace windowappearance
{
/// The palette of `appearance`, built on `system` (the desktop's palette, kept as is when no appearance is
/// forced), with `tint` as the accent (highlight and links) resolved for the resulting appearance.
QPalette palette(std::optional<Appearance> appearance, const QPalette& system, const ThemeColor& tint);

/// Gives `window` that palette, on the application's current palette; its children follow.
void apply(QWidget& window, std::optional<Appearance> appearance, const ThemeColor& tint);
} // namespace windowappearance
