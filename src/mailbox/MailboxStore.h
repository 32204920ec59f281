#pragma once

#include "mailbox/ErreurIMAP.h"
#include "mailbox/MessageMail.h"
#include "platform/async/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppBadge;
class Credential;

/// The bulk moves of the mailbox screen.
enum class ActionCourrier {
    corbeille,   // to the Trash folder; nothing is touched when the mailbox has none (Traitement::sansCorbeille)
    indesirable, // to the Junk folder; refused when the mailbox has none
    effacement,  // erased for good, once the user has confirmed it for a mailbox without Trash
};

/// What a treatment did when it did not fail.
enum class Traitement {
    fait,          // the messages went where the action sends them
    sansCorbeille, // nothing was touched: the mailbox has no Trash, and erasing for good needs its own yes
};

// The newest inbox headers of every mailbox of the vault, in memory only, with the error each mailbox's last
// refresh left, and every IMAP operation of the mailbox: each opens a session of its own and closes it when
// it ends. Every map is keyed by the mailbox address: the entry's user name exactly as typed. Main thread
// only; changed() fires whenever a member changes.
class MailboxStore : public QObject
{
    Q_OBJECT

public:
    /// What the store reads from outside.
    struct Environment
    {
        Clock* clock = nullptr; // the refresh throttle and the sessions' time limits; the app's when null
        std::function<QDateTime()> maintenant; // the time of a diagnostic line; the system's when empty
    };

    /// The body of a message, or the text of the failure that stopped its reading.
    struct Corps
    {
        QString texte;
        bool echec = false;
    };

    /// Shows the unread total on `badge`, which must outlive the store; timed on the app's clock.
    explicit MailboxStore(AppBadge& badge, QObject* parent = nullptr);
    /// As above, with its clock (which must outlive the store and its sessions) and wall time.
    MailboxStore(AppBadge& badge, Environment environment, QObject* parent = nullptr);
    ~MailboxStore() override;

    /// The app's one store, showing its total on AppBadge::shared().
    static MailboxStore& shared();

    /// The IMAP server port (993 unless the endpoint table says otherwise).
    static quint16 portIMAP();
    /// The headers read at most at once.
    static constexpr qint64 fenetre = 25;
    /// A refresh without force is skipped this soon after the address's last successful read.
    static constexpr Clock::Duration delaiRelecture = std::chrono::seconds(120);

    const QMap<QString, QList<MessageMail>>& messages() const
    {
        return m_messages;
    }
    /// Per address, the text of the last failure.
    const QMap<QString, QString>& erreurs() const
    {
        return m_erreurs;
    }
    /// The addresses whose refresh or older-headers load has a session open.
    const QSet<QString>& enCours() const
    {
        return m_enCours;
    }
    /// Per address, the lowest sequence number held; 0 after reading an empty inbox.
    const QMap<QString, qint64>& plusAncien() const
    {
        return m_plusAncien;
    }
    /// When the address was last read successfully, on the store's clock; the refresh throttle reads it.
    std::optional<Clock::Instant> lueLe(const QString& adresse) const;

    /// The cached messages of the address not yet read; 0 when nothing is cached.
    qint64 nonLus(const QString& adresse) const;
    /// The cached messages not yet read, over every address.
    qint64 totalNonLus() const;

    /// The mail server of an entry: its host text trimmed of spaces and tabs, else "mail." and its e-mail
    /// domain, else empty text.
    static QString hote(const Credential& entree);

    /// Reads the newest headers of the entry's inbox. Never fails: a failure is kept in erreurs() and written
    /// to the diagnostic file.
    QCoro::Task<> rafraichir(const Credential& entree, bool force);
    /// Refreshes, one after another, the mailboxes of the entries whose user name holds "@"; returns at once.
    /// The entries must stay alive until the pass has read them (the store's context keeps them).
    void rafraichirEnFond(const QList<Credential*>& entrees);
    /// Appends the next older headers (at most 25) to the cached list. A failure goes to erreurs().
    QCoro::Task<> chargerPlus(const Credential& entree);
    /// The text of `message` (by its UID), which the server then marks read, as the cached header. A message
    /// gone from the inbox, or renumbered, gives ErreurSelection's text and the list is read again.
    QCoro::Task<Corps> corps(const Credential& entree, MessageMail message);
    /// Moves `messages` (by UID) to the Trash or Junk folder, or erases them for good, and drops them from the
    /// cache; then, whatever happened once a session was open, reads the inbox again. Fails, touching
    /// nothing, when the host or the password is missing, when one of them is gone from the inbox or the
    /// inbox was renumbered (ErreurSelection), or when the mailbox has no Junk folder; without a Trash
    /// folder, nothing is touched and the answer says so.
    QCoro::Task<ResultatMail<Traitement>>
    traiter(const Credential& entree, QList<MessageMail> messages, ActionCourrier action);

    /// Sends a plain-text reply from the entry's address through its outgoing server (the host it is read
    /// from), logged in with its vault password. Fails with the missing-password refusal, sending nothing,
    /// when the host or the password is missing; any other failure is the SMTP session's, unchanged. Changes
    /// nothing in the store.
    QCoro::Task<ResultatMail<>> repondre(const Credential& entree, QString a, QString sujet, QString corps);
    /// The address to answer in a From value as listed: the first "<…@…>" without its brackets, else the
    /// first space-separated piece holding "@" without the quotes, brackets and commas at its ends, else the
    /// value unchanged.
    static QString adresseDans(const QString& de);

    /// Drops the address from every cache, then shows the new unread total on the badge (cleared below 1).
    void oublier(const QString& adresse);

    /// Shows the unread total on the badge, or hides it when nothing is unread.
    void actualiserBadgeDock();

    /// Appends a dated line to "mailbox-diagnostic.txt" in the app folder (never created here); write
    /// failures are ignored.
    static void journal(const QString& message, const QDateTime& quand);

    /// The one-line diagnostic form of a failure: the kind and its details, not the screen's text.
    static QString formeDiagnostic(const ErreurMail& erreur);

Q_SIGNALS:
    void changed();
    /// A refresh or older-headers load of the address has closed its session.
    void lectureTerminee(const QString& adresse);

private:
    // What an operation needs of an entry, read once at its start.
    struct Boite
    {
        QString adresse;
        QString hote;
        QString motDePasse;
    };

    Boite boiteDe(const Credential& entree) const;
    QCoro::Task<> lire(Boite boite);
    /// A read of the inbox after an action: once any refresh under way has ended (it may have read the inbox
    /// before the action).
    QCoro::Task<> relire(Boite boite);
    void consigner(const Boite& boite, const QString& detail);
    QDateTime maintenant() const;

    AppBadge& m_badge;
    Clock& m_clock;
    std::function<QDateTime()> m_maintenant;
    QMap<QString, QList<MessageMail>> m_messages;
    QMap<QString, QString> m_erreurs;
    QSet<QString> m_enCours;
    QMap<QString, qint64> m_plusAncien;
    QMap<QString, qint64> m_uidValidite; // the UIDVALIDITY each list was read under
    QMap<QString, Clock::Instant> m_lueLe;
    QHash<QString, quint64> m_oublis; // how many times each address was forgotten
};
