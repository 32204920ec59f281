// The painted components of the UI kit, read back as pixels in both appearances: what each one fills, where
// its border lies, and the sizes it keeps.
#include "fakes/WidgetImage.h"
#include "platform/ui/controls/BoutonBarre.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/TagBadge.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TextStyle.h"
#include "platform/ui/typography/TitrePastille.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Each component test runs once in each of these two appearances.
constexpr Appearance appearances[] = {Appearance::dark, Appearance::light};

const char* nameOf(Appearance appearance)
{
    return appearance == Appearance::dark ? "dark" : "light";
}
} // namespace

// A card sized to its size hint lays its content out 14 pixels inside every edge. At mid-height
// the outermost column on each side has the stroke colour, while one column in, and near the top
// centre, the panel fill shows. The top-left pixel is fully transparent.
TEST(CardBackground, PadsItsContentOnAPanelWithAHairlineInsideTheEdge)
{
    for (const Appearance appearance : appearances) {
        SCOPED_TRACE(nameOf(appearance));
        auto* content = new QWidget;
        content->setMinimumSize(120, 60);
        CardBackground card(content);
        card.resize(card.sizeHint());
        // The pixel checks below read this image, rendered in the given appearance.
        const QImage image = fakes::paintedImage(card, appearance);

        EXPECT_EQ(content->geometry(), card.rect().adjusted(14, 14, -14, -14));
        const int middle = image.height() / 2;
        EXPECT_TRUE(fakes::near(image.pixelColor(0, middle), Theme::panelStroke().resolved(appearance)));
        EXPECT_TRUE(
            fakes::near(image.pixelColor(image.width() - 1, middle), Theme::panelStroke().resolved(appearance)));
        EXPECT_TRUE(fakes::near(image.pixelColor(1, middle), Theme::panel().resolved(appearance)));
        EXPECT_TRUE(fakes::near(image.pixelColor(image.width() / 2, 5), Theme::panel().resolved(appearance)));
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "the corners are rounded";
    }
}

// The pill's width grows exactly with the title's advance in the title3 demibold font, on top of
// fixed amounts. Its corners are transparent, its top edge at mid-width has the stroke colour, and
// two rows down the panel fill shows.
TEST(TitrePastille, IsACapsuleWithTheSymbolInItsColourAndTheTitleInTextColour)
{
    const ThemeColor couleur = Theme::amber();
    for (const Appearance appearance : appearances) {
        SCOPED_TRACE(nameOf(appearance));
        TitrePastille pill(QStringLiteral("Tableau de bord"), QStringLiteral("gauge.with.needle"), couleur);
        const QImage image = fakes::paintedImage(pill, appearance);

        const QFontMetrics metrics(textstyle::font(TextStyle::title3, QFont::DemiBold));
        EXPECT_EQ(pill.width(), 21 + 20 + 9 + metrics.horizontalAdvance(pill.texte()) + 21);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1).alpha(), 0);
        EXPECT_TRUE(fakes::near(image.pixelColor(image.width() / 2, 0), Theme::panelStroke().resolved(appearance)));
        EXPECT_TRUE(fakes::near(image.pixelColor(image.width() / 2, 2), Theme::panel().resolved(appearance)));
        // More than 20 pixels close to the symbol's colour, and more than 20 close to the text
        // colour, show that both the symbol and the title were drawn in their own colours.
        EXPECT_GT(fakes::pixelsNear(image, couleur.resolved(appearance), 8), 20) << "the symbol";
        EXPECT_GT(fakes::pixelsNear(image, Theme::text().resolved(appearance), 8), 20) << "the title";
    }
}

TEST(BoutonBarre, KeepsItsSizeWhateverTheSymbolAndAnswersAnywhereInsideItsRoundedRectangle)
{
    // The size stays 30×26 whatever the symbol, including a name that matches no symbol.
    for (const char* symbol : {"sidebar.left", "arrow.up.forward.square", "no.such.symbol"}) {
        SCOPED_TRACE(symbol);
        BoutonBarre button(QString::fromLatin1(symbol), Theme::secondaryText());
        EXPECT_EQ(button.size(), QSize(30, 26));
        EXPECT_EQ(button.sizeHint(), QSize(30, 26));
    }

    BoutonBarre button(QStringLiteral("sidebar.left"), Theme::secondaryText());
    // The button is shown so that it receives the simulated clicks.
    button.show();
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    const struct
    {
        QPoint at;
        bool triggers;
    } cases[] = {
        {{15, 13}, true},  // centre
        {{1, 13}, true},   // left edge, right of the icon
        {{26, 22}, true},  // inside the bottom-right corner's curve
        {{29, 12}, true},  // right edge
        {{1, 1}, false},   // outside the top-left corner's curve (QTest reads 0,0 as the centre)
        {{29, 25}, false}, // outside the bottom-right corner's curve
    };
    // Clicks inside the rounded rectangle, even near the right edge or inside a corner's curve,
    // trigger the button; clicks outside a corner's curve do not. So hit-testing follows the
    // rounded shape, not the bounding box.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << ',' << c.at.y());
        // The spy is cleared before each click, so it counts only that click.
        clicks.clear();
        QTest::mouseClick(&button, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(clicks.size(), c.triggers ? 1 : 0);
    }
}

TEST(BoutonBarre, DrawsThePanelWithAHairlineAndTheSymbolInItsColour)
{
    for (const Appearance appearance : appearances) {
        SCOPED_TRACE(nameOf(appearance));
        BoutonBarre button(QStringLiteral("sidebar.left"), Theme::secondaryText());
        const QImage image = fakes::paintedImage(button, appearance);
        // A point on the left at mid-height shows the panel fill, the top edge at mid-width shows
        // the stroke colour, and more than 15 pixels close to the symbol's colour show the symbol,
        // all within the given tolerances.
        EXPECT_TRUE(fakes::near(image.pixelColor(3, 13), Theme::panel().resolved(appearance), 3));
        EXPECT_TRUE(fakes::near(image.pixelColor(15, 0), Theme::panelStroke().resolved(appearance), 3));
        EXPECT_GT(fakes::pixelsNear(image, Theme::secondaryText().resolved(appearance), 8), 15);
    }
}

// The badge is the text's advance plus 14 pixels wide and the font's height plus 6 pixels tall, in
// the caption2 medium font. Its fill is the tint at about 15% opacity, and its corners are
// transparent.
TEST(TagBadge, IsACapsuleWashedWithItsTintAndTheTextInTheTint)
{
    for (const Appearance appearance : appearances) {
        SCOPED_TRACE(nameOf(appearance));
        TagBadge badge(QStringLiteral("WordPress 6.5"), Theme::down());
        const QImage image = fakes::paintedImage(badge, appearance);

        const QFontMetrics metrics(textstyle::font(TextStyle::caption2, QFont::Medium));
        EXPECT_EQ(badge.size(), QSize(metrics.horizontalAdvance(badge.text()) + 14, metrics.height() + 6));
        const QColor tint = Theme::down().resolved(appearance);
        const QColor wash = image.pixelColor(image.width() / 2, 1);
        EXPECT_NEAR(wash.alphaF(), 0.15, 0.01);
        EXPECT_TRUE(fakes::near(QColor(wash.red(), wash.green(), wash.blue()), tint, 3));
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        // The text is the tint, well above the wash's opacity.
        int text = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // The bool adds one for each pixel that is more than half opaque and close to the
                // tint, which separates the text from the faint wash behind it.
                text += pixel.alpha() > 128 && fakes::near(QColor(pixel.red(), pixel.green(), pixel.blue()), tint, 12);
            }
        }
        EXPECT_GT(text, 10);
    }
}
