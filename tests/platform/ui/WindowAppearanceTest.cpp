/*
 * Checks how a window's palette is built and applied: a forced appearance, dark or light,
 * overrides the one read from the desktop palette. The theme tint used as highlight is resolved
 * for whichever appearance ends up in effect.
 */
#include "platform/ui/theme/WindowAppearance.h"

#include "platform/ui/theme/Theme.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

TEST(WindowAppearance, AForcedAppearanceWinsOverTheDesktopsAndTheAccentFollowsIt)
{
    const ThemeColor tint = Theme::sky();
    const QPalette system = QApplication::palette();
    const struct
    {
        const char* name;
        std::optional<Appearance> forced;
        Appearance expected;
    } cases[] = {
        {"dark", Appearance::dark, Appearance::dark},
        {"light", Appearance::light, Appearance::light},
        {"desktop", std::nullopt, appearanceOf(system)},
    };
    // The desktop case expects whatever appearanceOf reads from the current application palette,
    // so it passes under either desktop setting.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPalette palette = windowappearance::palette(c.forced, system, tint);
        EXPECT_EQ(appearanceOf(palette), c.expected);
        EXPECT_EQ(palette.color(QPalette::Highlight), tint.resolved(c.expected));
        EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight), tint.resolved(c.expected));
        // Only without a forced appearance must the window colour stay the desktop's; a forced
        // appearance may replace it.
        if (!c.forced) {
            EXPECT_EQ(palette.color(QPalette::Window), system.color(QPalette::Window));
        }
    }
}

TEST(WindowAppearance, ChildrenOfTheWindowPaintInItsAppearance)
{
    QWidget window;
    auto* child = new QWidget(&window);
    // The child exists before apply is called, so the checks show the appearance reaching children
    // the window already has.
    windowappearance::apply(window, Appearance::dark, Theme::sky());
    EXPECT_EQ(appearanceOf(child), Appearance::dark);
    EXPECT_EQ(Theme::night().resolved(child), Theme::night().resolved(Appearance::dark));
    windowappearance::apply(window, Appearance::light, Theme::sky());
    EXPECT_EQ(appearanceOf(child), Appearance::light);
}
