#pragma once

#include <QString>

/// One row of a property's per-host-name table.
struct GAHostRow
{
    QString host; // the identity
    qint64 users = 0;
    qint64 sessions = 0;
    qint64 pageViews = 0;
    qint64 live = 0; // users of the host's streams right now

    bool operator==(const GAHostRow&) const = default;
};
