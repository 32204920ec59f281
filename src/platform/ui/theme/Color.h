#pragma once

#include <QColor>
#include <QString>

/// An opaque sRGB colour from a hex text; it never fails. Every character that is neither a letter nor a
/// digit (nor a mark, as Unicode classes them) is trimmed from both ends; the leading hexadecimal digits of
/// the rest (an optional leading "0x" skipped) are read as a number. When the trimmed text is exactly six
/// characters (grapheme clusters) long, red, green and blue are that number's bytes RRGGBB; any other length
/// gives mid grey (0.5, 0.5, 0.5). So "#4da3ff" and " 4DA3FF " read as 4da3ff, "12zzzz" as 000012, "zzzzzz"
/// as black, and "fff" or "4da3ff80" as grey.
QColor colorFromHex(const QString& hex);
