#include "platform/ui/controls/SymbolIcons.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

namespace
{
QImage render(const QString& name, const QColor& color)
{
    return symbols::icon(name, color, 48).pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
}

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
        EXPECT_GT(coloredPixels(render(name, Qt::black)), 20);
    }
}

TEST(SymbolIcons, AnUnmappedNameDrawsAVisiblePlaceholderUnlikeAnyMappedSymbol)
{
    EXPECT_FALSE(symbols::glyph(QStringLiteral("no.such.symbol")).has_value());
    EXPECT_FALSE(symbols::glyph(QStringLiteral("Gauge.With.Needle")).has_value()); // names are case-sensitive
    const QImage placeholder = render(QStringLiteral("no.such.symbol"), Qt::red);
    EXPECT_GT(coloredPixels(placeholder), 20);
    EXPECT_NE(placeholder, render(QStringLiteral("gauge.with.needle"), Qt::red));
    EXPECT_EQ(placeholder, render(QStringLiteral("another.missing.one"), Qt::red));
}
