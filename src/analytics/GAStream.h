#pragma once

#include <QString>

/// A web data stream of a property.
struct GAStream
{
    QString id;   // the stream identifier; the identity
    QString host; // host of the stream's default address
    QString displayName;

    bool operator==(const GAStream&) const = default;
};
