/*
 * Turns a Site's content-check fields into ContentCardContent, the localized texts and tints the
 * content card shows. contentCard fills the title, check date and error for any site, then
 * branches on contentKindRaw. Kind 1 gives four counters built by contentStat, plus latest post
 * and latest comment rows. Kind 2 gives a last-activity row and one row per recent discussion. Any
 * other kind keeps only the common fields. Labels come from pick in French, English, Spanish,
 * German order, and dates go through vrnFormatted.
 */
#include "sites/detail/ContentCardContent.h"

#include "model/sites/Site.h"
#include "platform/ui/theme/Theme.h"

// Any negative value shows "—". A delta of 3 gives "+3" and keeps the ok tint. A delta of -2 gives
// "-2", since QString::number writes the minus, and switches to amber. A delta of 0 leaves the
// text empty with the ok tint.
ContentStat contentStat(const QString& label, qint64 value, qint64 delta)
{
    ContentStat stat{label, value < 0 ? QStringLiteral("—") : QString::number(value), QString(), Theme::ok()};
    if (delta > 0) {
        stat.delta = u'+' + QString::number(delta);
    } else if (delta < 0) {
        stat.delta = QString::number(delta);
        stat.deltaTint = Theme::amber();
    }
    return stat;
}

ContentCardContent contentCard(const Site& site, Language language)
{
    ContentCardContent content;
    // Kind 2 gets the discussion symbol; kind 1 and any unknown kind get the document symbol.
    content.symbol =
        site.contentKindRaw == 2 ? QStringLiteral("bubble.left.and.bubble.right") : QStringLiteral("doc.richtext");
    content.title = pick(language,
                         QStringLiteral("Suivi de contenu"),
                         QStringLiteral("Content tracking"),
                         QStringLiteral("Seguimiento de contenido"),
                         QStringLiteral("Inhaltsverfolgung"));
    if (site.contentCheckedAt) {
        // checkedAt is left empty when the content was never checked.
        content.checkedAt = vrnFormatted(*site.contentCheckedAt, language);
    }
    if (!site.contentError.isEmpty()) {
        // In English this gives, for example, "Content API unreachable — " followed by the stored
        // error text; an empty contentError leaves error empty.
        content.error = pick(language,
                             QStringLiteral("API de contenu injoignable"),
                             QStringLiteral("Content API unreachable"),
                             QStringLiteral("API de contenido inaccesible"),
                             QStringLiteral("Inhalts-API nicht erreichbar"))
                        + QStringLiteral(" — ") + site.contentError;
    }
    if (site.contentKindRaw == 1) {
        // The order of these four counters is the order the card shows them.
        content.stats = {
            contentStat(pick(language,
                             QStringLiteral("Articles"),
                             QStringLiteral("Posts"),
                             QStringLiteral("Artículos"),
                             QStringLiteral("Beiträge")),
                        site.cPosts,
                        site.dPosts),
            contentStat(pick(language,
                             QStringLiteral("Commentaires"),
                             QStringLiteral("Comments"),
                             QStringLiteral("Comentarios"),
                             QStringLiteral("Kommentare")),
                        site.cComments,
                        site.dComments),
            contentStat(pick(language,
                             QStringLiteral("Images"),
                             QStringLiteral("Images"),
                             QStringLiteral("Imágenes"),
                             QStringLiteral("Bilder")),
                        site.cMedia,
                        site.dMedia),
            contentStat(pick(language,
                             QStringLiteral("Pages"),
                             QStringLiteral("Pages"),
                             QStringLiteral("Páginas"),
                             QStringLiteral("Seiten")),
                        site.cPages,
                        0),
        };
        // The latest-post row needs a title. Its date may still be empty when latestPostDate is
        // missing.
        if (!site.latestPostTitle.isEmpty()) {
            content.latestPostTitle = site.latestPostTitle;
            content.latestPost =
                ContentDateRow{pick(language,
                                    QStringLiteral("Dernier article"),
                                    QStringLiteral("Latest post"),
                                    QStringLiteral("Último artículo"),
                                    QStringLiteral("Neuester Beitrag")),
                               site.latestPostDate ? vrnFormatted(*site.latestPostDate, language) : QString()};
        }
        // The latest-comment row depends only on its date, not on a post title.
        if (site.latestCommentDate) {
            content.latestComment = ContentDateRow{pick(language,
                                                        QStringLiteral("Dernier commentaire"),
                                                        QStringLiteral("Latest comment"),
                                                        QStringLiteral("Último comentario"),
                                                        QStringLiteral("Neuester Kommentar")),
                                                   vrnFormatted(*site.latestCommentDate, language)};
        }
    } else if (site.contentKindRaw == 2) {
        if (site.forumLastActivity) {
            content.lastActivity = ContentDateRow{pick(language,
                                                       QStringLiteral("Dernière activité"),
                                                       QStringLiteral("Last activity"),
                                                       QStringLiteral("Última actividad"),
                                                       QStringLiteral("Letzte Aktivität")),
                                                  vrnFormatted(*site.forumLastActivity, language)};
        }
        // The heading is set only when at least one recent discussion exists, so an empty list
        // leaves both the heading and the rows empty.
        const QList<RecentItem> items = site.recentDiscussions();
        if (!items.isEmpty()) {
            content.discussionsHeading = pick(language,
                                              QStringLiteral("Discussions récentes"),
                                              QStringLiteral("Recent discussions"),
                                              QStringLiteral("Discusiones recientes"),
                                              QStringLiteral("Neueste Diskussionen"));
        }
        // The count word is picked once for all rows. For example, 12 comments in English reads
        // "12 replies".
        const QString word = pick(language,
                                  QStringLiteral("messages"),
                                  QStringLiteral("replies"),
                                  QStringLiteral("respuestas"),
                                  QStringLiteral("Antworten"));
        for (const RecentItem& item : items) {
            // A row is enabled only when the item has an address; otherwise url is empty.
            content.discussions.append({item.title,
                                        QString::number(item.comments) + u' ' + word,
                                        item.date ? vrnFormatted(*item.date, language) : QString(),
                                        item.url.has_value(),
                                        item.url.value_or(QString())});
        }
    }
    return content;
}
