/*
 * Counts whole local calendar days between two moments, without an end date.
 */
#include "hosting/deadlines/JoursRestants.h"

std::optional<qint64> joursRestantsJusqua(const std::optional<QDateTime>& fin, const QDateTime& now)
{
    if (!fin || !fin->isValid()) {
        return std::nullopt;
    }
    return now.toLocalTime().date().daysTo(fin->toLocalTime().date());
}
