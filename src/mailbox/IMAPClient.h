#pragma once

#include "mailbox/ErreurIMAP.h"
#include "mailbox/MessageMail.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <limits>
#include <memory>
#include <optional>

class Clock;
class TlsConnection;

// The mailbox's own IMAP client: one session with one server over one TLS connection, tagged commands sent
// one at a time, the raw text of each response returned. It knows the greeting, LOGIN, SELECT of the INBOX
// and the few message commands the mailbox needs; it never uses IDLE and never sends LOGOUT: a session ends
// with fermer(). Headers are read by sequence number, each with its UID; every command that acts on a
// message names it by UID, which another client's expunge cannot shift onto a neighbour.
///
/// Contract: main thread; the caller awaits each operation before the next, in the order connecter(),
/// login(), selectionnerINBOX(), message operations, then fermer() after success and failure alike. Waits
/// are bounded on the given clock (TlsConnection's limits); a time-out closes the session. An answer too
/// large to read at once is parsed on a worker thread.
class IMAPClient
{
public:
    /// The session to `hote` (verified against the server's certificate) on `port`; not started. `clock`
    /// must outlive the session.
    IMAPClient(QString hote, quint16 port, Clock& clock);
    ~IMAPClient();
    IMAPClient(const IMAPClient&) = delete;
    IMAPClient& operator=(const IMAPClient&) = delete;

    /// Connects, verifies the server and reads its greeting (not examined).
    QCoro::Task<ResultatMail<>> connecter();
    /// Closes the connection; a pending operation ends with connexionPerdue. Never fails.
    void fermer();

    /// One tagged exchange: `texte` without tag or line end; the whole response text when the tagged line
    /// says OK, else ErreurIMAP with the rest of that line.
    QCoro::Task<ResultatMail<QString>> commande(QString texte);

    QCoro::Task<ResultatMail<>> login(QString utilisateur, QString motDePasse);
    /// The number of messages of the INBOX (0 when the answer names none); its UIDVALIDITY is kept.
    QCoro::Task<ResultatMail<qint64>> selectionnerINBOX();
    /// The INBOX's UIDVALIDITY as the last SELECT gave it; 0 when it named none.
    qint64 uidValidite() const
    {
        return m_uidValidite;
    }
    /// Whether the server lists `capacite` ("UIDPLUS") among its capabilities.
    QCoro::Task<ResultatMail<bool>> offre(QString capacite);

    // Message headers and bodies.

    /// The headers of messages `de` to `a` (sequence numbers), newest first, each with its UID and the
    /// INBOX's UIDVALIDITY. Rows outside the range, without a UID or repeating a number are dropped.
    QCoro::Task<ResultatMail<QList<MessageMail>>> entetes(qint64 de, qint64 a, QString adresse);
    /// The text of the message `uid`, cleaned for showing (nettoyerCorps); its seen flag untouched. Nothing
    /// when the INBOX holds no such message.
    QCoro::Task<ResultatMail<std::optional<QString>>> corps(qint64 uid);
    QCoro::Task<ResultatMail<>> marquerLu(qint64 uid);
    /// Which of `uids` the INBOX still holds.
    QCoro::Task<ResultatMail<QSet<qint64>>> existants(QList<qint64> uids);

    // Special folders, moving and deleting.

    /// The folder holding the special-use `attribut` ("\Trash"), else the first of `replis` the server
    /// knows; nothing when none is found. A refused special-use LIST, or a name the server answers NO to, is
    /// passed over; a broken session, or a STATUS the server cannot read (BAD), is a failure, never "none".
    QCoro::Task<ResultatMail<std::optional<QString>>> dossierSpecial(QString attribut, QStringList replis);
    /// Moves the messages `uids` into `dossier`, highest first, each by UID MOVE; where the server refuses it,
    /// by UID COPY and \Deleted, after which only those are expunged (UID EXPUNGE, when the server offers
    /// UIDPLUS; a refused expunge is not a failure here). Other messages flagged \Deleted are never expunged.
    QCoro::Task<ResultatMail<>> deplacer(QList<qint64> uids, QString dossier);
    /// Flags the messages `uids` \Deleted, highest first, then expunges them alone (UID EXPUNGE); every
    /// refusal fails. A server without UIDPLUS could only expunge every flagged message: nothing is touched
    /// and the operation fails with ErreurSelection::Cas::effacementImpossible.
    QCoro::Task<ResultatMail<>> supprimerDefinitivement(QList<qint64> uids);

    // The text rules behind them; pure, safe on any thread.

    /// The headers of a FETCH response (FLAGS, UID and a header literal), newest first, undated ones last;
    /// only rows numbered `de` to `a`, the first of each number.
    static QList<MessageMail> analyserEntetes(const QByteArray& reponse,
                                              const QString& adresse,
                                              qint64 de = 1,
                                              qint64 a = std::numeric_limits<qint64>::max());
    static QList<MessageMail> analyserEntetes(const QString& reponse,
                                              const QString& adresse,
                                              qint64 de = 1,
                                              qint64 a = std::numeric_limits<qint64>::max());
    /// The UIDs named by the FETCH rows of a response.
    static QSet<qint64> uidsDeReponse(QStringView reponse);
    /// A header block's fields, unfolded: lower-case name to value; a later field replaces an earlier one.
    static QMap<QString, QString> champsDe(const QString& bloc);
    /// A header value with its encoded words (RFC 2047, B and Q) decoded.
    static QString decoder2047(const QString& valeur);
    /// A Date header value ("Tue, 3 Jun 2025 08:15:00 +0200", with or without the day, a final comment
    /// allowed); nothing for any other form.
    static std::optional<QDateTime> dateDe(const QString& valeur);
    /// A raw body made readable: soft line breaks, quoted-printable, HTML tags and the common entities,
    /// blank runs; at most 8,000 characters. Copies the text only for a step that changes it, and stops
    /// reading lines once the kept characters can no longer change.
    static QString nettoyerCorps(QStringView brut);
    /// The body of a body FETCH response, cleaned; empty when the response holds no literal.
    static QString corpsDeReponse(QStringView reponse);
    /// The body of the message `uid` in a UID FETCH response, cleaned (empty when its row holds no literal);
    /// nothing when no row names that UID.
    static std::optional<QString> corpsDeReponse(QStringView reponse, qint64 uid);
    /// The folder name of one LIST response line, as the server wrote it; nothing when it holds none.
    static std::optional<QString> nomDeLigneLIST(const QString& ligne);

    /// The response caps: a greeting and a command's response, in bytes.
    static constexpr qsizetype plafondAccueil = 4 * 1024 * 1024;

private:
    QCoro::Task<ResultatMail<QByteArray>> echange(QString texte);

    QString m_hote;
    std::unique_ptr<TlsConnection, void (*)(TlsConnection*)> m_connexion;
    qint64 m_compteur = 0;
    qint64 m_uidValidite = 0;
};
