/*
 * Groups sites under one apex domain and sums up the monitored ones for the domain page.
 * domainMembers filters and orders the sites; domainContent counts over the monitored members and
 * turns the counts into three coloured figures. The domainPage texts are the page's fixed labels
 * in each language.
 */
#include "sites/domains/DomainContent.h"

#include "model/sites/Site.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace
{
QString domainSortKey(const Site& site, const QString& domain)
{
    // The host is lower-cased before comparing, but `domain` is compared as given.
    const QString host = text::lowercased(site.host());
    if (host == domain || host == QStringLiteral("www.") + domain) {
        return QString();
    }
    return host;
}
} // namespace

QList<Site*> domainMembers(const QList<Site*>& sites, const QString& domain)
{
    QList<std::pair<QString, Site*>> keyed;
    for (Site* site : sites) {
        // Exact match on the apex: a site whose apex differs only in case is left out.
        if (site->apexDomain() == domain) {
            keyed.append({domainSortKey(*site, domain), site});
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return text::lessThan(a.first, b.first);
    });
    QList<Site*> members;
    for (const auto& [key, site] : keyed) {
        members.append(site);
    }
    return members;
}

DomainContent domainContent(const QList<Site*>& sites, const QString& domain, Language language)
{
    DomainContent content;
    content.members = domainMembers(sites, domain);
    qint64 up = 0;
    qint64 certsSoon = 0;
    qint64 sum = 0;
    qint64 measured = 0;
    for (Site* site : content.members) {
        // Unmonitored members stay listed but add nothing to any figure.
        if (!site->isMonitored) {
            continue;
        }
        content.monitored.append(site);
        up += site->lastStatusRaw == 1 ? 1 : 0;
        // Expiry from 0 to 30 days inclusive counts; a negative value is left out.
        certsSoon += site->lastCertDays >= 0 && site->lastCertDays <= 30 ? 1 : 0;
        // Only positive times are averaged, so an unmeasured site does not pull the mean down.
        // Times of 120, 0 and 95 give 215 / 2 = 107 ms after integer division.
        if (site->lastResponseMs > 0) {
            sum += site->lastResponseMs;
            ++measured;
        }
    }
    const qint64 avgMs = measured > 0 ? sum / measured : 0;
    const qsizetype monitored = content.monitored.size();
    content.figures = {
        {pick(language,
              QStringLiteral("Sites en ligne"),
              QStringLiteral("Sites online"),
              QStringLiteral("Sitios en línea"),
              QStringLiteral("Websites online")),
         QStringLiteral("%1 / %2").arg(up).arg(monitored),
         up == monitored && monitored > 0 ? Theme::ok() : Theme::amber()},
        {pick(language,
              QStringLiteral("Temps moyen"),
              QStringLiteral("Avg. response"),
              QStringLiteral("Tiempo medio"),
              QStringLiteral("Ø Antwortzeit")),
         avgMs < 1 ? QStringLiteral("—") : QStringLiteral("%1 ms").arg(avgMs),
         Theme::sky()},
        {pick(language,
              QStringLiteral("Certificats < 30 j"),
              QStringLiteral("Certificates < 30 d"),
              QStringLiteral("Certificados < 30 d"),
              QStringLiteral("Zertifikate < 30 T")),
         QString::number(certsSoon),
         certsSoon > 0 ? Theme::amber() : Theme::horizon()},
    };
    return content;
}

namespace domainPage
{
QString sectionSites(Language language)
{
    return pick(language,
                QStringLiteral("Sites"),
                QStringLiteral("Sites"),
                QStringLiteral("Sitios"),
                QStringLiteral("Websites"));
}

QString verifierMaintenant(Language language)
{
    return pick(language,
                QStringLiteral("Vérifier maintenant"),
                QStringLiteral("Check now"),
                QStringLiteral("Comprobar ahora"),
                QStringLiteral("Jetzt prüfen"));
}
} // namespace domainPage
