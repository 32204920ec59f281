#include "platform/net/Http.h"

#include "platform/async/ClockTimer.h"
#include "platform/net/MinimalHttpReply.h"
#include "platform/net/NetLog.h"
#include "platform/net/Tls.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QTimer>
#include <qcoro/qcoronetworkreply.h>

namespace
{
using FailureKind = HttpFailure::Kind;

QString hostAndPort(const QUrl& url)
{
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    return url.host() + u':' + QString::number(port);
}

bool isHttpUrl(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Qt answers an HTTP error status with an error code as well; those in the content and server ranges
// (201-299, 302, 401-499) still carry a real answer. Everything else means no usable answer arrived.
bool isStatusError(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError || error == QNetworkReply::ProtocolInvalidOperationError) {
        return true;
    }
    if (error == QNetworkReply::ContentReSendError) {
        return false;
    }
    const int code = int(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

// Headers that speak for the user: never carried to another origin.
bool isCredential(const QByteArray& name)
{
    return name.compare("Authorization", Qt::CaseInsensitive) == 0 || name.compare("Cookie", Qt::CaseInsensitive) == 0
           || name.compare("Proxy-Authorization", Qt::CaseInsensitive) == 0;
}

// One hop of an exchange: where it goes and what it sends.
struct Hop
{
    QUrl url;
    QByteArray method;
    QList<HttpHeaders::Field> headers;
    QByteArray body;
};

// One time limit of an exchange: on the request's clock when it names one, else on a Qt timer. Both belong
// to the watcher that owns the limit.
class Limit
{
public:
    Limit(Clock* clock, QObject* owner, const std::function<void()>& expired)
    {
        if (clock) {
            m_clockTimer = new ClockTimer(*clock, owner);
            QObject::connect(m_clockTimer, &ClockTimer::timeout, owner, expired);
            return;
        }
        m_timer = new QTimer(owner);
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, owner, expired);
    }

    void start(std::chrono::milliseconds duration)
    {
        if (m_clockTimer) {
            m_clockTimer->start(duration);
        } else {
            m_timer->start(duration);
        }
    }

    void stop()
    {
        if (m_clockTimer) {
            m_clockTimer->stop();
        } else {
            m_timer->stop();
        }
    }

private:
    QTimer* m_timer = nullptr;
    ClockTimer* m_clockTimer = nullptr;
};

// The state of one exchange across its hops: the time limits, the body read so far, the first TLS
// server's chain and, once something went wrong, why. Owned by the exchange's session, so it outlives
// any signal a reply may still send while the session is deleted later.
class ExchangeWatcher : public QObject
{
public:
    ExchangeWatcher(const HttpRequest& request, QObject* parent)
        : QObject(parent)
        , m_request(request)
        , m_idle(request.clock,
                 this,
                 [this] {
                     fail(FailureKind::timeout,
                          QStringLiteral("Timed out: %1 sent nothing for %2 ms")
                              .arg(hostAndPort(m_hopUrl))
                              .arg(qint64(m_request.idleTimeout.count())));
                 })
        , m_total(request.clock, this, [this] {
            fail(FailureKind::timeout,
                 QStringLiteral("Timed out: the exchange with %1 took longer than %2 ms")
                     .arg(hostAndPort(m_request.url))
                     .arg(qint64(m_request.totalTimeout.count())));
        })
    { }

    /// Follows `reply`, the current hop's, in place of the previous one.
    void watch(QNetworkReply* reply, const QUrl& url)
    {
        if (!m_totalStarted) {
            // The whole-exchange limit starts with the first request, once it is prepared: the first TLS
            // request of a process may first load the system's authorities, which is no wait on the peer.
            m_totalStarted = true;
            m_total.start(m_request.totalTimeout);
        }
        if (m_reply) {
            disconnect(m_reply, nullptr, this, nullptr);
        }
        m_reply = reply;
        m_hopUrl = url;
        m_body.clear();
        m_bodySize = 0;
        m_truncated = false;
        m_sslErrors.clear();
        m_certificatesShown = false;

        const auto alive = [this] {
            restartIdle();
        };
        connect(reply, &QNetworkReply::socketStartedConnecting, this, alive);
        connect(reply, &QNetworkReply::requestSent, this, alive);
        connect(reply, &QNetworkReply::uploadProgress, this, alive);
        connect(reply, &QNetworkReply::downloadProgress, this, alive);
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            restartIdle();
            checkAnnouncedLength();
        });
        connect(reply, &QNetworkReply::readyRead, this, [this] {
            restartIdle();
            readBody();
        });
        connect(reply, &QNetworkReply::encrypted, this, [this] {
            restartIdle();
            const QList<QSslCertificate> chain = m_reply->sslConfiguration().peerCertificateChain();
            if (m_chain.isEmpty()) {
                m_chain = chain;
            }
            showCertificates(chain);
        });
        connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
            m_sslErrors.append(errors); // kept to explain the failure; never ignored
            showCertificates(m_reply->sslConfiguration().peerCertificateChain());
        });
        restartIdle();
    }

    /// The current hop's reply has finished: take its last bytes.
    void hopFinished()
    {
        m_idle.stop();
        if (!m_failure) {
            readBody();
        }
    }

    /// Ends the exchange for `kind`; aborts the current reply, which may resume the awaiting coroutine
    /// before this returns.
    void fail(FailureKind kind, const QString& message)
    {
        if (m_failure) {
            return;
        }
        m_failure = HttpFailure{kind, message, m_redirects};
        m_idle.stop();
        m_total.stop();
        if (m_reply && !m_reply->isFinished()) {
            m_reply->abort();
        }
    }

    void countRedirect()
    {
        ++m_redirects;
    }

    int redirects() const
    {
        return m_redirects;
    }

    const std::optional<HttpFailure>& failure() const
    {
        return m_failure;
    }

    /// The answer of the current hop, or why there is none.
    HttpExchange outcome() const
    {
        HttpExchange result;
        if (m_failure) {
            result.failure = *m_failure;
            return result;
        }
        const QNetworkReply::NetworkError error = m_reply->error();
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || !isStatusError(error)) {
            result.failure = classify(error);
            result.failure.redirects = m_redirects;
            return result;
        }
        HttpResponse response;
        response.status = status.toInt();
        response.reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        for (const QNetworkReply::RawHeaderPair& pair : m_reply->rawHeaderPairs()) {
            response.headers.append(pair.first, pair.second);
        }
        response.finalUrl = m_reply->url();
        response.body = m_body;
        response.bodySize = m_bodySize;
        response.bodyTruncated = m_truncated;
        response.redirects = m_redirects;
        response.peerCertificateChain = m_chain;
        result.response = std::move(response);
        return result;
    }

    void stop()
    {
        m_idle.stop();
        m_total.stop();
    }

private:
    // Once per hop: a rejected chain is shown at sslErrors and the handshake goes no further.
    void showCertificates(const QList<QSslCertificate>& chain)
    {
        if (m_certificatesShown || chain.isEmpty() || !m_request.onServerCertificates) {
            return;
        }
        m_certificatesShown = true;
        m_request.onServerCertificates(chain);
    }

    void restartIdle()
    {
        if (!m_failure && m_reply && !m_reply->isFinished()) {
            m_idle.start(m_request.idleTimeout);
        }
    }

    void checkAnnouncedLength()
    {
        if (!m_request.maxBodyBytes || m_request.oversize != OversizeBody::fail) {
            return;
        }
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > *m_request.maxBodyBytes) {
            failTooLarge();
        }
    }

    void failTooLarge()
    {
        fail(FailureKind::bodyTooLarge,
             QStringLiteral("The answer from %1 is larger than %2 bytes")
                 .arg(hostAndPort(m_hopUrl))
                 .arg(*m_request.maxBodyBytes));
    }

    void readBody()
    {
        if (m_failure || !m_reply) {
            return;
        }
        const QByteArray chunk = m_reply->readAll();
        m_bodySize += chunk.size();
        const std::optional<qint64>& limit = m_request.maxBodyBytes;
        if (!limit || m_body.size() + chunk.size() <= *limit) {
            m_body.append(chunk);
            return;
        }
        if (m_request.oversize == OversizeBody::fail) {
            failTooLarge();
            return;
        }
        m_body.append(chunk.left(*limit - m_body.size()));
        m_truncated = true;
    }

    HttpFailure classify(QNetworkReply::NetworkError error) const
    {
        const QString where = hostAndPort(m_hopUrl);
        switch (error) {
        case QNetworkReply::HostNotFoundError:
            return {FailureKind::hostNotFound, QStringLiteral("Host not found: %1").arg(m_hopUrl.host())};
        case QNetworkReply::ConnectionRefusedError:
            return {FailureKind::connectionRefused, QStringLiteral("Connection refused by %1").arg(where)};
        case QNetworkReply::RemoteHostClosedError:
            return {FailureKind::connectionClosed,
                    QStringLiteral("%1 closed the connection before the answer was complete").arg(where)};
        case QNetworkReply::TimeoutError:
            return {FailureKind::timeout, QStringLiteral("Timed out: %1 did not answer").arg(where)};
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            return {FailureKind::offline, QStringLiteral("No network to reach %1").arg(where)};
        case QNetworkReply::SslHandshakeFailedError:
            return sslFailure(where);
        case QNetworkReply::ProtocolFailure:
            return {FailureKind::notHttp, QStringLiteral("%1 did not answer in HTTP").arg(where)};
        default:
            return {FailureKind::other, QStringLiteral("%1: %2").arg(where, m_reply->errorString())};
        }
    }

    HttpFailure sslFailure(const QString& where) const
    {
        QStringList reasons;
        for (const QSslError& error : m_sslErrors) {
            if (!reasons.contains(error.errorString())) {
                reasons.append(error.errorString());
            }
        }
        if (reasons.isEmpty()) {
            return {FailureKind::tls,
                    QStringLiteral("TLS handshake with %1 failed: %2").arg(where, m_reply->errorString())};
        }
        return {FailureKind::certificate,
                QStringLiteral("Certificate of %1 rejected: %2").arg(where, reasons.join(QStringLiteral("; ")))};
    }

    const HttpRequest m_request;
    QPointer<QNetworkReply> m_reply;
    QUrl m_hopUrl;
    Limit m_idle;
    Limit m_total;
    bool m_totalStarted = false;
    std::optional<HttpFailure> m_failure;
    QByteArray m_body;
    qint64 m_bodySize = 0;
    bool m_truncated = false;
    int m_redirects = 0;
    QList<QSslCertificate> m_chain;
    QList<QSslError> m_sslErrors;
    bool m_certificatesShown = false;
};

QNetworkReply* sendHop(QObject* session, HttpClient client, const Hop& hop)
{
    QNetworkRequest request(hop.url);
    request.setSslConfiguration(tls::clientConfiguration());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Our own timers bound the exchange; Qt's transfer timeout stays off.
    request.setTransferTimeout(0);
    for (const HttpHeaders::Field& field : hop.headers) {
        const QByteArray earlier = request.rawHeader(field.first);
        request.setRawHeader(field.first, earlier.isEmpty() ? field.second : earlier + ", " + field.second);
    }
    if (client == HttpClient::minimal) {
        return new MinimalHttpReply(request, hop.method, hop.body, session);
    }
    auto* manager = static_cast<QNetworkAccessManager*>(session);
    // A body-less GET goes without an upload device, else Qt announces "Content-Length: 0".
    const bool hasBody = !hop.body.isEmpty() || hop.method == "POST" || hop.method == "PUT" || hop.method == "PATCH";
    return hasBody ? manager->sendCustomRequest(request, hop.method, hop.body)
                   : manager->sendCustomRequest(request, hop.method);
}

// The next hop after a redirect answer, as browsers do it: 303 (and 301/302 after a POST) turns into a
// body-less GET; credentials stay behind when the origin changes. Nothing when the target is not http(s).
std::optional<Hop> nextHop(const Hop& hop, int status, const QUrl& target)
{
    if (!isHttpUrl(target)) {
        return std::nullopt;
    }
    Hop next{target, hop.method, {}, hop.body};
    const bool toGet =
        (status == 303 && hop.method != "HEAD") || ((status == 301 || status == 302) && hop.method == "POST");
    if (toGet) {
        next.method = "GET";
        next.body.clear();
    }
    const bool sameOrigin = http::sameOrigin(hop.url, target);
    for (const HttpHeaders::Field& field : hop.headers) {
        const bool describesBody = field.first.compare("Content-Type", Qt::CaseInsensitive) == 0
                                   || field.first.compare("Content-Length", Qt::CaseInsensitive) == 0;
        if ((toGet && describesBody) || (!sameOrigin && isCredential(field.first))) {
            continue;
        }
        next.headers.append(field);
    }
    return next;
}
} // namespace

Result<HttpResponse> HttpExchange::toResult() &&
{
    if (response) {
        return std::move(*response);
    }
    return Error{failure.message};
}

namespace http
{
bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const auto defaultPort = [](const QUrl& url) {
        return url.scheme() == QLatin1String("https") ? 443 : (url.scheme() == QLatin1String("http") ? 80 : -1);
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

QCoro::Task<HttpExchange> exchange(HttpRequest request)
{
    if (!isHttpUrl(request.url)) {
        HttpExchange refused;
        refused.failure = {FailureKind::invalidRequest, QStringLiteral("Not an http or https address"), 0};
        co_return refused;
    }

    // One session per exchange: nothing (cookies, connections, TLS sessions) is shared with another. Our own
    // client keeps no state between replies, so a plain object holds them.
    QObject* session = nullptr;
    if (request.client == HttpClient::minimal) {
        session = new QObject();
    } else {
        auto* manager = new QNetworkAccessManager();
        manager->setAutoDeleteReplies(false);
        session = manager;
    }
    auto* watcher = new ExchangeWatcher(request, session);
    Hop hop{request.url, request.method, request.headers, request.body};
    HttpExchange result;
    while (true) {
        QNetworkReply* reply = sendHop(session, request.client, hop);
        watcher->watch(reply, hop.url);
        co_await reply;
        watcher->hopFinished();
        result = watcher->outcome();
        if (!result.response || request.redirects == RedirectPolicy::none || !isRedirect(result.response->status)
            || !result.response->headers.contains("Location")) {
            break;
        }
        const QUrl target = hop.url.resolved(QUrl::fromEncoded(*result.response->headers.value("Location")));
        const std::optional<Hop> next = nextHop(hop, result.response->status, target);
        if (!next || (request.redirects == RedirectPolicy::sameOrigin && !sameOrigin(request.url, target))) {
            watcher->fail(
                FailureKind::redirectRefused,
                next ? QStringLiteral("Redirect from %1 to another origin (%2) refused")
                           .arg(hostAndPort(hop.url), hostAndPort(target))
                     : QStringLiteral("Redirect from %1 to a non-HTTP address refused").arg(hostAndPort(hop.url)));
            result = watcher->outcome();
            break;
        }
        if (watcher->redirects() >= request.maxRedirects) {
            watcher->fail(FailureKind::tooManyRedirects,
                          QStringLiteral("Too many redirects (more than %1) from %2")
                              .arg(request.maxRedirects)
                              .arg(hostAndPort(request.url)));
            result = watcher->outcome();
            break;
        }
        watcher->countRedirect();
        reply->deleteLater();
        hop = *next;
    }
    watcher->stop();
    // A reply may still be inside one of its own signals: release everything from the event loop.
    session->deleteLater();
    co_return result;
}

QCoro::Task<Result<HttpResponse>> send(HttpRequest request)
{
    HttpExchange outcome = co_await exchange(std::move(request));
    co_return std::move(outcome).toResult();
}
} // namespace http
