/*
 * Factories fill only the case and, for badResponse, its message; localizedDescription picks the
 * text from the case when it is asked, so a missing key is worded in the language in force at that
 * moment.
 */
#include "writing/OpenAIError.h"

#include "model/AppSettings.h"

OpenAIError OpenAIError::badResponse(QString message)
{
    return OpenAIError{Case::badResponse, std::move(message)};
}

OpenAIError OpenAIError::missingKey()
{
    return OpenAIError{Case::missingKey, QString()};
}

OpenAIError OpenAIError::unparsable()
{
    return OpenAIError{Case::unparsable, QString()};
}

QString OpenAIError::localizedDescription(Language language) const
{
    switch (cas) {
    case Case::badResponse:
        return QStringLiteral("API ChatGPT : ") + message;
    case Case::missingKey:
        return pick(language,
                    QStringLiteral("Clé API OpenAI manquante — à renseigner dans les Réglages."),
                    QStringLiteral("OpenAI API key missing — set it in Settings."),
                    QStringLiteral("Falta la clave API de OpenAI; configúrela en Ajustes."),
                    QStringLiteral("OpenAI-API-Schlüssel fehlt — in den Einstellungen eintragen."));
    case Case::unparsable:
        // unparsable leaves the switch for the fixed French text below, which is also what any
        // value outside the three cases gets.
        break;
    }
    return QStringLiteral("Réponse du modèle illisible (JSON attendu)");
}

QString OpenAIError::localizedDescription() const
{
    // Reads the language from the settings at each call, not when the error was made.
    return localizedDescription(AppSettings::shared().language());
}
