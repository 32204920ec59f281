#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The two time origins of the design: 1970-01-01T00:00:00Z (settings time stamps) and the reference date
// 2001-01-01T00:00:00Z (dates in stored JSON), plus the internet date-time text of ISO 8601.
// Seconds are doubles; QDateTime keeps milliseconds, so conversions round to the nearest millisecond.
namespace dates
{
/// Seconds from 1970-01-01 to 2001-01-01 (UTC).
inline constexpr double referenceDateSince1970 = 978307200.0;

/// 2001-01-01T00:00:00Z.
QDateTime referenceDate();

/// Seconds since 2001-01-01T00:00:00Z, negative before it; with a fraction for the milliseconds.
/// An invalid date gives NaN.
double secondsSinceReferenceDate(const QDateTime& date);

/// The UTC date that many seconds after 2001-01-01T00:00:00Z. Invalid for NaN, an infinity or a value
/// beyond the years QDateTime can hold.
QDateTime fromSecondsSinceReferenceDate(double seconds);

/// Seconds since 1970-01-01T00:00:00Z; NaN for an invalid date.
double secondsSince1970(const QDateTime& date);

/// The UTC date that many seconds after 1970-01-01T00:00:00Z; invalid as for fromSecondsSinceReferenceDate.
QDateTime fromSecondsSince1970(double seconds);

/// Reads an internet date-time of ISO 8601 as the design's ISO 8601 reader does by default: full date, "T",
/// time with seconds, then "Z" or a signed offset ("+02:00"; ICU also reads "+0200" and "+02"); no fractional
/// seconds, no lower-case "t" or "z", and the whole text must match. The result is in UTC.
std::optional<QDateTime> parseInternetDateTime(const QString& text);

/// The date in UTC as an internet date-time: "2025-03-07T09:15:00Z".
QString internetDateTime(const QDateTime& date);
} // namespace dates
