#pragma once

#include "console/records/EtatAffiche.h"
#include "console/records/Helpdesk.h"
#include "console/records/MessageTicket.h"
#include "console/records/Ticket.h"
#include "model/Language.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QList>
#include <QString>

#include <optional>

/// What the helpdesk screen is built with, fixed for its life.
struct HelpdeskEntrees
{
    std::optional<Helpdesk> boite;          // pinned to this mailbox: no picker, its domain in the title
    std::optional<qint64> numeroAOuvrir;    // the conversation number to open once the list is loaded
    std::optional<QString> instanceAOuvrir; // the installation of that conversation
};

/// The helpdesk screen's own state: the installation and mailbox shown, the list, the open conversation with
/// its reply, and the actions in flight.
struct HelpdeskEtat
{
    QString cle;        // the installation, sent as the site of every console request of the screen
    qint64 boiteID = 0; // 0: every mailbox of the installation
    QList<Ticket> tickets;
    std::optional<Ticket> choisi; // the open conversation, as its list row has it
    QList<MessageTicket> messages;
    QString reponse;
    bool chargement = false;
    bool envoi = false;
    std::optional<QString> erreur;       // shown over the list
    std::optional<QString> confirmation; // shown under the reply area
    bool confirmEnvoi = false;
    bool propositionEnCours = false;
    bool textePropose = false; // the reply is an AI draft the user has not edited yet
    std::optional<Ticket> aSupprimer;
    bool confirmSuppr = false;
    bool suppressionEnCours = false;

    /// Replaces the reply text. A draft loses its mark as soon as a non-empty text it held changes, so a
    /// draft that lands over typed text never carries it.
    void setReponse(const QString& texte);
    /// No conversation open, no thread.
    void fermer();
};

/// What one row of the list shows.
struct TicketRow
{
    ThemeColor teinte = Theme::secondaryText(); // the dot: the state's colour
    QString numero;                             // "#" and the number, or the id
    QString sujet;                              // from the server: plain text
    QString personne;                           // the customer's name, else the address, else "—"
    QString date; // the first 10 characters of the last reply's date, else of the creation's
};

TicketRow ticketRow(const Ticket& ticket, Language language);

/// What one message bubble of the thread shows.
struct BulleMessage
{
    bool agent = false;
    QString symbole;
    ThemeColor teinte = Theme::sky();
    QString auteur;
    QString date; // the first 16 characters of the creation date
    QString texte;
};

BulleMessage bulleMessage(const MessageTicket& message, const Ticket& conversation, Language language);

/// What the helpdesk screen shows, from its state.
struct HelpdeskContent
{
    QString titre;
    QString info;
    bool configuree = false; // false: the page holds only the not-configured notice
    bool choixBoite = false; // the mailbox picker is shown (the screen is not pinned)
    bool rafraichirActif = true;
    bool spinner = false;
    std::optional<QString> erreur;
    bool vide = false;
    QString texteVide;
    QString supprimerMenu; // the rows' context-menu item

    // The thread pane.
    bool filOuvert = false;
    QString aucunFil;
    EtatAffiche etat{QString(), Theme::secondaryText()};
    QString numero;
    std::optional<QString> boite;
    QString sujet;
    QString contact; // the customer's name and address, those known, joined by " · "
    bool corbeilleActive = true;
    QString aideCorbeille;
    QString titreReponse;
    QString proposer;
    QString aideProposer;
    bool proposerActif = false;
    bool spinnerProposition = false;
    bool badge = false;
    QString texteBadge;
    bool spinnerEnvoi = false;
    QString envoyer;
    bool envoyerActif = false;
    QString note; // the AI-draft note while a draft is untouched, the real-mail note otherwise
    std::optional<QString> confirmation;
};

HelpdeskContent
helpdeskContent(const HelpdeskEtat& etat, const HelpdeskEntrees& entrees, bool configuree, Language language);

namespace helpdesk
{
/// "Helpdesk" ("Soporte"), followed by " — " and the mailbox's domain when the screen is pinned to one.
QString titre(const std::optional<Helpdesk>& boite, Language language);
QString info(Language language);

/// A message is the agent's when its creating user is 1 or above.
bool estAgent(const MessageTicket& message);

/// The messages of the conversation for the AI writer, oldest first: "[author] text" separated by a blank
/// line, the customer named by the conversation's name (the customer word without one), the agent always by
/// the agent word.
QString echanges(const QList<MessageTicket>& messages, const Ticket& conversation, Language language);

/// The brand a draft is written for: the pinned mailbox's name; else that of the cached mailbox of the same
/// installation and number; else "Morvesk". Each installation numbers its mailboxes from 1, so the number
/// alone would lend one helpdesk's brand to another's customers.
QString
marque(const std::optional<Helpdesk>& boite, const QList<Helpdesk>& helpdesks, const QString& cle, qint64 boiteID);

/// The installation and mailbox the screen wants when it appears: a link's installation (even empty), else
/// the pinned mailbox's, else the first cached mailbox's, else ""; the pinned mailbox's number, else 0.
std::pair<QString, qint64> paireVoulue(const HelpdeskEntrees& entrees, const QList<Helpdesk>& helpdesks);

/// The first ticket whose number is `numero`.
std::optional<Ticket> ticketNumero(const QList<Ticket>& tickets, qint64 numero);

QString motClient(Language language);
QString motAgent(Language language);
QString supprimer(Language language);
QString annuler(Language language);
QString titreConfirmationEnvoi(Language language);
/// The confirmation's message naming the customer's address, or "—" without one.
QString messageConfirmationEnvoi(const std::optional<QString>& courriel, Language language);
QString titreConfirmationSuppression(Language language);
QString explicationSuppression(Language language);
QString envoyee(Language language);
QString aucunePropositionTexte(Language language);
/// The notice of a deletion the server answered with `mode`: erased for good only for "definitive".
QString suppressionFaite(const QString& mode, Language language);
} // namespace helpdesk
