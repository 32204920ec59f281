/*
 * Classifies a palette by comparing the lightness of its active window and window-text colours;
 * equal lightness counts as light.
 */
#include "platform/ui/theme/Appearance.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

Appearance appearanceOf(const QPalette& palette)
{
    const int background = palette.color(QPalette::Active, QPalette::Window).lightness();
    const int text = palette.color(QPalette::Active, QPalette::WindowText).lightness();
    return background < text ? Appearance::dark : Appearance::light;
}

Appearance appearanceOf(const QWidget* widget)
{
    return appearanceOf(widget ? widget->palette() : QApplication::palette());
}
