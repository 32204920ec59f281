#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Hands web addresses to the desktop's default browser. Only http and https addresses leave through it: an
// address typed by the user or stored in a record could otherwise start any program registered for its
// scheme ("file:", "smb:", a custom handler).
namespace workspace
{
/// Receives every address that passes the scheme check. The default one is QDesktopServices::openUrl.
using WebHandler = std::function<void(const QUrl&)>;

/// Whether `address` parses strictly (platform/text/Url) as an absolute address whose scheme is http or
/// https (any letter case) and which names a host: what openWebAddress() hands over. A screen shows a link
/// to an address from a record only when this holds.
bool isWebAddress(const QString& address);

/// Where a link drawn for `address` (a record's text) leads: `address` itself when it is a web address
/// (isWebAddress), else, when it names no scheme ("dev.example.fr/page"), the same text after "https://"
/// when that is one. Nothing otherwise: such an address is drawn as plain text, not as a link that would
/// open nothing.
std::optional<QString> linkTarget(const QString& address);

/// Opens `address` when it parses strictly (platform/text/Url) as an absolute address whose scheme is http or
/// https (any letter case) and which names a host. Returns whether it was handed over (false as well when the
/// desktop could not start a browser). Main thread.
bool openWebAddress(const QString& address);

/// Replaces the handler (a recorder in tests); an empty one restores the desktop's. Returns the one it replaced.
WebHandler setWebHandler(WebHandler handler);
} // namespace workspace
