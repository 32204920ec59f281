#pragma once

#include "model/Language.h"

#include <QString>

// Why the Anthropic Messages client gave no answer. The case is kept, not its text, so that a missing key is
// worded in the interface language in force when it is shown.
struct AnthropicError
{
    enum class Case {
        badResponse, // the service's answer was refused; `message` says why
        refusal,     // the model declined the request; `message` is its reason
        missingKey,  // no API key in the keychain
        unparsable,  // the answer holds no usable text
    };

    Case cas = Case::badResponse;
    QString message;

    static AnthropicError badResponse(QString message);
    static AnthropicError refusal(QString reason);
    static AnthropicError missingKey();
    static AnthropicError unparsable();

    /// "API Claude : …", "Requête déclinée par les garde-fous : …", the missing-key notice in `language`, or
    /// "Réponse du modèle illisible (JSON attendu)". Only the missing-key notice follows the language.
    QString localizedDescription(Language language) const;
    /// In the interface language.
    QString localizedDescription() const;

    bool operator==(const AnthropicError&) const = default;
};
