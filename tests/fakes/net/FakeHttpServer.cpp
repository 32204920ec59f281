/*
 * Serves scripted HTTP from a QTcpServer subclass that turns each accepted socket, plain or TLS,
 * into a FakeHttpConnection, while FakeHttpServer is the handle tests hold. Starting, closing and
 * destroying the engine run on the serving thread. With its own thread they go through a blocking
 * queued call, otherwise directly, so each has finished when it returns. Routes, the request
 * record, the counters and the bound address live in FakeHttpShared, which both sides reach, so
 * every getter and route change takes its mutex. Requests come back to tests through
 * requestReceived, posted to this object's thread.
 */
#include "fakes/net/FakeHttpServer.h"

#include "fakes/net/FakeHttpConnection.h"
#include "fakes/net/FakeHttpShared.h"

#include <QHostAddress>
#include <QMutex>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <optional>

// The listening side; lives in the serving thread with its connections as children.
class FakeHttpEngine : public QTcpServer
{
public:
    FakeHttpEngine(std::shared_ptr<FakeHttpShared> shared, std::function<void(const FakeRequest&)> notify)
        : m_shared(std::move(shared))
        , m_notify(std::move(notify))
    { }

    // Starts from the default configuration, so only peer verification, the certificate chain and
    // the key differ. VerifyNone keeps the server from asking the client for a certificate. The
    // leaf goes first and `chain` follows it. start calls this before listen, and
    // incomingConnection reads m_tls for each connection.
    void setTls(const TestCertificate& certificate, const QList<QSslCertificate>& chain)
    {
        m_tls = QSslConfiguration::defaultConfiguration();
        m_tls->setPeerVerifyMode(QSslSocket::VerifyNone);
        m_tls->setLocalCertificateChain(QList<QSslCertificate>{certificate.certificate} + chain);
        m_tls->setPrivateKey(certificate.key);
    }

    // Works on a copy of the child list, since each delete takes the connection out of children();
    // children of any other type stay.
    void dropConnections()
    {
        const QList<QObject*> children = this->children();
        for (QObject* child : children) {
            if (auto* connection = dynamic_cast<FakeHttpConnection*>(child)) {
                delete connection;
            }
        }
    }

protected:
    // The connection number is counted before the descriptor is adopted. A socket that fails
    // setSocketDescriptor still raises connectionCount(), and its number is skipped; numbers start
    // at 1.
    void incomingConnection(qintptr descriptor) override
    {
        int id = 0;
        {
            QMutexLocker lock(&m_shared->mutex);
            id = ++m_shared->connections;
        }
        QTcpSocket* socket = m_tls ? new QSslSocket : new QTcpSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        new FakeHttpConnection(socket, id, m_tls.has_value(), m_shared, m_notify, this);
        if (m_tls) {
            auto* secure = static_cast<QSslSocket*>(socket);
            secure->setSslConfiguration(*m_tls);
            secure->startServerEncryption();
        }
    }

private:
    std::shared_ptr<FakeHttpShared> m_shared;
    std::function<void(const FakeRequest&)> m_notify;
    std::optional<QSslConfiguration> m_tls;
};

FakeHttpServer::FakeHttpServer(Threading threading, QObject* parent)
    : QObject(parent)
    , m_shared(std::make_shared<FakeHttpShared>())
{
    // The lambda is copied into the engine and may run on the serving thread. Posting through the
    // QPointer to this object makes requestReceived emit in this object's thread, with its own
    // copy of the request.
    QPointer<FakeHttpServer> self(this);
    auto notify = [self](const FakeRequest& request) {
        // Queued, so a test's slot never runs inside the server's own reading code.
        QMetaObject::invokeMethod(
            self.data(),
            [self, request] { Q_EMIT self->requestReceived(request); },
            Qt::QueuedConnection);
    };
    // Made without a parent, as moveToThread refuses objects that have one; the destructor deletes
    // it by hand.
    m_engine = new FakeHttpEngine(m_shared, notify);
    if (threading == Threading::ownThread) {
        m_thread = std::make_unique<QThread>();
        m_thread->setObjectName(QStringLiteral("FakeHttpServer"));
        m_engine->moveToThread(m_thread.get());
        m_thread->start();
    }
}

// The engine and its connections belong to the serving thread, so with a thread they are deleted
// there. The blocking call makes the deletion finish before the thread is told to quit and is
// joined.
FakeHttpServer::~FakeHttpServer()
{
    FakeHttpEngine* engine = m_engine;
    if (m_thread) {
        QMetaObject::invokeMethod(
            engine,
            [engine] { delete engine; },
            Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
    } else {
        delete engine;
    }
}

bool FakeHttpServer::start(const QString& address,
                           quint16 port,
                           std::optional<TestCertificate> tls,
                           QList<QSslCertificate> chain)
{
    const QHostAddress host(address);
    if (host.protocol() != QAbstractSocket::IPv4Protocol || !host.isLoopback()) {
        qWarning("FakeHttpServer serves on 127.0.0.x only, not on %s", qPrintable(address));
        return false;
    }
    bool listening = false;
    FakeHttpEngine* engine = m_engine;
    // Captures by reference, which holds because the blocking call returns only after the lambda
    // has run.
    auto begin = [&] {
        if (tls) {
            engine->setTls(*tls, chain);
        }
        listening = engine->listen(host, port);
        if (listening) {
            QMutexLocker lock(&m_shared->mutex);
            m_shared->address = address;
            // serverPort() reports the port actually bound, so asking for 0 records the chosen
            // one. Address, port and TLS are written only on success.
            m_shared->port = engine->serverPort();
            m_shared->tls = tls.has_value();
        }
    };
    if (m_thread) {
        QMetaObject::invokeMethod(engine, begin, Qt::BlockingQueuedConnection);
    } else {
        begin();
    }
    return listening;
}

bool FakeHttpServer::listen(const QString& address, quint16 port)
{
    return start(address, port, std::nullopt, {});
}

bool FakeHttpServer::listenTls(const TestCertificate& certificate,
                               const QString& address,
                               quint16 port,
                               const QList<QSslCertificate>& chain)
{
    return start(address, port, certificate, chain);
}

void FakeHttpServer::close()
{
    FakeHttpEngine* engine = m_engine;
    // Closes the listener before dropping connections, so no new one is accepted between the two.
    auto stop = [engine] {
        engine->close();
        engine->dropConnections();
    };
    if (m_thread) {
        QMetaObject::invokeMethod(engine, stop, Qt::BlockingQueuedConnection);
    } else {
        stop();
    }
}

QString FakeHttpServer::address() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->address;
}

quint16 FakeHttpServer::port() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->port;
}

bool FakeHttpServer::isTls() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->tls;
}

void FakeHttpServer::setHostName(const QString& name)
{
    m_hostName = name;
}

QString FakeHttpServer::hostName() const
{
    if (!m_hostName.isEmpty()) {
        return m_hostName;
    }
    return address();
}

QUrl FakeHttpServer::baseUrl() const
{
    QUrl url;
    url.setScheme(isTls() ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(hostName());
    url.setPort(port());
    return url;
}

QUrl FakeHttpServer::url(const QString& pathAndQuery) const
{
    return QUrl(baseUrl().toString() + pathAndQuery, QUrl::StrictMode);
}

void FakeHttpServer::on(const QByteArray& method, const QString& pathAndQuery, const FakeResponse& response)
{
    onSequence(method, pathAndQuery, {response});
}

void FakeHttpServer::onBodyContaining(const QByteArray& method,
                                      const QString& pathAndQuery,
                                      const QByteArray& fragment,
                                      const FakeResponse& response)
{
    addRoute(method, pathAndQuery, fragment, {response});
}

void FakeHttpServer::onSequence(const QByteArray& method,
                                const QString& pathAndQuery,
                                const QList<FakeResponse>& responses)
{
    addRoute(method, pathAndQuery, std::nullopt, responses);
}

void FakeHttpServer::addRoute(const QByteArray& method,
                              const QString& pathAndQuery,
                              const std::optional<QByteArray>& bodyFragment,
                              const QList<FakeResponse>& responses)
{
    // At least one response is required, since record picks responses.at(size - 1) once hits
    // passes the end of the list.
    Q_ASSERT(!responses.isEmpty());
    const QByteArray target = pathAndQuery.toUtf8();
    const qsizetype mark = target.indexOf('?');
    FakeHttpShared::Route route;
    route.method = method;
    // Split at the first "?": "/feed?page=2" gives path "/feed" and query "page=2". "/feed?" sets
    // an empty query that matches only requests without a query.
    route.path = mark < 0 ? target : target.left(mark);
    if (mark >= 0) {
        route.query = target.mid(mark + 1);
    }
    route.bodyFragment = bodyFragment;
    route.responses = responses;
    QMutexLocker lock(&m_shared->mutex);
    // Replaces a route with the same method, path, query and body fragment. The new one starts
    // with zero hits, so a sequence restarts.
    m_shared->routes.removeIf([&](const FakeHttpShared::Route& earlier) {
        return earlier.method == route.method && earlier.path == route.path && earlier.query == route.query
               && earlier.bodyFragment == route.bodyFragment;
    });
    m_shared->routes.append(route);
}

void FakeHttpServer::onRequest(const QByteArray& method,
                               const QString& path,
                               std::function<FakeResponse(const FakeRequest&)> answer)
{
    FakeHttpShared::Route route;
    route.method = method;
    route.path = path.toUtf8();
    // record never reaches this 500 while `answer` is set, as it calls the answer first.
    route.responses = {FakeResponse::withStatus(500)};
    route.answer = std::move(answer);
    QMutexLocker lock(&m_shared->mutex);
    // Replaces only an earlier route on the same method and path that takes any query and any
    // body. Routes naming a query or a body fragment stay and still win in record.
    m_shared->routes.removeIf([&](const FakeHttpShared::Route& earlier) {
        return earlier.method == route.method && earlier.path == route.path && !earlier.query && !earlier.bodyFragment;
    });
    m_shared->routes.append(std::move(route));
}

void FakeHttpServer::redirect(const QString& path, const QUrl& target, int status)
{
    on("GET", path, FakeResponse::redirect(target, status));
}

QList<FakeRequest> FakeHttpServer::requests() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->requests;
}

qsizetype FakeHttpServer::requestCount() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->requests.size();
}

int FakeHttpServer::inFlight() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->inFlight;
}

int FakeHttpServer::maxInFlight() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->maxInFlight;
}

int FakeHttpServer::connectionCount() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->connections;
}

int FakeHttpServer::failedHandshakes() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->failedHandshakes;
}

quint16 FakeHttpServer::unusedPort(const QString& address)
{
    QTcpServer probe;
    // Binding port 0 lets the system choose; 0 comes back when that bind fails.
    if (!probe.listen(QHostAddress(address), 0)) {
        return 0;
    }
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
