#pragma once

#include <QDateTime>
#include <QString>

// A moment told relative to another ("3 hr. ago", "in 2 days") through ICU's relative date-time formatter, the
// one the design's relative formatter is built on.
namespace relativeDateFormat
{
/// `date` relative to `reference` in the short unit style and numeric form ("in 0 sec." rather than "now"),
/// with the largest unit that is not zero among years, months, weeks, days, hours, minutes and seconds, the
/// amount cut toward zero. `localeName` empty means ICU's default locale (the system's). Empty text for an
/// invalid date or when ICU cannot build the formatter.
QString shortStyle(const QDateTime& date, const QDateTime& reference, const QString& localeName = QString());
} // namespace relativeDateFormat
