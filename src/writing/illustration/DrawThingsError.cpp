/*
 * Builds the three Draw Things failures and words them for the user. Only unreachable carries a
 * detail; the other two keep it empty, so equality between them comes down to the case.
 */
#include "writing/illustration/DrawThingsError.h"

#include "model/AppSettings.h"

DrawThingsError DrawThingsError::unreachable(QString detail)
{
    return DrawThingsError{Case::unreachable, std::move(detail)};
}

DrawThingsError DrawThingsError::badURL()
{
    return DrawThingsError{Case::badURL, QString()};
}

DrawThingsError DrawThingsError::badImage()
{
    return DrawThingsError{Case::badImage, QString()};
}

QString DrawThingsError::localizedDescription(Language language) const
{
    // For example, unreachable with the detail "HTTP 500" in English reads "DrawThings injoignable
    // : HTTP 500. The DrawThings app must be open…".
    switch (cas) {
    case Case::unreachable:
        return QStringLiteral("DrawThings injoignable : ") + detail + QStringLiteral(". ")
               + pick(
                   language,
                   QStringLiteral("L'app DrawThings doit être ouverte avec son serveur API activé (port 7860)."),
                   QStringLiteral("The DrawThings app must be open with its API server enabled (port 7860)."),
                   QStringLiteral("La app DrawThings debe estar abierta con su servidor API activado (puerto 7860)."),
                   QStringLiteral("Die DrawThings-App muss mit aktiviertem API-Server geöffnet sein (Port 7860)."));
    case Case::badURL:
        return QStringLiteral("Adresse DrawThings invalide (Réglages)");
    case Case::badImage:
        break;
    }
    // badImage leaves the switch and gets this text.
    return QStringLiteral("DrawThings n'a pas renvoyé d'image lisible");
}

QString DrawThingsError::localizedDescription() const
{
    // The language is read at each call, so the text follows the language in force when it is
    // shown.
    return localizedDescription(AppSettings::shared().language());
}
