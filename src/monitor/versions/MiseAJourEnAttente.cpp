/*
 * Names a pending update of one software on one site and builds the admin page where it is
 * applied, from the site's stored address and the software name.
 */
#include "monitor/versions/MiseAJourEnAttente.h"

#include "model/sites/Site.h"

QString MiseAJourEnAttente::id() const
{
    // Example: "example.org" and "Moodle" give "example.org|Moodle".
    return site->host() + u'|' + logiciel;
}

std::optional<Url> MiseAJourEnAttente::url() const
{
    const std::optional<Url> address = Url::parse(site->urlString);
    if (!address) {
        return std::nullopt;
    }
    if (logiciel == QLatin1String("WordPress")) {
        return address->appendingPath(QStringLiteral("wp-admin/update-core.php"));
    }
    if (logiciel == QLatin1String("WooCommerce")) {
        return address->appendingPath(QStringLiteral("wp-admin/plugins.php"));
    }
    if (logiciel == QLatin1String("Flarum")) {
        return address->appendingPath(QStringLiteral("admin"));
    }
    if (logiciel == QLatin1String("Moodle")) {
        return address->appendingPath(QStringLiteral("admin/index.php"));
    }
    if (logiciel == QLatin1String("FreeScout")) {
        // The site's own admin address when it has one, else the stored address unchanged.
        return site->adminURL().value_or(*address);
    }
    return std::nullopt;
}
