#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Every outside service the app calls, by name. Each has a built-in base address that the environment
// variable VARNETHOLM_ENDPOINT_<NAME> can replace (tests and checks point it at a loopback fake).
enum class Endpoint {
    wordPressCore,        // WordPress.org core version check
    wordPressPlugins,     // WordPress.org plug-in information
    gitHubApi,            // GitHub REST API
    googleAuthorization,  // Google OAuth 2 authorization page (opened in the browser)
    googleToken,          // Google OAuth 2 token endpoint
    googleAnalyticsAdmin, // Google Analytics Admin API
    googleAnalyticsData,  // Google Analytics Data API
    anthropicApi,         // Anthropic Messages API
    openAiApi,            // OpenAI Responses API
    deepInfra,            // DeepInfra inference service (chat completions and image model)
    drawThings,           // the local Draw Things server (default of its setting)
    appStoreLookup,       // the App Store's public lookup service
    cpanel,               // every provider's cPanel server: only the scheme and port are taken, the host is
                          // the provider's own
    imap,                 // every mailbox's IMAP server (implicit TLS): only the port is taken, the host is the
                          // mailbox's own
    smtp,                 // every mailbox's SMTP server (implicit TLS): only the port is taken, as for imap
};

namespace endpoints
{
/// Every endpoint, in declaration order.
QList<Endpoint> all();

/// The endpoint's name as its environment variable spells it: "GITHUB_API", "APP_STORE_LOOKUP", ...
QString name(Endpoint endpoint);

/// "VARNETHOLM_ENDPOINT_" followed by the name.
QString environmentVariable(Endpoint endpoint);

/// The built-in base address: scheme, host, optional port, no trailing slash.
QUrl builtInBase(Endpoint endpoint);

/// The base address in force: the environment override when it is set and valid (an absolute address with
/// a host and no query, fragment or user info, in http or https, or for the mail servers in the built-in's
/// own scheme, imaps or smtps), else the built-in one. Read at each
/// call; an invalid override logs a warning (once per value) and falls back. Trailing slashes are dropped.
QUrl base(Endpoint endpoint);

/// The base address followed by one "/" and `pathAndQuery` (its leading slashes dropped). The text is
/// taken as written (already percent-encoded where needed); an invalid result is an invalid QUrl.
QUrl url(Endpoint endpoint, const QString& pathAndQuery);

/// The names of VARNETHOLM_ENDPOINT_* variables that name no endpoint (a typo would otherwise send the
/// app to the real service); each is logged as a warning. Meant for start-up.
QStringList unknownOverrides();
} // namespace endpoints
