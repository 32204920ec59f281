#pragma once

#include "mailbox/ErreurIMAP.h"
#include "mailbox/MessageMail.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Clock;
class TlsConnection;

// The mailbox's own IMAP client: one session with one server over one TLS connection, tagged commands sent
// one at a time, the raw text of each response returned. It knows the greeting, LOGIN, SELECT of the INBOX
// and the few message commands the mailbox needs; it never asks for capabilities, never uses UIDs or IDLE
// and never sends LOGOUT: a session ends with fermer().
///
/// Contract: main thread; the caller awaits each operation before the next, in the order connecter(),
/// login(), selectionnerINBOX(), message operations, then fermer() after success and failure alike. Waits
/// are bounded on the given clock (TlsConnection's limits); a time-out closes the session.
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
    /// The number of messages of the INBOX (0 when the answer names none).
    QCoro::Task<ResultatMail<qint64>> selectionnerINBOX();

    // Message headers and bodies.

    /// The headers of messages `de` to `a`, newest first.
    QCoro::Task<ResultatMail<QList<MessageMail>>> entetes(qint64 de, qint64 a, QString adresse);
    /// The message's text, cleaned for showing (nettoyerCorps); its seen flag untouched.
    QCoro::Task<ResultatMail<QString>> corps(qint64 seq);
    QCoro::Task<ResultatMail<>> marquerLu(qint64 seq);

    // Special folders, moving and deleting.

    /// The folder holding the special-use `attribut` ("\Trash"), else the first of `replis` the server
    /// knows; nothing when none is found. Never fails: a broken session also gives nothing.
    QCoro::Task<std::optional<QString>> dossierSpecial(QString attribut, QStringList replis);
    /// Moves the messages into `dossier`, highest number first (COPY and \Deleted where MOVE is refused),
    /// then expunges; a refused EXPUNGE is not a failure here.
    QCoro::Task<ResultatMail<>> deplacer(QList<qint64> seqs, QString dossier);
    /// Flags the messages \Deleted, highest number first, then expunges; every refusal fails.
    QCoro::Task<ResultatMail<>> supprimerDefinitivement(QList<qint64> seqs);

    // The text rules behind them; pure, safe on any thread.

    /// The headers of a FETCH response (FLAGS and a header literal), newest first; undated ones last.
    static QList<MessageMail> analyserEntetes(const QByteArray& reponse, const QString& adresse);
    static QList<MessageMail> analyserEntetes(const QString& reponse, const QString& adresse);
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
    /// The folder name of one LIST response line, as the server wrote it; nothing when it holds none.
    static std::optional<QString> nomDeLigneLIST(const QString& ligne);

    /// The response caps: a greeting and a command's response, in bytes.
    static constexpr qsizetype plafondAccueil = 4 * 1024 * 1024;

private:
    QCoro::Task<ResultatMail<QByteArray>> echange(QString texte);

    QString m_hote;
    std::unique_ptr<TlsConnection, void (*)(TlsConnection*)> m_connexion;
    qint64 m_compteur = 0;
};
