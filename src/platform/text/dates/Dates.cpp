/*
 * Converts between QDateTime and double seconds counted from 1970 or from 2001, and reads and
 * writes the internet date-time text. Both seconds-to-date paths end in fromSecondsSinceEpoch,
 * which rejects non-finite or out-of-range input, and the two text functions each build a fresh
 * UTC formatter from the same pattern.
 */
#include "platform/text/dates/Dates.h"

#include "platform/text/dates/DateFormat.h"

#include <QTimeZone>

#include <cmath>
#include <limits>

namespace dates
{
namespace
{
constexpr auto internetDateTimePattern = "yyyy-MM-dd'T'HH:mm:ssXXXXX";

// QDateTime holds years up to about ±292 million; stay well inside to keep the millisecond product exact.
constexpr double largestSeconds = 9.0e15 / 1000.0;

QDateTime fromSecondsSinceEpoch(double seconds)
{
    // NaN fails isfinite before the range test; 1e13 is above the 9e12 bound and gives an invalid
    // date.
    if (!std::isfinite(seconds) || std::fabs(seconds) > largestSeconds) {
        return {};
    }
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0), QTimeZone::utc());
}
} // namespace

QDateTime referenceDate()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

double secondsSinceReferenceDate(const QDateTime& date)
{
    return secondsSince1970(date) - referenceDateSince1970;
}

QDateTime fromSecondsSinceReferenceDate(double seconds)
{
    // The offset is added first, so the range bound applies to seconds since 1970, not to the
    // caller's value.
    return fromSecondsSinceEpoch(seconds + referenceDateSince1970);
}

double secondsSince1970(const QDateTime& date)
{
    if (!date.isValid()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

QDateTime fromSecondsSince1970(double seconds)
{
    return fromSecondsSinceEpoch(seconds);
}

std::optional<QDateTime> parseInternetDateTime(const QString& text)
{
    return DateFormat::fixed(QLatin1String(internetDateTimePattern), QTimeZone::utc()).parse(text);
}

QString internetDateTime(const QDateTime& date)
{
    return DateFormat::fixed(QLatin1String(internetDateTimePattern), QTimeZone::utc()).format(date);
}
} // namespace dates
