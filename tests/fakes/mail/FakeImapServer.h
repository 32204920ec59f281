#pragma once

#include "fakes/net/CertificateFactory.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QSslSocket;
class QTcpServer;

// A scripted IMAP server over TLS on a loopback address (127.0.0.x), serving from the thread that made it.
// It greets each connection, then answers each command line with the next reply scripted for its verb
// (the word after the tag, upper-cased; for UID commands both words, "UID FETCH"); a verb with nothing left
// to say gets "<tag> OK done". Replies can come in several chunks, close the connection, or say nothing at
// all. Every line received is logged.
class FakeImapServer : public QObject
{
    Q_OBJECT

public:
    struct Reponse
    {
        /// Sent one after the other, each on its own turn of the event loop; "{tag}" becomes the tag.
        QList<QByteArray> morceaux;
        bool fermer = false; // close the connection once the chunks are sent
    };

    /// Untagged lines (each ending in CR LF), then "<tag> OK done".
    static Reponse ok(const QByteArray& nonEtiquete = {});
    /// "<tag> " followed by `reste` ("NO [AUTHENTICATIONFAILED] ...").
    static Reponse refus(const QByteArray& reste);
    /// Nothing, ever: the connection stays open and silent.
    static Reponse silence();
    /// The connection closed without a word.
    static Reponse coupure();

    explicit FakeImapServer(QObject* parent = nullptr);
    ~FakeImapServer() override;

    /// Listens with `certificate` on `address`, on a free port.
    [[nodiscard]] bool listen(const TestCertificate& certificate = CertificateFactory::leaf(),
                              const QString& address = QStringLiteral("127.0.0.1"));

    QString address() const;
    quint16 port() const;

    /// The greeting; "* OK ready" by default.
    void setAccueil(const Reponse& accueil);
    /// Appends replies for `verbe` ("LOGIN", "FETCH", "UID MOVE" ...), used in order.
    void script(const QByteArray& verbe, const QList<Reponse>& reponses);

    /// The command lines received, without their line end, over every connection.
    QStringList lignes() const;
    int connexions() const;
    /// How many connections the client has closed.
    int fermetures() const;

private:
    void accueillir(QSslSocket* socket);
    void lire(QSslSocket* socket);
    void envoyer(QSslSocket* socket, Reponse reponse, const QByteArray& tag);

    QTcpServer* m_serveur = nullptr;
    Reponse m_accueil;
    QMap<QByteArray, QList<Reponse>> m_scripts;
    QStringList m_lignes;
    QMap<QSslSocket*, QByteArray> m_tampons;
    // Connections whose answer ends in a hang-up: what they send after it is read and never answered.
    QSet<QSslSocket*> m_raccroches;
    int m_connexions = 0;
    int m_fermetures = 0;
};
