#pragma once

#include "mailbox/MailboxStore.h"
#include "mailbox/ecran/MailboxContent.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <qcoro/qcorotask.h>

#include <functional>

class Credential;
class VaultSession;

// The mailbox screen's state and actions, without widgets: the selection, the bulk move, the refreshes of
// the mailboxes in scope and the message texts read for the pane. The widgets draw what it computes and
// forward clicks here. Main thread only; changed() fires whenever something shown may have changed.
class MailboxEcran : public QObject
{
    Q_OBJECT

public:
    struct Environment
    {
        /// The vault's e-mail entries, user names in code-point order (a live query).
        std::function<QList<Credential*>()> fiches;
        MailboxStore& store;
        VaultSession& session;
    };

    MailboxEcran(mailboxecran::Portee portee, Environment environment, QObject* parent = nullptr);

    const mailboxecran::Portee& portee() const
    {
        return m_portee;
    }
    MailboxStore& store() const
    {
        return m_environment.store;
    }
    VaultSession& session() const
    {
        return m_environment.session;
    }

    QList<Credential*> concernees() const;
    QString titre() const;
    QList<MessageMail> messages() const;
    std::optional<MessageMail> selectionne() const;
    QMap<QString, QList<MessageMail>> lotsParAdresse() const;
    Credential* credential(const MessageMail& message) const;
    mailboxecran::MailboxContent content(Language language) const;
    mailboxecran::PanneauContent panneau(Language language) const;

    const QSet<QString>& selection() const
    {
        return m_selection;
    }
    void setSelection(QSet<QString> selection);
    bool actionEnCours() const
    {
        return m_actionEnCours;
    }
    const std::optional<QString>& erreurAction() const
    {
        return m_erreurAction;
    }
    void effacerErreurAction();
    const QMap<QString, QString>& corpsCache() const
    {
        return m_corpsCache;
    }
    bool chargementCorps() const
    {
        return m_chargementCorps;
    }

    /// The rows' Junk entry: a row outside the selection becomes the whole selection first. Does nothing
    /// while a move runs.
    void indesirablePour(const QString& id);
    /// The rows' Delete entry: the same replacement; true when the confirmation is to be shown.
    [[nodiscard]] bool suppressionPour(const QString& id);

    /// Starts the move of the selected listed messages; false when none is listed (nothing starts).
    bool agir(ActionCourrier action);
    /// Resolves when the move started by agir() has walked every mailbox.
    QCoro::Task<> deplacer(QMap<QString, QList<MessageMail>> lots, ActionCourrier action);
    /// The messages that a move to the Trash left in place, per address, because their mailbox has no Trash:
    /// they are erased only once the user confirms it again (effacer()), or left there (garder()).
    const QMap<QString, QList<MessageMail>>& aEffacer() const
    {
        return m_aEffacer;
    }
    /// Erases those messages for good; false when there are none or a move runs.
    bool effacer();
    /// Leaves those messages where they are.
    void garder();

    /// Reads every mailbox in scope, one after another; without force the store's throttle applies.
    QCoro::Task<> rafraichir(bool force);
    /// The refresh when the list is shown; a newer one (or hiding the list) stops the walk between mailboxes.
    QCoro::Task<> rafraichirAffichage();
    /// Stops the refresh of the shown list before its next mailbox.
    void arreterAffichage();
    /// Asks every mailbox in scope for its older headers, one after another.
    QCoro::Task<> chargerPlus();

    /// Reads the text of `message` once for the screen's life and keeps it under the message's identity.
    QCoro::Task<> lireCorps(MessageMail message);
    /// What the reply quotes: the text read, or nothing when it is unread or its read failed.
    QString citation(const MessageMail& message) const;

Q_SIGNALS:
    void changed();

private:
    mailboxecran::Portee m_portee;
    Environment m_environment;
    QSet<QString> m_selection;
    bool m_actionEnCours = false;
    std::optional<QString> m_erreurAction;
    QMap<QString, QList<MessageMail>> m_aEffacer;
    QMap<QString, QString> m_corpsCache;
    QSet<QString> m_lecturesEchouees; // identities whose cached text is a failure's description
    bool m_chargementCorps = false;
    quint64 m_affichage = 0; // the generation of the shown list's refresh
};
