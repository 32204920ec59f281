#pragma once

#include "platform/net/Http.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Recognises the software behind a site, and its version where it shows, from the start of its home page
// and the final HTTP answer: PHP from X-Powered-By, the Server header, generator meta tags, and markers of
// WordPress, Flarum, FreeScout and Moodle. No state, no request of its own.
namespace VersionSniffer
{
/// Software name to version ("" when recognised without one): "PHP", "server", any generator name (such
/// as "WooCommerce"), "WordPress", "Flarum", "FreeScout", "Moodle". Never fails; what is not found is
/// simply not there.
QMap<QString, QString> sniff(const QString& html, const HttpResponse& http);

/// The content values of the page's generator meta tags: first those whose name attribute comes first,
/// then those whose content attribute does, each group in document order, duplicates kept.
QStringList generators(const QString& html);
} // namespace VersionSniffer
