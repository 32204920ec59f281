#pragma once

#include <QString>

/// One row of a breakdown by a dimension, or one page being viewed now.
struct GABreak
{
    QString label; // the dimension's value; the identity
    qint64 users = 0;
    qint64 sessions = 0;
    qint64 views = 0;

    bool operator==(const GABreak&) const = default;
};
