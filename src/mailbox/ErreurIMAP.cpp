/*
 * Turns the two mail error types into user text in French, English, Spanish or German through
 * pick, and maps a TLS failure onto one of the connection cases. Each type's description comes in
 * two forms: one takes the language, and one reads it from the application settings. The free
 * function dispatches over the ErreurMail variant to the settings-reading form of whichever
 * alternative it holds.
 */
#include "mailbox/ErreurIMAP.h"

#include "model/AppSettings.h"
#include "platform/net/TlsConnection.h"

QString ErreurConnexionMail::localizedDescription(Language language) const
{
    // The host fills %1 in every connection text; the detail fills %2 only for a refused
    // certificate and for an unreachable server, while a lost connection, a too-long answer and a
    // timeout leave it unshown.
    switch (cas) {
    case Cas::connexionPerdue:
        return pick(language,
                    QStringLiteral("La connexion au serveur de messagerie %1 a été perdue."),
                    QStringLiteral("The connection to the mail server %1 was lost."),
                    QStringLiteral("Se perdió la conexión con el servidor de correo %1."),
                    QStringLiteral("Die Verbindung zum Mailserver %1 wurde unterbrochen."))
            .arg(hote);
    case Cas::tropLong:
        return pick(language,
                    QStringLiteral("Le serveur de messagerie %1 a envoyé une réponse trop longue."),
                    QStringLiteral("The mail server %1 sent an answer that is too long."),
                    QStringLiteral("El servidor de correo %1 envió una respuesta demasiado larga."),
                    QStringLiteral("Der Mailserver %1 hat eine zu lange Antwort gesendet."))
            .arg(hote);
    case Cas::delaiDepasse:
        return pick(language,
                    QStringLiteral("Le serveur de messagerie %1 n’a pas répondu à temps."),
                    QStringLiteral("The mail server %1 did not answer in time."),
                    QStringLiteral("El servidor de correo %1 no respondió a tiempo."),
                    QStringLiteral("Der Mailserver %1 hat nicht rechtzeitig geantwortet."))
            .arg(hote);
    case Cas::certificatRefuse:
        return pick(language,
                    QStringLiteral("Le certificat du serveur de messagerie %1 a été refusé : %2"),
                    QStringLiteral("The certificate of the mail server %1 was refused: %2"),
                    QStringLiteral("Se rechazó el certificado del servidor de correo %1: %2"),
                    QStringLiteral("Das Zertifikat des Mailservers %1 wurde abgelehnt: %2"))
            .arg(hote, detail);
    case Cas::connexionImpossible:
        // An unreachable server falls out of the switch to the shared text below, which is also
        // what any value outside the listed cases gets.
        break;
    }
    return pick(language,
                QStringLiteral("Impossible de joindre le serveur de messagerie %1 : %2"),
                QStringLiteral("Could not reach the mail server %1: %2"),
                QStringLiteral("No se pudo conectar con el servidor de correo %1: %2"),
                QStringLiteral("Der Mailserver %1 ist nicht erreichbar: %2"))
        .arg(hote, detail);
}

QString ErreurConnexionMail::localizedDescription() const
{
    return localizedDescription(AppSettings::shared().language());
}

QString ErreurSelection::localizedDescription(Language language) const
{
    switch (cas) {
    case Cas::perimee:
        // A stale selection falls through to the text after the switch, which says the list was
        // refreshed.
        break;
    case Cas::effacementImpossible:
        // This text names no host or detail: it takes no arguments, unlike the connection texts.
        return pick(language,
                    QStringLiteral("Ce serveur ne sait pas effacer ces seuls messages (extension UIDPLUS absente) : "
                                   "rien n'a été effacé."),
                    QStringLiteral("This server cannot erase these messages alone (no UIDPLUS extension): nothing "
                                   "was erased."),
                    QStringLiteral("Este servidor no puede borrar solo estos mensajes (falta la extensión UIDPLUS): "
                                   "no se ha borrado nada."),
                    QStringLiteral("Dieser Server kann nicht nur diese Nachrichten löschen (Erweiterung UIDPLUS "
                                   "fehlt): Es wurde nichts gelöscht."));
    }
    return pick(language,
                QStringLiteral("Un message sélectionné n'est plus dans la boîte : la liste a été actualisée."),
                QStringLiteral("A selected message is no longer in the mailbox: the list has been refreshed."),
                QStringLiteral("Un mensaje seleccionado ya no está en el buzón: la lista se ha actualizado."),
                QStringLiteral("Eine ausgewählte Nachricht ist nicht mehr im Postfach: Die Liste wurde aktualisiert."));
}

QString ErreurSelection::localizedDescription() const
{
    return localizedDescription(AppSettings::shared().language());
}

QString localizedDescription(const ErreurMail& erreur)
{
    // The generic lambda calls the settings-reading form of whichever alternative is held, so the
    // text always follows the current language.
    return std::visit([](const auto& cas) { return cas.localizedDescription(); }, erreur);
}

ErreurConnexionMail ErreurConnexionMail::depuis(const QString& hote, const TlsFailure& echec)
{
    // Closed and cancelled connections both become connexionPerdue; a connect failure, and any
    // kind not listed, becomes connexionImpossible. The failure's detail is kept in every case,
    // even where the text will not show it.
    switch (echec.kind) {
    case TlsFailure::Kind::timeout:
        return {Cas::delaiDepasse, hote, echec.detail};
    case TlsFailure::Kind::closed:
    case TlsFailure::Kind::cancelled:
        return {Cas::connexionPerdue, hote, echec.detail};
    case TlsFailure::Kind::certificate:
        return {Cas::certificatRefuse, hote, echec.detail};
    case TlsFailure::Kind::connect:
        break;
    }
    return {Cas::connexionImpossible, hote, echec.detail};
}
