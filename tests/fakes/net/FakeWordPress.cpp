/*
 * Imitates a small WordPress REST site on a plain loopback FakeHttpServer. Categories come from a
 * fixed answer, while posts and media uploads are computed per request by onRequest routes. Posts
 * pages through postTitles with per_page, page and offset, and reports totals in X-WP-Total and
 * X-WP-TotalPages. Uploads check Basic credentials built from user and password and return a media
 * record numbered from m_nextMediaId. Errors carry WordPress's JSON shape of code, message and
 * data.status.
 */
#include "fakes/net/FakeWordPress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace
{
QByteArray fakeWpJson(const QJsonValue& value)
{
    // Anything that is neither an array nor an object serializes as an empty object.
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// WordPress escapes every "/" of its JSON.
QByteArray fakeWpEscapedSlashes(QByteArray json)
{
    // Works on its by-value copy, turning each "/" into an escaped one.
    return json.replace("/", "\\/");
}

// A number of the query, or `fallback` when the query does not name it.
qsizetype fakeWpNumber(const QUrlQuery& query, const QString& name, qsizetype fallback)
{
    // A value that is not a number reads as 0, which posts rejects for per_page and page.
    return query.hasQueryItem(name) ? query.queryItemValue(name).toLongLong() : fallback;
}

FakeResponse fakeWpError(int status, const QString& code, const QString& message)
{
    const QJsonObject body{{QStringLiteral("code"), code},
                           {QStringLiteral("message"), message},
                           {QStringLiteral("data"), QJsonObject{{QStringLiteral("status"), status}}}};
    return FakeResponse::withStatus(status, fakeWpJson(body)).header("Content-Type", "application/json; charset=UTF-8");
}
} // namespace

FakeWordPress::FakeWordPress()
{
    // Without a listening server every test of it would fail later and less clearly.
    if (!server.listen()) {
        qFatal("FakeWordPress: the loopback server could not listen");
    }
    m_origin = server.baseUrl().toString();
    const QJsonArray categories{
        QJsonObject{{QStringLiteral("id"), 2}, {QStringLiteral("name"), QStringLiteral("Tom &amp; Jerry")}},
        QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("name"), QStringLiteral("Non classé")}},
    };
    server.on("GET", QString::fromLatin1(categoriesPath), FakeResponse::ok(fakeWpJson(categories)));
    // These answers are called by record on the serving side, under the shared lock.
    server.onRequest("GET", QString::fromLatin1(postsPath), [this](const FakeRequest& request) {
        return posts(request);
    });
    server.onRequest("POST", QString::fromLatin1(mediaPath), [this](const FakeRequest& request) {
        return upload(request);
    });
}

QString FakeWordPress::origin() const
{
    return m_origin;
}

QList<FakeRequest> FakeWordPress::requestsTo(const char* path) const
{
    QList<FakeRequest> found;
    for (const FakeRequest& request : server.requests()) {
        // Compares the path without its query.
        if (request.path() == path) {
            found.append(request);
        }
    }
    return found;
}

FakeResponse FakeWordPress::posts(const FakeRequest& request) const
{
    const QUrlQuery query(QString::fromUtf8(request.query()));
    const qsizetype perPage = fakeWpNumber(query, QStringLiteral("per_page"), 10);
    const qsizetype page = fakeWpNumber(query, QStringLiteral("page"), 1);
    if (perPage < 1 || perPage > 100 || page < 1) {
        return fakeWpError(400, QStringLiteral("rest_invalid_param"), QStringLiteral("Invalid parameter(s): per_page"));
    }
    const qsizetype total = postTitles.size();
    // Rounds up: 25 titles at 10 per page give 3 pages, so page 4 is refused. With no titles,
    // pages is 0 and every page passes, giving an empty list.
    const qsizetype pages = (total + perPage - 1) / perPage;
    if (page > pages && total > 0) {
        return fakeWpError(400,
                           QStringLiteral("rest_post_invalid_page_number"),
                           QStringLiteral("The page number requested is larger than the number of pages available."));
    }
    // An offset replaces the page's own start, as WP_Query does.
    const qsizetype start = fakeWpNumber(query, QStringLiteral("offset"), (page - 1) * perPage);
    QJsonArray items;
    // Stops at the end of the titles or after perPage items. A negative offset ends the loop at
    // once, giving an empty array with the usual totals.
    for (qsizetype i = start; i >= 0 && i < total && i < start + perPage; ++i) {
        items.append(
            QJsonObject{{QStringLiteral("title"), QJsonObject{{QStringLiteral("rendered"), postTitles.at(i)}}}});
    }
    return FakeResponse::ok(fakeWpJson(items))
        .header("X-WP-Total", QByteArray::number(total))
        .header("X-WP-TotalPages", QByteArray::number(pages));
}

FakeResponse FakeWordPress::upload(const FakeRequest& request)
{
    // Built from the fields at each call, so a test that changes user or password changes what is
    // accepted.
    const QByteArray expected = "Basic " + (user + u':' + password).toUtf8().toBase64();
    if (request.header("Authorization") != expected) {
        return fakeWpError(401,
                           QStringLiteral("incorrect_password"),
                           QStringLiteral("The provided password is an invalid application password."));
    }
    QByteArray name = request.header("Content-Disposition");
    // Keeps what follows filename=" and chops the closing quote: 'form-data; filename="cat.png"'
    // gives "cat.png".
    name = name.mid(name.indexOf("filename=\"") + 10);
    name.chop(1);
    const QString address = origin() + QStringLiteral("/wp-content/uploads/2026/12/") + QString::fromUtf8(name);
    // Each accepted upload takes the next id. The slug drops the last four characters, so
    // "cat.png" gives "cat".
    const QJsonObject media{
        {QStringLiteral("id"), m_nextMediaId++},
        {QStringLiteral("date"), QStringLiteral("2026-12-16T10:00:00")},
        {QStringLiteral("guid"), QJsonObject{{QStringLiteral("rendered"), address}, {QStringLiteral("raw"), address}}},
        {QStringLiteral("slug"), QString::fromUtf8(name).chopped(4)},
        {QStringLiteral("type"), QStringLiteral("attachment")},
        {QStringLiteral("media_type"), QStringLiteral("image")},
        {QStringLiteral("mime_type"), QStringLiteral("image/png")},
        {QStringLiteral("source_url"), address},
    };
    // Slashes are escaped only in this answer, so its URLs read with every "/" preceded by a
    // backslash.
    return FakeResponse::withStatus(201, fakeWpEscapedSlashes(fakeWpJson(media)))
        .header("Content-Type", "application/json; charset=UTF-8");
}
