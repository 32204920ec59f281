/*
 * Prepares the content tracking card without widgets. It first keeps the monitored sites whose raw
 * content kind is 1 (WordPress) or 2 (Flarum), ordered by group then name. Each kept site then
 * becomes a ContentTrackingRow with a kind symbol, the group's name and colour, a status line and
 * one signed badge per counter that changed. The status line is chosen in this order: an
 * unreachable content API, then a forum's last activity, then the WordPress counters built by
 * wpSummary. deltaBadge builds each badge.
 */
#include "dashboard/cards/ContentTrackingCardContent.h"

#include "dashboard/DashboardContent.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"

#include <algorithm>

namespace
{
constexpr qint64 suiviWordPress = 1;
constexpr qint64 suiviFlarum = 2;

// A negative count means unknown and shows as an em dash; 0 still shows "0".
QString suiviCompte(qint64 value)
{
    return value < 0 ? QStringLiteral("\u2014") : QString::number(value);
}
} // namespace

QList<Site*> tableau::contentSites(const QList<Site*>& monitored)
{
    QList<Site*> sites;
    for (Site* site : monitored) {
        // Sites of any other content kind are left out of the card.
        if (site->contentKindRaw == suiviWordPress || site->contentKindRaw == suiviFlarum) {
            sites.append(site);
        }
    }
    // Sorting is stable, so sites with equal group order and name keep their place in monitored. A
    // site with no group ranks as order 0, so it comes after a group of order -1 and before one of
    // order 1.
    std::stable_sort(sites.begin(), sites.end(), [](const Site* a, const Site* b) {
        const qint64 ordreA = a->group ? a->group->order : 0;
        const qint64 ordreB = b->group ? b->group->order : 0;
        if (ordreA != ordreB) {
            return ordreA < ordreB;
        }
        // QString's < compares UTF-16 code units, so "Zeta" sorts before "alpha".
        return a->name < b->name; // plain code-point order: capitals first
    });
    return sites;
}

QString tableau::wpSummary(const Site& site, Language language)
{
    // The summary joins posts, comments and media, in that order, with middle dots, each label in
    // the chosen language.
    const QString separateur = QStringLiteral(" · ");
    return pick(language,
                QStringLiteral("Articles"),
                QStringLiteral("Posts"),
                QStringLiteral("Artículos"),
                QStringLiteral("Beiträge"))
           + QLatin1Char(' ') + suiviCompte(site.cPosts) + separateur
           + pick(language,
                  QStringLiteral("Commentaires"),
                  QStringLiteral("Comments"),
                  QStringLiteral("Comentarios"),
                  QStringLiteral("Kommentare"))
           + QLatin1Char(' ') + suiviCompte(site.cComments) + separateur
           + pick(language,
                  QStringLiteral("Images"),
                  QStringLiteral("Images"),
                  QStringLiteral("Imágenes"),
                  QStringLiteral("Bilder"))
           + QLatin1Char(' ') + suiviCompte(site.cMedia);
}

std::optional<DeltaBadge> tableau::deltaBadge(qint64 n, const QString& symbole)
{
    // A zero change means nothing moved, so there is no badge.
    if (n == 0) {
        return std::nullopt;
    }
    // QString::number writes only the minus sign, so a plus is prepended for gains. Example: 3
    // gives "+3" in ok; -2 gives "-2" in amber.
    return DeltaBadge{symbole,
                      n > 0 ? QLatin1Char('+') + QString::number(n) : QString::number(n),
                      n > 0 ? Theme::ok() : Theme::amber()};
}

std::optional<ContentTrackingCardContent> tableau::contentTrackingCard(const DashboardSources& sources,
                                                                       const DashboardAggregates& aggregates)
{
    // Computed once: the list does not change between the rows of one drawing.
    const QList<Site*> sites = contentSites(aggregates.monitored);
    // With no followed site there is no card at all.
    if (sites.isEmpty()) {
        return std::nullopt;
    }
    const Language lang = sources.language;
    ContentTrackingCardContent card;
    card.titre = pick(lang,
                      QStringLiteral("Suivi de contenu"),
                      QStringLiteral("Content tracking"),
                      QStringLiteral("Seguimiento de contenido"),
                      QStringLiteral("Inhaltsverfolgung"));
    for (qsizetype index = 0; index < sites.size(); ++index) {
        Site* site = sites[index];
        ContentTrackingRow row;
        row.site = site;
        // Every kind other than Flarum, which here can only be WordPress, gets the document
        // symbol.
        row.symbole = site->contentKindRaw == suiviFlarum ? QStringLiteral("bubble.left.and.bubble.right")
                                                          : QStringLiteral("doc.richtext");
        row.nom = site->name;
        // Without a group, groupe stays empty and groupeCouleur stays an empty string.
        if (site->group) {
            row.groupe = site->group->name;
            row.groupeCouleur = site->group->colorHex;
        }
        // A non-empty content error takes precedence over both kind-specific statuses and turns
        // the status amber.
        if (!site->contentError.isEmpty()) {
            row.statut = pick(lang,
                              QStringLiteral("API de contenu injoignable"),
                              QStringLiteral("Content API unreachable"),
                              QStringLiteral("API de contenido inaccesible"),
                              QStringLiteral("Inhalts-API nicht erreichbar"));
            row.statutCouleur = Theme::amber();
        } else if (site->contentKindRaw != suiviWordPress) {
            row.statut =
                pick(lang,
                     QStringLiteral("Dernière activité"),
                     QStringLiteral("Last activity"),
                     QStringLiteral("Última actividad"),
                     QStringLiteral("Letzte Aktivität"))
                + QStringLiteral(" : ")
                + (site->forumLastActivity ? vrnFormatted(*site->forumLastActivity, lang) : QStringLiteral("\u2014"));
        } else {
            row.statut = wpSummary(*site, lang);
        }
        // Badges always come in the order posts, comments, media, and only for non-zero changes.
        // Example: dPosts 2, dComments 0, dMedia -1 gives "+2" with doc.text and "-1" with photo.
        for (const auto& [n, symbole] : {std::pair{site->dPosts, QStringLiteral("doc.text")},
                                         std::pair{site->dComments, QStringLiteral("bubble.left")},
                                         std::pair{site->dMedia, QStringLiteral("photo")}}) {
            if (const std::optional<DeltaBadge> badge = deltaBadge(n, symbole)) {
                row.badges.append(*badge);
            }
        }
        // Every row but the last gets a divider: three sites give true, true, false.
        row.separateur = index + 1 < sites.size();
        card.lignes.append(row);
    }
    return card;
}
