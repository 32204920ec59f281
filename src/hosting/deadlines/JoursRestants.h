#pragma once

#include <QDateTime>

#include <optional>

/// Whole calendar days from the day of `now` to the day of `fin`, both in the system's time zone: 0 for any
/// time today, negative for a past day. Counted on dates, so a daylight-saving change in between is no
/// matter. Nothing without `fin`.
std::optional<qint64> joursRestantsJusqua(const std::optional<QDateTime>& fin, const QDateTime& now);
