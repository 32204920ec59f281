#pragma once

#include <QString>
#include <QStringList>

// Text rules of the design's platform where they differ from Qt's defaults: the trimming sets, plain ordering
// by code point, canonical equality and Unicode lower-casing. QString::trimmed() trims line breaks and
// QString::compare() orders UTF-16 units, so neither is used for these rules.
namespace text
{
/// The design's "white space", also written "spaces and tabs", "blanks" or "horizontal white space": the tab
/// and the Unicode space separators (U+0020, U+00A0, U+1680, U+2000 to U+200A, U+202F, U+205F, U+3000).
/// Line breaks are not in it.
bool isWhiteSpace(char32_t c);

/// "White space and line breaks": white space plus U+000A to U+000D, U+0085, U+2028 and U+2029.
bool isWhiteSpaceOrLineBreak(char32_t c);

/// The line breaks alone: U+000A to U+000D, U+0085, U+2028 and U+2029.
bool isLineBreak(char32_t c);

/// The text without white space (isWhiteSpace) at either end; line breaks stay.
QString trimmingWhiteSpace(const QString& text);

/// The text without white space or line breaks (isWhiteSpaceOrLineBreak) at either end.
QString trimmingWhiteSpaceAndLineBreaks(const QString& text);

/// The text without any line break (isLineBreak), wherever it stands; white space stays.
QString removingLineBreaks(const QString& text);

/// The text without any character that is not a letter, a mark or a digit (Unicode categories L, M, N) at
/// either end: "#e37bd4;" gives "e37bd4".
QString trimmingNonAlphanumerics(const QString& text);

/// The text without the characters of `characters` at either end (code points, case-sensitive).
QString trimmingCharacters(const QString& text, QStringView characters);

/// The pieces between runs of white space and line breaks, empty pieces dropped: the words of a text.
QStringList splitAtWhiteSpaceAndLineBreaks(const QString& text);

/// Plain text order: both texts in canonical composed form (NFC), then compared code point by code point,
/// case-sensitive, without locale. Capitals come before small letters, accented letters after "z", and a
/// character beyond U+FFFF after U+E000 to U+FFFF (UTF-16 unit order would put it before). Negative, zero or
/// positive as `a` comes before, equals or comes after `b`.
int compare(const QString& a, const QString& b);

/// compare(a, b) < 0: the comparator for std::stable_sort of plain text keys.
bool lessThan(const QString& a, const QString& b);

/// The canonical composed form (NFC) of a text: texts that `equal` holds for have the same one, so it is the
/// key under which to look them up.
QString composed(const QString& text);

/// Text equality: canonically equivalent texts are equal ("é" precomposed equals "e" + U+0301);
/// case-sensitive.
bool equal(const QString& a, const QString& b);

/// Unicode lower-casing, the same in every locale, with the full mappings ("İ" gives "i" + U+0307).
QString lowercased(const QString& text);

/// Equality "ignoring case" as the design defines it: both texts lower-cased (lowercased), then equal.
/// Accents count.
bool equalIgnoringCase(const QString& a, const QString& b);
} // namespace text
