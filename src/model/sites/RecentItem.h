#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

/// One forum discussion of a site, as the content probe lists them (Site::recentJSON). Its identity in
/// lists is its title.
struct RecentItem
{
    QString title;
    std::optional<QDateTime> date; // of the last post
    qint64 comments = 0;
    std::optional<QString> url;

    bool operator==(const RecentItem&) const = default;

    /// Compact UTF-8 JSON: an array of objects with the keys "title", "date" (seconds since
    /// 2001-01-01 UTC, a number), "comments" and "url"; an absent date or url writes no key.
    static QByteArray encode(const QList<RecentItem>& items);
    /// The items of such an array; nothing when the bytes are not one, or when any element lacks "title" or
    /// "comments" or holds a value of the wrong type (a null date or url reads as absent; other keys are
    /// ignored).
    static std::optional<QList<RecentItem>> decode(const QByteArray& json);
};
