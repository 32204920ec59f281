#pragma once

#include "platform/Result.h"
#include "platform/net/HttpHeaders.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class Clock;

// Which redirects a request follows. Redirects are followed here, hop by hop, not by Qt: Qt re-sends every
// header (Authorization, token headers) to the next address, and its user-verified mode loses the answer
// after two hops (Qt 6.4).
enum class RedirectPolicy {
    none,       // a 3xx answer is the answer
    sameOrigin, // follow while scheme, host and port stay those of the first address; else fail
    any,        // follow every redirect, as a browser would; credentials are not carried to another origin
};

// What to do with a body larger than HttpRequest::maxBodyBytes.
enum class OversizeBody {
    fail,     // stop reading and fail with HttpFailure::Kind::bodyTooLarge
    truncate, // keep the first maxBodyBytes bytes, read the rest to its end and drop it
};

// Which HTTP client carries a request.
enum class HttpClient {
    qt,      // Qt's: HTTP/2 where the server offers it, compressed answers decoded, and headers of its own
             // (Connection, Accept-Encoding, Accept-Language, and User-Agent unless given)
    minimal, // ours (MinimalHttpReply): HTTP/1.1, one connection per hop, nothing sent but Host, `headers`
             // and Content-Length for a body; the answer is taken as it comes
};

struct HttpRequest
{
    QByteArray method = "GET";
    QUrl url;
    /// Sent in this order. Qt adds what HTTP needs (Host, Connection, Content-Length) and, unless set
    /// here, User-Agent, Accept-Encoding and Accept-Language.
    QList<HttpHeaders::Field> headers;
    QByteArray body;
    RedirectPolicy redirects = RedirectPolicy::none;
    /// More redirects than this in one exchange fail with HttpFailure::Kind::tooManyRedirects.
    int maxRedirects = 20;
    /// Longest wait for the connection, then longest silence between two arrivals of data.
    std::chrono::milliseconds idleTimeout{30'000};
    /// Longest time for the whole exchange, redirects and body included.
    std::chrono::milliseconds totalTimeout{60'000};
    /// Bodies past this many bytes are cut or refused (see `oversize`); nothing means no limit.
    std::optional<qint64> maxBodyBytes;
    OversizeBody oversize = OversizeBody::fail;
    HttpClient client = HttpClient::qt;
    /// The clock the two time limits run on (the app's continuous clock, a virtual one in tests); it must
    /// outlive the exchange. Without one, Qt's timers run them.
    Clock* clock = nullptr;
    /// Called with the chain each TLS server presents (leaf first) as soon as the handshake shows it,
    /// whether verification accepts it or not. It has no say in trust.
    std::function<void(const QList<QSslCertificate>& chain)> onServerCertificates;
};

// An HTTP answer, whatever its status: a 404 or a 503 is an answer, not a failure.
struct HttpResponse
{
    int status = 0;
    QByteArray reason;
    /// The final answer's fields. Qt folds a repeated field into one (values joined by ", ", Set-Cookie
    /// by line breaks) and drops a field whose value is empty.
    HttpHeaders headers;
    QUrl finalUrl;       // after the redirects followed
    QByteArray body;     // at most maxBodyBytes when the request set a limit
    qint64 bodySize = 0; // bytes received, including any dropped past the limit
    bool bodyTruncated = false;
    int redirects = 0;
    /// The certificate chain of the first TLS server met (the first hop served over https), leaf first;
    /// empty when no hop used TLS.
    QList<QSslCertificate> peerCertificateChain;
};

// Why an exchange produced no answer.
struct HttpFailure
{
    enum class Kind {
        invalidRequest,    // not an absolute http or https address: nothing was sent
        timeout,           // the idle or the total limit ran out
        hostNotFound,      // the name did not resolve
        connectionRefused, // nothing listens on that port
        offline,           // no network to reach the host
        certificate,       // the server's certificate was rejected (untrusted, expired, other host)
        tls,               // the TLS handshake failed for another reason
        connectionClosed,  // the peer closed the connection before the answer was complete
        redirectRefused,   // a redirect the policy does not allow
        tooManyRedirects,  // a redirect loop
        bodyTooLarge,      // the body went past maxBodyBytes with OversizeBody::fail
        notHttp,           // the peer answered something that is not HTTP
        other,
    };

    Kind kind = Kind::other;
    QString message;   // names the host and the cause, never the full address (it may hold a token)
    int redirects = 0; // followed before the failure
};

// One exchange's outcome: an answer or the reason there is none.
struct HttpExchange
{
    std::optional<HttpResponse> response;
    HttpFailure failure; // meaningful only without a response

    Result<HttpResponse> toResult() &&;
};

namespace http
{
/// Performs one request on a network session of its own (no shared cache, cookies or connections) and
/// returns its answer. Timeouts run on the request's own timers and always end the exchange. Runs on the
/// calling thread's event loop; the caller's task may be dropped, the exchange still ends cleanly.
QCoro::Task<HttpExchange> exchange(HttpRequest request);

/// exchange() folded into the app's value-or-error type, for callers that only show the message.
QCoro::Task<Result<HttpResponse>> send(HttpRequest request);

/// Whether two addresses share scheme, host (without regard to case) and port (the scheme's default when
/// absent).
bool sameOrigin(const QUrl& a, const QUrl& b);
} // namespace http
