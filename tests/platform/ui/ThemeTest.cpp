/*
 * Checks the theme's colours. colorFromHex parses hex text and falls back to mid grey. Each named
 * ThemeColor resolves to its dark or light value from a palette, an appearance or a widget. The
 * group palette is checked, as are the themed setters, which must follow later palette changes.
 * The dark and light palettes used here differ only in their window and text colours.
 */
#include "platform/ui/theme/Theme.h"

#include "fakes/QtPrinters.h"
#include "platform/ui/theme/Color.h"
#include "platform/ui/theme/Themed.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{
QPalette paletteOf(const QColor& window, const QColor& text)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

const QPalette darkPalette = paletteOf(QColor(0x20, 0x20, 0x24), QColor(0xf0, 0xf0, 0xf0));
const QPalette lightPalette = paletteOf(QColor(0xf4, 0xf4, 0xf4), QColor(0x10, 0x10, 0x10));
} // namespace

TEST(Color, HexTextIsTrimmedThenReadWhenItIsSixCharactersLong)
{
    // An empty optional marks the rows expected to fall back to mid grey, checked as 0.5 per
    // channel rather than as exact RGB.
    const std::optional<QColor> grey; // mid grey
    // Spaces, a leading '#' and a trailing ';' are trimmed before the length is counted in
    // characters, and any length other than six gives grey. Six characters that are not all hex
    // digits are not rejected: they give whatever colour the lenient read produces, black in the
    // all-letter row.
    const struct
    {
        const char* text;
        std::optional<QColor> expected;
    } cases[] = {
        {"4DA3FF", QColor(0x4d, 0xa3, 0xff)},
        {"#4da3ff", QColor(0x4d, 0xa3, 0xff)},
        {" 4da3ff ", QColor(0x4d, 0xa3, 0xff)},
        {"4da3ff;", QColor(0x4d, 0xa3, 0xff)},
        {"\t#4da3ff\n", QColor(0x4d, 0xa3, 0xff)},
        {"fff", grey},
        {"4da3ff80", grey},
        {"", grey},
        {"###", grey},
        {"4d-a3ff", grey}, // the inner hyphen stays: seven characters
        {"zzzzzz", QColor(0, 0, 0)},
        {"12zzzz", QColor(0, 0, 0x12)},
        {"0x1234", QColor(0, 0x12, 0x34)},
        {"4da3fe\u0301", QColor(0x4d, 0xa3, 0xfe)},               // six characters, seven UTF-16 units
        {"4da3f\u00e9", QColor(0x04, 0xda, 0x3f)},                // six characters, the last one not a hex digit
        {"\uff14da3ff", QColor(0, 0, 0)},                         // a full-width digit is a digit, not a hex digit
        {"abcdef\U0001F1EB\U0001F1F7", QColor(0xab, 0xcd, 0xef)}, // a flag is no letter: trimmed
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        // fromUtf8, because the table holds UTF-8 literals with non-ASCII characters.
        const QColor color = colorFromHex(QString::fromUtf8(row.text));
        // Every result, the fallback included, is an opaque colour in RGB spec.
        EXPECT_EQ(color.spec(), QColor::Rgb);
        EXPECT_EQ(color.alpha(), 255);
        if (row.expected) {
            EXPECT_EQ(color.rgb(), row.expected->rgb());
        } else {
            EXPECT_NEAR(color.redF(), 0.5, 1e-4);
            EXPECT_NEAR(color.greenF(), 0.5, 1e-4);
            EXPECT_NEAR(color.blueF(), 0.5, 1e-4);
        }
    }
}

TEST(Theme, PaletteColoursFollowTheAppearanceTheyArePaintedIn)
{
    const struct
    {
        const char* name;
        // Held by reference, because the accessors return the same object on every call, as the
        // identity check below shows.
        const ThemeColor& color;
        QRgb dark;
        QRgb light;
    } cases[] = {
        {"night", Theme::night(), 0x070c18, 0xf5f7fc},
        {"panel", Theme::panel(), 0x101a2e, 0xffffff},
        {"panelStroke", Theme::panelStroke(), 0x1d2c4a, 0xdde4f2},
        {"sky", Theme::sky(), 0x4da3ff, 0x0a6ed1},
        {"horizon", Theme::horizon(), 0x7ee0d2, 0x0f8f7e},
        {"amber", Theme::amber(), 0xf0b64a, 0xb5730a},
        {"ok", Theme::ok(), 0x58d68d, 0x1a8a4a},
        {"down", Theme::down(), 0xff6b6b, 0xd02b2b},
        {"text", Theme::text(), 0xe8eefc, 0x0d1526},
        {"secondaryText", Theme::secondaryText(), 0x93a6c6, 0x5b6b86},
        {"sidebarFooter", Theme::sidebarFooter(), 0x0b1730, 0xe9eef8},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The table gives 24-bit values; OR-ing with 0xff000000 adds the opaque alpha that rgb()
        // includes.
        EXPECT_EQ(row.color.resolved(darkPalette).rgb(), 0xff000000 | row.dark);
        EXPECT_EQ(row.color.resolved(lightPalette).rgb(), 0xff000000 | row.light);
    }
    EXPECT_EQ(&Theme::sky(), &Theme::sky()); // made once
}

TEST(Theme, WindowThatOverridesTheAppearanceGetsItsOwnValue)
{
    // The application palette is saved and later restored, because setPalette affects every widget
    // for the rest of the test run.
    const QPalette appPalette = QApplication::palette();
    QApplication::setPalette(darkPalette);
    QWidget darkWindow;
    QWidget lightWindow;
    lightWindow.setPalette(lightPalette);
    // The child has no palette of its own, so it resolves through its parent's light palette.
    QWidget child(&lightWindow);
    EXPECT_EQ(appearanceOf(&darkWindow), Appearance::dark);
    EXPECT_EQ(Theme::panel().resolved(&darkWindow).rgb(), 0xff101a2eu);
    EXPECT_EQ(Theme::panel().resolved(&lightWindow).rgb(), 0xffffffffu);
    EXPECT_EQ(Theme::panel().resolved(&child).rgb(), 0xffffffffu);
    // A null widget falls back to the application palette, which is dark at this point.
    EXPECT_EQ(Theme::panel().resolved(nullptr).rgb(), 0xff101a2eu);
    QApplication::setPalette(appPalette);

    // Neither dark nor light (a mid-grey palette): the light value.
    EXPECT_EQ(appearanceOf(paletteOf(QColor(128, 128, 128), QColor(128, 128, 128))), Appearance::light);
    // dyn builds a colour from two hex strings, dark first and light second, as the results show.
    const ThemeColor custom = Theme::dyn(QStringLiteral("b79cff"), QStringLiteral("6d3fd6"));
    EXPECT_EQ(custom.resolved(Appearance::dark).rgb(), 0xffb79cffu);
    EXPECT_EQ(custom.resolved(Appearance::light).rgb(), 0xff6d3fd6u);
}

TEST(Theme, GroupPaletteHasTheEightGroupColoursInOrder)
{
    const std::array<QString, 8> expected{QStringLiteral("7c5cff"),
                                          QStringLiteral("4da3ff"),
                                          QStringLiteral("7ee0d2"),
                                          QStringLiteral("f0b64a"),
                                          QStringLiteral("ff6b6b"),
                                          QStringLiteral("58d68d"),
                                          QStringLiteral("e37bd4"),
                                          QStringLiteral("9aa8ff")};
    // Compared as lower-case hex strings without '#'.
    EXPECT_EQ(Theme::groupPalette(), expected);
    // Entries 1 to 5 are the dark values of sky, horizon, amber, down and ok.
    const ThemeColor* named[] = {&Theme::sky(), &Theme::horizon(), &Theme::amber(), &Theme::down(), &Theme::ok()};
    // Entries 1 to 5 must equal dark() of the matching named colour, so each pair must be changed
    // together.
    for (size_t i = 0; i < std::size(named); ++i) {
        EXPECT_EQ(Theme::groupPalette()[i + 1], named[i]->dark());
    }
}

TEST(Themed, ASecondColourReplacesTheFirstAcrossAChangeOfAppearance)
{
    // Base and Text are the roles the setters read the appearance from.
    const auto fields = [](const QColor& base, const QColor& text) {
        QPalette palette;
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, text);
        return palette;
    };
    QWidget window;
    // Per the checks below, white Base with black Text reads as light and the reverse reads as
    // dark.
    window.setPalette(fields(Qt::white, Qt::black));
    // The label starts amber; the later setTextColour must replace it with sky.
    QLabel* label = themed::plainLabel(QStringLiteral("x"), Theme::amber(), 1.0, QFont::Normal);
    label->setParent(&window);
    themed::setTextColour(*label, Theme::sky());
    auto* symbol = new QLabel(&window);
    themed::setSymbol(*symbol, QStringLiteral("key.fill"), Theme::amber(), 16);
    themed::setBackground(*symbol, Theme::amber());
    // The second background replaces the first, so only sky may appear after the palette changes.
    themed::setBackground(*symbol, Theme::sky());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), Theme::sky().resolved(Appearance::light));

    // A change of the window's palette reaches the children, and both themed colours are resolved
    // again for the new appearance.
    window.setPalette(fields(Qt::black, Qt::white));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), Theme::sky().resolved(Appearance::dark));
    EXPECT_EQ(symbol->palette().color(QPalette::Window), Theme::sky().resolved(Appearance::dark));
    // Back to light: the replacement holds across two changes of appearance.
    window.setPalette(fields(Qt::white, Qt::black));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), Theme::sky().resolved(Appearance::light));
    EXPECT_EQ(symbol->palette().color(QPalette::Window), Theme::sky().resolved(Appearance::light));
}
