#pragma once

#include "model/Language.h"

#include <QString>

// Why a call to a site's WordPress failed. The case is kept, not its text, so that the texts that follow the
// language are worded in the interface language in force when they are shown.
struct WordPressError
{
    enum class Case {
        http,               // an unexpected answer: `status` and the answer `text`
        missingCredentials, // no user name or no application password for the site
        badSite,            // the site's address has no scheme or no host
        badResponse,        // the answer holds no readable result
        insecureOrigin,     // the application password would travel in clear: refused before any request
    };

    Case cas = Case::badResponse;
    int status = 0;
    QString text;

    static WordPressError http(int status, QString text);
    static WordPressError missingCredentials();
    static WordPressError badSite();
    static WordPressError badResponse();
    static WordPressError insecureOrigin();

    /// "WordPress HTTP " + status + " — " + the first 200 characters of the answer, "Adresse du site invalide"
    /// and "Réponse WordPress illisible" in every language; the missing account and the refused clear
    /// connection in `language`.
    QString localizedDescription(Language language) const;
    /// In the interface language.
    QString localizedDescription() const;

    bool operator==(const WordPressError&) const = default;
};
