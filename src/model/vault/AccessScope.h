#pragma once

#include <QString>

/// Which sites a vault entry concerns, parsed from Credential::domainScope (neither trimmed nor
/// lower-cased).
struct AccessScope
{
    enum class Kind {
        none,   // empty text: only the site the entry is linked to
        all,    // exactly "*": every site
        domain, // any other text: the sites whose apex domain equals it
    };

    Kind kind = Kind::none;
    QString domain; // the text, unchanged, for Kind::domain

    static AccessScope from(const QString& text);

    bool operator==(const AccessScope&) const = default;
};
