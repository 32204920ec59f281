/*
 * Parses a hex colour text into an opaque RGB colour, falling back to mid grey for any trimmed
 * length other than six.
 */
#include "platform/ui/theme/Color.h"

#include "platform/text/Characters.h"
#include "platform/text/Text.h"

namespace
{
// The leading hexadecimal digits as a number, after an optional "0x"; 0 when there are none.
quint64 leadingHexNumber(const QString& text)
{
    // The "0x" is skipped only when something follows it, so a bare "0x" yields no digits and
    // gives 0.
    qsizetype at = 0;
    if (text.size() > 2 && text[0] == QLatin1Char('0')
        && (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X'))) {
        at = 2;
    }
    quint64 value = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        }
        if (digit < 0) {
            break;
        }
        // Saturates at all ones instead of wrapping once a further shift would lose high digits;
        // six digits never get close to that.
        value = value > (~quint64(0) >> 4) ? ~quint64(0) : (value << 4) | quint64(digit);
    }
    return value;
}
} // namespace

QColor colorFromHex(const QString& hex)
{
    const QString trimmed = text::trimmingNonAlphanumerics(hex);
    if (characters::count(trimmed) != 6) {
        return QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f);
    }
    // For example "0x1234" is six characters, so "0x" is skipped and 0x1234 is read, giving red 0,
    // green 0x12 and blue 0x34.
    const quint64 value = leadingHexNumber(trimmed);
    return QColor::fromRgb(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}
