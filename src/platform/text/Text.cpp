/*
 * Applies the platform's text rules on top of QString. A single code-point-aware trimmed()
 * template does all trimming, and each public trimmer only picks which characters it drops.
 * compare() puts both texts in NFC and then orders them by code point; it skips the composing step
 * when both texts are made only of characters below U+0300. equal() also compares composed forms,
 * and equalIgnoringCase() lower-cases both texts first and then calls equal(). The texts are never
 * changed in place.
 */
#include "platform/text/Text.h"

#include <QChar>

#include <algorithm>

namespace text
{
namespace
{
// Trims code points from both ends; works on code points so that a surrogate pair is judged as one character.
template <typename Predicate>
QString trimmed(const QString& text, Predicate drop)
{
    // The front loop runs first and the back loop stops at `begin`, so a text made only of dropped
    // characters comes out empty, not with an overlap.
    QStringView view(text);
    qsizetype begin = 0;
    qsizetype end = view.size();
    while (begin < end) {
        // A high surrogate at the last position, or one not followed by a low surrogate, is judged
        // alone by its own unit value.
        const bool pair = begin + 1 < end && view[begin].isHighSurrogate() && view[begin + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(view[begin], view[begin + 1]) : view[begin].unicode();
        if (!drop(c)) {
            break;
        }
        begin += pair ? 2 : 1;
    }
    while (end > begin) {
        // The `end - 2 >= begin` test keeps a pair from being read across a `begin` that the front
        // loop left just after a high surrogate.
        const bool pair = end - 2 >= begin && view[end - 1].isLowSurrogate() && view[end - 2].isHighSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(view[end - 2], view[end - 1]) : view[end - 1].unicode();
        if (!drop(c)) {
            break;
        }
        end -= pair ? 2 : 1;
    }
    // When nothing was dropped, the input is returned as it is, without building a new string from
    // a view.
    if (begin == 0 && end == view.size()) {
        return text;
    }
    return view.mid(begin, end - begin).toString();
}

bool isAlphanumeric(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// Maps a UTF-16 unit so that unit order becomes code point order: surrogates (characters beyond U+FFFF) move
// above U+E000 to U+FFFF.
char16_t codePointOrderKey(char16_t unit)
{
    // Surrogates D800–DFFF gain 0x2000 and become F800–FFFF, and E000–FFFF lose 0x800 and become
    // D800–F7FF. For example, the high surrogate D83D gets the key F83D, which sorts above
    // U+FFFF's key F7FF.
    if (unit >= 0xD800) {
        return unit >= 0xE000 ? static_cast<char16_t>(unit - 0x800) : static_cast<char16_t>(unit + 0x2000);
    }
    return unit;
}

int compareCodePoints(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y) {
            // Only the first unit that differs decides. For two code points beyond U+FFFF, the
            // high surrogates already order them by code point, or the low surrogates do when the
            // high ones match.
            return codePointOrderKey(x) < codePointOrderKey(y) ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    // When one text is a prefix of the other, the shorter one comes first.
    return a.size() < b.size() ? -1 : 1;
}

// Below U+0300 every character is its own composed form, and none composes with the one before it.
bool composedAlready(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; });
}
} // namespace

QString composed(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

bool isWhiteSpace(char32_t c)
{
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool isWhiteSpaceOrLineBreak(char32_t c)
{
    // U+0009 to U+000D and U+0085 are in the Control category, not a separator category, so they
    // are listed by value.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) {
        return true;
    }
    const QChar::Category category = QChar::category(c);
    return category == QChar::Separator_Space || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph;
}

bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

QString trimmingWhiteSpace(const QString& text)
{
    return trimmed(text, isWhiteSpace);
}

QString trimmingWhiteSpaceAndLineBreaks(const QString& text)
{
    return trimmed(text, isWhiteSpaceOrLineBreak);
}

QString removingLineBreaks(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar unit : text) {
        if (!isLineBreak(unit.unicode())) { // every line break is a single UTF-16 unit
            kept.append(unit);
        }
    }
    return kept;
}

QString trimmingNonAlphanumerics(const QString& text)
{
    return trimmed(text, [](char32_t c) { return !isAlphanumeric(c); });
}

QString trimmingCharacters(const QString& text, QStringView characters)
{
    // Converting to code points lets a surrogate pair in `characters` match one supplementary
    // character, not its halves.
    const QList<uint> set = characters.toUcs4();
    return trimmed(text, [&set](char32_t c) { return set.contains(c); });
}

QStringList splitAtWhiteSpaceAndLineBreaks(const QString& text)
{
    QStringList pieces;
    QString current;
    // The loop walks code points, so a piece never ends between the two halves of a pair.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint c : codePoints) {
        if (isWhiteSpaceOrLineBreak(c)) {
            if (!current.isEmpty()) {
                pieces.append(current);
                current.clear();
            }
        } else {
            current.append(QStringView(QChar::fromUcs4(c)));
        }
    }
    if (!current.isEmpty()) {
        pieces.append(current);
    }
    return pieces;
}

int compare(const QString& a, const QString& b)
{
    // Identical texts return 0 at once, before checking or composing either one.
    if (a == b) {
        return 0;
    }
    if (composedAlready(a) && composedAlready(b)) {
        return compareCodePoints(a, b); // most names: no copy to compose
    }
    return compareCodePoints(composed(a), composed(b));
}

bool lessThan(const QString& a, const QString& b)
{
    return compare(a, b) < 0;
}

bool equal(const QString& a, const QString& b)
{
    // Identical units short-circuit, so the NFC copies are made only when the texts differ.
    return a == b || composed(a) == composed(b);
}

QString lowercased(const QString& text)
{
    // Qt's lower-casing applies the full, context-free mappings of SpecialCasing.txt and ignores the locale,
    // as the design's platform does.
    return text.toLower();
}

bool equalIgnoringCase(const QString& a, const QString& b)
{
    // Both texts are lower-cased before equal() composes them, so a mapping like "İ" → "i" +
    // U+0307 is then compared in composed form.
    return equal(lowercased(a), lowercased(b));
}
} // namespace text
