/*
 * Builds the keychain failure texts in the four interface languages. Each function passes pick the
 * French, English, Spanish and German wording, in that order, and gets back the one for the given
 * language. This way every screen that types, shows or copies a secret reports the same failure in
 * the same words.
 */
#include "model/TextesTrousseau.h"

namespace textesTrousseau
{
QString ecritureRefusee(const QString& quoi, Language language)
{
    // The wording is chosen first and only then filled: `quoi` replaces the %1 of whichever
    // sentence pick returns, so each translation must keep one %1 inside its own quotation marks.
    return pick(language,
                QStringLiteral("Le trousseau n'a pas accepté « %1 » : il est indisponible ou a refusé l'écriture. "
                               "Rien n'a été enregistré."),
                QStringLiteral("The keychain did not accept “%1”: it is unavailable or refused the write. Nothing "
                               "was saved."),
                QStringLiteral("El llavero no aceptó «%1»: no está disponible o rechazó la escritura. No se ha "
                               "guardado nada."),
                QStringLiteral("Der Schlüsselbund hat „%1“ nicht angenommen: Er ist nicht verfügbar oder hat das "
                               "Schreiben abgelehnt. Es wurde nichts gespeichert."))
        .arg(quoi);
}

QString lectureImpossible(Language language)
{
    return pick(language,
                QStringLiteral("Le trousseau n'a pas pu être lu."),
                QStringLiteral("The keychain could not be read."),
                QStringLiteral("No se pudo leer el llavero."),
                QStringLiteral("Der Schlüsselbund konnte nicht gelesen werden."));
}

// This is a placeholder, not an error. The field still owns the unreadable secret and leaves it in
// place until the user types text over it.
QString secretIllisible(Language language)
{
    return pick(language,
                QStringLiteral("Illisible dans le trousseau — conservé tant qu'aucune valeur n'est saisie"),
                QStringLiteral("Unreadable in the keychain — kept unless a new value is typed"),
                QStringLiteral("Ilegible en el llavero — se conserva mientras no se escriba otro valor"),
                QStringLiteral("Im Schlüsselbund nicht lesbar — bleibt erhalten, solange kein neuer Wert eingegeben "
                               "wird"));
}
} // namespace textesTrousseau
