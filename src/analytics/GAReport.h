#pragma once

#include <QDateTime>
#include <QList>

/// The users of one day of a report's series.
struct GADailyPoint
{
    QDateTime date; // the day, at 00:00 UTC
    qint64 users = 0;

    bool operator==(const GADailyPoint&) const = default;
};

/// The figures of one Analytics property (or one of its hosts) over one period.
struct GAReport
{
    qint64 users = 0;
    qint64 sessions = 0;
    qint64 pageViews = 0;
    qint64 newUsers = 0;
    qint64 events = 0;
    double engagementRate = 0; // a fraction: 0.42 is 42 %
    double avgDuration = 0;    // seconds
    double bounceRate = 0;     // a fraction
    double viewsPerSession = 0;
    QList<GADailyPoint> daily; // one point per day, oldest first
    QDateTime loadedAt;        // when the answer was decoded
};
