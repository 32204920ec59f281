/*
 * Serves the scripted IMAP dialogue. listen() hands each accepted TLS socket to handlers that send
 * the greeting once encryption is up, cut incoming bytes into CR LF lines and answer each line
 * from the queue of its verb. Replies go out through envoyer(), one chunk per event-loop turn. A
 * reply marked to close ends with a disconnect, after which the socket's input is discarded.
 * Per-socket buffers and hang-up marks are dropped when the socket is destroyed.
 */
#include "fakes/mail/FakeImapServer.h"

#include "fakes/net/TlsTestListener.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslSocket>
#include <QTimer>

FakeImapServer::Reponse FakeImapServer::ok(const QByteArray& nonEtiquete)
{
    return Reponse{{nonEtiquete + "{tag} OK done\r\n"}};
}

FakeImapServer::Reponse FakeImapServer::refus(const QByteArray& reste)
{
    return Reponse{{"{tag} " + reste + "\r\n"}};
}

FakeImapServer::Reponse FakeImapServer::silence()
{
    return Reponse{};
}

FakeImapServer::Reponse FakeImapServer::coupure()
{
    // With no chunks and fermer set, envoyer() hangs up at once without writing.
    return Reponse{{}, true};
}

FakeImapServer::FakeImapServer(QObject* parent)
    : QObject(parent)
    , m_accueil{{"* OK ready\r\n"}}
{ }

FakeImapServer::~FakeImapServer() = default;

bool FakeImapServer::listen(const TestCertificate& certificate, const QString& address)
{
    m_serveur = new TlsTestListener(
        certificate,
        [this](QSslSocket* socket) {
            ++m_connexions;
            connect(socket, &QSslSocket::encrypted, this, [this, socket] { accueillir(socket); });
            connect(socket, &QSslSocket::readyRead, this, [this, socket] { lire(socket); });
            connect(socket, &QSslSocket::disconnected, this, [this] { ++m_fermetures; });
            // The maps are keyed on raw pointers, so entries go with the socket before a new
            // socket could reuse its address.
            connect(socket, &QObject::destroyed, this, [this, socket] {
                m_tampons.remove(socket);
                m_raccroches.remove(socket);
            });
        },
        this);
    // Port 0 lets the system pick a free port, which port() reads back.
    return m_serveur->listen(QHostAddress(address), 0);
}

QString FakeImapServer::address() const
{
    // Valid only after listen(), which creates the listener.
    return m_serveur->serverAddress().toString();
}

quint16 FakeImapServer::port() const
{
    return m_serveur->serverPort();
}

void FakeImapServer::setAccueil(const Reponse& accueil)
{
    m_accueil = accueil;
}

void FakeImapServer::script(const QByteArray& verbe, const QList<Reponse>& reponses)
{
    // Upper-cased because lire() upper-cases the verb, so "fetch" and "FETCH" share one queue.
    m_scripts[verbe.toUpper()].append(reponses);
}

QStringList FakeImapServer::lignes() const
{
    return m_lignes;
}

int FakeImapServer::connexions() const
{
    return m_connexions;
}

int FakeImapServer::fermetures() const
{
    return m_fermetures;
}

void FakeImapServer::accueillir(QSslSocket* socket)
{
    // The greeting has no tag, so any {tag} in it becomes empty.
    envoyer(socket, m_accueil, {});
}

void FakeImapServer::lire(QSslSocket* socket)
{
    QByteArray& tampon = m_tampons[socket];
    // Read before the hang-up check, so the socket's input is drained even when it is ignored.
    tampon.append(socket->readAll());
    if (m_raccroches.contains(socket)) {
        tampon.clear();
        return;
    }
    qsizetype fin = 0;
    while ((fin = tampon.indexOf("\r\n")) >= 0) {
        const QByteArray ligne = tampon.left(fin);
        tampon.remove(0, fin + 2);
        m_lignes.append(QString::fromUtf8(ligne));
        const QList<QByteArray> mots = ligne.split(' ');
        const QByteArray tag = mots.value(0);
        // For "a3 uid fetch 1:5 (UID)" the tag is a3 and the verb becomes "UID FETCH". A line of
        // one word gets an empty verb and that verb's queue.
        QByteArray verbe = mots.value(1).toUpper();
        if (verbe == "UID") {
            verbe += ' ' + mots.value(2).toUpper(); // "UID FETCH", "UID MOVE"...: scripted apart
        }
        QList<Reponse>& file = m_scripts[verbe];
        // Each line gets exactly one reply, taken out of its queue; an empty queue gives the
        // default tagged OK.
        envoyer(socket, file.isEmpty() ? ok() : file.takeFirst(), tag);
    }
}

void FakeImapServer::envoyer(QSslSocket* socket, Reponse reponse, const QByteArray& tag)
{
    QPointer<QSslSocket> garde(socket);
    // Marked before any chunk is sent, so lines that arrive while the last chunks are pending are
    // already ignored.
    if (reponse.fermer) {
        m_raccroches.insert(socket);
    }
    // Reached when nothing is left to send. For silence() nothing happens; for a closing reply,
    // this is the turn after the last chunk, so the disconnect follows it.
    if (reponse.morceaux.isEmpty()) {
        if (reponse.fermer) {
            socket->disconnectFromHost();
        }
        return;
    }
    QByteArray morceau = reponse.morceaux.takeFirst();
    morceau.replace("{tag}", tag);
    socket->write(morceau);
    socket->flush();
    // The rest on a later turn, so that the client may read this chunk on its own.
    QTimer::singleShot(1, this, [this, garde, reponse, tag] {
        if (garde) {
            envoyer(garde, reponse, tag);
        }
    });
}
