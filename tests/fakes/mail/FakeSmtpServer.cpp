/*
 * Plays the server side of SMTP from one list of replies shared by every connection. listen()
 * wires each TLS socket so that the greeting goes out once the socket is encrypted and input goes
 * to lire(). lire() cuts the input into commands, or into a whole message body while in data mode,
 * and hands the next reply to envoyer(). Replies are sent one chunk per event-loop turn,
 * optionally ending with a disconnect.
 */
#include "fakes/mail/FakeSmtpServer.h"

#include "fakes/net/TlsTestListener.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslSocket>
#include <QTimer>

FakeSmtpServer::Reponse FakeSmtpServer::ligne(const QByteArray& texte)
{
    return Reponse{{texte + "\r\n"}};
}

// The EHLO reply spans several lines: ligne() adds only the final CR LF, so the inner ones are
// written here, with 250- on all but the last line.
QList<FakeSmtpServer::Reponse> FakeSmtpServer::dialogue()
{
    return {
        ligne("250-fake.example\r\n250-AUTH LOGIN\r\n250 8BITMIME"),
        ligne("334 VXNlcm5hbWU6"),
        ligne("334 UGFzc3dvcmQ6"),
        ligne("235 2.7.0 Authentication successful"),
        ligne("250 2.1.0 Ok"),
        ligne("250 2.1.5 Ok"),
        ligne("354 End data with <CR><LF>.<CR><LF>"),
        ligne("250 2.0.0 Ok: queued"),
        ligne("221 2.0.0 Bye"),
    };
}

FakeSmtpServer::FakeSmtpServer(QObject* parent)
    : QObject(parent)
    , m_accueil(ligne("220 fake ESMTP"))
{ }

FakeSmtpServer::~FakeSmtpServer() = default;

bool FakeSmtpServer::listen(const TestCertificate& certificate, const QString& address)
{
    m_serveur = new TlsTestListener(
        certificate,
        [this](QSslSocket* socket) {
            ++m_connexions;
            connect(socket, &QSslSocket::encrypted, this, [this, socket] { envoyer(socket, m_accueil); });
            connect(socket, &QSslSocket::readyRead, this, [this, socket] { lire(socket); });
            // The maps are keyed on raw pointers, so entries go with the socket.
            connect(socket, &QObject::destroyed, this, [this, socket] {
                m_tampons.remove(socket);
                m_donnees.remove(socket);
            });
        },
        this);
    return m_serveur->listen(QHostAddress(address), 0);
}

QString FakeSmtpServer::address() const
{
    return m_serveur->serverAddress().toString();
}

quint16 FakeSmtpServer::port() const
{
    return m_serveur->serverPort();
}

void FakeSmtpServer::setAccueil(const Reponse& accueil)
{
    m_accueil = accueil;
}

void FakeSmtpServer::script(const QList<Reponse>& reponses)
{
    m_script.append(reponses);
}

void FakeSmtpServer::lire(QSslSocket* socket)
{
    const QByteArray octets = socket->readAll();
    // Logged before parsing, so recu() also holds message bodies and any unfinished line.
    m_recu.append(octets);
    QByteArray& tampon = m_tampons[socket];
    tampon.append(octets);
    while (true) {
        qsizetype fin = -1;
        qsizetype longueur = 0;
        // In data mode a whole message, terminator included, counts as one command. In "Subject:
        // x\r\n\r\nhi\r\n.\r\n" the end is found at 16 and 21 bytes are consumed. A buffer that
        // starts with ".\r\n" is an empty message.
        if (m_donnees.value(socket)) {
            // The data ends with a line holding only ".".
            if (tampon.startsWith(".\r\n")) {
                fin = 0;
                longueur = 3;
            } else if ((fin = tampon.indexOf("\r\n.\r\n")) >= 0) {
                longueur = fin + 5;
                fin = 0;
            }
        } else if ((fin = tampon.indexOf("\r\n")) >= 0) {
            longueur = fin + 2;
        }
        // An incomplete command waits for more bytes; the loop handles every complete command from
        // one read.
        if (fin < 0) {
            return;
        }
        const QByteArray commande = tampon.left(longueur);
        tampon.remove(0, longueur);
        // The list is shared by all connections, so a second connection continues where the first
        // stopped.
        const Reponse reponse = m_script.isEmpty() ? ligne("250 OK") : m_script.takeFirst();
        // Data mode starts only when DATA is answered with a 354. The next command read (the
        // message) switches it off, so a refused DATA keeps reading plain lines.
        const bool donnees = !m_donnees.value(socket) && commande.trimmed().toUpper() == "DATA"
                             && !reponse.morceaux.isEmpty() && reponse.morceaux.first().startsWith("354");
        m_donnees[socket] = donnees;
        envoyer(socket, reponse);
    }
}

void FakeSmtpServer::envoyer(QSslSocket* socket, Reponse reponse)
{
    QPointer<QSslSocket> garde(socket);
    // fermer is acted on only once the chunks are used up, so a closing reply hangs up after its
    // last chunk.
    if (reponse.morceaux.isEmpty()) {
        if (reponse.fermer) {
            socket->disconnectFromHost();
        }
        return;
    }
    socket->write(reponse.morceaux.takeFirst());
    socket->flush();
    // The rest on a later turn, so that the client may read this chunk on its own.
    QTimer::singleShot(1, this, [this, garde, reponse] {
        if (garde) {
            envoyer(garde, reponse);
        }
    });
}
