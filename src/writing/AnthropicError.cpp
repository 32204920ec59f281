/*
 * Builds the four kinds of error and words them only when asked. The missing-key case goes through
 * pick() with a language. The other cases stay in French whatever the setting. The no-argument
 * form reads the language from the settings at the moment it is called, so an error kept for later
 * follows a language change made in between.
 */
#include "writing/AnthropicError.h"

#include "model/AppSettings.h"

AnthropicError AnthropicError::badResponse(QString message)
{
    return AnthropicError{Case::badResponse, std::move(message)};
}

AnthropicError AnthropicError::refusal(QString reason)
{
    return AnthropicError{Case::refusal, std::move(reason)};
}

AnthropicError AnthropicError::missingKey()
{
    return AnthropicError{Case::missingKey, QString()};
}

// The unparsable case carries no message; its whole text is the fixed wording after the switch.
AnthropicError AnthropicError::unparsable()
{
    return AnthropicError{Case::unparsable, QString()};
}

QString AnthropicError::localizedDescription(Language language) const
{
    switch (cas) {
    case Case::badResponse:
        return QStringLiteral("API Claude : ") + message;
    case Case::refusal:
        return QStringLiteral("Requête déclinée par les garde-fous : ") + message;
    case Case::missingKey:
        return pick(language,
                    QStringLiteral("Clé API Anthropic manquante — à renseigner dans les Réglages."),
                    QStringLiteral("Anthropic API key missing — set it in Settings."),
                    QStringLiteral("Falta la clave API de Anthropic; configúrela en Ajustes."),
                    QStringLiteral("Anthropic-API-Schlüssel fehlt — in den Einstellungen eintragen."));
    case Case::unparsable:
        // Breaking out sends this case, and any value the switch does not list, to the fixed text
        // below.
        break;
    }
    return QStringLiteral("Réponse du modèle illisible (JSON attendu)");
}

QString AnthropicError::localizedDescription() const
{
    return localizedDescription(AppSettings::shared().language());
}
