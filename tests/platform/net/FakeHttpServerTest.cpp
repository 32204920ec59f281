/*
 * Tests FakeHttpServer from the wire side. RawClient writes raw bytes over a blocking QTcpSocket
 * and reads back exact answers. The fixture runs the server on its own thread so those blocking
 * reads do not stop it from serving. Tests register routes with on, onRequest, onSequence and
 * redirect, then compare the exact answer bytes and the server's records: requests, requestCount,
 * connectionCount, inFlight, maxInFlight and failedHandshakes. Later tests drive the server
 * through http::exchange and a QSslSocket instead, checking concurrent answers, loopback-only
 * listening and which TLS certificate is presented.
 */
#include "fakes/net/FakeHttpServer.h"

#include "fakes/EventLoop.h"
#include "fakes/net/CertificateFactory.h"
#include "fakes/net/FakeGate.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "platform/net/Http.h"
#include "platform/net/Tls.h"

#include <QSignalSpy>
#include <QSslSocket>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
// A client that speaks raw bytes, blocking its thread: the server under test serves from its own thread.
class RawClient
{
public:
    // Connects at construction and waits up to 5 s. The outcome is kept so a test can ASSERT on
    // connected() before writing.
    explicit RawClient(const FakeHttpServer& server)
    {
        m_socket.connectToHost(server.address(), server.port());
        m_connected = m_socket.waitForConnected(5000);
    }

    bool connected() const
    {
        return m_connected;
    }

    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        // Blocks up to 5 s for the bytes to be handed to the network before returning.
        m_socket.waitForBytesWritten(5000);
    }

    /// Everything until the server closes the connection.
    QByteArray readToEnd()
    {
        // Keeps reading while connected and data keeps coming. It stops when the server closes or
        // 5 s pass in silence. The readAll after the loop collects bytes that arrived along with
        // the close. std::exchange returns them and leaves the buffer empty for the next call.
        while (m_socket.state() == QAbstractSocket::ConnectedState && m_socket.waitForReadyRead(5000)) {
            m_received += m_socket.readAll();
        }
        m_received += m_socket.readAll();
        return std::exchange(m_received, {});
    }

    /// At least `size` bytes, or what came within the time allowed.
    QByteArray readAtLeast(qsizetype size)
    {
        // Stops early if 5 s pass with nothing, so the result can be shorter than `size`. Bytes
        // beyond `size` stay buffered for the next read, which lets back-to-back answers be taken
        // apart one at a time.
        while (m_received.size() < size && m_socket.waitForReadyRead(5000)) {
            m_received += m_socket.readAll();
        }
        const QByteArray result = m_received.left(size);
        m_received.remove(0, result.size());
        return result;
    }

    void disconnect()
    {
        // Closing from this side is how a test tells the server the client has left, for example
        // to end an endless body.
        m_socket.disconnectFromHost();
    }

private:
    QTcpSocket m_socket;
    bool m_connected = false;
    // Bytes already read but not yet returned by readAtLeast or readToEnd.
    QByteArray m_received;
};

class FakeHttpServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The test stops here if the server cannot take a port.
        ASSERT_TRUE(m_server.listen());
    }

    // ownThread keeps the server answering while RawClient blocks this thread in its waitFor
    // calls.
    FakeHttpServer m_server{FakeHttpServer::Threading::ownThread};
};
} // namespace

// The rows show four things. Header names keep their order and case. A value loses its trailing
// spaces ("Mixed Value  " becomes "Mixed Value"). A header split across writes, even inside its
// name, is rejoined. A chunked body drops the chunk extension and the trailer. In every row the
// third header sits at index 2, after Host and one other.
TEST_F(FakeHttpServerTest, RecordsEachRequestAsReceived)
{
    m_server.on("GET", QStringLiteral("/page"), FakeResponse::ok("page"));
    m_server.on("POST", QStringLiteral("/form"), FakeResponse::ok("form"));
    const struct
    {
        const char* what;
        QList<QByteArray> writes; // sent one after the other
        QByteArray requestLine;
        QByteArray path;
        QByteArray query;
        HttpHeaders::Field thirdHeader;
        QByteArray body;
    } cases[] = {
        {"headers in their order and case",
         {"GET /page?a=1&b=%20 HTTP/1.1\r\nHost: h\r\nX-Zed: z\r\nx-lower: Mixed Value  \r\nConnection: close\r\n\r\n"},
         "GET /page?a=1&b=%20 HTTP/1.1",
         "/page",
         "a=1&b=%20",
         {"x-lower", "Mixed Value"},
         ""},
        {"a body by length, split across writes",
         {"POST /form HTTP/1.1\r\nHost: h\r\nContent-Len", "gth: 11\r\nConnection: close\r\n\r\nhello", " world"},
         "POST /form HTTP/1.1",
         "/form",
         "",
         {"Connection", "close"},
         "hello world"},
        {"a chunked body with an extension and a trailer",
         {"POST /form HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
          "5;ext=1\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: t\r\n\r\n"},
         "POST /form HTTP/1.1",
         "/form",
         "",
         {"Connection", "close"},
         "hello world"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // The spy is made before connecting so the signal cannot be missed.
        QSignalSpy arrivals(&m_server, &FakeHttpServer::requestReceived);
        const qsizetype before = m_server.requestCount();
        RawClient client(m_server);
        ASSERT_TRUE(client.connected());
        for (const QByteArray& bytes : row.writes) {
            client.send(bytes);
        }
        // Connection: close makes the server hang up after answering, which is what ends
        // readToEnd.
        EXPECT_TRUE(client.readToEnd().startsWith("HTTP/1.1 200 OK\r\n"));

        // The count is already updated when the answer has been read, so the request is recorded
        // before it is answered.
        ASSERT_EQ(m_server.requestCount(), before + 1);
        const FakeRequest request = m_server.requests().last();
        EXPECT_EQ(request.requestLine, row.requestLine);
        // Method, target and version rejoined with single spaces must give back the request line.
        EXPECT_EQ(request.method + ' ' + request.target + ' ' + request.version, row.requestLine);
        EXPECT_EQ(request.path(), row.path);
        EXPECT_EQ(request.query(), row.query);
        ASSERT_GE(request.headers.size(), 3);
        EXPECT_EQ(request.headers.fields().at(0), (HttpHeaders::Field{"Host", "h"}));
        EXPECT_EQ(request.headers.fields().at(2), row.thirdHeader);
        EXPECT_EQ(request.body, row.body);
        EXPECT_FALSE(request.tls);

        // The signal comes from the server's thread, so it is waited for rather than checked at
        // once.
        ASSERT_TRUE(arrivals.wait(5000));
        EXPECT_EQ(arrivals.first().first().value<FakeRequest>().requestLine, row.requestLine);
    }
}

TEST_F(FakeHttpServerTest, AnswersByMethodPathAndQuery)
{
    m_server.on("GET", QStringLiteral("/a"), FakeResponse::ok("first"));
    // This second route for GET /a replaces the first: "first" never appears in the answers below.
    // Response headers keep their order and case, with Content-Length and Connection appended
    // after them.
    m_server.on("GET", QStringLiteral("/a"), FakeResponse::ok("hi").header("X-B", "1").header("x-a", "2"));
    m_server.on("GET", QStringLiteral("/q?x=1"), FakeResponse::ok("exact"));
    m_server.on("GET", QStringLiteral("/q"), FakeResponse::ok("any"));
    // The body is "abc", not a reason phrase. The explicit Content-Length appears only once in the
    // expected answer.
    FakeResponse custom = FakeResponse::withStatus(299, "abc").header("Content-Length", "3");
    custom.reason = "Custom Reason";
    m_server.on("DELETE", QStringLiteral("/custom"), custom);
    // A computed answer, for any query; a route naming the exact query still wins over it.
    m_server.onRequest("GET", QStringLiteral("/echo"), [](const FakeRequest& request) {
        // For "p=2&o=1" this answers "GET p=2&o=1", 11 bytes, with the query in the order it was
        // sent.
        return FakeResponse::ok(request.method + ' ' + request.query());
    });
    m_server.on("GET", QStringLiteral("/echo?fixed"), FakeResponse::ok("exact"));
    const struct
    {
        QByteArray request;
        QByteArray answer;
    } cases[] = {
        {"GET /a", "HTTP/1.1 200 OK\r\nX-B: 1\r\nx-a: 2\r\nContent-Length: 2\r\nConnection: close\r\n\r\nhi"},
        {"HEAD /a", "HTTP/1.1 200 OK\r\nX-B: 1\r\nx-a: 2\r\nContent-Length: 2\r\nConnection: close\r\n\r\n"},
        {"GET /q?x=1", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nexact"},
        {"GET /q?x=2", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\nany"},
        {"GET /q", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\nany"},
        {"DELETE /custom", "HTTP/1.1 299 Custom Reason\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc"},
        {"GET /echo?p=2&o=1", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\nGET p=2&o=1"},
        {"GET /echo?fixed", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nexact"},
        {"POST /a", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nno route\n"},
        {"GET /nowhere", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nno route\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.request.toStdString());
        RawClient client(m_server);
        ASSERT_TRUE(client.connected());
        client.send(row.request + " HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(client.readToEnd().toStdString(), row.answer.toStdString());
    }
}

// The sequence answers 503 with body "down", then "one", then "two", and keeps repeating its last
// entry. Without Connection: close the server keeps the connection open and adds no Connection
// header. The reason phrase comes from the status code.
TEST_F(FakeHttpServerTest, KeepsTheConnectionForTheNextRequestUntilOneCloses)
{
    m_server.onSequence("GET",
                        QStringLiteral("/n"),
                        {FakeResponse::withStatus(503, "down"), FakeResponse::ok("one"), FakeResponse::ok("two")});
    RawClient client(m_server);
    ASSERT_TRUE(client.connected());
    // Three requests in one write: each is answered in turn on the same connection.
    client.send(
        "GET /n HTTP/1.1\r\nHost: h\r\n\r\nGET /n HTTP/1.1\r\nHost: h\r\n\r\nGET /n HTTP/1.1\r\nHost: h\r\n\r\n");
    const QByteArray expected = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\n\r\ndown"
                                "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\none"
                                "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\ntwo";
    // readToEnd would wait for a close that does not come, so exactly the expected length is read.
    EXPECT_EQ(client.readAtLeast(expected.size()).toStdString(), expected.toStdString());
    client.send("GET /n HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(client.readToEnd().toStdString(), "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\ntwo")
        << "the last answer repeats, then the server closes";

    // The connection numbering starts at 1, and all four requests share that one connection.
    EXPECT_EQ(m_server.connectionCount(), 1);
    const QList<FakeRequest> requests = m_server.requests();
    ASSERT_EQ(requests.size(), 4);
    for (const FakeRequest& request : requests) {
        EXPECT_EQ(request.connection, 1);
    }
}

// Each row ends differently. cutShort announces the full length of 10, sends only 4 bytes, then
// closes. rawBytes sends its bytes with no status line or headers. A 204 drops the body it was
// given and announces no length.
TEST_F(FakeHttpServerTest, EndsAnAnswerAsScripted)
{
    m_server.on("GET", QStringLiteral("/cut"), FakeResponse::cutShort("0123456789", 4).header("X-Cut", "yes"));
    m_server.on("GET", QStringLiteral("/raw"), FakeResponse::rawBytes("SSH-2.0-NotHttp\r\n"));
    m_server.on("GET", QStringLiteral("/nothing"), FakeResponse::withStatus(204, "ignored"));
    const struct
    {
        const char* path;
        QByteArray answer; // up to the server's close
    } cases[] = {
        // The whole length is announced, part of the body sent, then the server hangs up.
        {"/cut", "HTTP/1.1 200 OK\r\nX-Cut: yes\r\nContent-Length: 10\r\nConnection: close\r\n\r\n0123"},
        {"/raw", "SSH-2.0-NotHttp\r\n"},
        {"/nothing", "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n"}, // no length, no body
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        RawClient client(m_server);
        ASSERT_TRUE(client.connected());
        client.send(QByteArray("GET ") + row.path + " HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(client.readToEnd().toStdString(), row.answer.toStdString());
    }
}

// endlessBody keeps sending the same chunk: "tick" every 5 ms, or 1000 bytes with no pause. The
// chunk size is in hex, so 1000 is "3e8" and each flood chunk takes 5 + 1000 + 2 = 1007 bytes. 500
// of them are 503,500 bytes.
TEST_F(FakeHttpServerTest, EndlessBodyKeepsComingUntilTheClientLeaves)
{
    m_server.on("GET", QStringLiteral("/ticks"), FakeResponse::endlessBody("tick", 5ms));
    m_server.on("GET", QStringLiteral("/flood"), FakeResponse::endlessBody(QByteArray(1000, 'f'), 0ms));
    const struct
    {
        const char* path;
        QByteArray chunk;
        int chunks;
    } cases[] = {
        {"/ticks", "4\r\ntick\r\n", 5},
        {"/flood", "3e8\r\n" + QByteArray(1000, 'f') + "\r\n", 500},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        RawClient client(m_server);
        ASSERT_TRUE(client.connected());
        client.send(QByteArray("GET ") + row.path + " HTTP/1.1\r\nHost: h\r\n\r\n");
        const QByteArray head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        EXPECT_EQ(client.readAtLeast(head.size()).toStdString(), head.toStdString());
        EXPECT_EQ(client.readAtLeast(row.chunk.size() * row.chunks).toStdString(),
                  row.chunk.repeated(row.chunks).toStdString());
        // The answer is still being sent after the 500 chunks, so it counts as in flight.
        EXPECT_EQ(m_server.inFlight(), 1) << "still answering";
        client.disconnect();
        // The server notices the close on its own thread, so the count is polled until it drops.
        EXPECT_TRUE(processEventsUntil([&] { return m_server.inFlight() == 0; }));
    }
}

TEST_F(FakeHttpServerTest, AHeldAnswerGoesWhenItsGateOpens)
{
    // heldBy keeps the /held answer back until the gate opens. Meanwhile /free must be answered in
    // full, so one held answer does not stall other connections.
    FakeGate gate; // opened from this thread, the server serves from its own
    m_server.on("GET", QStringLiteral("/held"), FakeResponse::ok("late").heldBy(gate));
    m_server.on("GET", QStringLiteral("/free"), FakeResponse::ok("now"));
    RawClient held(m_server);
    RawClient free(m_server);
    ASSERT_TRUE(held.connected() && free.connected());
    held.send("GET /held HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    // Waits until the held request is recorded, so it is surely waiting before /free is sent.
    ASSERT_TRUE(processEventsUntil([&] { return m_server.requestCount() == 1; }));
    free.send("GET /free HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(free.readToEnd().endsWith("\r\n\r\nnow"));
    EXPECT_EQ(m_server.inFlight(), 1) << "the held answer waits";

    gate.open();
    EXPECT_EQ(held.readToEnd().toStdString(), "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nlate");
    EXPECT_TRUE(processEventsUntil([&] { return m_server.inFlight() == 0; }));
}

TEST(FakeHttpServer, CountsTheRequestsInFlightAtOnce)
{
    // This server runs on the test thread, so it is served by the event loop that
    // processEventsUntil and QCoro::waitFor run. The 300 ms delay keeps three requests waiting at
    // once.
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    server.on("GET", QStringLiteral("/slow"), FakeResponse::ok("done").after(300ms));
    QSignalSpy arrivals(&server, &FakeHttpServer::requestReceived);

    std::vector<QCoro::Task<HttpExchange>> running;
    for (int i = 0; i < 3; ++i) {
        HttpRequest request;
        request.url = server.url(QStringLiteral("/slow?n=%1").arg(i));
        running.push_back(http::exchange(request));
    }
    EXPECT_TRUE(processEventsUntil([&] { return server.inFlight() == 3; })) << "all three wait at once";
    for (QCoro::Task<HttpExchange>& task : running) {
        // waitFor runs the event loop until that exchange completes.
        const HttpExchange outcome = QCoro::waitFor(task);
        ASSERT_TRUE(outcome.response);
        EXPECT_EQ(outcome.response->body, "done");
    }
    EXPECT_EQ(server.maxInFlight(), 3);
    EXPECT_EQ(server.inFlight(), 0);
    // requestReceived is counted through the spy, and its signals may still be queued after the
    // answers have arrived.
    EXPECT_TRUE(processEventsUntil([&] { return arrivals.size() == 3; }));

    HttpRequest alone;
    alone.url = server.url(QStringLiteral("/slow"));
    ASSERT_TRUE(QCoro::waitFor(http::exchange(alone)).response);
    // maxInFlight is a high-water mark: a later single request leaves it at 3.
    EXPECT_EQ(server.maxInFlight(), 3) << "the maximum is kept";
    EXPECT_EQ(server.requestCount(), 4);
}

TEST(FakeHttpServer, ServesOnLoopbackAddressesOnly)
{
    const struct
    {
        QString address;
        bool listens;
        QString host; // of baseUrl()
    } cases[] = {
        {QStringLiteral("127.0.0.1"), true, QStringLiteral("127.0.0.1")},
        {QStringLiteral("127.0.0.3"), true, QStringLiteral("127.0.0.3")},
        {QStringLiteral("0.0.0.0"), false, {}},
        {QStringLiteral("10.1.2.3"), false, {}},
        {QStringLiteral("::1"), false, {}},
        {QStringLiteral("localhost"), false, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.address.toStdString());
        FakeHttpServer server;
        EXPECT_EQ(server.listen(row.address), row.listens);
        if (!row.listens) {
            continue;
        }
        EXPECT_EQ(server.address(), row.address);
        EXPECT_NE(server.port(), 0);
        EXPECT_EQ(server.baseUrl().toString(), QStringLiteral("http://%1:%2").arg(row.host).arg(server.port()));
        server.on("GET", QStringLiteral("/"), FakeResponse::ok("here"));
        HttpRequest request;
        request.url = server.url(QStringLiteral("/"));
        const HttpExchange outcome = QCoro::waitFor(http::exchange(request));
        ASSERT_TRUE(outcome.response);
        EXPECT_EQ(outcome.response->body, "here");
    }
}

TEST(FakeHttpServer, TlsPresentsTheChosenCertificate)
{
    TrustedTestAuthority trust;
    CertificateOptions options;
    // A leap-day date with a nonzero seconds field, checked later to the exact second through the
    // handshake.
    options.notAfter = QDateTime(QDate(2040, 2, 29), QTime(12, 0, 1), Qt::UTC);
    const TestCertificate certificate = CertificateFactory::leaf(options);
    FakeHttpServer server(FakeHttpServer::Threading::ownThread);
    ASSERT_TRUE(server.listenTls(certificate));
    server.on("GET", QStringLiteral("/"), FakeResponse::ok("secret"));
    EXPECT_TRUE(server.isTls());
    EXPECT_EQ(server.baseUrl().toString(), QStringLiteral("https://127.0.0.1:%1").arg(server.port()));
    // setHostName changes only the host written into url(), not the address used by the client
    // below.
    server.setHostName(QStringLiteral("localhost"));
    EXPECT_EQ(server.url(QStringLiteral("/x?y")).toString(),
              QStringLiteral("https://localhost:%1/x?y").arg(server.port()));

    // Checked once against the address the client dials, once against the name the certificate carries.
    const QString peerNames[] = {server.address(), QStringLiteral("localhost")};
    for (const QString& peerName : peerNames) {
        SCOPED_TRACE(peerName.toStdString());
        QSslSocket client;
        client.setSslConfiguration(tls::clientConfiguration());
        client.connectToHostEncrypted(server.address(), server.port(), peerName);
        ASSERT_TRUE(client.waitForEncrypted(5000)) << client.errorString().toStdString();
        EXPECT_EQ(client.peerCertificate(), certificate.certificate);
        EXPECT_EQ(client.peerCertificate().expiryDate(), options.notAfter);
        client.write("GET / HTTP/1.1\r\nHost: " + peerName.toLatin1() + "\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        // Ends when the server closes after the Connection: close answer, or after 5 s of silence.
        while (client.waitForReadyRead(5000)) {
            answer += client.readAll();
        }
        EXPECT_TRUE(answer.endsWith("\r\n\r\nsecret"));
    }
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_TRUE(server.requests().first().tls);
    EXPECT_EQ(server.failedHandshakes(), 0);
}

// A self-signed certificate fails the client's check with SelfSignedCertificate. The server counts
// the failed handshake on its own thread, which is why that count is polled, and no request is
// ever recorded.
TEST(FakeHttpServer, UntrustedCertificateIsRefusedByTheClient)
{
    TrustedTestAuthority trust;
    FakeHttpServer server(FakeHttpServer::Threading::ownThread);
    ASSERT_TRUE(server.listenTls(CertificateFactory::selfSigned()));

    QSslSocket client;
    client.setSslConfiguration(tls::clientConfiguration());
    client.connectToHostEncrypted(server.address(), server.port());
    EXPECT_FALSE(client.waitForEncrypted(5000));
    const QList<QSslError> errors = client.sslHandshakeErrors();
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const QSslError& error) {
        return error.error() == QSslError::SelfSignedCertificate;
    }));
    EXPECT_TRUE(processEventsUntil([&] { return server.failedHandshakes() == 1; }));
    EXPECT_EQ(server.requestCount(), 0);
}
