#pragma once

#include <QString>

/// The technical facts of a property, as its resource gives them; empty when Google left one out.
struct GAPropertyInfo
{
    QString timeZone; // IANA name
    QString currency; // ISO 4217 code
    QString account;  // the account number
    QString created;  // "yyyy-MM-dd"

    bool operator==(const GAPropertyInfo&) const = default;
};
