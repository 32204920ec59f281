#pragma once

#include "fakes/net/CertificateFactory.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QSslSocket;
class QTcpServer;

// A scripted SMTP server over implicit TLS on a loopback address (127.0.0.x), serving from the thread that
// made it. It greets each connection, then answers each command line with the next scripted reply, in
// order; after "DATA" answered by a 354 it takes the message up to the line "." before answering again.
// With the script used up it answers "250 OK". Every byte received is logged.
class FakeSmtpServer : public QObject
{
    Q_OBJECT

public:
    struct Reponse
    {
        /// Sent one after the other, each on its own turn of the event loop.
        QList<QByteArray> morceaux;
        bool fermer = false; // close the connection once the chunks are sent
    };

    /// One line, CR LF added.
    static Reponse ligne(const QByteArray& texte);
    /// The replies of a dialogue that goes well, one per step: EHLO, AUTH LOGIN, user, password, MAIL FROM,
    /// RCPT TO, DATA, the message, QUIT.
    static QList<Reponse> dialogue();

    explicit FakeSmtpServer(QObject* parent = nullptr);
    ~FakeSmtpServer() override;

    /// Listens with `certificate` on `address`, on a free port.
    [[nodiscard]] bool listen(const TestCertificate& certificate = CertificateFactory::leaf(),
                              const QString& address = QStringLiteral("127.0.0.1"));

    QString address() const;
    quint16 port() const;

    /// The greeting; "220 fake ESMTP" by default.
    void setAccueil(const Reponse& accueil);
    /// The replies, used in order over every connection.
    void script(const QList<Reponse>& reponses);

    /// The bytes received, over every connection.
    QByteArray recu() const
    {
        return m_recu;
    }
    int connexions() const
    {
        return m_connexions;
    }

private:
    void lire(QSslSocket* socket);
    void envoyer(QSslSocket* socket, Reponse reponse);

    QTcpServer* m_serveur = nullptr;
    Reponse m_accueil;
    QList<Reponse> m_script;
    QByteArray m_recu;
    QMap<QSslSocket*, QByteArray> m_tampons;
    QMap<QSslSocket*, bool> m_donnees; // the socket is sending a message's data
    int m_connexions = 0;
};
