/*
 * Checks that StatusDot maps each SiteStatus to its theme colour and paints it in both dark and
 * light appearances. The dot is that colour at its centre, with a half-transparent glow of the
 * same colour just outside it. It sizes itself to the given diameter plus room for the glow.
 */
#include "kit/StatusDot.h"

#include "fakes/WidgetImage.h"
#include "platform/ui/theme/Theme.h"

#include <gtest/gtest.h>

TEST(StatusDot, EachStatusHasItsColourAndGlowsInItUnknownIncluded)
{
    const std::pair<SiteStatus, const ThemeColor*> cases[] = {
        {SiteStatus::unknown, &Theme::secondaryText()},
        {SiteStatus::ok, &Theme::ok()},
        {SiteStatus::warn, &Theme::amber()},
        {SiteStatus::down, &Theme::down()},
    };
    for (const Appearance appearance : {Appearance::dark, Appearance::light}) {
        for (const auto& [status, colour] : cases) {
            SCOPED_TRACE(testing::Message() << int(status) << (appearance == Appearance::dark ? " dark" : " light"));
            EXPECT_EQ(&StatusDot::colour(status), colour);
            StatusDot dot(status, 9);
            const QImage image = fakes::paintedImage(dot, appearance);
            // A diameter of 9 gives 9 + 6 = 15 pixels a side. So (7, 7) is the centre, (7, 1) lies
            // in the glow above the dot, and the corner (0, 0) must stay fully transparent.
            ASSERT_EQ(image.size(), QSize(15, 15)) << "the dot and room for its glow";
            const QColor expected = colour->resolved(appearance);
            EXPECT_TRUE(fakes::near(image.pixelColor(7, 7), expected, 2));
            // Just outside the dot, the glow: the same colour, half transparent.
            const QColor glow = image.pixelColor(7, 1);
            EXPECT_GT(glow.alpha(), 10);
            EXPECT_LT(glow.alpha(), 200);
            EXPECT_TRUE(fakes::near(QColor(glow.red(), glow.green(), glow.blue()), expected, 12));
            EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        }
    }
}

TEST(StatusDot, TakesTheSizeItIsGiven)
{
    for (const qreal size : {6.0, 9.0, 14.0}) {
        SCOPED_TRACE(size);
        const StatusDot dot(SiteStatus::ok, size);
        // The side is size + 6 rounded up, so 6, 9 and 14 give squares of 12, 15 and 20.
        EXPECT_EQ(dot.size(), QSize(int(std::ceil(size + 6)), int(std::ceil(size + 6))));
    }
}
