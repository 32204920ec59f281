#pragma once

#include <QString>

/// A Google Analytics 4 property the signed-in account can read.
struct GAPropertySummary
{
    QString property; // resource name: "properties/" and the property number; the identity
    QString displayName;

    bool operator==(const GAPropertySummary&) const = default;
};
