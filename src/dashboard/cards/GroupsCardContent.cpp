#include "dashboard/cards/GroupsCardContent.h"

#include "dashboard/DashboardContent.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"

#include <QHash>
#include <QMap>

QString tableau::domaine(const QList<Site*>& sites)
{
    QMap<QString, qint64> comptes; // sorted by code point: the first of a tie is met first
    for (const Site* site : sites) {
        const QString host = site->host().toLower();
        const QStringList pieces = host.split(QLatin1Char('.'), Qt::SkipEmptyParts);
        const QString candidat = pieces.size() < 2 ? host : pieces.sliced(pieces.size() - 2).join(QLatin1Char('.'));
        if (!candidat.isEmpty()) {
            ++comptes[candidat];
        }
    }
    QString choisi;
    qint64 meilleur = 0;
    for (auto it = comptes.cbegin(); it != comptes.cend(); ++it) {
        if (it.value() > meilleur) {
            meilleur = it.value();
            choisi = it.key();
        }
    }
    return choisi;
}

GroupsCardContent tableau::groupsCard(const DashboardSources& sources)
{
    const Language lang = sources.language;
    GroupsCardContent card;
    card.titre = pick(lang,
                      QStringLiteral("Sites"),
                      QStringLiteral("Sites"),
                      QStringLiteral("Sitios"),
                      QStringLiteral("Websites"));
    // A group's sites are those that name it, read from the one list of sites rather than a fetch per group.
    QHash<const SiteGroup*, QList<Site*>> parGroupe;
    for (Site* site : sources.sites) {
        if (site->group) {
            parGroupe[site->group].append(site);
        }
    }
    for (SiteGroup* group : sources.groups) {
        const QList<Site*> sites = parGroupe.value(group);
        qint64 surveilles = 0;
        qint64 enLigne = 0;
        for (const Site* site : sites) {
            if (site->isMonitored) {
                ++surveilles;
                enLigne += site->lastStatusRaw == qint64(SiteStatus::ok);
            }
        }
        card.lignes.append({group,
                            group->name,
                            group->colorHex,
                            QString::number(enLigne) + QStringLiteral(" / ") + QString::number(surveilles),
                            enLigne == surveilles ? Theme::ok() : Theme::amber(),
                            trSites(sites.size(), lang),
                            domaine(sites)});
    }
    return card;
}
