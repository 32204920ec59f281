/*
 * Builds the list of pending updates by walking each given site's detected versions and keeping
 * each known software whose trimmed installed version the latest-versions source reports as older.
 * It then orders the entries by site name and then software. The one-argument overload only
 * supplies the shared latest-versions instance.
 */
#include "monitor/versions/MisesAJour.h"

#include "model/sites/Site.h"
#include "monitor/versions/DernieresVersions.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace
{
// Examined in this order; the sort decides the order of the result.
const QLatin1String s_logiciels[] = {
    QLatin1String("WordPress"),
    QLatin1String("WooCommerce"),
    QLatin1String("Flarum"),
    QLatin1String("Moodle"),
    QLatin1String("FreeScout"),
};
} // namespace

namespace MisesAJour
{
QList<MiseAJourEnAttente> enAttente(const QList<Site*>& sites, const DernieresVersions& dernieres)
{
    QList<MiseAJourEnAttente> pending;
    for (Site* site : sites) {
        const QMap<QString, QString> versions = site->versions();
        // A site with no detected versions adds nothing, so its five lookups are skipped.
        if (versions.isEmpty()) {
            continue;
        }
        for (const QLatin1String logiciel : s_logiciels) {
            // value() gives an empty text for an absent key, so a missing software and a blank
            // detected version are both skipped below.
            const QString installee = text::trimmingWhiteSpace(versions.value(logiciel));
            if (installee.isEmpty()) {
                continue;
            }
            const std::optional<QString> derniere = dernieres.derniere(logiciel);
            // No known latest version, or an installed version that is not older, gives no entry.
            if (!derniere || !DernieresVersions::plusAncienne(installee, *derniere)) {
                continue;
            }
            pending.append({site, logiciel, installee, *derniere});
        }
    }
    // Stable, so two sites with the same name and software, such as two sites named "Blog" both on
    // WordPress, keep the order they had in `sites`.
    std::stable_sort(pending.begin(), pending.end(), [](const MiseAJourEnAttente& a, const MiseAJourEnAttente& b) {
        const int byName = text::compare(a.site->name, b.site->name);
        if (byName != 0) {
            return byName < 0;
        }
        return text::lessThan(a.logiciel, b.logiciel);
    });
    return pending;
}

QList<MiseAJourEnAttente> enAttente(const QList<Site*>& sites)
{
    return enAttente(sites, DernieresVersions::shared());
}
} // namespace MisesAJour
