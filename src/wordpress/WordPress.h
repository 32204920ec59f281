#pragma once

#include <QString>

class Site;

// The app's side of a site's WordPress: for now, where its application password is kept.
namespace WordPress
{
/// The keychain account of the application password of a site on `host`: "wp.pass." + host.
QString passwordAccount(const QString& host);

/// Stores `password`, trimmed of white space and line breaks, as the application password of `site` (the
/// item "wp.pass." + Site::host, UTF-8, replaced in place). An empty result stores nothing and keeps the
/// earlier password. Keychain failures are not reported.
void savePassword(const QString& password, const Site& site);
} // namespace WordPress
