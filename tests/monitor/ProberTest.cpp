/*
 * Runs Prober::probe end to end against local fake HTTP and TLS servers and checks the ProbeResult
 * it returns: status code, milliseconds on a virtual clock, certificate days left, security header
 * count, redirect count, error text and sniffed versions. Fixture tests share one VirtualClock.
 * Most tests block on a probe with QCoro::waitFor. Timing tests start the task themselves, then
 * alternate advancing the clock with pumping the event loop. TearDown checks that no probe left a
 * sleeper on that clock. The two plain tests at the end check Prober::friendlyMessage and
 * ProbeDelegate's expiry capture on their own.
 */
#include "monitor/probe/Prober.h"

#include "fakes/EventLoop.h"
#include "fakes/net/CertificateFactory.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "monitor/probe/ProbeDelegate.h"
#include "platform/async/VirtualClock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/inotify.h>
#include <unistd.h>

using namespace std::chrono_literals;

// gtest uses this overload to print a ProbeResult when an EXPECT_EQ on results fails, so a
// mismatch shows every field rather than raw bytes.
void PrintTo(const ProbeResult& result, std::ostream* out)
{
    *out << "{code " << result.code << ", ms " << result.ms << ", certDays " << result.certDays << ", headers "
         << result.headers << ", redirects " << result.redirects << ", error \"" << result.error.toStdString()
         << "\", versions {";
    // versions is a QMap, so keys print in sorted order and two failure messages for the same map
    // read alike.
    for (auto it = result.versions.cbegin(); it != result.versions.cend(); ++it) {
        *out << " " << it.key().toStdString() << "=" << it.value().toStdString();
    }
    *out << " }}";
}

namespace
{
Url address(const QString& text)
{
    // A parse failure is recorded as a test failure, but the call still returns the URL parsed
    // from a fixed fallback text so the test can go on.
    const std::optional<Url> url = Url::parse(text);
    EXPECT_TRUE(url) << text.toStdString();
    return url.value_or(*Url::parse(QStringLiteral("http://invalid.test/")));
}

Url address(const QUrl& url)
{
    // FullyEncoded hands Url::parse percent-encoded text, as it would appear on the wire, rather
    // than QUrl's display form.
    return address(url.toString(QUrl::FullyEncoded));
}

// What a probe that got no HTTP answer reports.
ProbeResult failedProbe(const QString& error, qint64 ms = 0, qint64 redirects = 0)
{
    // Only ms, redirects and error are set; every other field keeps ProbeResult's defaults, which
    // is what a failed probe must report.
    ProbeResult result;
    result.ms = ms;
    result.redirects = redirects;
    result.error = error;
    return result;
}

QDateTime fromNow(std::chrono::seconds offset)
{
    // Offsets use the real UTC clock, not the virtual one, because the certificate tests below
    // also compute expected days from real UTC time.
    return QDateTime::currentDateTimeUtc().addSecs(offset.count());
}

TestCertificate expiringAt(const QDateTime& notAfter, const QString& ip = QStringLiteral("127.0.0.1"))
{
    CertificateOptions options;
    options.dnsNames = {};
    options.ipAddresses = {ip};
    options.notAfter = notAfter;
    return CertificateFactory::leaf(options);
}

class ProberTest : public testing::Test
{
protected:
    ProbeResult probe(const Url& url, ProbeLimits limits = {})
    {
        // waitFor pumps events until the probe's coroutine finishes; nothing here advances
        // m_clock, so only probes that end without a clock limit firing return through this
        // helper.
        return QCoro::waitFor(Prober::probe(url, m_clock, limits));
    }

    ProbeResult probe(const QUrl& url, ProbeLimits limits = {})
    {
        return probe(address(url), limits);
    }

    void TearDown() override
    {
        // Limits stopped at the end of a probe leave the clock on the next turn of the event loop.
        QCoreApplication::processEvents();
        // A nonzero count means a probe left something waiting on the shared virtual clock after
        // it returned.
        EXPECT_EQ(m_clock.pendingSleepers(), 0);
    }

    // Kept alive for each whole test; the tests expect certificates from CertificateFactory::leaf
    // to validate while it exists, unlike the self-signed ones.
    TrustedTestAuthority m_trust;
    VirtualClock m_clock;
};
} // namespace

// An error status is still an answer. The code, the security header count and the versions are all
// reported, and certDays is -1 because the server speaks plain HTTP.
TEST_F(ProberTest, ErrorPageIsAnAnswerWithItsHeadersAndVersions)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    server.on("GET",
              QStringLiteral("/"),
              FakeResponse::withStatus(503, R"(<meta name="generator" content="WordPress 6.4.2"> maintenance)")
                  .header("X-Powered-By", "PHP/8.2.12")
                  .header("Server", "nginx/1.25.3")
                  .header("Strict-Transport-Security", "max-age=63072000"));
    ProbeResult expected;
    expected.code = 503;
    expected.certDays = -1;
    // Of the three headers sent, only Strict-Transport-Security is one of the counted security
    // headers.
    expected.headers = 1;
    // X-Powered-By is split into a name and a version, the Server value is kept whole under the
    // key server, and the generator meta tag in the 503 body adds the third entry.
    expected.versions = {{QStringLiteral("PHP"), QStringLiteral("8.2.12")},
                         {QStringLiteral("server"), QStringLiteral("nginx/1.25.3")},
                         {QStringLiteral("WordPress"), QStringLiteral("6.4.2")}};
    EXPECT_EQ(probe(server.url(QStringLiteral("/"))), expected);
}

TEST_F(ProberTest, SecurityHeadersAreCountedWhateverTheirCase)
{
    using Fields = QList<std::pair<QByteArray, QByteArray>>;
    // These six are the headers the count recognises, one point each.
    const Fields six = {{"Strict-Transport-Security", "max-age=1"},
                        {"Content-Security-Policy", "default-src 'self'"},
                        {"X-Content-Type-Options", "nosniff"},
                        {"X-Frame-Options", "DENY"},
                        {"Referrer-Policy", "no-referrer"},
                        {"Permissions-Policy", "camera=()"}};
    Fields lowerCase = six;
    // Index 3 is X-Frame-Options. Lowering only its name shows the match ignores case, so the
    // count stays 6.
    lowerCase[3].first = "x-frame-options";
    const struct
    {
        const char* what;
        Fields fields;
        qint64 count;
    } cases[] = {
        {"none", {}, 0},
        {"all six", six, 6},
        {"one in lower case", lowerCase, 6},
        {"an empty value counts", {{"X-Frame-Options", ""}}, 1},
        {"a repeated header counts once", {{"Referrer-Policy", "a"}, {"Referrer-Policy", "b"}}, 1},
        {"look-alikes do not count", {{"Content-Security-Policy-Report-Only", "x"}, {"X-XSS-Protection", "1"}}, 0},
    };
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        FakeResponse response = FakeResponse::ok("page");
        // The row's fields replace the response headers wholesale, so only that row's security
        // headers are present.
        response.headers = row.fields;
        server.on("GET", QStringLiteral("/"), response);
        const ProbeResult result = probe(server.url(QStringLiteral("/")));
        EXPECT_EQ(result.code, 200);
        EXPECT_EQ(result.headers, row.count);
        EXPECT_EQ(result.error, QString());
    }
}

TEST_F(ProberTest, CertificateDaysComeFromTheFirstTlsServer)
{
    FakeHttpServer plain;
    FakeHttpServer first;
    FakeHttpServer second;
    ASSERT_TRUE(plain.listen());
    const struct
    {
        const char* what;
        std::optional<QDateTime> firstExpiry;  // nothing: no TLS at all
        std::optional<QDateTime> secondExpiry; // a second TLS host the first redirects to
        bool startPlain;                       // start on plain HTTP, redirected to the first TLS host
        qint64 redirects;
        std::optional<qint64> days; // nothing: computed from the first expiry
    } cases[] = {
        {"plain HTTP", std::nullopt, std::nullopt, true, 0, -1},
        {"30.9 days", fromNow(30 * 24h + 22h), std::nullopt, false, 0, 30},
        {"12 hours", fromNow(12h), std::nullopt, false, 0, 0},
        {"GeneralizedTime",
         QDateTime(QDate(2051, 6, 1), QTime(8, 30, 5), Qt::UTC),
         std::nullopt,
         false,
         0,
         std::nullopt},
        {"HTTP redirected to HTTPS", fromNow(30 * 24h + 22h), std::nullopt, true, 1, 30},
        {"two HTTPS hosts", fromNow(40 * 24h + 12h), fromNow(10 * 24h + 12h), false, 1, 40},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // Both TLS servers are closed so each row can listen again with its own certificate; plain
        // keeps listening and only has its route for / replaced.
        first.close();
        second.close();
        QUrl start = plain.url(QStringLiteral("/"));
        if (!row.firstExpiry) {
            plain.on("GET", QStringLiteral("/"), FakeResponse::ok("plain"));
        } else {
            ASSERT_TRUE(first.listenTls(expiringAt(*row.firstExpiry)));
            first.on("GET", QStringLiteral("/"), FakeResponse::ok("first"));
            // plain always redirects to the first TLS host, but the probe starts there only when
            // startPlain is set.
            plain.redirect(QStringLiteral("/"), first.url(QStringLiteral("/")), 301);
            if (!row.startPlain) {
                start = first.url(QStringLiteral("/"));
            }
        }
        if (row.secondExpiry) {
            ASSERT_TRUE(second.listenTls(expiringAt(*row.secondExpiry, QStringLiteral("127.0.0.2")),
                                         QStringLiteral("127.0.0.2")));
            second.on("GET", QStringLiteral("/"), FakeResponse::ok("second"));
            first.redirect(QStringLiteral("/"), second.url(QStringLiteral("/")));
        }
        const auto daysLeft = [&] {
            return QDateTime::currentDateTimeUtc().secsTo(*row.firstExpiry) / 86400;
        };
        // Real time passes during the probe and days only go down, so the days computed before the
        // probe bound the result from above. A row with a fixed days value pins both bounds to it;
        // with no TLS both bounds are -1.
        const qint64 atMost = row.days.value_or(row.firstExpiry ? daysLeft() : -1);
        const ProbeResult result = probe(start);
        // Computed after the probe, this is the lower bound. The two bounds differ only if a day
        // boundary passes during the probe.
        const qint64 atLeast = row.days.value_or(row.firstExpiry ? daysLeft() : -1);
        EXPECT_EQ(result.code, 200);
        EXPECT_EQ(result.error, QString());
        EXPECT_EQ(result.redirects, row.redirects);
        EXPECT_GE(result.certDays, atLeast);
        EXPECT_LE(result.certDays, atMost);
    }
}

TEST_F(ProberTest, RejectedCertificateFailsTheProbeWithoutDays)
{
    CertificateOptions expired;
    // notBefore lies before notAfter, so the certificate is well formed and fails only because
    // notAfter was yesterday.
    expired.notBefore = QDateTime::currentDateTimeUtc().addDays(-30);
    expired.notAfter = QDateTime::currentDateTimeUtc().addDays(-1);
    FakeHttpServer plain;
    ASSERT_TRUE(plain.listen());
    const struct
    {
        const char* what;
        TestCertificate certificate;
        bool redirected;
    } cases[] = {
        {"untrusted authority", CertificateFactory::selfSigned(), false},
        {"expired", CertificateFactory::leaf(expired), false},
        {"another host's", CertificateFactory::wrongHost(), false},
        {"reached by a redirect", CertificateFactory::selfSigned(), true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // A new server is made for each row because each one listens with a different certificate.
        FakeHttpServer server;
        ASSERT_TRUE(server.listenTls(row.certificate));
        server.on("GET", QStringLiteral("/"), FakeResponse::ok("must not be read"));
        QUrl url = server.url(QStringLiteral("/"));
        if (row.redirected) {
            plain.redirect(QStringLiteral("/"), url);
            url = plain.url(QStringLiteral("/"));
        }
        // The probe fails with zero ms because the virtual clock never moves. A redirect taken
        // before reaching the bad server still counts.
        EXPECT_EQ(probe(url), failedProbe(QStringLiteral("Certificat invalide"), 0, row.redirected ? 1 : 0));
        // Zero requests shows the handshake failed before any HTTP request was sent.
        EXPECT_EQ(server.requestCount(), 0);
    }
}

TEST_F(ProberTest, ServerWithoutTlsOnAnHttpsAddressIsATlsFailure)
{
    // A plain HTTP server answers the TLS greeting with an HTTP error, as web servers do.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // Every connection gets the same fixed HTTP error and is then closed, so the TLS client
    // receives plain bytes where it expects a handshake.
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        QTcpSocket* socket = server.nextPendingConnection();
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    });
    const QUrl url(QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort()));
    // The result is the TLS failure text, not a closed connection or a non-HTTP answer, and it
    // takes no virtual time.
    EXPECT_EQ(probe(url), failedProbe(QStringLiteral("Échec TLS")));
}

TEST_F(ProberTest, UnreachableOrSilentServerFails)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    server.on("GET", QStringLiteral("/silent"), FakeResponse::silent());
    // Connecting to a port nobody listens on is refused at once, so that row advances no clock.
    const QUrl closed(QStringLiteral("http://127.0.0.1:%1/").arg(FakeHttpServer::unusedPort()));
    const struct
    {
        const char* what;
        QUrl url;
        ProbeLimits limits;
        std::chrono::milliseconds limit; // when the probe ends on the virtual clock; 0: at once
        ProbeResult expected;
    } cases[] = {
        {"closed port", closed, {}, 0ms, failedProbe(QStringLiteral("Connexion refusée"))},
        {"silent, the app's limits",
         server.url(QStringLiteral("/silent")),
         {},
         15s,
         failedProbe(QStringLiteral("Délai dépassé"), 15'000)},
        {"silent, the whole-exchange limit first",
         server.url(QStringLiteral("/silent")),
         {30s, 25s},
         25s,
         failedProbe(QStringLiteral("Délai dépassé"), 25'000)},
        {"silent, shorter limits",
         server.url(QStringLiteral("/silent")),
         {2s, 3s},
         2s,
         failedProbe(QStringLiteral("Délai dépassé"), 2'000)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // requestCount is cumulative across rows, so each row waits for one more request than it
        // saw before starting.
        const qsizetype before = server.requestCount();
        QCoro::Task<ProbeResult> running = Prober::probe(address(row.url), m_clock, row.limits);
        if (row.limit > 0ms) {
            // The row waits until the request has reached the server before moving the clock.
            // Otherwise the time could pass before the probe has started waiting on its limits.
            ASSERT_TRUE(processEventsUntil([&] { return server.requestCount() == before + 1; }));
            m_clock.advance(row.limit - 1ms);
            // processEvents lets anything woken by the advance run before checking that the task
            // has not finished one millisecond short.
            QCoreApplication::processEvents();
            EXPECT_FALSE(running.isReady()) << "not before its limit";
            m_clock.advance(1ms);
        }
        // The expected ms equals the limit, as measured on the virtual clock.
        EXPECT_EQ(QCoro::waitFor(std::move(running)), row.expected);
    }
}

TEST_F(ProberTest, BodyThatNeverEndsIsCutByTheWholeExchangeLimit)
{
    // The server runs on its own thread, so it keeps writing a chunk every millisecond while the
    // test thread is not pumping events.
    FakeHttpServer server(FakeHttpServer::Threading::ownThread);
    ASSERT_TRUE(server.listen());
    server.on("GET", QStringLiteral("/endless"), FakeResponse::endlessBody(QByteArray(4096, 'x'), 1ms));
    QCoro::Task<ProbeResult> running = Prober::probe(address(server.url(QStringLiteral("/endless"))), m_clock);
    // Data keeps arriving between the steps, so the limit on silence never runs out; 25 s in all does.
    for (int step = 0; step < 5 && !running.isReady(); ++step) {
        // A predicate that is never true just pumps events for 30 ms of real time so chunks
        // arrive. Five steps of 5 s then reach 25 s, unless the task ends earlier.
        processEventsUntil([] { return false; }, 30ms);
        m_clock.advance(5s);
    }
    // The probe reports 25 000 ms, the virtual time at which the whole-exchange limit cut it.
    EXPECT_EQ(QCoro::waitFor(std::move(running)), failedProbe(QStringLiteral("Délai dépassé"), 25'000));
}

TEST_F(ProberTest, ResponseTimeRunsFromSendingToTheLastByteTruncated)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    server.on("GET", QStringLiteral("/"), FakeResponse::ok("late").after(50ms));
    QCoro::Task<ProbeResult> running = Prober::probe(address(server.url(QStringLiteral("/"))), m_clock);
    // The advance must fall after sending and before the answer. The answer is held back 50 ms of
    // real time, so the last byte arrives after the clock reads 1234 ms 999 µs.
    ASSERT_TRUE(processEventsUntil([&] { return server.requestCount() == 1; }));
    m_clock.advance(1234ms + 999us);
    const ProbeResult result = QCoro::waitFor(std::move(running));
    EXPECT_EQ(result.code, 200);
    // ms keeps only whole milliseconds, so 1234.999 ms gives 1234 rather than 1235.
    EXPECT_EQ(result.ms, 1234);
}

TEST_F(ProberTest, OnlyTheFirst300000BytesAreSniffed)
{
    const QByteArray marker = R"(<meta name="generator" content="WordPress 6.4.2">)";
    const struct
    {
        qsizetype offset;
        bool sniffed;
    } cases[] = {
        {1000, true},
        {300'000 - marker.size(), true}, // ends on the last byte kept
        {300'000 - 10, false},           // cut by the limit
        {300'000, false},
        {900'000, false},
    };
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    for (const auto& row : cases) {
        SCOPED_TRACE(row.offset);
        // Each row rebuilds a one-million-byte body; replace keeps its size and only moves the
        // marker.
        QByteArray body(1'000'000, 'a');
        body.replace(row.offset, marker.size(), marker);
        server.on("GET", QStringLiteral("/"), FakeResponse::ok(body));
        const ProbeResult result = probe(server.url(QStringLiteral("/")));
        EXPECT_EQ(result.code, 200);
        EXPECT_EQ(result.versions.contains(QStringLiteral("WordPress")), row.sniffed);
    }
}

TEST_F(ProberTest, PageTextIsDecodedLeniently)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    // A bad sequence counts as one character: the version stays within 40 characters of the word.
    server.on("GET",
              QStringLiteral("/"),
              FakeResponse::ok("FreeScout" + QByteArray(39, '-') + "\xF0\x9F\x98" + "1.8.2"));
    EXPECT_EQ(probe(server.url(QStringLiteral("/"))).versions.value(QStringLiteral("FreeScout")),
              QStringLiteral("1.8.2"));
}

TEST_F(ProberTest, AddressThatIsNotHttpIsNeverOpened)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("page.html"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<meta name="generator" content="WordPress 6.4.2">)");
    file.close();
    // The inotify watch records every open or read of the file, so any attempt by the probe to
    // read a local address would show up.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS), 0);
    // Non-blocking reads return EAGAIN when no event is queued, and any other error fails the
    // test.
    const auto openedSince = [watch] {
        char events[4096];
        const ssize_t size = read(watch, events, sizeof events);
        EXPECT_TRUE(size > 0 || errno == EAGAIN);
        return size > 0;
    };

    // The list covers an upper-case scheme, schemes with no network fetch and text with no scheme
    // at all. Each must give the non-HTTP error without the file being touched.
    const QString addresses[] = {
        QStringLiteral("file://") + path,
        QStringLiteral("FILE://") + path,
        QStringLiteral("data:text/plain,hello"),
        QStringLiteral("qrc:/index.html"),
        QStringLiteral("ftp://127.0.0.1/"),
        QStringLiteral("mailto:someone@example.org"),
        QStringLiteral("example.org"),
    };
    for (const QString& text : addresses) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(probe(address(text)), failedProbe(QStringLiteral("Réponse non HTTP")));
    }
    EXPECT_FALSE(openedSince());
    // Opening the file here shows the watch really reports opens, so the earlier false result
    // carries weight.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(openedSince()) << "the watch sees an open";
    close(watch);
}

TEST_F(ProberTest, RequestCarriesOnlyTheUserAgentBesidesHost)
{
    FakeHttpServer plain;
    FakeHttpServer secure;
    ASSERT_TRUE(plain.listen());
    ASSERT_TRUE(secure.listenTls(CertificateFactory::leaf()));
    plain.redirect(QStringLiteral("/"), secure.url(QStringLiteral("/home")), 301);
    secure.on("GET", QStringLiteral("/home"), FakeResponse::ok("home"));
    ASSERT_EQ(probe(plain.url(QStringLiteral("/"))).code, 200);
    // The redirect hop and the final request must each carry only Host and the fixed User-Agent,
    // in that order, with no body.
    for (FakeHttpServer* server : {&plain, &secure}) {
        ASSERT_EQ(server->requestCount(), 1);
        const FakeRequest received = server->requests().first();
        EXPECT_EQ(received.method, "GET");
        EXPECT_EQ(received.body, QByteArray());
        const QList<HttpHeaders::Field> expected = {
            {"Host", "127.0.0.1:" + QByteArray::number(server->port())},
            {"User-Agent", "Varnetholm/1.0 (supervision)"},
        };
        EXPECT_EQ(received.headers.fields(), expected);
    }
}

TEST_F(ProberTest, RedirectLoopEndsWithTheClientsOwnMessage)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    server.redirect(QStringLiteral("/a"), server.url(QStringLiteral("/b")));
    server.redirect(QStringLiteral("/b"), server.url(QStringLiteral("/a")));
    const ProbeResult result = probe(server.url(QStringLiteral("/a")));
    // A loop gives no answer at all. Code 0 and headers -1 tell it apart from an answer that
    // simply has no security headers, which counts 0.
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.headers, -1);
    EXPECT_EQ(result.certDays, -1);
    // The loop between /a and /b stops after 20 redirects, and the error keeps the HTTP client's
    // own text.
    EXPECT_EQ(result.redirects, 20);
    EXPECT_TRUE(result.error.contains(QLatin1String("Too many redirects"))) << result.error.toStdString();
}

TEST_F(ProberTest, ProbesSideBySideShareNothing)
{
    FakeHttpServer first;
    FakeHttpServer second;
    // 20.5 and 50.5 days truncate to 20 and 50, so each result must carry its own server's
    // certificate, not the other probe's.
    ASSERT_TRUE(first.listenTls(expiringAt(fromNow(20 * 24h + 12h))));
    ASSERT_TRUE(second.listenTls(expiringAt(fromNow(50 * 24h + 12h), QStringLiteral("127.0.0.2")),
                                 QStringLiteral("127.0.0.2")));
    // The first answer is delayed and sets a cookie; the second request must not carry it, and
    // each probe's versions come only from its own body.
    first.on("GET", QStringLiteral("/"), FakeResponse::ok("one").header("Set-Cookie", "a=1").after(30ms));
    second.on("GET", QStringLiteral("/"), FakeResponse::ok(R"(<img src="/wp-content/a.png">)"));
    QCoro::Task<ProbeResult> one = Prober::probe(address(first.url(QStringLiteral("/"))), m_clock);
    QCoro::Task<ProbeResult> two = Prober::probe(address(second.url(QStringLiteral("/"))), m_clock);
    const ProbeResult secondResult = QCoro::waitFor(std::move(two));
    const ProbeResult firstResult = QCoro::waitFor(std::move(one));
    EXPECT_EQ(firstResult.certDays, 20);
    EXPECT_EQ(firstResult.versions, (QMap<QString, QString>{}));
    EXPECT_EQ(secondResult.certDays, 50);
    // An asset path alone gives the key with an empty version.
    EXPECT_EQ(secondResult.versions, (QMap<QString, QString>{{QStringLiteral("WordPress"), QString()}}));
    EXPECT_FALSE(second.requests().first().headers.contains("Cookie"));
}

TEST(Prober, EachFailureKindHasItsText)
{
    using Kind = HttpFailure::Kind;
    const struct
    {
        Kind kind;
        QString text;
    } cases[] = {
        {Kind::timeout, QStringLiteral("Délai dépassé")},
        {Kind::hostNotFound, QStringLiteral("Hôte introuvable (DNS)")},
        {Kind::connectionRefused, QStringLiteral("Connexion refusée")},
        {Kind::offline, QStringLiteral("Pas de connexion Internet")},
        {Kind::tls, QStringLiteral("Échec TLS")},
        {Kind::certificate, QStringLiteral("Certificat invalide")},
        {Kind::connectionClosed, QStringLiteral("the client's own message")},
        {Kind::tooManyRedirects, QStringLiteral("the client's own message")},
        {Kind::notHttp, QStringLiteral("the client's own message")},
        {Kind::invalidRequest, QStringLiteral("the client's own message")},
        {Kind::other, QStringLiteral("the client's own message")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(int(row.kind));
        EXPECT_EQ(Prober::friendlyMessage(HttpFailure{row.kind, QStringLiteral("the client's own message"), 0}),
                  row.text);
    }
}

TEST(ProbeDelegate, KeepsTheFirstExpiryItCanRead)
{
    const TestCertificate early = expiringAt(QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC));
    const TestCertificate late = expiringAt(QDateTime(QDate(2031, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // A default-constructed QSslCertificate is null, so the delegate can read no expiry from it.
    const QList<QSslCertificate> unreadable = {QSslCertificate()};
    const struct
    {
        const char* what;
        QList<QList<QSslCertificate>> challenges;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"no challenge", {}, std::nullopt},
        {"one server",
         {{early.certificate, CertificateFactory::authority().certificate}},
         early.certificate.expiryDate()},
        {"the first server stays", {{early.certificate}, {late.certificate}}, early.certificate.expiryDate()},
        {"an unreadable one leaves the next a try", {unreadable, {late.certificate}}, late.certificate.expiryDate()},
        {"an empty chain changes nothing", {{}, {early.certificate}}, early.certificate.expiryDate()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ProbeDelegate delegate;
        // The challenges are delivered in order. The first chain with a readable leaf expiry sets
        // certNotAfter, and later chains cannot change it.
        for (const QList<QSslCertificate>& chain : row.challenges) {
            delegate.serverTrustChallenge(chain);
        }
        EXPECT_EQ(delegate.certNotAfter, row.expected);
    }
}
