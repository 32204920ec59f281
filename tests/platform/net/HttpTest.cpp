/*
 * Tests the http module against loopback FakeHttpServer instances. Most tests are parameterised to
 * run once with the Qt client and once with the minimal client. Each builds an HttpRequest through
 * get(), runs it with run() or runSend(), and checks either the response (status, headers, body,
 * redirects, finalUrl, peer chain) or the failure's kind and message, often alongside what the
 * server recorded. Covered are request and response encoding, the redirect policies and what a
 * redirected request keeps, timeouts on real and virtual clocks, body limits, refused or non-HTTP
 * addresses, same-origin rules, and TLS trust and certificate reporting across redirects.
 */
#include "platform/net/Http.h"

#include "fakes/EventLoop.h"
#include "fakes/net/CertificateFactory.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "platform/TestHelpers.h"
#include "platform/async/VirtualClock.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Kind = HttpFailure::Kind;

namespace
{
// The 5 s idle and 10 s total limits make a hung case fail in seconds. Tests that measure timing
// set their own limits.
HttpRequest getWith(HttpClient client, const QUrl& url)
{
    HttpRequest request;
    request.client = client;
    request.url = url;
    request.idleTimeout = 5s;
    request.totalTimeout = 10s;
    return request;
}

// QCoro::waitFor needs a default-constructible result.
QCoro::Task<std::optional<Result<HttpResponse>>> sendOnce(HttpRequest request)
{
    Result<HttpResponse> result = co_await http::send(std::move(request));
    co_return result;
}

Result<HttpResponse> runSend(HttpRequest request)
{
    // Dereferencing is valid because sendOnce always co_returns a value.
    return *QCoro::waitFor(sendOnce(std::move(request)));
}

std::string clientName(const testing::TestParamInfo<HttpClient>& info)
{
    // Gives the two instantiations readable suffixes, Qt and Minimal, in test names.
    return info.param == HttpClient::qt ? "Qt" : "Minimal";
}

// Every behaviour holds for both clients.
class HttpClients : public testing::TestWithParam<HttpClient>
{
protected:
    // Uses the current parameter, so each test body is written once and runs for both clients.
    HttpRequest get(const QUrl& url) const
    {
        return getWith(GetParam(), url);
    }
};

class HttpTest : public HttpClients
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.listen());
    }

    // Not on its own thread: it is served by the same event loop that run() drives.
    FakeHttpServer m_server;
};

using HttpTls = HttpClients;
} // namespace

INSTANTIATE_TEST_SUITE_P(EachClient, HttpTest, testing::Values(HttpClient::qt, HttpClient::minimal), clientName);
INSTANTIATE_TEST_SUITE_P(EachClient, HttpTls, testing::Values(HttpClient::qt, HttpClient::minimal), clientName);

TEST_P(HttpTest, EveryStatusIsAnAnswerWithItsHeadersAndBody)
{
    // Non-2xx statuses are still answers, not failures, each with its own headers and body.
    const int statuses[] = {200, 201, 301, 404, 418, 500, 503};
    for (const int status : statuses) {
        SCOPED_TRACE(status);
        const QString path = QStringLiteral("/status/%1").arg(status);
        m_server.on("GET",
                    path,
                    FakeResponse::withStatus(status, "body of " + QByteArray::number(status))
                        .header("Content-Type", "text/plain")
                        .header("X-Twice", "one")
                        .header("x-twice", "two")
                        .header("Strict-Transport-Security", "max-age=60"));
        const HttpExchange outcome = run(get(m_server.url(path)));
        ASSERT_TRUE(outcome.response) << describe(outcome);
        const HttpResponse& response = *outcome.response;
        EXPECT_EQ(response.status, status);
        // FakeResponse's standard phrase for the status is what the client must report as the
        // reason.
        EXPECT_EQ(response.reason, FakeResponse::withStatus(status).reasonPhrase());
        EXPECT_EQ(response.body, "body of " + QByteArray::number(status));
        EXPECT_EQ(response.bodySize, response.body.size());
        EXPECT_FALSE(response.bodyTruncated);
        EXPECT_EQ(response.finalUrl, m_server.url(path));
        // Lookups ignore case: "content-type" and the upper-case form both find the fields as
        // sent.
        EXPECT_EQ(response.headers.value("content-type"), QByteArray("text/plain"));
        EXPECT_EQ(response.headers.value("STRICT-TRANSPORT-SECURITY"), QByteArray("max-age=60"));
        // Qt folds repeated fields into one, joined as HTTP allows; both values survive.
        EXPECT_EQ(response.headers.values("X-Twice"), QList<QByteArray>{"one, two"});
        EXPECT_FALSE(response.headers.contains("X-Absent"));
        // Plain HTTP, so there is no peer chain to report.
        EXPECT_TRUE(response.peerCertificateChain.isEmpty());
    }
}

TEST_P(HttpTest, RequestGoesOutWithItsMethodHeadersAndBody)
{
    m_server.on("POST", QStringLiteral("/submit"), FakeResponse::withStatus(201));
    // The query stays in the request line exactly as given.
    HttpRequest request = get(m_server.url(QStringLiteral("/submit?x=1")));
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}, {"X-Console-Token", "t0k"}, {"User-Agent", "test/1"}};
    request.body = R"({"a":1})";
    const HttpExchange outcome = run(request);
    ASSERT_TRUE(outcome.response) << describe(outcome);
    EXPECT_EQ(outcome.response->status, 201);

    ASSERT_EQ(m_server.requestCount(), 1);
    const FakeRequest received = m_server.requests().first();
    EXPECT_EQ(received.requestLine, "POST /submit?x=1 HTTP/1.1");
    EXPECT_EQ(received.body, R"({"a":1})");
    EXPECT_EQ(received.header("content-type"), "application/json");
    EXPECT_EQ(received.header("X-Console-Token"), "t0k");
    EXPECT_EQ(received.headers.values("User-Agent"), QList<QByteArray>{"test/1"}) << "ours replaces Qt's";
    // 7 is the length of {"a":1}.
    EXPECT_EQ(received.header("Content-Length"), "7");
}

// A GET with no body must carry neither Content-Length nor Transfer-Encoding.
TEST_P(HttpTest, BodylessGetAnnouncesNoBody)
{
    m_server.on("GET", QStringLiteral("/"), FakeResponse::ok());
    ASSERT_TRUE(run(get(m_server.url(QStringLiteral("/")))).response);
    ASSERT_EQ(m_server.requestCount(), 1);
    EXPECT_FALSE(m_server.requests().first().headers.contains("Content-Length"));
    EXPECT_FALSE(m_server.requests().first().headers.contains("Transfer-Encoding"));
}

// With none, the 3xx itself is the answer. With sameOrigin, only same-origin hops are followed,
// and any other fails with redirectRefused before anything reaches the other origin. With any,
// every hop is followed. redirect() without a status sends 302, as the /to-host none row shows.
// /twice goes 307 to /hop, then 301 to /final, which makes two redirects.
TEST_P(HttpTest, RedirectsFollowTheCallersPolicy)
{
    FakeHttpServer samePortOtherHost; // another origin on another loopback address
    ASSERT_TRUE(samePortOtherHost.listen(QStringLiteral("127.0.0.2")));
    FakeHttpServer otherPort; // same host, another port: another origin too
    ASSERT_TRUE(otherPort.listen());
    samePortOtherHost.on("GET", QStringLiteral("/landing"), FakeResponse::ok("elsewhere"));
    otherPort.on("GET", QStringLiteral("/landing"), FakeResponse::ok("other port"));
    m_server.redirect(QStringLiteral("/hop"), m_server.url(QStringLiteral("/final")), 301);
    m_server.redirect(QStringLiteral("/twice"), m_server.url(QStringLiteral("/hop")), 307);
    m_server.redirect(QStringLiteral("/to-host"), samePortOtherHost.url(QStringLiteral("/landing")));
    m_server.redirect(QStringLiteral("/to-port"), otherPort.url(QStringLiteral("/landing")));
    m_server.on("GET", QStringLiteral("/final"), FakeResponse::ok("arrived"));

    const struct
    {
        const char* path;
        RedirectPolicy policy;
        std::optional<Kind> failure; // nothing: an answer
        int status;
        int redirects;
        QByteArray body;
        int foreignRequests; // requests that reached another origin
    } cases[] = {
        {"/hop", RedirectPolicy::none, std::nullopt, 301, 0, "", 0},
        {"/hop", RedirectPolicy::sameOrigin, std::nullopt, 200, 1, "arrived", 0},
        {"/twice", RedirectPolicy::sameOrigin, std::nullopt, 200, 2, "arrived", 0},
        {"/to-host", RedirectPolicy::none, std::nullopt, 302, 0, "", 0},
        {"/to-host", RedirectPolicy::sameOrigin, Kind::redirectRefused, 0, 0, "", 0},
        {"/to-port", RedirectPolicy::sameOrigin, Kind::redirectRefused, 0, 0, "", 0},
        {"/to-host", RedirectPolicy::any, std::nullopt, 200, 1, "elsewhere", 1},
        {"/to-port", RedirectPolicy::any, std::nullopt, 200, 1, "other port", 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.path) + " policy " + std::to_string(int(row.policy)));
        // Counts are taken before each row because the servers keep their records across rows.
        const qsizetype foreignBefore = samePortOtherHost.requestCount() + otherPort.requestCount();
        HttpRequest request = get(m_server.url(QString::fromLatin1(row.path)));
        request.redirects = row.policy;
        request.headers = {{"Authorization", "Bearer secret"}};
        const HttpExchange outcome = run(request);
        EXPECT_EQ(samePortOtherHost.requestCount() + otherPort.requestCount() - foreignBefore, row.foreignRequests);
        if (row.failure) {
            ASSERT_FALSE(outcome.response) << describe(outcome);
            EXPECT_EQ(outcome.failure.kind, *row.failure) << outcome.failure.message.toStdString();
            EXPECT_TRUE(outcome.failure.message.contains(QLatin1String("another origin")));
            // The failure message names the other origin's problem without showing the redirect
            // path.
            EXPECT_FALSE(outcome.failure.message.contains(QLatin1String("/to-"))) << "no path in the message";
            continue;
        }
        ASSERT_TRUE(outcome.response) << describe(outcome);
        EXPECT_EQ(outcome.response->status, row.status);
        EXPECT_EQ(outcome.response->redirects, row.redirects);
        EXPECT_EQ(outcome.response->body, row.body);
        if (row.status / 100 == 3) {
            EXPECT_TRUE(outcome.response->headers.contains("Location"));
            // When a redirect is not followed, finalUrl stays at the URL that was asked for.
            EXPECT_EQ(outcome.response->finalUrl, request.url);
        }
    }
}

// The rows show what a followed redirect keeps. After 302 or 303 a POST turns into a GET without
// body or Content-Type. After 307 or 308 the method and body are kept. Authorization is dropped
// whenever the target is another origin, even after a 307.
TEST_P(HttpTest, RedirectedRequestCarriesWhatBrowsersCarry)
{
    FakeHttpServer elsewhere;
    ASSERT_TRUE(elsewhere.listen(QStringLiteral("127.0.0.2")));
    const struct
    {
        const char* what;
        QByteArray method;
        int status;
        bool crossOrigin;
        QByteArray expectedMethod;
        bool keepsBody;
        bool keepsAuthorization;
    } cases[] = {
        {"POST after 303", "POST", 303, false, "GET", false, true},
        {"POST after 302", "POST", 302, false, "GET", false, true},
        {"POST after 307", "POST", 307, false, "POST", true, true},
        {"PUT after 308", "PUT", 308, false, "PUT", true, true},
        {"GET to another origin", "GET", 302, true, "GET", false, false},
        {"POST after 307 to another origin", "POST", 307, true, "POST", true, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        FakeHttpServer& target = row.crossOrigin ? elsewhere : m_server;
        const QString landing = QStringLiteral("/landing/%1").arg(row.status);
        // Each row adds its own landing route. The /start route for a method is replaced whenever
        // a later row uses the same method.
        target.on(row.expectedMethod, landing, FakeResponse::ok("landed"));
        m_server.on(row.method, QStringLiteral("/start"), FakeResponse::redirect(target.url(landing), row.status));
        const qsizetype before = target.requestCount();

        HttpRequest request = get(m_server.url(QStringLiteral("/start")));
        request.method = row.method;
        request.redirects = RedirectPolicy::any;
        request.headers = {{"Authorization", "Bearer secret"}};
        if (row.method != "GET") {
            request.headers.append(HttpHeaders::Field{"Content-Type", "text/plain"});
            request.body = "payload";
        }
        const HttpExchange outcome = run(request);
        ASSERT_TRUE(outcome.response) << describe(outcome);
        EXPECT_EQ(outcome.response->body, "landed");
        EXPECT_EQ(outcome.response->redirects, 1);

        // On the same origin the target also received the /start request, hence 2 new requests.
        // Across origins only the landing request arrives.
        ASSERT_EQ(target.requestCount(), before + (row.crossOrigin ? 1 : 2));
        const FakeRequest landed = target.requests().last();
        EXPECT_EQ(landed.method, row.expectedMethod);
        EXPECT_EQ(landed.body, row.keepsBody ? QByteArray("payload") : QByteArray());
        EXPECT_EQ(landed.headers.contains("Content-Type"), row.keepsBody);
        EXPECT_EQ(landed.headers.contains("Authorization"), row.keepsAuthorization);
    }
}

// /a and /b redirect to each other. With maxRedirects 5 the client follows 5 hops, then fails on
// the next redirect, so the server sees 6 requests. The file: target is refused without being
// followed, after the single first request.
TEST_P(HttpTest, RedirectLoopsAndNonHttpTargetsFail)
{
    m_server.redirect(QStringLiteral("/a"), m_server.url(QStringLiteral("/b")));
    m_server.redirect(QStringLiteral("/b"), m_server.url(QStringLiteral("/a")));
    m_server.redirect(QStringLiteral("/file"), QUrl(QStringLiteral("file:///etc/hostname")));
    const struct
    {
        const char* path;
        Kind kind;
        int redirects;
    } cases[] = {
        {"/a", Kind::tooManyRedirects, 5},
        {"/file", Kind::redirectRefused, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        const qsizetype before = m_server.requestCount();
        HttpRequest request = get(m_server.url(QString::fromLatin1(row.path)));
        request.redirects = RedirectPolicy::any;
        request.maxRedirects = 5;
        const HttpExchange outcome = run(request);
        ASSERT_FALSE(outcome.response) << describe(outcome);
        EXPECT_EQ(outcome.failure.kind, row.kind) << outcome.failure.message.toStdString();
        EXPECT_EQ(outcome.failure.redirects, row.redirects);
        EXPECT_EQ(m_server.requestCount() - before, row.redirects + 1);
    }
}

// The idle limit counts time with no data, and the total limit counts the whole exchange. /late
// waits 600 ms before answering, which is more than the 150 ms idle limit. /trickle sends every 20
// ms, so only its 400 ms total limit can fire. Each message names the limit that fired, in
// milliseconds.
TEST_P(HttpTest, TimeLimitsEndTheExchangeWithAClearError)
{
    m_server.on("GET", QStringLiteral("/silent"), FakeResponse::silent());
    m_server.on("GET", QStringLiteral("/trickle"), FakeResponse::endlessBody("tick", 20ms));
    m_server.on("GET", QStringLiteral("/late"), FakeResponse::ok("late").after(600ms));
    const struct
    {
        const char* path;
        std::chrono::milliseconds idle;
        std::chrono::milliseconds total;
        const char* says;
    } cases[] = {
        // Nothing comes back: the idle limit ends it.
        {"/silent", 150ms, 5s, "sent nothing for 150 ms"},
        {"/late", 150ms, 5s, "sent nothing for 150 ms"},
        // Data keeps coming, so only the whole-exchange limit can end it.
        {"/trickle", 150ms, 400ms, "took longer than 400 ms"},
        {"/silent", 5s, 200ms, "took longer than 200 ms"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        HttpRequest request = get(m_server.url(QString::fromLatin1(row.path)));
        request.idleTimeout = row.idle;
        request.totalTimeout = row.total;
        QElapsedTimer elapsed;
        elapsed.start();
        const HttpExchange outcome = run(request);
        ASSERT_FALSE(outcome.response) << describe(outcome);
        EXPECT_EQ(outcome.failure.kind, Kind::timeout) << outcome.failure.message.toStdString();
        EXPECT_TRUE(outcome.failure.message.contains(QLatin1String(row.says))) << outcome.failure.message.toStdString();
        // Never sooner than the smaller of the two limits, e.g. 150 ms for the /silent row with a
        // 150 ms idle limit.
        EXPECT_GE(elapsed.elapsed(), std::min(row.idle, row.total).count()) << "not before its limit";
    }
    // The client hangs up on each abandoned exchange, and the server sees each end.
    EXPECT_TRUE(processEventsUntil([&] { return m_server.inFlight() == 0; }))
        << "the server saw every abandoned exchange end";
}

// The limits are measured on request.clock. Advancing to 1 ms short of the limit leaves the
// exchange pending, and the last 1 ms ends it. For idle 15 s and total 25 s, the clock stops at 15
// s with "sent nothing for 15000 ms". For idle 30 s, total 25 s fires first.
TEST_P(HttpTest, TimeLimitsRunOnTheRequestsClockWhenItNamesOne)
{
    m_server.on("GET", QStringLiteral("/silent"), FakeResponse::silent());
    const struct
    {
        std::chrono::milliseconds idle;
        std::chrono::milliseconds total;
        const char* says;
    } cases[] = {
        {15s, 25s, "sent nothing for 15000 ms"},
        {30s, 25s, "took longer than 25000 ms"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.says);
        VirtualClock clock;
        HttpRequest request = get(m_server.url(QStringLiteral("/silent")));
        request.clock = &clock;
        request.idleTimeout = row.idle;
        request.totalTimeout = row.total;
        const qsizetype before = m_server.requestCount();
        QCoro::Task<HttpExchange> exchange = http::exchange(request);
        // Waits until the server has the request, so the exchange is waiting for an answer before
        // time moves.
        ASSERT_TRUE(processEventsUntil([&] { return m_server.requestCount() == before + 1; }));
        const auto limit = std::min(row.idle, row.total);
        clock.advance(limit - 1ms);
        // Lets anything already due run before checking that the exchange is still pending.
        QCoreApplication::processEvents();
        EXPECT_FALSE(exchange.isReady()) << "not before its limit";
        clock.advance(1ms);
        const HttpExchange outcome = QCoro::waitFor(std::move(exchange));
        ASSERT_FALSE(outcome.response) << describe(outcome);
        EXPECT_EQ(outcome.failure.kind, Kind::timeout);
        EXPECT_TRUE(outcome.failure.message.contains(QLatin1String(row.says))) << outcome.failure.message.toStdString();
        // The virtual clock is at its epoch when the exchange starts, so its total advance equals
        // the limit and no more.
        EXPECT_EQ(clock.now().time_since_epoch(), limit);
    }
}

TEST_P(HttpTest, PeerThatHangsUpMidAnswerIsAFailure)
{
    // 10,000 bytes announced and 4,000 sent: the early close is a connectionClosed failure naming
    // the peer's address and port.
    m_server.on("GET", QStringLiteral("/cut"), FakeResponse::cutShort(QByteArray(10'000, 'x'), 4'000));
    const HttpExchange outcome = run(get(m_server.url(QStringLiteral("/cut"))));
    ASSERT_FALSE(outcome.response) << describe(outcome);
    EXPECT_EQ(outcome.failure.kind, Kind::connectionClosed) << outcome.failure.message.toStdString();
    EXPECT_TRUE(outcome.failure.message.contains(QStringLiteral("127.0.0.1:%1").arg(m_server.port())));
}

TEST_P(HttpTest, BodyLimitRefusesOrCutsAsAsked)
{
    // The marker sits at offset 300,000, so keeping 300,000 bytes ends just before it.
    QByteArray megabyte(1 << 20, 'a');
    megabyte.replace(300'000, 6, "MARKER");
    m_server.on("GET", QStringLiteral("/big"), FakeResponse::ok(megabyte));
    m_server.on("GET", QStringLiteral("/stream"), FakeResponse::endlessBody(QByteArray(8192, 's'), 0ms));
    const struct
    {
        const char* path;
        std::optional<qint64> limit;
        OversizeBody oversize;
        bool refused;
        qint64 kept;
    } cases[] = {
        {"/big", std::nullopt, OversizeBody::fail, false, 1 << 20},
        {"/big", 2 << 20, OversizeBody::fail, false, 1 << 20},
        {"/big", 1 << 20, OversizeBody::fail, false, 1 << 20},
        {"/big", 1000, OversizeBody::fail, true, 0},               // refused on the announced length
        {"/stream", 100'000, OversizeBody::fail, true, 0},         // refused while reading: no length announced
        {"/big", 300'000, OversizeBody::truncate, false, 300'000}, // the rest is read and dropped
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.path) + " limit " + std::to_string(row.limit.value_or(-1)));
        HttpRequest request = get(m_server.url(QString::fromLatin1(row.path)));
        request.maxBodyBytes = row.limit;
        request.oversize = row.oversize;
        const HttpExchange outcome = run(request);
        if (row.refused) {
            ASSERT_FALSE(outcome.response) << describe(outcome);
            EXPECT_EQ(outcome.failure.kind, Kind::bodyTooLarge) << outcome.failure.message.toStdString();
            EXPECT_TRUE(outcome.failure.message.contains(QString::number(*row.limit)));
            continue;
        }
        ASSERT_TRUE(outcome.response) << describe(outcome);
        EXPECT_EQ(outcome.response->body, megabyte.left(row.kept));
        // bodySize is the full size even when the body is cut, because the rest is read and
        // dropped.
        EXPECT_EQ(outcome.response->bodySize, megabyte.size());
        EXPECT_EQ(outcome.response->bodyTruncated, row.kept < megabyte.size());
    }
}

TEST_P(HttpTest, UnreachableOrUnsupportedAddressesFail)
{
    // A port with nothing listening, so https fails at the connection, before any TLS, just as
    // http does.
    const quint16 closed = FakeHttpServer::unusedPort();
    const struct
    {
        QUrl url;
        Kind kind;
        QString says;
    } cases[] = {
        {QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closed)),
         Kind::connectionRefused,
         QStringLiteral("127.0.0.1:%1").arg(closed)},
        {QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(closed)),
         Kind::connectionRefused,
         QStringLiteral("127.0.0.1:%1").arg(closed)},
        {QUrl(QStringLiteral("file:///etc/hostname")), Kind::invalidRequest, QStringLiteral("http")},
        {QUrl(QStringLiteral("ftp://127.0.0.1/")), Kind::invalidRequest, QStringLiteral("http")},
        {QUrl(QStringLiteral("data:text/plain,hello")), Kind::invalidRequest, QStringLiteral("http")},
        {QUrl(QStringLiteral("example.com/page")), Kind::invalidRequest, QStringLiteral("http")},
        {QUrl(), Kind::invalidRequest, QStringLiteral("http")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.url.toString().toStdString());
        const HttpExchange outcome = run(get(row.url));
        ASSERT_FALSE(outcome.response) << describe(outcome);
        EXPECT_EQ(outcome.failure.kind, row.kind) << outcome.failure.message.toStdString();
        EXPECT_TRUE(outcome.failure.message.contains(row.says)) << outcome.failure.message.toStdString();
    }
}

// send turns only a failed exchange into an error. A 404 answer is still ok, with its status and
// body.
TEST_P(HttpTest, SendFoldsTheOutcomeIntoAResult)
{
    m_server.on("GET", QStringLiteral("/missing"), FakeResponse::withStatus(404, "gone"));
    const Result<HttpResponse> answer = runSend(get(m_server.url(QStringLiteral("/missing"))));
    ASSERT_TRUE(answer.ok()) << answer.errorMessage().toStdString();
    EXPECT_EQ(answer->status, 404);
    EXPECT_EQ(answer->body, "gone");

    m_server.on("GET", QStringLiteral("/cut"), FakeResponse::cutShort("0123456789", 3));
    const Result<HttpResponse> failure = runSend(get(m_server.url(QStringLiteral("/cut"))));
    ASSERT_FALSE(failure.ok());
    EXPECT_TRUE(failure.errorMessage().contains(QLatin1String("closed the connection")));
}

// The rows show that host case is ignored, that a default port (80 for http, 443 for https) equals
// an omitted one, and that path and query are ignored. Scheme, host and port must all match. Each
// pair is checked both ways.
TEST(Http, SameOriginComparesSchemeHostAndEffectivePort)
{
    const struct
    {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"https://Example.com/a", "https://example.com:443/b?c", true},
        {"http://example.com/", "http://example.com:80/x", true},
        {"http://example.com/", "https://example.com/", false},
        {"https://example.com/", "https://example.com:8443/", false},
        {"https://example.com/", "https://www.example.com/", false},
        {"http://127.0.0.1:8080/", "http://127.0.0.2:8080/", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
        const QUrl a(QString::fromLatin1(row.a));
        const QUrl b(QString::fromLatin1(row.b));
        EXPECT_EQ(http::sameOrigin(a, b), row.same);
        EXPECT_EQ(http::sameOrigin(b, a), row.same);
    }
}

TEST_P(HttpTls, TestAuthorityIsTrustedAndTheServersChainIsReported)
{
    TrustedTestAuthority trust;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // 12 hours ahead, 400 days ahead, and a date past 2050 so the GeneralizedTime form is read
    // too.
    const QDateTime expiries[] = {
        QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch() + 12 * 3600, Qt::UTC),
        QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch() + 400 * 86400, Qt::UTC),
        QDateTime(QDate(2051, 6, 1), QTime(8, 30, 5), Qt::UTC), // written as GeneralizedTime
    };
    for (const QDateTime& expiry : expiries) {
        SCOPED_TRACE(expiry.toString(Qt::ISODate).toStdString());
        CertificateOptions options;
        options.notAfter = expiry;
        const TestCertificate certificate = CertificateFactory::leaf(options);
        FakeHttpServer server;
        ASSERT_TRUE(server.listenTls(certificate));
        server.on("GET", QStringLiteral("/"), FakeResponse::ok("secure"));

        const HttpExchange outcome = run(get(server.url(QStringLiteral("/"))));
        ASSERT_TRUE(outcome.response) << describe(outcome);
        EXPECT_EQ(outcome.response->body, "secure");
        ASSERT_FALSE(outcome.response->peerCertificateChain.isEmpty());
        // The first entry of the reported chain is the server's leaf, and its expiry is read back
        // to the second.
        EXPECT_EQ(outcome.response->peerCertificateChain.first(), certificate.certificate);
        EXPECT_EQ(outcome.response->peerCertificateChain.first().expiryDate(), expiry);
        EXPECT_EQ(server.failedHandshakes(), 0);
    }
}

TEST_P(HttpTls, CertificatesVerificationRejectsFailTheHandshake)
{
    CertificateOptions expired;
    expired.notBefore = QDateTime::currentDateTimeUtc().addDays(-30);
    expired.notAfter = QDateTime::currentDateTimeUtc().addDays(-1);
    const struct
    {
        const char* what;
        TestCertificate certificate;
        bool trustAuthority;
        const char* says;
    } cases[] = {
        {"self-signed", CertificateFactory::selfSigned(), true, "self-signed"},
        {"other host", CertificateFactory::wrongHost(), true, "host name"},
        {"expired", CertificateFactory::leaf(expired), true, "expired"},
        {"authority not trusted", CertificateFactory::leaf(), false, "issuer"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // Trust is set up only for the rows that want it and ends with each iteration, so the last
        // row sees the authority untrusted.
        std::optional<TrustedTestAuthority> trust;
        if (row.trustAuthority) {
            trust.emplace();
        }
        FakeHttpServer server;
        ASSERT_TRUE(server.listenTls(row.certificate));
        server.on("GET", QStringLiteral("/"), FakeResponse::ok("must not be read"));

        const HttpExchange outcome = run(get(server.url(QStringLiteral("/"))));
        ASSERT_FALSE(outcome.response) << describe(outcome);
        EXPECT_EQ(outcome.failure.kind, Kind::certificate) << outcome.failure.message.toStdString();
        // Each rejection reports kind certificate, with a message naming its reason, ignoring
        // case.
        EXPECT_TRUE(outcome.failure.message.contains(QLatin1String(row.says), Qt::CaseInsensitive))
            << outcome.failure.message.toStdString();
        EXPECT_EQ(server.requestCount(), 0) << "no request goes over a rejected connection";
        // The server counts the failed handshake on its side.
        EXPECT_TRUE(processEventsUntil([&] { return server.failedHandshakes() == 1; }));
    }
}

// plain answers 301 to first, a TLS server, which redirects to second, a TLS server on 127.0.0.2.
// The chain reported is first's, not the last server's.
TEST_P(HttpTls, FirstTlsServerOfARedirectChainIsTheOneReported)
{
    TrustedTestAuthority trust;
    CertificateOptions firstOptions;
    firstOptions.notAfter = QDateTime(QDate(2031, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const TestCertificate firstCertificate = CertificateFactory::leaf(firstOptions);
    CertificateOptions secondOptions;
    secondOptions.dnsNames = {};
    secondOptions.ipAddresses = {QStringLiteral("127.0.0.2")};
    const TestCertificate secondCertificate = CertificateFactory::leaf(secondOptions);

    FakeHttpServer plain;
    FakeHttpServer first;
    FakeHttpServer second;
    ASSERT_TRUE(plain.listen());
    ASSERT_TRUE(first.listenTls(firstCertificate));
    ASSERT_TRUE(second.listenTls(secondCertificate, QStringLiteral("127.0.0.2")));
    plain.redirect(QStringLiteral("/"), first.url(QStringLiteral("/")), 301);
    first.redirect(QStringLiteral("/"), second.url(QStringLiteral("/end")));
    second.on("GET", QStringLiteral("/end"), FakeResponse::ok("end"));

    HttpRequest request = get(plain.url(QStringLiteral("/")));
    request.redirects = RedirectPolicy::any;
    const HttpExchange outcome = run(request);
    ASSERT_TRUE(outcome.response) << describe(outcome);
    EXPECT_EQ(outcome.response->redirects, 2);
    EXPECT_EQ(outcome.response->finalUrl, second.url(QStringLiteral("/end")));
    ASSERT_FALSE(outcome.response->peerCertificateChain.isEmpty());
    EXPECT_EQ(outcome.response->peerCertificateChain.first(), firstCertificate.certificate);
    EXPECT_EQ(outcome.response->peerCertificateChain.first().expiryDate(), firstOptions.notAfter);
}

// onServerCertificates is called with the chain of every TLS server met, in order, including a
// server whose certificate is then rejected. Each call's leaf is collected.
TEST_P(HttpTls, EveryTlsServersChainIsShownTrustedOrNot)
{
    TrustedTestAuthority trust;
    CertificateOptions secondOptions;
    secondOptions.dnsNames = {};
    secondOptions.ipAddresses = {QStringLiteral("127.0.0.2")};
    const TestCertificate firstCertificate = CertificateFactory::leaf();
    const TestCertificate secondCertificate = CertificateFactory::leaf(secondOptions);
    const TestCertificate untrusted = CertificateFactory::selfSigned();
    FakeHttpServer first;
    FakeHttpServer second;
    FakeHttpServer rejected;
    ASSERT_TRUE(first.listenTls(firstCertificate));
    ASSERT_TRUE(second.listenTls(secondCertificate, QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(rejected.listenTls(untrusted, QStringLiteral("127.0.0.1")));
    first.redirect(QStringLiteral("/"), second.url(QStringLiteral("/end")));
    second.on("GET", QStringLiteral("/end"), FakeResponse::ok());
    rejected.on("GET", QStringLiteral("/"), FakeResponse::ok());

    const struct
    {
        const char* what;
        QUrl url;
        bool answered;
        QList<QSslCertificate> leaves;
    } cases[] = {
        {"two servers",
         first.url(QStringLiteral("/")),
         true,
         {firstCertificate.certificate, secondCertificate.certificate}},
        {"rejected", rejected.url(QStringLiteral("/")), false, {untrusted.certificate}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        QList<QSslCertificate> leaves;
        HttpRequest request = get(row.url);
        request.redirects = RedirectPolicy::any;
        request.onServerCertificates = [&leaves](const QList<QSslCertificate>& chain) {
            // The first entry of each chain is the server's own certificate.
            leaves.append(chain.first());
        };
        const HttpExchange outcome = run(request);
        EXPECT_EQ(outcome.response.has_value(), row.answered) << describe(outcome);
        EXPECT_EQ(leaves, row.leaves);
    }
}
