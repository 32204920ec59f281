#pragma once

#include <QList>
#include <QString>

// "Characters" as the user sees them: extended grapheme clusters (Unicode UAX #29). An emoji family joined with
// zero-width joiners, a flag, a letter with its combining accents and a CR LF pair each count as one.
// ICU's break iterator is used rather than QTextBoundaryFinder, which splits a flag that follows an emoji.
namespace characters
{
/// The number of characters of the text.
qsizetype count(const QString& text);

/// The first `n` characters (the whole text when it has fewer); empty for n <= 0.
QString prefix(const QString& text, qsizetype n);

/// The last `n` characters (the whole text when it has fewer); empty for n <= 0.
QString suffix(const QString& text, qsizetype n);

/// The UTF-16 offsets where characters end, in order; the last one is text.size(). Empty for the empty text.
QList<qsizetype> boundaries(QStringView text);
} // namespace characters
