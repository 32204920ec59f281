/*
 * Formats the signed gap between two moments as short numeric ICU text. It opens a relative
 * formatter for the locale, picks the largest unit in the table that fits into the gap at least
 * once, and writes the whole count into a fixed UTF-16 buffer.
 */
#include "platform/text/dates/RelativeDateFormat.h"

#include <array>
#include <memory>
#include <unicode/ureldatefmt.h>

namespace
{
// Lets unique_ptr close the ICU formatter on every return path.
struct RelativeFormatCloser
{
    void operator()(URelativeDateTimeFormatter* format) const
    {
        ureldatefmt_close(format);
    }
};

// The calendar amount of each unit, largest first: months and years as the mean Gregorian month and year, so
// that the unit chosen does not depend on which months lie between the two moments.
struct RelativeUnitStep
{
    URelativeDateTimeUnit unit;
    qint64 seconds;
};

constexpr std::array<RelativeUnitStep, 7> relativeUnitSteps{{
    {UDAT_REL_UNIT_YEAR, 31'556'952},
    {UDAT_REL_UNIT_MONTH, 2'629'746},
    {UDAT_REL_UNIT_WEEK, 604'800},
    {UDAT_REL_UNIT_DAY, 86'400},
    {UDAT_REL_UNIT_HOUR, 3'600},
    {UDAT_REL_UNIT_MINUTE, 60},
    {UDAT_REL_UNIT_SECOND, 1},
}};
} // namespace

namespace relativeDateFormat
{
QString shortStyle(const QDateTime& date, const QDateTime& reference, const QString& localeName)
{
    if (!date.isValid() || !reference.isValid()) {
        return QString();
    }
    // An empty name is passed as null, which makes ICU use its default locale.
    const QByteArray locale = localeName.toUtf8();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<URelativeDateTimeFormatter, RelativeFormatCloser> format(
        ureldatefmt_open(locale.isEmpty() ? nullptr : locale.constData(),
                         nullptr,
                         UDAT_STYLE_SHORT,
                         UDISPCTX_CAPITALIZATION_NONE,
                         &status));
    if (U_FAILURE(status) || !format) {
        return QString();
    }

    // Positive when date is after reference. Example: 5400 s gives a zero count for years, months,
    // weeks and days, then 1 for hours, so amount 1 and unit hour; -5400 gives -1, which ICU
    // writes as time past.
    const qint64 seconds = reference.secsTo(date);
    // These defaults stay only for a gap of 0 seconds, since any other gap gives a nonzero count
    // at the 1-second step.
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    double amount = 0;
    for (const RelativeUnitStep& step : relativeUnitSteps) {
        const qint64 count = seconds / step.seconds; // toward zero
        if (count != 0) {
            unit = step.unit;
            amount = double(count);
            break;
        }
    }

    std::array<UChar, 128> buffer{};
    const int32_t length =
        ureldatefmt_formatNumeric(format.get(), amount, unit, buffer.data(), int32_t(buffer.size()), &status);
    // A text that does not fit the 128 units gives empty text rather than a cut one.
    if (U_FAILURE(status) || length < 0 || length > int32_t(buffer.size())) {
        return QString();
    }
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), length);
}
} // namespace relativeDateFormat
