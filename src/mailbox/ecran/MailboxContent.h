#pragma once

#include "mailbox/MessageMail.h"
#include "model/Language.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

class Credential;

// What the mailbox screen shows, computed from the vault's e-mail entries, the mailbox store and the
// screen's own state. Nothing here draws or keeps a copy: every value is computed afresh when asked for.
namespace mailboxecran
{
/// The screen's scope: every mailbox, one e-mail domain, or one address (which wins over the domain).
struct Portee
{
    std::optional<QString> domaine;
    std::optional<QString> adresse;
};

/// The entries in scope, in the order given (user names in code-point order): those whose user name holds
/// "@", then only the one address (exact, case-sensitive) or only the one e-mail domain.
QList<Credential*> concernees(const QList<Credential*>& fiches, const Portee& portee);
/// The page title: the address, else "Mailbox — <domain>", else "Mailbox".
QString titre(const Portee& portee);
/// The cached headers of the entries in scope, mailbox after mailbox, then newest first with a stable sort;
/// undated headers last.
QList<MessageMail> messages(const QList<Credential*>& concernees, const QMap<QString, QList<MessageMail>>& cache);
/// The one selected message still listed; none for an empty selection, several, or a vanished one.
std::optional<MessageMail> selectionne(const QList<MessageMail>& messages, const QSet<QString>& selection);
/// The selected listed messages per mailbox address, in list order; a selected identity that is no longer
/// listed is dropped.
QMap<QString, QList<MessageMail>> lotsParAdresse(const QList<MessageMail>& messages, const QSet<QString>& selection);
/// The first entry in scope whose user name is the message's mailbox address, exactly.
Credential* credentialPour(const QList<Credential*>& concernees, const MessageMail& message);

/// The count of selected messages: "%d selected".
QString compte(qsizetype nombre, Language language);

/// The texts of the screen in one language.
namespace textes
{
QString information(Language language);
QString vide(Language language);
QString plusAnciens(Language language);
QString indesirable(Language language);
QString supprimer(Language language);
QString actualiser(Language language);
QString confirmation(Language language);
/// The second confirmation, for mailboxes without a Trash folder, and its button.
QString sansCorbeille(Language language);
QString effacer(Language language);
QString placeholder(Language language);
QString repondre(Language language);
QString lecture(Language language);
} // namespace textes

/// An error row: the mailbox whose last read failed.
struct LigneErreur
{
    QString uid;   // the entry's identity
    QString texte; // "<address> — <error>", shown as plain text

    bool operator==(const LigneErreur&) const = default;
};

/// A message row.
struct LigneMessage
{
    QString id;
    bool nonLu = false;
    QString de;      // plain text
    QString sujet;   // plain text
    QString date;    // empty when the message has none
    QString adresse; // the mailbox address; empty under an address filter

    bool operator==(const LigneMessage&) const = default;
};

/// What the store holds, as the screen reads it.
struct EtatBoites
{
    const QMap<QString, QList<MessageMail>>* messages = nullptr;
    const QMap<QString, QString>* erreurs = nullptr;
    const QSet<QString>* enCours = nullptr;
    const QMap<QString, qint64>* plusAncien = nullptr;
};

/// The list and toolbar.
struct MailboxContent
{
    QString titre;
    QList<LigneErreur> erreurs;
    QList<LigneMessage> lignes;
    bool videVisible = false;        // the empty text: nothing listed and no refresh running anywhere
    bool plusAnciensVisible = false; // one mailbox in scope has older headers on its server
    bool lectureEnCours = false;     // a refresh runs somewhere: progress over the list
    bool rafraichirActif = false;    // refresh button and load-older row
    bool compteVisible = false;      // the count, Junk and Delete: only with a selection
    QString compte;
    bool deplacementsActifs = false; // Junk and Delete, in the toolbar and the rows' menu
    bool actionEnCours = false;      // progress in place of the refresh button
};

MailboxContent mailboxContent(const QList<Credential*>& concernees,
                              const Portee& portee,
                              const EtatBoites& boites,
                              const QSet<QString>& selection,
                              bool actionEnCours,
                              Language language);

/// The message pane.
struct PanneauContent
{
    bool placeholder = true;
    QString sujet;           // plain text
    QString de;              // plain text
    QString adresse;         // the mailbox address
    QString date;            // empty when the message has none
    bool chargement = false; // the loading row in place of the text
    QString texte;           // the text read, "—" when empty or unread
    bool repondreActif = false;
};

PanneauContent panneauContent(const std::optional<MessageMail>& message,
                              const QMap<QString, QString>& corpsCache,
                              bool chargementCorps,
                              bool credentialTrouve,
                              Language language);
} // namespace mailboxecran
