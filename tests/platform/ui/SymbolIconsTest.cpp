/*
 * Checks symbol icons drawn from the glyphs of an icon font. Every mapped name must resolve to a
 * code point the font has and must draw visible pixels. Unknown or malformed names all draw one
 * shared placeholder. paint() must place glyphs where the font's own text drawing puts them.
 */
#include "platform/ui/controls/SymbolIcons.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{
// Converting to ARGB32 makes pixel() return unpremultiplied values whatever format the pixmap had.
QImage render(const QString& name, const QColor& color)
{
    return symbols::icon(name, color, 48).pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts every pixel with any alpha at all, including antialiased edges.
int coloredPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return count;
}
} // namespace

TEST(SymbolIcons, EveryMappedNameIsAGlyphOfTheIconFont)
{
    QFont font(symbols::fontFamily());
    const QFontMetrics metrics(font);
    const QStringList names = symbols::mappedNames();
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<char32_t> code = symbols::glyph(name);
        ASSERT_TRUE(code.has_value());
        EXPECT_TRUE(metrics.inFontUcs4(uint(*code))) << "no such glyph in " << symbols::fontFamily().toStdString();
        // More than 20 inked pixels, so the glyph is not blank.
        EXPECT_GT(coloredPixels(render(name, Qt::black)), 20);
    }
}

TEST(SymbolIcons, AnUnmappedNameDrawsAVisiblePlaceholderUnlikeAnyMappedSymbol)
{
    EXPECT_FALSE(symbols::glyph(QStringLiteral("no.such.symbol")).has_value());
    EXPECT_FALSE(symbols::glyph(QStringLiteral("Gauge.With.Needle")).has_value()); // names are case-sensitive
    // Lettered boxes and circles: one lower-case letter, the shape, and ".fill" or nothing.
    for (const char* name : {"A.square",
                             "ab.square",
                             "1.circle",
                             "a.squares",
                             "a.square.filled",
                             "a.squarefill",
                             "a.circle.fill.fill",
                             "a..circle",
                             "a.fill"}) {
        // Each name breaks the pattern of one letter, a shape and an optional ".fill": for example
        // "ab.square" has two letters, and "a.squarefill" lacks the dot.
        EXPECT_FALSE(symbols::glyph(QLatin1String(name)).has_value()) << name;
    }
    EXPECT_EQ(symbols::glyph(QStringLiteral("z.circle.fill")), char32_t(0xF12F));
    EXPECT_EQ(symbols::glyph(QStringLiteral("a.square")), char32_t(0xF131));
    const QImage placeholder = render(QStringLiteral("no.such.symbol"), Qt::red);
    EXPECT_GT(coloredPixels(placeholder), 20);
    // The placeholder differs from a real symbol drawn in the same colour.
    EXPECT_NE(placeholder, render(QStringLiteral("gauge.with.needle"), Qt::red));
    // Any two unmapped names give the same image: there is a single placeholder.
    EXPECT_EQ(placeholder, render(QStringLiteral("another.missing.one"), Qt::red));
}

// The symbols are drawn from the font file itself, not through a QFont of each size; they must still sit and
// look as the font's own text drawing has them: centred in a box wider than tall, at odd and even sizes,
// on a screen of scale 1 and 2 (where the large ones are drawn as outlines).
TEST(SymbolIcons, AreDrawnWhereAndAsTheFontsOwnTextDrawingHasThem)
{
    const QStringList names{QStringLiteral("gauge.with.needle"),
                            QStringLiteral("globe"),
                            QStringLiteral("checkmark.circle.fill"),
                            QStringLiteral("exclamationmark.triangle")};
    for (const qreal ratio : {1.0, 2.0}) {
        for (const int size : {11, 14, 17, 24, 48}) {
            for (const QString& name : names) {
                SCOPED_TRACE(QStringLiteral("%1 at %2 px, scale %3").arg(name).arg(size).arg(ratio).toStdString());
                // The box is 7 pixels wider than tall, so horizontal centring is tested apart from
                // vertical: at 11 px the box is 18 by 11.
                const QRectF box(0, 0, size + 7, size);
                // The image is sized in device pixels: a 24-px symbol at scale 2 gives 62 by 48.
                QImage ours((box.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                // With the ratio set, both painters work in the box's logical units while writing
                // to the larger pixel grid.
                ours.setDevicePixelRatio(ratio);
                ours.fill(Qt::transparent);
                // An empty reference canvas of the same size, ratio and format. QImage's implicit
                // sharing detaches it on the first paint, so the two images stay separate.
                QImage font = ours;
                {
                    QPainter painter(&ours);
                    symbols::paint(painter, box, name, Qt::black);
                }
                {
                    QPainter painter(&font);
                    painter.setRenderHint(QPainter::Antialiasing);
                    QFont symbolFont(symbols::fontFamily());
                    symbolFont.setPixelSize(size);
                    painter.setFont(symbolFont);
                    const char32_t code = *symbols::glyph(name);
                    painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&code, 1));
                }
                // The largest alpha difference over all pixels between the two drawings.
                int largest = 0;
                for (int y = 0; y < ours.height(); ++y) {
                    for (int x = 0; x < ours.width(); ++x) {
                        largest = qMax(largest, qAbs(qAlpha(ours.pixel(x, y)) - qAlpha(font.pixel(x, y))));
                    }
                }
                // A difference of 16 in 255 allows for antialiasing differences between the two
                // drawing paths but catches a shifted or rescaled glyph.
                EXPECT_LE(largest, 16) << "a pixel of the symbol is off by " << largest << " of 255";
                EXPECT_GT(coloredPixels(ours), size);
            }
        }
    }
}
