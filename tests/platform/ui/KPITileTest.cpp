/*
 * Checks the KPI tile and the text-fit helper. look() is a pure function: from a tile's fields and
 * an appearance it gives the colours, border width and line count. sizeHint() gives the height of
 * two or three lines. Painting is checked pixel by pixel against look() for the same fields.
 * TextFit's shrink-then-elide behaviour is checked at the end.
 */
#include "platform/ui/controls/KPITile.h"

#include "fakes/WidgetImage.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TextFit.h"
#include "platform/ui/typography/TextStyle.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

TEST(KPITile, AnAlarmedTileTakesItsTintInTitleValueFillAndBorderWhileTheSymbolAlwaysDoes)
{
    const ThemeColor tint = Theme::down();
    // Each expected colour is resolved for the same appearance before comparing, so both the dark
    // and the light values are covered.
    for (const Appearance appearance : {Appearance::dark, Appearance::light}) {
        const QColor t = tint.resolved(appearance);
        // Calm: only the symbol takes the tint, and the tile uses the panel's own fill and stroke
        // at width 1. Alarmed: the title and value take the tint too, with a 0.13-opacity wash, a
        // 0.55-opacity border and width 1.5. The detail stays secondary text in both.
        const struct
        {
            const char* name;
            bool alarme;
            KPITile::Look expected;
        } cases[] = {
            {"calm",
             false,
             {t,
              Theme::secondaryText().resolved(appearance),
              Theme::text().resolved(appearance),
              Theme::secondaryText().resolved(appearance),
              Theme::panel().resolved(appearance),
              Theme::panelStroke().resolved(appearance),
              1,
              2}},
            {"alarmed",
             true,
             {t,
              t,
              t,
              Theme::secondaryText().resolved(appearance),
              shapes::withOpacity(t, 0.13),
              shapes::withOpacity(t, 0.55),
              1.5,
              2}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (appearance == Appearance::dark ? " dark" : " light"));
            // The fields are title, value, symbol name, tint, alarm flag and an empty detail, so
            // both rows expect two lines.
            const KPITile::Look look = KPITile::look(
                {QStringLiteral("Sites"), QStringLiteral("12"), QStringLiteral("globe"), tint, c.alarme, {}},
                appearance);
            EXPECT_EQ(look.symbol, c.expected.symbol);
            EXPECT_EQ(look.title, c.expected.title);
            EXPECT_EQ(look.value, c.expected.value);
            EXPECT_EQ(look.detail, c.expected.detail);
            EXPECT_EQ(look.fill, c.expected.fill);
            EXPECT_EQ(look.border, c.expected.border);
            EXPECT_EQ(look.borderWidth, c.expected.borderWidth);
            EXPECT_EQ(look.lines, c.expected.lines);
        }
    }
}

TEST(KPITile, ADetailAddsAThirdLineAndALongValueNeverAddsOne)
{
    // Builds tiles that differ only in value and detail, to compare their preferred heights.
    const auto tile = [](QString value, QString detail) {
        return KPITile({QStringLiteral("Pannes"), value, QStringLiteral("bolt"), Theme::sky(), false, detail});
    };
    const int two = tile(QStringLiteral("3"), {}).sizeHint().height();
    const int three = tile(QStringLiteral("3"), QStringLiteral("depuis hier")).sizeHint().height();
    const int detailLine = QFontMetrics(textstyle::font(TextStyle::caption2)).height();
    // A detail adds exactly an 8-pixel gap plus one caption2 line: with a 15-pixel caption line, a
    // 60-pixel tile becomes 83.
    EXPECT_EQ(three, two + 8 + detailLine);
    // look() counts three lines from a non-empty detail alone, even when every other text is
    // empty.
    EXPECT_EQ(KPITile::look({{}, {}, {}, Theme::sky(), false, QStringLiteral("x")}, Appearance::dark).lines, 3);

    // An 80-digit value, far wider than the 160 pixels the tile is given.
    KPITile wide = tile(QString(80, u'9'), {});
    wide.resize(160, wide.sizeHint().height());
    // The height is still that of two lines, so an over-long value is never wrapped onto a new
    // line.
    EXPECT_EQ(wide.sizeHint().height(), two);
    EXPECT_EQ(wide.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding) << "it takes the width it is offered";
}

TEST(KPITile, PaintsTheWashAndTheBorderOfItsState)
{
    for (const bool alarme : {false, true}) {
        SCOPED_TRACE(alarme);
        KPITile tile(
            {QStringLiteral("Hors ligne"), QStringLiteral("2"), QStringLiteral("globe"), Theme::down(), alarme, {}});
        tile.resize(220, tile.sizeHint().height());
        // The expected colours come from look() for the same fields rather than from fixed
        // numbers.
        const QImage image = fakes::paintedImage(tile, Appearance::dark);
        const KPITile::Look look = KPITile::look(tile.fields(), Appearance::dark);
        // Twenty pixels in from the right edge at mid-height lies inside the border, on the fill.
        const QColor inside = image.pixelColor(image.width() - 20, image.height() / 2);
        // A faint colour loses precision in 8-bit premultiplied pixels: compare its parts loosely.
        EXPECT_NEAR(inside.alpha(), look.fill.alpha(), 2);
        // The alarmed wash gets a wider tolerance (12) than the calm panel fill (3).
        EXPECT_TRUE(fakes::near(QColor(inside.red(), inside.green(), inside.blue()),
                                QColor(look.fill.red(), look.fill.green(), look.fill.blue()),
                                alarme ? 12 : 3))
            << inside.name(QColor::HexArgb).toStdString();
        // The top row at mid-width lies on the border line.
        const QColor edge = image.pixelColor(image.width() / 2, 0);
        if (alarme) {
            // A stronger line of the tint over its faint wash.
            const QColor tint = Theme::down().resolved(Appearance::dark);
            EXPECT_TRUE(fakes::near(QColor(edge.red(), edge.green(), edge.blue()), tint, 3));
            // At least 130 of 255, so the pixel is the border line and not just the faint wash.
            EXPECT_GE(edge.alpha(), 130);
        } else {
            EXPECT_TRUE(fakes::near(edge, Theme::panelStroke().resolved(Appearance::dark), 3));
        }
    }
}

TEST(TextFit, ShrinksDownToItsMinimumScaleThenElides)
{
    QFont font = textstyle::font(TextStyle::title, QFont::DemiBold);
    const QString text = QStringLiteral("1 234 567 €");
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    // The widths cover each stage. Natural + 1 fits unchanged. 85% is reached by shrinking, but no
    // lower than 60%. 30% is narrower than even the 60% size can reach, so the text must also be
    // elided.
    const struct
    {
        const char* name;
        qreal width;
        bool smaller;
        bool elided;
    } cases[] = {
        {"fits", natural + 1, false, false},
        {"a little too wide", natural * 0.85, true, false},
        {"far too wide", natural * 0.3, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 0.6 is the minimum scale: the font may shrink to 60% of its pixel size and no further.
        const textfit::Fit fit = textfit::fit(font, text, c.width, 0.6);
        EXPECT_EQ(fit.font.pixelSize() < font.pixelSize(), c.smaller);
        // qCeil rounds the lower limit up to a whole pixel: a 22-pixel font can go no lower than
        // 14 (13.2 rounded up).
        EXPECT_GE(fit.font.pixelSize(), qCeil(font.pixelSize() * 0.6));
        EXPECT_EQ(fit.text != text, c.elided);
        // Whatever the stage, the result fits the width it was given.
        EXPECT_LE(QFontMetricsF(fit.font).horizontalAdvance(fit.text), c.width);
        if (c.elided) {
            EXPECT_EQ(fit.font.pixelSize(), qCeil(font.pixelSize() * 0.6));
            // Elided text ends with the horizontal ellipsis, U+2026.
            EXPECT_TRUE(fit.text.endsWith(QChar(0x2026)));
        }
    }
}
