/*
 * Builds WordPressError values, one factory per case, and turns each into a message for the user.
 * Only http carries a status and the server's text; every other case has status 0 and an empty
 * text. The missingCredentials and insecureOrigin messages are chosen by language through pick,
 * while the badSite, badResponse and http messages are the same in every language.
 */
#include "wordpress/WordPressError.h"

#include "model/AppSettings.h"
#include "platform/text/Characters.h"

// Status 0 with an empty text is how wpUploadTo reports a notHttp failure.
WordPressError WordPressError::http(int status, QString text)
{
    return WordPressError{Case::http, status, std::move(text)};
}

WordPressError WordPressError::missingCredentials()
{
    return WordPressError{Case::missingCredentials, 0, QString()};
}

WordPressError WordPressError::badSite()
{
    return WordPressError{Case::badSite, 0, QString()};
}

WordPressError WordPressError::badResponse()
{
    return WordPressError{Case::badResponse, 0, QString()};
}

WordPressError WordPressError::insecureOrigin()
{
    return WordPressError{Case::insecureOrigin, 0, QString()};
}

QString WordPressError::localizedDescription(Language language) const
{
    switch (cas) {
    case Case::http:
        // Only the start of the server's text is shown, as limited by characters::prefix with 200;
        // an empty text, as for a notHttp failure, leaves the message ending in the dash.
        return QStringLiteral("WordPress HTTP ") + QString::number(status) + QStringLiteral(" — ")
               + characters::prefix(text, 200);
    case Case::missingCredentials:
        return pick(language,
                    QStringLiteral("Compte WordPress manquant — à renseigner dans la fiche du site (Modifier)."),
                    QStringLiteral("WordPress account missing — set it in the site form (Edit)."),
                    QStringLiteral("Falta la cuenta de WordPress; configúrela en la ficha del sitio (Editar)."),
                    QStringLiteral("WordPress-Konto fehlt — in der Website-Karte (Bearbeiten) eintragen."));
    case Case::badSite:
        return QStringLiteral("Adresse du site invalide");
    case Case::insecureOrigin:
        return pick(language,
                    QStringLiteral("Connexion WordPress refusée : le mot de passe d'application ne part qu'en HTTPS "
                                   "— l'adresse du site doit commencer par https://."),
                    QStringLiteral("WordPress connection refused: the application password is only sent over HTTPS "
                                   "— the site address must start with https://."),
                    QStringLiteral("Conexión con WordPress rechazada: la contraseña de aplicación solo se envía por "
                                   "HTTPS; la dirección del sitio debe empezar por https://."),
                    QStringLiteral("WordPress-Verbindung abgelehnt: Das Anwendungspasswort wird nur über HTTPS "
                                   "gesendet — die Website-Adresse muss mit https:// beginnen."));
    // badResponse breaks out to the message after the switch, which also covers any value outside
    // the listed cases.
    case Case::badResponse:
        break;
    }
    return QStringLiteral("Réponse WordPress illisible");
}

QString WordPressError::localizedDescription() const
{
    // Reads the current language from AppSettings::shared() on each call, so the message follows a
    // language change.
    return localizedDescription(AppSettings::shared().language());
}
