/*
 * Builds the image service's failures and words them when they are shown. Each factory sets only
 * the fields its case uses and leaves the others empty or zero. Two errors of the same case
 * therefore compare equal on the fields that case carries.
 */
#include "writing/illustration/IllustrationError.h"

#include "model/AppSettings.h"

IllustrationError IllustrationError::badResponse(QString message)
{
    return IllustrationError{Case::badResponse, std::move(message), 0, QString()};
}

IllustrationError IllustrationError::rejected(qint64 grade, QString description)
{
    return IllustrationError{Case::rejected, QString(), grade, std::move(description)};
}

IllustrationError IllustrationError::missingKey()
{
    return IllustrationError{Case::missingKey, QString(), 0, QString()};
}

QString IllustrationError::localizedDescription(Language language) const
{
    switch (cas) {
    // For example, a rejection with grade 4 and the description "a blurry cat" in English reads
    // "No convincing illustration after three attempts — nothing was attached (4/10) — a blurry
    // cat".
    case Case::rejected:
        return pick(language,
                    QStringLiteral("Aucune illustration convaincante après trois essais — rien n'a été posé"),
                    QStringLiteral("No convincing illustration after three attempts — nothing was attached"),
                    QStringLiteral("Ninguna ilustración convincente tras tres intentos; no se adjuntó nada"),
                    QStringLiteral("Nach drei Versuchen keine überzeugende Illustration — nichts angehängt"))
               + QStringLiteral(" (") + QString::number(grade) + QStringLiteral("/10) — ") + description;
    case Case::missingKey:
        return pick(language,
                    QStringLiteral("Clé API DeepInfra manquante — à renseigner dans les Réglages."),
                    QStringLiteral("DeepInfra API key missing — set it in Settings."),
                    QStringLiteral("Falta la clave API de DeepInfra; configúrela en Ajustes."),
                    QStringLiteral("DeepInfra-API-Schlüssel fehlt — in den Einstellungen hinterlegen."));
    case Case::badResponse:
        break;
    }
    // badResponse leaves the switch and reaches this French prefix, followed by `message` as
    // given.
    return QStringLiteral("Service d'images : ") + message;
}

QString IllustrationError::localizedDescription() const
{
    // The language is read at each call rather than stored in the error.
    return localizedDescription(AppSettings::shared().language());
}
