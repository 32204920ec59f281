/*
 * Accepts each loopback connection as a server-side TLS socket that presents the test certificate,
 * hands it to the accepted callback, then starts the handshake.
 */
#include "fakes/net/TlsTestListener.h"

#include <QSslConfiguration>
#include <QSslSocket>

#include <utility>

TlsTestListener::TlsTestListener(TestCertificate certificate,
                                 std::function<void(QSslSocket*)> accepted,
                                 QObject* parent)
    : QTcpServer(parent)
    , m_certificate(std::move(certificate))
    , m_accepted(std::move(accepted))
{ }

void TlsTestListener::incomingConnection(qintptr descriptor)
{
    // The socket is owned by the listener's parent and deletes itself on disconnect; a descriptor
    // it cannot take is dropped at once.
    auto* socket = new QSslSocket(parent());
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setLocalCertificate(m_certificate.certificate);
    configuration.setPrivateKey(m_certificate.key);
    socket->setSslConfiguration(configuration);
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // The callback runs before startServerEncryption, so its connections exist before any
    // handshake signal can fire.
    m_accepted(socket);
    socket->startServerEncryption();
}
