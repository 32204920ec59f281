/*
 * Turns a Google failure into the text the user reads: a fixed French sentence for each
 * GoogleAuthError case, the stored text for a server error, and a platform Error's message
 * unchanged.
 */
#include "analytics/GoogleAuthError.h"

#include "platform/Overloaded.h"

QString GoogleAuthError::localizedDescription() const
{
    switch (cas) {
    case Cas::server:
        return text;
    case Cas::missingClientID:
        return QStringLiteral("Aucun ID client OAuth — à renseigner dans les Réglages.");
    case Cas::badClientID:
        return QStringLiteral("ID client invalide (attendu : « …apps.googleusercontent.com »).");
    case Cas::notConnected:
        return QStringLiteral("Compte Google non connecté.");
    case Cas::cancelled:
        return QStringLiteral("Connexion annulée.");
    }
    // Reached only by a value outside the enum, which then shows its stored text.
    return text;
}

QString localizedDescription(const GoogleFailure& failure)
{
    return std::visit(Overloaded{[](const GoogleAuthError& error) { return error.localizedDescription(); },
                                 [](const Error& error) {
                                     return error.message;
                                 }},
                      failure);
}
