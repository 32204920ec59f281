#pragma once

#include <QList>
#include <QLocale>
#include <QString>

// The few text rules the design ties to a locale: sorting and searching that ignore letter case but not
// accents, and folding for slugs. Everything else uses the locale-free rules of text::.
namespace localizedText
{
/// The locale's collation order, ignoring letter case; accents count ("e" before "é", "a" equals "A").
/// Negative, zero or positive as `a` comes before, equals or comes after `b`. For names shown to the user.
int caseInsensitiveCompare(const QString& a, const QString& b, const QLocale& locale);

/// Whether `search` occurs in `text` when letter case is ignored (full Unicode case folding, with the Turkish
/// dotted and dotless i for Turkish and Azerbaijani). Accents count, canonically equivalent forms match, and
/// a match never starts or ends inside a character ("e" is not found in "é" written as "e" + U+0301).
/// False for an empty `search`.
bool caseInsensitiveContains(const QString& text, const QString& search, const QLocale& locale);

/// A text folded once for searching, so that many searches in it, or with it, fold nothing again.
struct SearchFolded
{
    QString text;          // case-folded, canonical composed form
    QList<qsizetype> ends; // where each of its characters ends
};

/// `text` folded the way caseInsensitiveContains folds it for `locale`.
SearchFolded searchFolded(const QString& text, const QLocale& locale);

/// caseInsensitiveContains for texts already folded with one locale: the same answer as
/// caseInsensitiveContains(text, search, locale) when `text` and `search` come from searchFolded(…, locale).
bool foldedContains(const SearchFolded& text, const SearchFolded& search);

/// The text with letter case and diacritics folded away ("Écoles ça" gives "ecoles ca", "ß" gives "ss"),
/// in canonical composed form. Letters without a decomposition ("ø", "œ") stay.
QString foldingCaseAndDiacritics(const QString& text, const QLocale& locale);
} // namespace localizedText
