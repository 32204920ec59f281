#pragma once

#include "platform/net/Http.h"
#include "platform/text/web/Url.h"
#include "wordpress/WPCategory.h"
#include "wordpress/WPCredentials.h"
#include "wordpress/WPMedia.h"
#include "wordpress/WordPressResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

class Site;

namespace store
{
class ModelContext;
}

// The client of the WordPress REST API v2 of one site: its categories, the titles of its latest posts and the
// upload of images to its media library, and what every authenticated call to the site shares (origin, login,
// request settings, tolerant readers of a field in an answer). The application password lives only in the
// keychain, under "wp.pass." + Site::host().
//
// The asynchronous calls read the site's fields before their first wait, so the site may change or go while
// they run.
namespace WordPress
{
/// The keychain account of the application password of a site on `host`: "wp.pass." + host.
QString passwordAccount(const QString& host);

/// Scheme, host as written (case and percent-escapes kept) and explicit port of the site's address: the
/// root the REST API is reached at. Path, query and user information are dropped. badSite for an address
/// without scheme or host (a bare "blog.example" included).
WordPressResult<Url> origin(const Site& site);

/// origin() when the application password may be sent there: over https, or to this computer (localhost,
/// 127.0.0.0/8, ::1). Any other plain-http origin is insecureOrigin: WordPress itself refuses application
/// passwords in clear, and the password must not cross the network readable. Every authenticated call goes
/// through it before any request.
WordPressResult<Url> authenticatedOrigin(const Site& site);

/// The site's login: the user name trimmed of spaces and tabs (a line break stays) and the stored password
/// as stored; nothing when either is missing or empty, or the stored bytes are not UTF-8.
std::optional<WPCredentials> credentials(const Site& site);

/// Stores `password`, trimmed of white space and line breaks, as the application password of `site` (the
/// item "wp.pass." + Site::host, UTF-8, replaced in place). An empty result stores nothing and keeps the
/// earlier password. False only when the keychain refused the password (the earlier one stays).
bool savePassword(const QString& password, const Site& site);

/// When the deletion of `site` reaches the store (by whichever save writes it), removes the application
/// password of its host, unless a site that stays still lives on that host. Given before the site (or the
/// group it cascades from) is removed.
void purgePasswordWhenRemoved(Site& site, store::ModelContext& context);

/// A request as every call to a site's WordPress sends it: certificate verified, at most 60 s of silence and
/// 600 s in all on the app's continuous clock, no redirect followed, no header yet.
HttpRequest sessionRequest(const QByteArray& method, const QUrl& url);

/// The site's categories, most used first, at most 100 (one request, as an anonymous visitor). Only a 200
/// holding an array of objects is read; any other answer gives an empty list without error. Categories
/// without an integer "id" or a string "name" are left out; names are entity-decoded.
QCoro::Task<WordPressResult<QList<WPCategory>>> categories(const Site& site);

/// The titles of the site's latest posts, newest first, entity-decoded: up to three pages of at most 100,
/// until `limit` titles are gathered (a server that gives more than asked is not cut). A page that is not a
/// 200 array of objects, or an empty one, ends the list without error. Nothing is sent for a limit of 0 or
/// less. A transport error on any page fails the whole call.
QCoro::Task<WordPressResult<QStringList>> recentTitles(const Site& site, int limit);

/// Uploads `png` to the site's media library under `filename` (its line breaks and other control
/// characters left out, as a header cannot carry them), with the credentials, through
/// authenticatedOrigin(). No redirect is followed: a 3xx is an http error, as is any status but 200 or
/// 201. The id comes from the JSON answer, else from the first "id" field found in the text (a PHP warning
/// before the JSON); no id at all is badResponse. `title` is not sent.
QCoro::Task<WordPressResult<WPMedia>>
uploadMedia(const Site& site, WPCredentials credentials, QByteArray png, QString filename, QString title);

/// The integer after the first `"key":` in `text` (key taken as a regular expression, as written), read as a
/// signed 64-bit decimal; nothing when absent or out of range.
std::optional<qint64> extractInt(const QString& key, const QString& text);

/// The text between the quotes after the first `"key":` in `text` (up to the next quote, escaped or not),
/// with every "\/" turned into "/"; no other escape is undone. Nothing when absent.
std::optional<QString> extractString(const QString& key, const QString& text);
} // namespace WordPress
