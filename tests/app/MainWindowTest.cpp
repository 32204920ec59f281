/*
 * Checks the main window's title, that it starts hidden, and that bringToFront restores it from
 * minimised.
 */
#include "app/MainWindow.h"

#include <gtest/gtest.h>

TEST(MainWindow, IsTitledAfterTheAppAndComesBackFromMinimised)
{
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Varnetholm"));
    EXPECT_FALSE(window.isVisible());

    window.showMinimized();
    window.bringToFront();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}
