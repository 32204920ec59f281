#pragma once

class QPalette;
class QWidget;

// The two appearances the palette knows. Colours are resolved from the appearance of whatever paints them,
// so a change of appearance repaints everything without rebuilding a view.
enum class Appearance {
    light,
    dark,
};

/// The best match of a palette among dark and light: dark when its window background is darker than its
/// window text, light otherwise (a palette that is neither, such as a high-contrast one, takes its closer
/// match; when the two are equally light, light).
Appearance appearanceOf(const QPalette& palette);

/// The appearance in force where `widget` paints: its own palette, which follows the window's appearance
/// (a window that overrides the appearance carries its own palette). Null: the application's palette.
Appearance appearanceOf(const QWidget* widget);
