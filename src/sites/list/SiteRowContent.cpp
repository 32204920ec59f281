/*
 * Builds the content of a site's summary line from a `Site`: its status, name, host and address;
 * then its badges, in this order: a TLS expiry warning, the tracked software versions,
 * WooCommerce, and the technology; and finally the response time. The tracked software is compared
 * with the latest published versions through the injected `DerniereVersion`, so callers can pass
 * the shared store, a fixed table, or nothing. A version found to be behind turns its badge amber
 * and shows the newer version.
 */
#include "sites/list/SiteRowContent.h"

#include "model/sites/Site.h"
#include "monitor/versions/DernieresVersions.h"
#include "platform/ui/theme/Theme.h"

namespace
{
// The tracked software of the row with their short badge labels, in the row's order.
struct SiteRowSoftware
{
    // The key under which the site stores this software's detected version.
    const char* logiciel;
    // The short label that starts the badge text.
    const char* court;
};
// This order is the order of the version badges on the row.
constexpr SiteRowSoftware siteRowTracked[] = {
    {"WordPress", "WP"},
    {"Flarum", "Flarum"},
    {"Moodle", "Moodle"},
    {"FreeScout", "FreeScout"},
};
} // namespace

DerniereVersion dernieresVersionsPubliees()
{
    // The lambda reaches the shared store on each call, so it answers with whatever version is
    // known at that moment.
    return [](const QString& logiciel) {
        return DernieresVersions::shared().derniere(logiciel);
    };
}

std::optional<QString> versionDetectee(Site& site, const QString& logiciel)
{
    const QMap<QString, QString> versions = site.versions();
    const auto found = versions.constFind(logiciel);
    // A key with an empty value counts as no detection, so it gets no badge.
    if (found == versions.cend() || found->isEmpty()) {
        return std::nullopt;
    }
    return *found;
}

SiteRowContent siteRowContent(Site& site, Language language, const DerniereVersion& derniere)
{
    SiteRowContent content;
    content.status = site.status();
    content.name = site.name;
    content.host = site.host();
    content.urlString = site.urlString;
    // The certificate badge shows only from 0 to 30 days left: 12 days reads "TLS 12 d" in
    // English, "TLS 12 j" in French and "TLS 12 T" in German; negative values show nothing.
    if (site.lastCertDays >= 0 && site.lastCertDays <= 30) {
        content.badges.append(
            {QStringLiteral("TLS ") + QString::number(site.lastCertDays) + u' '
                 + pick(language, QStringLiteral("j"), QStringLiteral("d"), QStringLiteral("d"), QStringLiteral("T")),
             Theme::amber()});
    }
    for (const SiteRowSoftware& software : siteRowTracked) {
        const QString logiciel = QString::fromLatin1(software.logiciel);
        const std::optional<QString> version = versionDetectee(site, logiciel);
        if (!version) {
            continue;
        }
        const QString label = QString::fromLatin1(software.court) + u' ' + *version;
        // An empty `derniere` means no comparison, so every detected version gets a plain badge.
        const std::optional<QString> latest = derniere ? derniere(logiciel) : std::nullopt;
        // When `plusAncienne` reports the detected version as older, the badge turns amber and
        // names the newer version: "WP 6.4 → 6.5".
        if (latest && DernieresVersions::plusAncienne(*version, *latest)) {
            content.badges.append({label + QStringLiteral(" → ") + *latest, Theme::amber()});
        } else {
            content.badges.append({label, Theme::horizon()});
        }
    }
    // The shop extension is never compared: its updates are the shop card's business.
    if (const std::optional<QString> woo = versionDetectee(site, QStringLiteral("WooCommerce"))) {
        content.badges.append({QStringLiteral("Woo ") + *woo, Theme::horizon()});
    }
    if (!site.technology.isEmpty()) {
        content.badges.append({site.technology, Theme::secondaryText()});
    }
    // The time is hidden at 0 ms or below, or when the site is down: 245 reads "245 ms".
    if (site.lastResponseMs >= 1 && content.status != SiteStatus::down) {
        content.responseTime = QString::number(site.lastResponseMs) + QStringLiteral(" ms");
    }
    return content;
}
