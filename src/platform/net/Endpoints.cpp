/*
 * Resolves the base address of each outside service from one constant table, letting an
 * environment variable replace a built-in root. Every lookup finds its row through infoOf. base
 * reads the variable afresh on each call, strips trailing slashes, checks the result against the
 * built-in's scheme, and falls back with a one-time warning when it is unusable. url appends a
 * path to base, and unknownOverrides scans the environment for prefixed variables that the table
 * does not name.
 */
#include "platform/net/Endpoints.h"

#include "platform/net/NetLog.h"

#include <QMutex>
#include <QProcessEnvironment>
#include <QSet>

#include <array>

namespace
{
// One table row: the enum value, the upper-case suffix of its variable name, and the built-in root
// as a Latin-1 literal.
struct EndpointInfo
{
    Endpoint endpoint;
    const char* name;
    const char* builtIn;
};

// The one table of outside services. Paths belong to the callers; only the roots live here.
constexpr std::array s_table{
    EndpointInfo{Endpoint::wordPressCore, "WORDPRESS_CORE", "https://api.wordpress.org"},
    EndpointInfo{Endpoint::wordPressPlugins, "WORDPRESS_PLUGINS", "https://api.wordpress.org"},
    EndpointInfo{Endpoint::gitHubApi, "GITHUB_API", "https://api.github.com"},
    EndpointInfo{Endpoint::googleAuthorization, "GOOGLE_AUTHORIZATION", "https://accounts.google.com"},
    EndpointInfo{Endpoint::googleToken, "GOOGLE_TOKEN", "https://oauth2.googleapis.com"},
    EndpointInfo{Endpoint::googleAnalyticsAdmin, "GOOGLE_ANALYTICS_ADMIN", "https://analyticsadmin.googleapis.com"},
    EndpointInfo{Endpoint::googleAnalyticsData, "GOOGLE_ANALYTICS_DATA", "https://analyticsdata.googleapis.com"},
    EndpointInfo{Endpoint::anthropicApi, "ANTHROPIC_API", "https://api.anthropic.com"},
    EndpointInfo{Endpoint::openAiApi, "OPENAI_API", "https://api.openai.com"},
    EndpointInfo{Endpoint::deepInfra, "DEEPINFRA", "https://api.deepinfra.com"},
    EndpointInfo{Endpoint::drawThings, "DRAW_THINGS", "http://127.0.0.1:7860"},
    EndpointInfo{Endpoint::appStoreLookup, "APP_STORE_LOOKUP", "https://itunes.apple.com"},
    EndpointInfo{Endpoint::cpanel, "CPANEL", "https://cpanel.invalid:2083"},
    EndpointInfo{Endpoint::imap, "IMAP", "imaps://imap.invalid:993"},
    EndpointInfo{Endpoint::smtp, "SMTP", "smtps://smtp.invalid:465"},
};

// Each row's name is appended to this to form its variable, so GITHUB_API gives
// VARNETHOLM_ENDPOINT_GITHUB_API.
constexpr QLatin1String s_prefix("VARNETHOLM_ENDPOINT_");

// Linear search of the table; every enum value needs a row, or control reaches Q_UNREACHABLE.
const EndpointInfo& infoOf(Endpoint endpoint)
{
    for (const EndpointInfo& info : s_table) {
        if (info.endpoint == endpoint) {
            return info;
        }
    }
    Q_UNREACHABLE();
}

QString withoutTrailingSlashes(QString text)
{
    while (text.endsWith(u'/')) {
        text.chop(1);
    }
    return text;
}

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// An override must be a plain root: anything else would silently change the paths the callers append. A
// web service takes http or https; a mail server only its own scheme (no plain-text mail protocol).
bool isUsableBase(const QUrl& url, const QUrl& builtIn)
{
    const QString scheme = url.scheme();
    // For a web built-in, http and https are interchangeable, so an https service may point at an
    // http loopback fake; for imaps or smtps the scheme must match exactly.
    const bool schemeFits = isWebScheme(builtIn.scheme()) ? isWebScheme(scheme) : scheme == builtIn.scheme();
    return url.isValid() && schemeFits && !url.host().isEmpty() && !url.hasQuery() && !url.hasFragment()
           && url.userInfo().isEmpty();
}

// Warn once per variable and value: lookups are frequent, the mistake is the same each time.
void warnOnce(const QString& key, const QString& message)
{
    // These statics live for the whole process and the set only grows; the mutex guards it against
    // concurrent lookups.
    static QMutex mutex;
    static QSet<QString> warned;
    QMutexLocker lock(&mutex);
    if (warned.contains(key)) {
        return;
    }
    warned.insert(key);
    qCWarning(lcNet).noquote() << message;
}
} // namespace

namespace endpoints
{
QList<Endpoint> all()
{
    QList<Endpoint> result;
    for (const EndpointInfo& info : s_table) {
        result.append(info.endpoint);
    }
    return result;
}

QString name(Endpoint endpoint)
{
    return QString::fromLatin1(infoOf(endpoint).name);
}

QString environmentVariable(Endpoint endpoint)
{
    return s_prefix + name(endpoint);
}

QUrl builtInBase(Endpoint endpoint)
{
    return QUrl(QString::fromLatin1(infoOf(endpoint).builtIn), QUrl::StrictMode);
}

QUrl base(Endpoint endpoint)
{
    const QString variable = environmentVariable(endpoint);
    // The variable is read on every call, so a change takes effect at the next lookup; an unset
    // and an empty variable both mean the built-in.
    const QString value = qEnvironmentVariable(variable.toLatin1().constData());
    if (value.isEmpty()) {
        return builtInBase(endpoint);
    }
    const QUrl overridden(withoutTrailingSlashes(value), QUrl::StrictMode);
    if (!isUsableBase(overridden, builtInBase(endpoint))) {
        // The value is not logged: an address may carry a user name and password.
        warnOnce(variable + u'=' + value,
                 QStringLiteral("%1 is not a root address of the service's scheme (scheme, host, optional port "
                                "and path, nothing else); using %2")
                     .arg(variable, builtInBase(endpoint).toString()));
        return builtInBase(endpoint);
    }
    return overridden;
}

QUrl url(Endpoint endpoint, const QString& pathAndQuery)
{
    QString path = pathAndQuery;
    while (path.startsWith(u'/')) {
        path.remove(0, 1);
    }
    // The base is serialised fully encoded and the text is appended as written, so the path must
    // already be percent-encoded.
    return QUrl(base(endpoint).toString(QUrl::FullyEncoded) + u'/' + path, QUrl::StrictMode);
}

QStringList unknownOverrides()
{
    QSet<QString> known;
    for (const EndpointInfo& info : s_table) {
        known.insert(s_prefix + QLatin1String(info.name));
    }
    QStringList unknown;
    const QStringList variables = QProcessEnvironment::systemEnvironment().keys();
    for (const QString& variable : variables) {
        // The prefix match is case-sensitive, so a lower-case variable is neither reported nor
        // used.
        if (variable.startsWith(s_prefix) && !known.contains(variable)) {
            unknown.append(variable);
        }
    }
    // Sorting makes the warnings and the returned list come out in a stable order, whatever order
    // the environment has.
    unknown.sort();
    for (const QString& variable : std::as_const(unknown)) {
        qCWarning(lcNet).noquote() << variable << "names no outside service; it is ignored";
    }
    return unknown;
}
} // namespace endpoints
