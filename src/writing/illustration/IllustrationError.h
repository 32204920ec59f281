#pragma once

#include "model/Language.h"

#include <QString>

// Why the image service made no illustration. The case is kept, not its text, so that the texts that follow
// the language are worded in the interface language in force when they are shown.
struct IllustrationError
{
    enum class Case {
        badResponse, // the service's answer cannot be used; `message` says why
        rejected,    // three attempts without an accepted picture: the best `grade` and its `description`
        missingKey,  // no API key in the keychain
    };

    Case cas = Case::badResponse;
    QString message;
    qint64 grade = 0;
    QString description;

    static IllustrationError badResponse(QString message);
    static IllustrationError rejected(qint64 grade, QString description);
    static IllustrationError missingKey();

    /// "Service d'images : " + the message in every language; the rejection and the missing key in
    /// `language`.
    QString localizedDescription(Language language) const;
    /// In the interface language.
    QString localizedDescription() const;

    bool operator==(const IllustrationError&) const = default;
};
