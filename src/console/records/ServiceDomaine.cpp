/*
 * Derives the domains that carry a console service from a list of sites. A shared filter walks the
 * sites and applies a per-service predicate to each. It keeps the apex domain of every site that
 * passes, drops repeats, sorts what is left and wraps each domain. The helpdesk and shop lists
 * differ only in that predicate, and a domain's site key is computed on demand.
 */
#include "console/records/ServiceDomaine.h"

#include "model/sites/Site.h"
#include "platform/text/Text.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace
{
QList<ServiceDomaine> domainesDe(const QList<Site*>& sites,
                                 const std::function<bool(const Site&, const QString&)>& garde)
{
    QStringList domaines;
    QSet<QString> vus;
    for (const Site* site : sites) {
        // The host is lower-cased once here, so every predicate compares against lower-case text.
        // The site itself is passed too, so a predicate can test its flags, as the shop predicate
        // does.
        if (!garde(*site, text::lowercased(site->host()))) {
            continue;
        }
        const QString domaine = site->apexDomain();
        if (!vus.contains(domaine)) {
            vus.insert(domaine);
            domaines.append(domaine);
        }
    }
    std::stable_sort(domaines.begin(), domaines.end(), text::lessThan);
    QList<ServiceDomaine> resultat;
    resultat.reserve(domaines.size());
    for (const QString& domaine : std::as_const(domaines)) {
        resultat.append(ServiceDomaine{domaine});
    }
    return resultat;
}
} // namespace

QString ServiceDomaine::cle() const
{
    // Example: "acme.fr" gives "acme". ".acme.fr" also gives "acme" because empty labels are
    // skipped. An empty domain, or one made only of dots, gives empty text.
    const QStringList labels = domaine.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return labels.isEmpty() ? QString() : labels.first();
}

QList<ServiceDomaine> ServiceDomaine::presents(const QList<Site*>& sites, const QString& prefixe)
{
    const QString debut = prefixe + QLatin1Char('.');
    return domainesDe(sites, [&debut](const Site&, const QString& hote) { return hote.startsWith(debut); });
}

QList<ServiceDomaine> ServiceDomaine::boutiques(const QList<Site*>& sites)
{
    return domainesDe(sites, [](const Site& site, const QString& hote) {
        return hote.startsWith(QLatin1String("shop.")) || site.wooDetected;
    });
}
