#include "monitor/probe/Prober.h"

#include "monitor/probe/ProbeDelegate.h"
#include "monitor/probe/VersionSniffer.h"
#include "platform/async/Clock.h"
#include "platform/text/Utf8.h"

#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <cmath>
#include <memory>

namespace
{
// Only the start of a page is kept and searched; the rest is downloaded and dropped.
constexpr qint64 s_pageBytes = 300'000;

const QByteArray s_securityHeaders[] = {
    "Strict-Transport-Security",
    "Content-Security-Policy",
    "X-Content-Type-Options",
    "X-Frame-Options",
    "Referrer-Policy",
    "Permissions-Policy",
};

bool isHttpScheme(const Url& url)
{
    const std::optional<QString> scheme = url.scheme();
    return scheme
           && (scheme->compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
               || scheme->compare(QLatin1String("https"), Qt::CaseInsensitive) == 0);
}

// Whole milliseconds, truncated toward zero.
qint64 milliseconds(Clock::Duration elapsed)
{
    return qint64(std::trunc(std::chrono::duration<double, std::milli>(elapsed).count()));
}

// Whole days from now to the expiry, truncated toward zero; an expiry within a day, or past, gives 0.
qint64 daysUntil(const QDateTime& expiry)
{
    const double seconds = double(QDateTime::currentDateTimeUtc().msecsTo(expiry)) / 1000.0;
    return qMax<qint64>(qint64(std::trunc(seconds / 86400.0)), 0);
}

// The page's first bytes as text, then what they reveal. Usually a fraction of a millisecond, but a hostile
// page can make the patterns backtrack for a good part of a second: it runs on the thread pool.
QMap<QString, QString> sniffPage(const HttpResponse& response)
{
    return VersionSniffer::sniff(utf8::decodeLeniently(response.body.left(s_pageBytes)), response);
}

qint64 securityHeaderCount(const HttpHeaders& headers)
{
    qint64 count = 0;
    for (const QByteArray& name : s_securityHeaders) {
        if (headers.contains(name)) { // without regard to case; an empty value counts
            ++count;
        }
    }
    return count;
}
} // namespace

namespace Prober
{
QCoro::Task<ProbeResult> probe(Url url, Clock& clock, ProbeLimits limits)
{
    if (!isHttpScheme(url)) {
        // A stored address must never make the app read a local file or another service.
        ProbeResult notHttp;
        notHttp.error = QStringLiteral("Réponse non HTTP");
        co_return notHttp;
    }

    // Shared with the exchange's hook, which could in principle outlive this frame by a turn of the loop.
    const auto delegate = std::make_shared<ProbeDelegate>();
    HttpRequest request;
    request.url = url.toQUrl();
    request.headers = {{"User-Agent", "Varnetholm/1.0 (supervision)"}};
    request.client = HttpClient::minimal; // Qt's client would add headers of its own
    request.redirects = RedirectPolicy::any;
    request.idleTimeout = limits.idle;
    request.totalTimeout = limits.total;
    request.clock = &clock;
    request.maxBodyBytes = s_pageBytes;
    request.oversize = OversizeBody::truncate;
    request.onServerCertificates = [delegate](const QList<QSslCertificate>& chain) {
        delegate->serverTrustChallenge(chain);
    };

    const Clock::Instant start = clock.now();
    const HttpExchange outcome = co_await http::exchange(std::move(request));
    const qint64 ms = milliseconds(clock.now() - start);

    ProbeResult result;
    result.ms = ms;
    if (!outcome.response) {
        // An expiry read before the failure is dropped with the rest.
        result.redirects = outcome.failure.redirects;
        result.error = friendlyMessage(outcome.failure);
        co_return result;
    }
    const HttpResponse& response = *outcome.response;
    result.code = response.status;
    result.headers = securityHeaderCount(response.headers);
    result.certDays = delegate->certNotAfter ? daysUntil(*delegate->certNotAfter) : -1;
    result.redirects = response.redirects;
    QFuture<QMap<QString, QString>> sniffing = QtConcurrent::run(sniffPage, response);
    result.versions = co_await sniffing;
    co_return result;
}

QString friendlyMessage(const HttpFailure& failure)
{
    switch (failure.kind) {
    case HttpFailure::Kind::timeout:
        return QStringLiteral("Délai dépassé");
    case HttpFailure::Kind::hostNotFound:
        return QStringLiteral("Hôte introuvable (DNS)");
    case HttpFailure::Kind::connectionRefused:
        return QStringLiteral("Connexion refusée");
    case HttpFailure::Kind::offline:
        return QStringLiteral("Pas de connexion Internet");
    case HttpFailure::Kind::tls:
        return QStringLiteral("Échec TLS");
    case HttpFailure::Kind::certificate:
        return QStringLiteral("Certificat invalide");
    default:
        return failure.message;
    }
}
} // namespace Prober
