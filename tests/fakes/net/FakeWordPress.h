#pragma once

#include "fakes/net/FakeHttpServer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A WordPress 6 site on a loopback address, answering its REST API v2 as WordPress does: the categories,
// the posts paged by per_page, page and offset (past the last page: 400 "rest_post_invalid_page_number"),
// and the media upload, which takes the application password of one user (anything else: 401) and answers
// 201 with the new media (id 125 first, then 126, ...).
class FakeWordPress
{
public:
    FakeWordPress();
    FakeWordPress(const FakeWordPress&) = delete;
    FakeWordPress& operator=(const FakeWordPress&) = delete;

    static constexpr const char* categoriesPath = "/wp-json/wp/v2/categories";
    static constexpr const char* postsPath = "/wp-json/wp/v2/posts";
    static constexpr const char* mediaPath = "/wp-json/wp/v2/media";

    /// "http://127.0.0.1:PORT".
    QString origin() const;

    /// The published posts' rendered titles, newest first (none at first).
    QStringList postTitles;
    /// The application password's owner; an upload with another login is refused with 401.
    QString user = QStringLiteral("admin");
    QString password = QStringLiteral("abcd efgh");

    /// The requests on `path` (one of the above), in order.
    QList<FakeRequest> requestsTo(const char* path) const;

    FakeHttpServer server;

private:
    FakeResponse posts(const FakeRequest& request) const;
    FakeResponse upload(const FakeRequest& request);

    QString m_origin; // kept: the answers are made under the server's lock
    qint64 m_nextMediaId = 125;
};
