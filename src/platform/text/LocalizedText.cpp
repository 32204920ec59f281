/*
 * Locale-dependent comparison and search helpers built on ICU case folding, Qt normalization and
 * QCollator. A search folds both texts with searchForm (full case folding, then NFC) and accepts a
 * match only where it starts and ends on character boundaries from characters::boundaries;
 * searchFolded and foldedContains let callers fold once and search many times. Sorting goes
 * through a per-thread cached collator, and slug folding drops non-spacing marks after
 * decomposition.
 */
#include "platform/text/LocalizedText.h"

#include "platform/text/Characters.h"

#include <QCollator>

#include <algorithm>
#include <optional>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace localizedText
{
namespace
{
// Only these two languages switch to the Turkic dotted and dotless i mappings.
bool usesTurkishCasing(const QLocale& locale)
{
    return locale.language() == QLocale::Turkish || locale.language() == QLocale::Azerbaijani;
}

// Full Unicode case folding ("ß" gives "ss"); QString::toCaseFolded() only applies the simple foldings.
QString caseFolded(const QString& text, const QLocale& locale)
{
    if (text.isEmpty()) {
        return text;
    }
    const uint32_t options = usesTurkishCasing(locale) ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    const auto length = static_cast<int32_t>(text.size());
    UErrorCode status = U_ZERO_ERROR;
    // The first call, with no buffer, only measures: success shows as U_BUFFER_OVERFLOW_ERROR with
    // the needed length, and any other failure falls back to Qt's simple folding.
    const int32_t needed = u_strFoldCase(nullptr, 0, source, length, options, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return text.toCaseFolded();
    }
    QString folded(needed, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    u_strFoldCase(reinterpret_cast<UChar*>(folded.data()), needed, source, length, options, &status);
    if (U_FAILURE(status)) {
        return text.toCaseFolded();
    }
    return folded;
}

QString searchForm(const QString& text, const QLocale& locale)
{
    // NFC after folding makes canonically equivalent inputs equal, such as "é" as one code point
    // or as "e" + U+0301.
    return caseFolded(text, locale).normalized(QString::NormalizationForm_C);
}

const QCollator& collatorFor(const QLocale& locale)
{
    // Building a collator opens ICU data; sorting calls this for every pair, mostly with one locale.
    thread_local std::optional<QCollator> collator;
    // Rebuilt only when the locale changes; thread_local gives each thread a collator of its own.
    if (!collator || collator->locale() != locale) {
        collator.emplace(locale);
        collator->setCaseSensitivity(Qt::CaseInsensitive);
    }
    return *collator;
}
} // namespace

int caseInsensitiveCompare(const QString& a, const QString& b, const QLocale& locale)
{
    return collatorFor(locale).compare(a, b);
}

bool caseInsensitiveContains(const QString& text, const QString& search, const QLocale& locale)
{
    if (search.isEmpty()) {
        return false;
    }
    return foldedContains(searchFolded(text, locale), searchFolded(search, locale));
}

SearchFolded searchFolded(const QString& text, const QLocale& locale)
{
    SearchFolded folded;
    folded.text = searchForm(text, locale);
    folded.ends = characters::boundaries(folded.text);
    return folded;
}

bool foldedContains(const SearchFolded& text, const SearchFolded& search)
{
    const QString& haystack = text.text;
    const QString& needle = search.text;
    if (needle.isEmpty()) {
        return false;
    }
    const QList<qsizetype>& ends = text.ends;
    // Every occurrence is tried, overlapping ones included, and ends is ascending, so binary
    // search applies. Example: "q" + U+0301 (NFC keeps it as two units, ends [2]) searched for
    // "q": found at 0, but 1 is not an end, so false.
    for (qsizetype from = haystack.indexOf(needle); from >= 0; from = haystack.indexOf(needle, from + 1)) {
        const bool startsOnBoundary = from == 0 || std::binary_search(ends.begin(), ends.end(), from);
        if (startsOnBoundary && std::binary_search(ends.begin(), ends.end(), from + needle.size())) {
            return true;
        }
    }
    return false;
}

QString foldingCaseAndDiacritics(const QString& text, const QLocale& locale)
{
    // Example: "É" folds to "é", decomposes to "e" + U+0301, the mark is dropped, and "e" remains.
    const QString decomposed = caseFolded(text, locale).normalized(QString::NormalizationForm_D);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const bool pair = decomposed.at(i).isHighSurrogate() && i + 1 < decomposed.size();
        const char32_t c =
            pair ? QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1)) : decomposed.at(i).unicode();
        if (QChar::category(c) != QChar::Mark_NonSpacing) {
            stripped.append(QStringView(decomposed).mid(i, pair ? 2 : 1));
        }
        if (pair) {
            ++i;
        }
    }
    return stripped.normalized(QString::NormalizationForm_C);
}
} // namespace localizedText
