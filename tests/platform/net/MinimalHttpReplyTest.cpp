/*
 * Checks the minimal HTTP client against a fake server on the loopback address, from both ends of
 * the wire. Some tests read back what the server received, which is the request line, header
 * fields and body, to show the client adds nothing beyond Host and the request's own fields.
 * Others make the server answer with hand-written bytes and close, then check how each reply is
 * parsed or which failure kind it gets. A last test shows that malformed header fields fail before
 * any connection is opened.
 */
#include "fakes/net/FakeHttpServer.h"
#include "platform/TestHelpers.h"
#include "platform/net/Http.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Kind = HttpFailure::Kind;

namespace
{
// Our own client, as the site probe uses it.
class MinimalHttpReplyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // If the fake server cannot listen, the test stops here, because every test sends its
        // requests to this server.
        ASSERT_TRUE(m_server.listen());
    }

    // Builds a GET request for the minimal client pointed at the fake server, with a 5 s idle
    // limit and a 10 s total limit so a stuck parse fails the test instead of hanging it.
    HttpRequest get(const QString& path) const
    {
        HttpRequest request;
        request.client = HttpClient::minimal;
        request.url = m_server.url(path);
        request.idleTimeout = 5s;
        request.totalTimeout = 10s;
        return request;
    }

    // The answer to a request for `path` when the server sends `bytes` and closes.
    HttpExchange answerTo(const QByteArray& bytes, const QString& path = QStringLiteral("/raw"))
    {
        // Each row registers its own bytes before running, so the answer comes from this row's raw
        // reply.
        m_server.on("GET", path, FakeResponse::rawBytes(bytes));
        return run(get(path));
    }

    FakeHttpServer m_server;
};
} // namespace

TEST_F(MinimalHttpReplyTest, SendsNoHeaderButHostAndTheRequestsOwn)
{
    m_server.on("GET", QStringLiteral("/page"), FakeResponse::ok("page"));
    m_server.on("POST", QStringLiteral("/form"), FakeResponse::withStatus(201));
    const QByteArray host = "127.0.0.1:" + QByteArray::number(m_server.port());
    const struct
    {
        QByteArray method;
        QString path;
        QList<HttpHeaders::Field> headers;
        QByteArray body;
        QList<HttpHeaders::Field> received;
    } cases[] = {
        {"GET", QStringLiteral("/page"), {{"User-Agent", "Probe/1"}}, {}, {{"Host", host}, {"User-Agent", "Probe/1"}}},
        {"GET", QStringLiteral("/page?q=a%20b"), {}, {}, {{"Host", host}}},
        {"POST",
         QStringLiteral("/form"),
         {{"Content-Type", "text/plain"}},
         "payload",
         {{"Host", host}, {"Content-Type", "text/plain"}, {"Content-Length", "7"}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path.toStdString());
        HttpRequest request = get(row.path);
        request.method = row.method;
        request.headers = row.headers;
        request.body = row.body;
        const HttpExchange outcome = run(request);
        ASSERT_TRUE(outcome.response) << describe(outcome);
        const FakeRequest received = m_server.requests().last();
        // The path goes into the request line exactly as given, so "/page?q=a%20b" must arrive
        // with its percent-encoding untouched.
        EXPECT_EQ(received.requestLine, row.method + ' ' + row.path.toLatin1() + " HTTP/1.1");
        // Compares the whole ordered field list, so any extra header from the client fails the
        // test. For the POST row, Content-Length "7" is the byte count of "payload".
        EXPECT_EQ(received.headers.fields(), row.received);
        EXPECT_EQ(received.body, row.body);
    }
}

TEST_F(MinimalHttpReplyTest, ReadsEveryWayAnAnswerCanBeFramed)
{
    const struct
    {
        const char* what;
        QByteArray raw;
        int status;
        QByteArray reason;
        QByteArray body;
        QList<HttpHeaders::Field> someHeaders;
    } cases[] = {
        {"length, extra bytes ignored",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA",
         200,
         "OK",
         "hello",
         {}},
        {"chunked with an extension and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\nA\r\n0123456789\r\n0\r\nX-T: "
         "1\r\n\r\n",
         200,
         "OK",
         "hello0123456789",
         {}},
        {"until the connection closes",
         "HTTP/1.1 200 OK\r\nServer: old\r\n\r\nto the end",
         200,
         "OK",
         "to the end",
         {}},
        {"HTTP/1.0", "HTTP/1.0 503 Service Unavailable\r\n\r\ndown", 503, "Service Unavailable", "down", {}},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", 200, "OK", "ok", {}},
        {"interim answer first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nx",
         201,
         "Created",
         "x",
         {}},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", 204, "No Content", "", {}},
        {"status without a reason", "HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n", 404, "", "", {}},
        {"the same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\n\r\nok", 200, "OK", "ok", {}},
        {"empty value, folded value, repeated field",
         "HTTP/1.1 200 OK\r\nX-Frame-Options:\r\nX-Long: a\r\n  b \r\nVary: one\r\nvary: two\r\nContent-Length: "
         "0\r\n\r\n",
         200,
         "OK",
         "",
         {{"X-Frame-Options", ""}, {"X-Long", "a b"}, {"Vary", "one, two"}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const HttpExchange outcome = answerTo(row.raw);
        ASSERT_TRUE(outcome.response) << describe(outcome);
        EXPECT_EQ(outcome.response->status, row.status);
        EXPECT_EQ(outcome.response->reason, row.reason);
        EXPECT_EQ(outcome.response->body, row.body);
        // bodySize must agree with the bytes kept, which rules out counting the "EXTRA" bytes
        // after a 5-byte Content-Length.
        EXPECT_EQ(outcome.response->bodySize, row.body.size());
        for (const HttpHeaders::Field& field : row.someHeaders) {
            SCOPED_TRACE(field.first.toStdString());
            // Field lookup ignores case and joins repeats, so "Vary: one" and "vary: two" read as
            // "one, two". The folded "X-Long" continuation joins with one space and loses its
            // trailing space.
            EXPECT_EQ(outcome.response->headers.value(field.first), field.second);
        }
    }
}

TEST_F(MinimalHttpReplyTest, HeadAnswerEndsAfterItsHeader)
{
    m_server.on("GET", QStringLiteral("/page"), FakeResponse::ok("a body a HEAD never gets"));
    HttpRequest request = get(QStringLiteral("/page"));
    request.method = "HEAD";
    // The server registers only GET for /page, yet it answers the HEAD request with 200, and the
    // client must not wait for a body after the header.
    const HttpExchange outcome = run(request);
    ASSERT_TRUE(outcome.response) << describe(outcome);
    EXPECT_EQ(outcome.response->status, 200);
    EXPECT_TRUE(outcome.response->body.isEmpty());
    // The header still announces the 24 bytes of the GET body, which the client must not try to
    // read.
    EXPECT_EQ(outcome.response->headers.value("Content-Length"), QByteArray::number(24));
}

TEST_F(MinimalHttpReplyTest, AnswersThatAreNotHttpOrCutShortFail)
{
    const struct
    {
        const char* what;
        QByteArray raw;
        Kind kind;
    } cases[] = {
        {"another protocol", "SSH-2.0-OpenSSH_9.2\r\n", Kind::notHttp},
        {"a few bytes", "HT!", Kind::notHttp},
        {"nothing at all", "", Kind::connectionClosed},
        {"a status that is not a number", "HTTP/1.1 2x0 OK\r\n\r\n", Kind::notHttp},
        {"a field without a colon", "HTTP/1.1 200 OK\r\nnonsense\r\n\r\n", Kind::notHttp},
        {"lengths that disagree",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc",
         Kind::notHttp},
        {"a chunk size that is not hexadecimal",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n\x10\r\nx\r\n0\r\n\r\n",
         Kind::notHttp},
        {"a header that never ends", "HTTP/1.1 200 OK\r\nX-Big: " + QByteArray(300 * 1024, 'x'), Kind::notHttp},
        {"a header cut short", "HTTP/1.1 200 OK\r\nContent-Le", Kind::connectionClosed},
        {"a body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", Kind::connectionClosed},
        {"chunks cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", Kind::connectionClosed},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const HttpExchange outcome = answerTo(row.raw);
        ASSERT_FALSE(outcome.response) << describe(outcome);
        EXPECT_EQ(outcome.failure.kind, row.kind) << outcome.failure.message.toStdString();
    }
}

TEST_F(MinimalHttpReplyTest, HeaderThatWouldSplitTheRequestIsRefusedBeforeSending)
{
    m_server.on("GET", QStringLiteral("/"), FakeResponse::ok());
    const QList<HttpHeaders::Field> cases[] = {
        {{"X-Note", "a\r\nInjected: 1"}},
        {{"X-Note", QByteArray("a\0b", 3)}},
        {{"Bad Name", "x"}},
    };
    for (const auto& headers : cases) {
        SCOPED_TRACE(headers.first().first.toStdString());
        HttpRequest request = get(QStringLiteral("/"));
        request.headers = headers;
        const HttpExchange outcome = run(request);
        ASSERT_FALSE(outcome.response) << describe(outcome);
        EXPECT_EQ(outcome.failure.kind, Kind::other) << outcome.failure.message.toStdString();
    }
    // No connection was ever counted, which shows the bad fields were refused before connecting
    // and not by the server.
    EXPECT_EQ(m_server.connectionCount(), 0);
}
