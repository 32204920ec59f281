#pragma once

#include "fakes/net/CertificateFactory.h"

#include <QTcpServer>

#include <functional>

class QSslSocket;

// The loopback TLS listener of the scripted mail servers. Each accepted connection becomes a server-side TLS
// socket, a child of the listener's parent, that presents `certificate`, asks nothing of the peer and is
// deleted once disconnected; `accepted` wires it up before its handshake starts.
class TlsTestListener : public QTcpServer
{
public:
    TlsTestListener(TestCertificate certificate, std::function<void(QSslSocket*)> accepted, QObject* parent);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    TestCertificate m_certificate;
    std::function<void(QSslSocket*)> m_accepted;
};
