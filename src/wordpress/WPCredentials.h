#pragma once

#include <QString>

// The WordPress login of one site: the user name of the site form and its application password from the
// keychain. Never logged or shown.
struct WPCredentials
{
    QString user;     // Site::wpUsername trimmed of spaces and tabs
    QString password; // exactly as stored

    /// The Base64 of the UTF-8 of user, ":" and password (RFC 4648 alphabet, padded, no line breaks): the
    /// value that follows "Basic " in the Authorization header.
    QString basicAuth() const;

    bool operator==(const WPCredentials&) const = default;
};
