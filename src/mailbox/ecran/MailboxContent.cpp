/*
 * Turns the vault's e-mail entries, the store's cached state and the screen's selection into plain
 * view values for the mailbox screen. concernees narrows the entries to the scope, and messages
 * merges their cached headers into one list ordered by date. mailboxContent builds the title,
 * error rows, message rows and toolbar flags from them, while selectionne, lotsParAdresse and
 * credentialPour resolve the selection against the merged list. panneauContent fills the message
 * pane. Each function reads only its arguments and returns a fresh value, and each textes function
 * gives one label in four languages through pick.
 */
#include "mailbox/ecran/MailboxContent.h"

#include "hosting/GestionEmails.h"
#include "model/vault/Credential.h"

#include <algorithm>

namespace mailboxecran
{
QList<Credential*> concernees(const QList<Credential*>& fiches, const Portee& portee)
{
    QList<Credential*> retenues;
    for (Credential* fiche : fiches) {
        // Entries whose user name has no "@" are never in scope, whatever the filter.
        if (!fiche->username.contains(u'@')) {
            continue;
        }
        if (portee.adresse) {
            if (fiche->username != *portee.adresse) {
                continue;
            }
        } else if (portee.domaine && GestionEmails::domaine(*fiche) != *portee.domaine) {
            continue;
        }
        retenues.append(fiche);
    }
    return retenues;
}

QString titre(const Portee& portee)
{
    if (portee.adresse) {
        return *portee.adresse;
    }
    if (portee.domaine) {
        return QStringLiteral("Mailbox — ") + *portee.domaine;
    }
    return QStringLiteral("Mailbox");
}

QList<MessageMail> messages(const QList<Credential*>& concernees, const QMap<QString, QList<MessageMail>>& cache)
{
    QList<MessageMail> fusion;
    for (const Credential* fiche : concernees) {
        // A mailbox with no cached headers yet gives an empty list from value() and adds nothing.
        fusion.append(cache.value(fiche->username));
    }
    // An undated message counts as the most distant past.
    std::stable_sort(fusion.begin(), fusion.end(), [](const MessageMail& a, const MessageMail& b) {
        // When either side is undated, a comes first only if it is dated and b is not. Two undated
        // headers compare equal, so the stable sort keeps their mailbox order. For example, dates
        // 10:00, none, 12:00 come out as 12:00, 10:00, none.
        if (!a.date || !b.date) {
            return a.date.has_value() && !b.date.has_value();
        }
        return *a.date > *b.date;
    });
    return fusion;
}

std::optional<MessageMail> selectionne(const QList<MessageMail>& messages, const QSet<QString>& selection)
{
    // A selection of zero identities, or of several, shows no single message.
    if (selection.size() != 1) {
        return std::nullopt;
    }
    const QString id = *selection.cbegin();
    for (const MessageMail& message : messages) {
        // The first listed message with that identity is returned; an identity no longer listed
        // gives none.
        if (message.id() == id) {
            return message;
        }
    }
    return std::nullopt;
}

QMap<QString, QList<MessageMail>> lotsParAdresse(const QList<MessageMail>& messages, const QSet<QString>& selection)
{
    QMap<QString, QList<MessageMail>> lots;
    for (const MessageMail& message : messages) {
        if (selection.contains(message.id())) {
            // The QMap keeps the batches sorted by address, and within a batch the messages keep
            // the merged list's order, newest first.
            lots[message.adresse].append(message);
        }
    }
    return lots;
}

Credential* credentialPour(const QList<Credential*>& concernees, const MessageMail& message)
{
    for (Credential* fiche : concernees) {
        // The user name must equal the address exactly; with no match the result is null.
        if (fiche->username == message.adresse) {
            return fiche;
        }
    }
    return nullptr;
}

QString compte(qsizetype nombre, Language language)
{
    const QString format = pick(language,
                                QStringLiteral("%1 sélectionnés"),
                                QStringLiteral("%1 selected"),
                                QStringLiteral("%1 seleccionados"),
                                QStringLiteral("%1 ausgewählt"));
    // With 3 in English the result is "3 selected".
    return format.arg(nombre);
}

namespace textes
{
QString information(Language language)
{
    return pick(language,
                QStringLiteral("Les messages reçus par vos adresses, lus directement sur le serveur (IMAP). Rien "
                               "n'est copié : la boîte reste la référence."),
                QStringLiteral("Messages received by your addresses, read straight from the server (IMAP). Nothing "
                               "is copied: the mailbox stays the reference."),
                QStringLiteral("Los mensajes recibidos por sus direcciones, leídos directamente del servidor (IMAP). "
                               "Nada se copia: el buzón sigue siendo la referencia."),
                QStringLiteral("Die von Ihren Adressen empfangenen Nachrichten, direkt vom Server gelesen (IMAP). "
                               "Nichts wird kopiert: das Postfach bleibt die Referenz."));
}

QString vide(Language language)
{
    return pick(language,
                QStringLiteral("Aucun message."),
                QStringLiteral("No messages."),
                QStringLiteral("Ningún mensaje."),
                QStringLiteral("Keine Nachrichten."));
}

QString plusAnciens(Language language)
{
    return pick(language,
                QStringLiteral("Charger les plus anciens"),
                QStringLiteral("Load older messages"),
                QStringLiteral("Cargar los más antiguos"),
                QStringLiteral("Ältere laden"));
}

QString indesirable(Language language)
{
    return pick(language,
                QStringLiteral("Indésirable"),
                QStringLiteral("Junk"),
                QStringLiteral("No deseado"),
                QStringLiteral("Spam"));
}

QString supprimer(Language language)
{
    return motsCommuns::supprimer(language);
}

QString actualiser(Language language)
{
    return pick(language,
                QStringLiteral("Actualiser"),
                QStringLiteral("Refresh"),
                QStringLiteral("Actualizar"),
                QStringLiteral("Aktualisieren"));
}

QString confirmation(Language language)
{
    return pick(language,
                QStringLiteral("Les messages partent à la corbeille de la boîte."),
                QStringLiteral("The messages go to the mailbox's trash."),
                QStringLiteral("Los mensajes van a la papelera del buzón."),
                QStringLiteral("Die Nachrichten wandern in den Papierkorb des Postfachs."));
}

QString sansCorbeille(Language language)
{
    return pick(language,
                QStringLiteral("Cette boîte n'a pas de corbeille : les messages seront effacés définitivement."),
                QStringLiteral("This mailbox has no trash: the messages will be erased for good."),
                QStringLiteral("Este buzón no tiene papelera: los mensajes se borrarán definitivamente."),
                QStringLiteral("Dieses Postfach hat keinen Papierkorb: Die Nachrichten werden endgültig gelöscht."));
}

QString effacer(Language language)
{
    return pick(language,
                QStringLiteral("Effacer définitivement"),
                QStringLiteral("Erase for good"),
                QStringLiteral("Borrar definitivamente"),
                QStringLiteral("Endgültig löschen"));
}

QString placeholder(Language language)
{
    return pick(language,
                QStringLiteral("Sélectionnez un message."),
                QStringLiteral("Select a message."),
                QStringLiteral("Seleccione un mensaje."),
                QStringLiteral("Wählen Sie eine Nachricht."));
}

QString repondre(Language language)
{
    return pick(language,
                QStringLiteral("Répondre"),
                QStringLiteral("Reply"),
                QStringLiteral("Responder"),
                QStringLiteral("Antworten"));
}

QString lecture(Language language)
{
    return pick(language,
                QStringLiteral("Lecture du message…"),
                QStringLiteral("Loading the message…"),
                QStringLiteral("Leyendo el mensaje…"),
                QStringLiteral("Nachricht wird geladen…"));
}
} // namespace textes

MailboxContent mailboxContent(const QList<Credential*>& concernees,
                              const Portee& portee,
                              const EtatBoites& boites,
                              const QSet<QString>& selection,
                              bool actionEnCours,
                              Language language)
{
    MailboxContent content;
    content.titre = titre(portee);
    for (const Credential* fiche : concernees) {
        // The four store pointers are dereferenced without a check, so all of them must be set.
        // Error rows follow the order of the entries in scope.
        const auto erreur = boites.erreurs->constFind(fiche->username);
        if (erreur != boites.erreurs->constEnd()) {
            content.erreurs.append({fiche->uid, fiche->username + QStringLiteral(" — ") + *erreur});
        }
        // An entry absent from plusAncien reads as 0; a value above 1 for any entry in scope turns
        // the load-older row on.
        if (boites.plusAncien->value(fiche->username, 0) > 1) {
            content.plusAnciensVisible = true;
        }
    }
    // The rows follow the merged list, newest first, and nonLu is the inverse of the header's read
    // flag.
    for (const MessageMail& message : messages(concernees, *boites.messages)) {
        content.lignes.append({message.id(),
                               !message.lu,
                               message.de,
                               message.sujet,
                               message.date ? vrnFormatted(*message.date, language) : QString(),
                               portee.adresse ? QString() : message.adresse});
    }
    // Any refresh in the store counts, not only the ones in scope.
    content.lectureEnCours = !boites.enCours->isEmpty();
    // The empty text waits for running refreshes, so it does not show while a first read has not
    // yet listed anything.
    content.videVisible = content.lignes.isEmpty() && !content.lectureEnCours;
    content.rafraichirActif = !content.lectureEnCours;
    content.compteVisible = !selection.isEmpty();
    // The count text is built even when hidden; with no selection it reads as 0.
    content.compte = compte(selection.size(), language);
    // Junk and Delete stay disabled while an action runs.
    content.deplacementsActifs = !actionEnCours;
    content.actionEnCours = actionEnCours;
    return content;
}

PanneauContent panneauContent(const std::optional<MessageMail>& message,
                              const QMap<QString, QString>& corpsCache,
                              bool chargementCorps,
                              bool credentialTrouve,
                              Language language)
{
    PanneauContent content;
    // With no message, the default pane is returned: placeholder on, every field empty and reply
    // off.
    if (!message) {
        return content;
    }
    content.placeholder = false;
    content.sujet = message->sujet;
    content.de = message->de;
    content.adresse = message->adresse;
    content.date = message->date ? vrnFormatted(*message->date, language) : QString();
    const auto lu = corpsCache.constFind(message->id());
    // The loading row shows only while the body is missing from the cache and is being fetched. A
    // cached empty body shows "—" with no loading row.
    content.chargement = lu == corpsCache.constEnd() && chargementCorps;
    content.texte = lu != corpsCache.constEnd() && !lu->isEmpty() ? *lu : QStringLiteral("—");
    content.repondreActif = credentialTrouve;
    return content;
}
} // namespace mailboxecran
