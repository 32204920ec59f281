#pragma once

#include "fakes/net/CertificateFactory.h"
#include "fakes/net/FakeRequest.h"
#include "fakes/net/FakeResponse.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QThread>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class FakeHttpEngine;
struct FakeHttpShared;

// A scripted HTTP/1.1 server on a loopback address (127.0.0.x only), plain or TLS, for tests and
// benchmarks. Routes answer by method and path (and query when the route names one); anything else gets
// 404. Every request is recorded as received, with the most requests in flight at once.
//
// By default it serves from the thread that made it, through that thread's event loop. A client that
// blocks its thread (a C library in a benchmark) needs Threading::ownThread.
class FakeHttpServer : public QObject
{
    Q_OBJECT

public:
    enum class Threading { callerThread, ownThread };

    explicit FakeHttpServer(Threading threading = Threading::callerThread, QObject* parent = nullptr);
    ~FakeHttpServer() override;
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    /// Plain HTTP on `address` (a 127.0.0.x address); port 0 picks a free one.
    [[nodiscard]] bool listen(const QString& address = QStringLiteral("127.0.0.1"), quint16 port = 0);
    /// TLS with that certificate (sent with `chain` after it).
    [[nodiscard]] bool listenTls(const TestCertificate& certificate,
                                 const QString& address = QStringLiteral("127.0.0.1"),
                                 quint16 port = 0,
                                 const QList<QSslCertificate>& chain = {});
    /// Stops accepting and drops every open connection.
    void close();

    QString address() const;
    quint16 port() const;
    bool isTls() const;

    /// The host put in baseUrl(): by default the address itself, so that no name is ever resolved (the
    /// default test certificate names 127.0.0.1 as well as "localhost").
    void setHostName(const QString& name);
    QString hostName() const;
    /// "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT".
    QUrl baseUrl() const;
    /// baseUrl() followed by `pathAndQuery` (which starts with "/").
    QUrl url(const QString& pathAndQuery) const;

    /// Answers `method` on `pathAndQuery` with `response`, replacing an earlier route for the same key.
    /// Without "?" in `pathAndQuery` the route takes any query; with one, that exact query only, and it
    /// wins over a route taking any query. A HEAD without a route of its own is answered as a GET.
    void on(const QByteArray& method, const QString& pathAndQuery, const FakeResponse& response);
    /// Each request takes the next answer of the list; the last one repeats.
    void onSequence(const QByteArray& method, const QString& pathAndQuery, const QList<FakeResponse>& responses);
    /// Answers `method` on `pathAndQuery` with `response` when the request's body contains `fragment` (two
    /// requests to one address that differ by their bodies). Such a route wins over one that takes any body.
    void onBodyContaining(const QByteArray& method,
                          const QString& pathAndQuery,
                          const QByteArray& fragment,
                          const FakeResponse& response);
    /// Each request on `method` and `path` (any query) is answered by `answer`, called on the serving thread
    /// with the request as received: a server that computes its answers (paging, echoing).
    void
    onRequest(const QByteArray& method, const QString& path, std::function<FakeResponse(const FakeRequest&)> answer);
    /// A GET redirect (302 unless told) from `path` to `target`, which may be on another server.
    void redirect(const QString& path, const QUrl& target, int status = 302);

    QList<FakeRequest> requests() const;
    qsizetype requestCount() const;
    /// Requests received and not yet answered (a silent route's stay until the client goes).
    int inFlight() const;
    /// The most requests in flight at any one moment since the server started.
    int maxInFlight() const;
    /// Connections accepted; over TLS, including those whose handshake failed.
    int connectionCount() const;
    /// TLS handshakes that did not complete (the client refused the certificate, or spoke no TLS).
    int failedHandshakes() const;

    /// A loopback port with nothing listening on it (bound once, then released), for "connection refused".
    static quint16 unusedPort(const QString& address = QStringLiteral("127.0.0.1"));

Q_SIGNALS:
    /// A request arrived (already recorded). Delivered through this object's thread's event loop.
    void requestReceived(const FakeRequest& request);

private:
    bool start(const QString& address, quint16 port, std::optional<TestCertificate> tls, QList<QSslCertificate> chain);
    void addRoute(const QByteArray& method,
                  const QString& pathAndQuery,
                  const std::optional<QByteArray>& bodyFragment,
                  const QList<FakeResponse>& responses);

    std::shared_ptr<FakeHttpShared> m_shared;
    FakeHttpEngine* m_engine = nullptr;
    std::unique_ptr<QThread> m_thread;
    QString m_hostName;
};
