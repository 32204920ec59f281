/*
 * Groups sites by apex domain. list gathers each distinct domain once and sorts them. worstStatus
 * folds the last statuses of one domain's monitored sites into a single value. Both filter the
 * full site list themselves.
 */
#include "sites/domains/Domains.h"

#include "model/sites/Site.h"
#include "platform/text/Text.h"

#include <QSet>

#include <algorithm>

namespace Domains
{
QStringList list(const QList<Site*>& sites)
{
    QStringList domains;
    QSet<QString> seen;
    for (const Site* site : sites) {
        const QString domain = site->apexDomain();
        // The set catches duplicates, and the list keeps first-seen order for the stable sort.
        if (!seen.contains(domain)) {
            seen.insert(domain);
            domains.append(domain);
        }
    }
    std::stable_sort(domains.begin(), domains.end(), text::lessThan);
    return domains;
}

SiteStatus worstStatus(const QString& domain, const QList<Site*>& sites)
{
    bool warn = false;
    bool ok = false;
    for (const Site* site : sites) {
        if (!site->isMonitored || site->apexDomain() != domain) {
            continue;
        }
        // The raw value, not status(): a value outside 0-3 counts as none of the three.
        switch (site->lastStatusRaw) {
        // Down ranks worst, so it ends the scan at once; warn, down, ok returns down at the second
        // site.
        case qint64(SiteStatus::down):
            return SiteStatus::down;
        case qint64(SiteStatus::warn):
            warn = true;
            break;
        case qint64(SiteStatus::ok):
            ok = true;
            break;
        default:
            break;
        }
    }
    if (warn) {
        return SiteStatus::warn;
    }
    return ok ? SiteStatus::ok : SiteStatus::unknown;
}
} // namespace Domains
