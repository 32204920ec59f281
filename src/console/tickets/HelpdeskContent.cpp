/*
 * Turns the helpdesk screen's state into the texts and flags its views show, in the language
 * passed in. helpdeskContent builds the whole screen from HelpdeskEtat and the fixed
 * HelpdeskEntrees; ticketRow and bulleMessage build one list row and one thread bubble. The
 * helpdesk namespace holds the wording plus small rules the screen relies on: who counts as agent,
 * the thread text given to the draft writer, the brand of a draft and the installation to start
 * on. HelpdeskEtat's two mutators keep the draft mark and the open conversation consistent.
 */
#include "console/tickets/HelpdeskContent.h"

#include "platform/text/Characters.h"
#include "platform/text/Numbers.h"
#include "platform/text/Text.h"

void HelpdeskEtat::setReponse(const QString& texte)
{
    // The old text decides, so this test must run before the assignment. An empty box keeps the
    // mark, so a draft landing there stays marked. A draft landing over typed text loses it.
    // Writing back the very same text keeps it.
    if (textePropose && !reponse.isEmpty() && reponse != texte) {
        textePropose = false;
    }
    reponse = texte;
}

void HelpdeskEtat::fermer()
{
    // Only the selection and its thread are cleared. The reply text, the flags and any pending
    // deletion stay as they were.
    choisi.reset();
    messages.clear();
}

namespace
{
// Stands in for an absent subject, an absent customer address in the list and the send
// confirmation, and an absent customer in the list row.
const QString helpdeskTiret = QStringLiteral("—");

QString helpdeskNumero(const Ticket& ticket)
{
    // The display number falls back to the id. A ticket numbered 42 shows "#" then 42 as formatted
    // by numbers::integer. A ticket without a number and with id 7 shows "#" then 7.
    return QLatin1Char('#') + numbers::integer(ticket.number.value_or(ticket.id));
}

QString helpdeskAucunFil(Language language)
{
    return pick(language,
                QStringLiteral("Choisissez un ticket pour le lire et y répondre."),
                QStringLiteral("Pick a ticket to read and answer it."),
                QStringLiteral("Elija un ticket para leerlo y responder."),
                QStringLiteral("Wählen Sie ein Ticket zum Lesen und Beantworten."));
}

QString helpdeskTexteVide(Language language)
{
    return pick(language,
                QStringLiteral("Aucune conversation sur ce helpdesk."),
                QStringLiteral("No conversation on this helpdesk."),
                QStringLiteral("Ninguna conversación en este soporte."),
                QStringLiteral("Keine Konversation in diesem Helpdesk."));
}
} // namespace

TicketRow ticketRow(const Ticket& ticket, Language language)
{
    TicketRow row;
    // A row uses only the state's colour, as its dot; the label is not shown in the list.
    row.teinte = ticket.etat(language).teinte;
    row.numero = helpdeskNumero(ticket);
    row.sujet = ticket.subject.value_or(helpdeskTiret);
    // An empty name counts as absent, so the address is shown instead. A present but empty address
    // is shown as empty text, not as the dash.
    if (ticket.client && !ticket.client->isEmpty()) {
        row.personne = *ticket.client;
    } else {
        row.personne = ticket.courriel.value_or(helpdeskTiret);
    }
    // The last reply date is used when present, else the creation date. With neither, the row's
    // date stays empty text.
    if (const std::optional<QString>& date = ticket.last_reply_at ? ticket.last_reply_at : ticket.created_at) {
        row.date = characters::prefix(*date, 10);
    }
    return row;
}

BulleMessage bulleMessage(const MessageTicket& message, const Ticket& conversation, Language language)
{
    BulleMessage bulle;
    // Everything about the bubble's look follows this one test: symbol, colour, author and, in the
    // thread view, the fill.
    bulle.agent = helpdesk::estAgent(message);
    if (bulle.agent) {
        bulle.symbole = QStringLiteral("person.crop.circle.badge.checkmark");
        bulle.teinte = Theme::ok();
        const QString auteur = message.auteur();
        // The agent's own name is used when the message carries one; an empty name falls back to
        // the agent word.
        bulle.auteur = auteur.isEmpty() ? helpdesk::motAgent(language) : auteur;
    } else {
        bulle.symbole = QStringLiteral("person.crop.circle");
        bulle.teinte = Theme::sky();
        // Unlike the list row, a present but empty customer name is shown as it is. The customer
        // word replaces only an absent name.
        bulle.auteur = conversation.client.value_or(helpdesk::motClient(language));
    }
    if (message.created_at) {
        // Without a creation date the bubble's date stays empty text.
        bulle.date = characters::prefix(*message.created_at, 16);
    }
    bulle.texte = message.texte();
    return bulle;
}

HelpdeskContent
helpdeskContent(const HelpdeskEtat& etat, const HelpdeskEntrees& entrees, bool configuree, Language language)
{
    // Every label is filled even when no conversation is open. The thread view sets its static
    // texts before checking filOuvert.
    HelpdeskContent content;
    content.titre = helpdesk::titre(entrees.boite, language);
    content.info = helpdesk::info(language);
    content.configuree = configuree;
    // Only an unpinned screen shows the mailbox picker. A pinned one names its mailbox in the
    // title instead.
    content.choixBoite = !entrees.boite.has_value();
    // Refreshing is refused while a load is in flight, so two loads of the list never overlap from
    // this button.
    content.rafraichirActif = !etat.chargement;
    // The spinner replaces the list only on a first load. A reload over rows already shown keeps
    // them and only disables the refresh button.
    content.spinner = etat.chargement && etat.tickets.isEmpty();
    content.erreur = etat.erreur;
    // The empty notice needs loading to be over and no error. Neither a load in flight nor a
    // failed load reads as "no conversation".
    content.vide = etat.tickets.isEmpty() && !etat.chargement && !etat.erreur;
    content.texteVide = helpdeskTexteVide(language);
    content.supprimerMenu = helpdesk::supprimer(language);

    content.aucunFil = helpdeskAucunFil(language);
    content.aideCorbeille = helpdesk::explicationSuppression(language);
    content.titreReponse = pick(language,
                                QStringLiteral("Répondre"),
                                QStringLiteral("Reply"),
                                QStringLiteral("Responder"),
                                QStringLiteral("Antworten"));
    content.proposer = pick(language,
                            QStringLiteral("Proposer une réponse"),
                            QStringLiteral("Draft a reply"),
                            QStringLiteral("Proponer una respuesta"),
                            QStringLiteral("Antwort vorschlagen"));
    content.aideProposer =
        pick(language,
             QStringLiteral("Rédige une proposition à partir de l'échange. Rien n'est envoyé : le texte arrive dans la "
                            "zone ci-dessous, à relire et à modifier."),
             QStringLiteral("Drafts a proposal from the exchange. Nothing is sent: the text lands in the box below, "
                            "to be reviewed and edited."),
             QStringLiteral("Redacta una propuesta a partir del intercambio. No se envía nada: el texto aparece "
                            "abajo, para revisarlo y modificarlo."),
             QStringLiteral("Verfasst einen Vorschlag aus dem Austausch. Es wird nichts gesendet: Der Text erscheint "
                            "unten, zum Prüfen und Bearbeiten."));
    content.texteBadge = pick(language,
                              QStringLiteral("Proposition — à relire"),
                              QStringLiteral("Draft — please review"),
                              QStringLiteral("Propuesta — a revisar"),
                              QStringLiteral("Vorschlag — bitte prüfen"));
    content.envoyer = pick(language,
                           QStringLiteral("Envoyer la réponse"),
                           QStringLiteral("Send the reply"),
                           QStringLiteral("Enviar la respuesta"),
                           QStringLiteral("Antwort senden"));

    // Without an open conversation the thread fields keep their defaults. filOuvert stays false,
    // and the thread view shows its placeholder page.
    if (!etat.choisi) {
        return content;
    }
    // The open conversation is the copy taken from the list row, so its state, subject and contact
    // are those the list last had.
    const Ticket& ticket = *etat.choisi;
    content.filOuvert = true;
    content.etat = ticket.etat(language);
    content.numero = helpdeskNumero(ticket);
    content.boite = ticket.boite;
    content.sujet = ticket.subject.value_or(helpdeskTiret);
    QStringList contact;
    // Name, then address, each only when present and non-empty. A conversation with only an
    // address shows the address alone. One with neither gives empty text, which the thread view
    // hides.
    for (const std::optional<QString>& piece : {ticket.client, ticket.courriel}) {
        if (piece && !piece->isEmpty()) {
            contact.append(*piece);
        }
    }
    content.contact = contact.join(QStringLiteral(" · "));
    // The trash stays disabled while a deletion is running, so the same conversation cannot be
    // sent twice.
    content.corbeilleActive = !etat.suppressionEnCours;
    // A draft needs messages to work from. It is refused while another draft or a send is running.
    content.proposerActif = !etat.propositionEnCours && !etat.envoi && !etat.messages.isEmpty();
    content.spinnerProposition = etat.propositionEnCours;
    content.badge = etat.textePropose;
    content.spinnerEnvoi = etat.envoi;
    // A reply made only of spaces and line breaks cannot be sent. The text itself is not trimmed
    // here, only tested.
    content.envoyerActif = !etat.envoi && !text::trimmingWhiteSpaceAndLineBreaks(etat.reponse).isEmpty();
    // The note follows the draft mark. Once the user edits a draft, setReponse drops the mark and
    // the note turns into the warning that a real email goes out.
    content.note = etat.textePropose
                       ? pick(language,
                              QStringLiteral("Ce texte a été rédigé automatiquement et n'a pas été relu. Il ne partira "
                                             "qu'après votre validation, et vous pouvez le modifier librement."),
                              QStringLiteral("This text was drafted automatically and has not been reviewed. It will "
                                             "only be sent after you approve it, and you may edit it freely."),
                              QStringLiteral("Este texto se redactó automáticamente y no ha sido revisado. Solo se "
                                             "enviará tras su validación, y puede modificarlo libremente."),
                              QStringLiteral("Dieser Text wurde automatisch verfasst und nicht geprüft. Er wird erst "
                                             "nach Ihrer Freigabe gesendet, und Sie können ihn frei bearbeiten."))
                       : pick(language,
                              QStringLiteral("Un courriel partira réellement au client."),
                              QStringLiteral("An email will really be sent to the customer."),
                              QStringLiteral("Se enviará realmente un correo al cliente."),
                              QStringLiteral("Es wird tatsächlich eine E-Mail an den Kunden gesendet."));
    content.confirmation = etat.confirmation;
    return content;
}

namespace helpdesk
{
QString titre(const std::optional<Helpdesk>& boite, Language language)
{
    const QString texte = pick(language,
                               QStringLiteral("Helpdesk"),
                               QStringLiteral("Helpdesk"),
                               QStringLiteral("Soporte"),
                               QStringLiteral("Helpdesk"));
    // Example: a mailbox pinned with domain d gives "Helpdesk — d" in English; unpinned, just
    // "Helpdesk".
    return boite ? texte + QStringLiteral(" — ") + boite->domaine : texte;
}

QString info(Language language)
{
    return pick(language,
                QStringLiteral("Les conversations de vos helpdesks, lues directement sur le serveur. Répondre passe "
                               "par le code de FreeScout lui-même : le message est enregistré dans la conversation et "
                               "part au client comme depuis son interface."),
                QStringLiteral("Your helpdesk conversations, read directly on the server. Replying goes through "
                               "FreeScout's own code: the message is stored in the conversation and sent to the "
                               "customer as from its interface."),
                QStringLiteral("Las conversaciones de sus soportes, leídas directamente en el servidor. Responder pasa "
                               "por el propio código de FreeScout: el mensaje se guarda y se envía al cliente como "
                               "desde su interfaz."),
                QStringLiteral("Ihre Helpdesk-Konversationen, direkt vom Server gelesen. Antworten läuft über "
                               "FreeScouts eigenen Code: Die Nachricht wird gespeichert und wie aus dessen Oberfläche "
                               "an den Kunden gesendet."));
}

bool estAgent(const MessageTicket& message)
{
    // An absent creator reads as 0, so such a message counts as the customer's, as does any value
    // below 1.
    return message.created_by_user_id.value_or(0) >= 1;
}

// Messages keep the order of the list as given; nothing is sorted here.
QString echanges(const QList<MessageTicket>& messages, const Ticket& conversation, Language language)
{
    QStringList lignes;
    lignes.reserve(messages.size());
    for (const MessageTicket& message : messages) {
        // Here the agent is always the agent word, never the author name that bubbleMessage can
        // show.
        const QString auteur =
            estAgent(message) ? motAgent(language) : conversation.client.value_or(motClient(language));
        lignes.append(QLatin1Char('[') + auteur + QStringLiteral("] ") + message.texte());
    }
    // Example: a message from a customer without a name, then one from an agent, give in English
    // "[Customer] " and the first text, a blank line, then "[Agent] " and the second.
    return lignes.join(QStringLiteral("\n\n"));
}

QString
marque(const std::optional<Helpdesk>& boite, const QList<Helpdesk>& helpdesks, const QString& cle, qint64 boiteID)
{
    // A pinned mailbox wins whatever cle and boiteID hold.
    if (boite) {
        return boite->boite;
    }
    for (const Helpdesk& helpdesk : helpdesks) {
        // Both the mailbox number and the installation must match, the installation through
        // text::equal. The first cached mailbox that matches gives the brand.
        if (helpdesk.boite_id == boiteID && text::equal(helpdesk.instance, cle)) {
            return helpdesk.boite;
        }
    }
    // With no pin and no matching cached mailbox, the brand is this fixed default.
    return QStringLiteral("Morvesk");
}

std::pair<QString, qint64> paireVoulue(const HelpdeskEntrees& entrees, const QList<Helpdesk>& helpdesks)
{
    QString cle;
    // A link's installation is taken as soon as it is present, even as empty text, and then
    // overrides the pin's.
    if (entrees.instanceAOuvrir) {
        cle = *entrees.instanceAOuvrir;
    } else if (entrees.boite) {
        cle = entrees.boite->instance;
    } else if (!helpdesks.isEmpty()) {
        // With no link and no pin, the first cached mailbox's installation is used; an empty cache
        // leaves empty text.
        cle = helpdesks.first().instance;
    }
    // The mailbox number comes only from the pin. A link or the cached list leaves 0, which means
    // every mailbox of the installation.
    return {cle, entrees.boite ? entrees.boite->boite_id : 0};
}

std::optional<Ticket> ticketNumero(const QList<Ticket>& tickets, qint64 numero)
{
    for (const Ticket& ticket : tickets) {
        // A ticket without a number never matches, because an empty optional compares unequal to
        // any value. Ids are not consulted.
        if (ticket.number == numero) {
            return ticket;
        }
    }
    return std::nullopt;
}

QString motClient(Language language)
{
    return pick(language,
                QStringLiteral("Client"),
                QStringLiteral("Customer"),
                QStringLiteral("Cliente"),
                QStringLiteral("Kunde"));
}

QString motAgent(Language language)
{
    return pick(language,
                QStringLiteral("Agent"),
                QStringLiteral("Agent"),
                QStringLiteral("Agente"),
                QStringLiteral("Agent"));
}

QString supprimer(Language language)
{
    return motsCommuns::supprimer(language);
}

QString annuler(Language language)
{
    return motsCommuns::annuler(language);
}

QString titreConfirmationEnvoi(Language language)
{
    return pick(language,
                QStringLiteral("Envoyer cette réponse ?"),
                QStringLiteral("Send this reply?"),
                QStringLiteral("¿Enviar esta respuesta?"),
                QStringLiteral("Diese Antwort senden?"));
}

QString messageConfirmationEnvoi(const std::optional<QString>& courriel, Language language)
{
    const QString modele =
        pick(language,
             QStringLiteral("Le message partira par courriel à %@. Cette action ne peut pas être annulée."),
             QStringLiteral("The message will be emailed to %@. This cannot be undone."),
             QStringLiteral("El mensaje se enviará por correo a %@. No se puede deshacer."),
             QStringLiteral("Die Nachricht wird per E-Mail an %@ gesendet. Das lässt sich nicht rückgängig machen."));
    // One replacement of the placeholder: an address holding "%@" stays as it is.
    const qsizetype at = modele.indexOf(QStringLiteral("%@"));
    // left(at) keeps the text before the placeholder and mid(at + 2) the text after its two
    // characters. The address, or the dash, goes between them.
    return modele.left(at) + courriel.value_or(helpdeskTiret) + modele.mid(at + 2);
}

QString titreConfirmationSuppression(Language language)
{
    return pick(language,
                QStringLiteral("Supprimer cette conversation ?"),
                QStringLiteral("Delete this conversation?"),
                QStringLiteral("¿Eliminar esta conversación?"),
                QStringLiteral("Diese Konversation löschen?"));
}

QString explicationSuppression(Language language)
{
    return pick(language,
                QStringLiteral("Elle part à la corbeille du helpdesk, d'où elle reste récupérable. La supprimer une "
                               "seconde fois l'efface définitivement."),
                QStringLiteral("It goes to the helpdesk's trash, where it can still be restored. Deleting it a second "
                               "time erases it for good."),
                QStringLiteral("Va a la papelera del soporte, desde donde aún se puede restaurar. Eliminarla una "
                               "segunda vez la borra definitivamente."),
                QStringLiteral("Sie wandert in den Papierkorb des Helpdesks und kann von dort wiederhergestellt "
                               "werden. Ein zweites Löschen entfernt sie endgültig."));
}

QString envoyee(Language language)
{
    return pick(language,
                QStringLiteral("Réponse envoyée au client."),
                QStringLiteral("Reply sent to the customer."),
                QStringLiteral("Respuesta enviada al cliente."),
                QStringLiteral("Antwort an den Kunden gesendet."));
}

QString aucunePropositionTexte(Language language)
{
    return pick(language,
                QStringLiteral("Aucune proposition n'a pu être rédigée."),
                QStringLiteral("No draft could be produced."),
                QStringLiteral("No se pudo redactar ninguna propuesta."),
                QStringLiteral("Es konnte kein Vorschlag erstellt werden."));
}

QString suppressionFaite(const QString& mode, Language language)
{
    // Any mode other than exactly "definitive", empty text included, reads as a move to the trash.
    if (mode == QLatin1String("definitive")) {
        return pick(language,
                    QStringLiteral("Conversation supprimée définitivement."),
                    QStringLiteral("Conversation permanently deleted."),
                    QStringLiteral("Conversación eliminada definitivamente."),
                    QStringLiteral("Konversation endgültig gelöscht."));
    }
    return pick(language,
                QStringLiteral("Conversation mise à la corbeille."),
                QStringLiteral("Conversation moved to trash."),
                QStringLiteral("Conversación movida a la papelera."),
                QStringLiteral("Konversation in den Papierkorb verschoben."));
}
} // namespace helpdesk
