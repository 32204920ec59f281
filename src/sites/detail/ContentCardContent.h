#pragma once

#include "model/Language.h"
#include "platform/ui/theme/Theme.h"

#include <QList>
#include <QString>

#include <optional>

class Site;

/// One counter of the content card: the label, the value ("—" when not measured) and the change since the
/// previous content check ("+3" in ok, "-2" in amber, empty when 0).
struct ContentStat
{
    QString label;
    QString value;
    QString delta;
    ThemeColor deltaTint = Theme::ok();

    bool operator==(const ContentStat&) const = default;
};

/// One recent forum discussion, as its row shows it.
struct DiscussionRow
{
    QString title;        // from outside: plain text
    QString messages;     // "12 messages"
    QString date;         // empty when the item has none
    bool enabled = false; // the item has an address
    QString url;          // opened only when it is a web address

    bool operator==(const DiscussionRow&) const = default;
};

/// A caption line of the card: a label and a date.
struct ContentDateRow
{
    QString label;
    QString date;

    bool operator==(const ContentDateRow&) const = default;
};

struct ContentCardContent
{
    QString symbol; // the forum symbol for Flarum, a document otherwise
    QString title;
    QString checkedAt;                        // empty when the content was never checked
    QString error;                            // "API de contenu injoignable — <error>"; empty when none
    QList<ContentStat> stats;                 // WordPress only: posts, comments, media, pages
    std::optional<ContentDateRow> latestPost; // label and date; the title is in latestPostTitle
    QString latestPostTitle;
    std::optional<ContentDateRow> latestComment;
    std::optional<ContentDateRow> lastActivity; // Flarum only
    QString discussionsHeading;                 // empty when there is no discussion
    QList<DiscussionRow> discussions;
};

/// One counter: "—" for a negative value; the delta only when it is not 0.
ContentStat contentStat(const QString& label, qint64 value, qint64 delta);

ContentCardContent contentCard(const Site& site, Language language);
