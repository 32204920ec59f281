#pragma once

#include "model/Language.h"

#include <QString>

// Why the OpenAI Responses client gave no answer. The case is kept, not its text, so that a missing key is
// worded in the interface language in force when it is shown.
struct OpenAIError
{
    enum class Case {
        badResponse, // the service's answer was refused; `message` says why
        missingKey,  // no API key in the keychain
        unparsable,  // the answer holds no usable text
    };

    Case cas = Case::badResponse;
    QString message;

    static OpenAIError badResponse(QString message);
    static OpenAIError missingKey();
    static OpenAIError unparsable();

    /// "API ChatGPT : …", the missing-key notice in `language`, or "Réponse du modèle illisible (JSON
    /// attendu)". Only the missing-key notice follows the language.
    QString localizedDescription(Language language) const;
    /// In the interface language.
    QString localizedDescription() const;

    bool operator==(const OpenAIError&) const = default;
};
