#pragma once

#include <QtGlobal>

/// The active users of one of the last minutes.
struct GAMinute
{
    qint64 ilYA = 0; // minutes ago, 0 being now; the identity
    qint64 users = 0;

    bool operator==(const GAMinute&) const = default;
};
