#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

// The symbol names the screens use (the SF Symbol names of the design) drawn from the Material Design
// Icons font. A name missing from the table draws a visible placeholder (a dashed square with "?"), so a
// gap shows on screen instead of an empty spot.
namespace symbols
{
/// The font's code point for a symbol name; nothing for a name not mapped yet. A lettered box or circle
/// ("l.square.fill") answers its shape's code point: paint() and icon() draw the letter over it.
std::optional<char32_t> glyph(const QString& name);

/// Every mapped name.
QStringList mappedNames();

/// The symbol as an icon of `size` pixels square in `color` (the placeholder for an unmapped name).
QIcon icon(const QString& name, const QColor& color, int size = 64);

/// Draws the symbol centred in `box`, as large as its shorter side, in `color` (the placeholder for an
/// unmapped name). The painter's state is kept.
void paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color);

/// The box, in pixels, in which a symbol shown beside text of `textPixelSize` is drawn: the font's glyphs
/// keep a margin inside their box, so the box is a little taller than the text.
int boxFor(int textPixelSize);

/// The font family of the glyphs.
QString fontFamily();
} // namespace symbols
