#pragma once

#include "mailbox/ErreurIMAP.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class Clock;
class TlsConnection;

// Sends one plain-text message through a mailbox's outgoing server: TLS from the first byte (never plain,
// never STARTTLS), AUTH LOGIN with the sender address, the text as UTF-8 in 8 bits, then QUIT. A client
// serves one message and is dropped.
///
/// Contract: main thread; in this order, each awaited: connecter(), expedier() once, then fermer() after
/// success and failure alike. Waits are bounded on the given clock (TlsConnection's limits); a time-out
/// closes the connection.
class SMTPClient
{
public:
    /// The client of `hote` (verified against the server's certificate) on `port`; not started. `clock`
    /// must outlive the client. `maintenant` gives the message's Date (the system's time when empty).
    SMTPClient(QString hote, quint16 port, Clock& clock, std::function<QDateTime()> maintenant = {});
    ~SMTPClient();
    SMTPClient(const SMTPClient&) = delete;
    SMTPClient& operator=(const SMTPClient&) = delete;

    /// The port of every outgoing server (465 unless the endpoint table says otherwise).
    static quint16 port();

    /// Connects, verifies the server and reads its greeting, which must end with a 220 line.
    QCoro::Task<ResultatMail<>> connecter();
    /// Closes the connection. Never fails.
    void fermer();

    /// Logs in, sends the message from `de` to `a` and quits; a refused QUIT is not a failure. CR and LF are
    /// removed from the recipient and the subject.
    QCoro::Task<ResultatMail<>> expedier(QString de, QString a, QString sujet, QString corps, QString motDePasse);

    /// The Subject header's text: the subject unchanged when it is ASCII, else one RFC 2047 encoded word.
    static QString encoderSujet(const QString& sujet);
    /// The message as sent before the end-of-data line: the header lines, an empty line and the body with
    /// CR LF line ends and its lines starting with "." doubled.
    static QByteArray texteMessage(const QString& de,
                                   const QString& a,
                                   const QString& sujet,
                                   const QString& corps,
                                   const QDateTime& date);

    /// The most bytes one reply may take before it ends.
    static constexpr qsizetype plafondReponse = 1024 * 1024;

private:
    QCoro::Task<ResultatMail<>> envoyer(QByteArray octets);
    QCoro::Task<ResultatMail<QString>> attendre(QString code);
    QCoro::Task<ResultatMail<>> commande(QString ligne, QString code);

    QString m_hote;
    std::function<QDateTime()> m_maintenant;
    std::unique_ptr<TlsConnection, void (*)(TlsConnection*)> m_connexion;
};
