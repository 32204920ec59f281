/*
 * Gives each calendar request its local-time moment, and merges removals and additions into a
 * pending list.
 */
#include "platform/notify/PendingNotices.h"

QDateTime CalendarRequest::moment() const
{
    const QDate date(year, month, day);
    // Month 2 with day 30, or hour 24, gives an invalid QDateTime.
    if (!date.isValid() || hour < 0 || hour > 23) {
        return {};
    }
    return QDateTime(date, QTime(hour, 0), Qt::LocalTime);
}

QList<CalendarRequest> PendingNotices::changed(QList<CalendarRequest> list,
                                               const QStringList& removals,
                                               const QList<CalendarRequest>& additions)
{
    list.removeIf([&removals](const CalendarRequest& request) { return removals.contains(request.identifier); });
    for (const CalendarRequest& addition : additions) {
        // Invalid additions are skipped and remove nothing. A valid one replaces any entry with
        // its identifier and goes last.
        if (!addition.moment().isValid()) {
            continue;
        }
        list.removeIf(
            [&addition](const CalendarRequest& request) { return request.identifier == addition.identifier; });
        list.append(addition);
    }
    return list;
}
