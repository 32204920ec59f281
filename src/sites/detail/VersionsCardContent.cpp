/*
 * Builds the versions card of a site's detail page from the site's version table. lignesVersions
 * orders the rows, pastilleAJour adds an up-to-date pill to each tracked row, and urlMiseAJour
 * supplies the page that boutonsMiseAJour links for each out-of-date tracked software.
 * versionsCard is the entry point that joins them into one value. Latest releases come only
 * through the `derniere` lookup; without it there are no pills and no buttons.
 */
#include "sites/detail/VersionsCardContent.h"

#include "model/sites/Site.h"
#include "monitor/versions/DernieresVersions.h"
#include "platform/text/Text.h"
#include "platform/text/web/Url.h"
#include "platform/ui/theme/Theme.h"

#include <algorithm>

const QStringList& ordreVersions()
{
    // A function-local static, built once on first call, so callers can hold the returned
    // reference.
    static const QStringList names{QStringLiteral("WordPress"),
                                   QStringLiteral("WooCommerce"),
                                   QStringLiteral("Flarum"),
                                   QStringLiteral("FreeScout"),
                                   QStringLiteral("Moodle"),
                                   QStringLiteral("PHP"),
                                   QStringLiteral("server")};
    return names;
}

const QStringList& logicielsSuivis()
{
    static const QStringList names{QStringLiteral("WordPress"),
                                   QStringLiteral("Flarum"),
                                   QStringLiteral("Moodle"),
                                   QStringLiteral("FreeScout")};
    return names;
}

QList<LigneVersion> lignesVersions(Site& site)
{
    // The table is copied once here; everything below reads only this copy.
    const QMap<QString, QString> versions = site.versions();
    QList<LigneVersion> lignes;
    // First pass: the fixed names, in this list's order, but only those the site actually has.
    for (const QString& nom : ordreVersions()) {
        const auto found = versions.constFind(nom);
        if (found != versions.cend()) {
            lignes.append({nom, *found});
        }
    }
    // Second pass: every key not in the fixed list. For the table {PHP: 8.2, nginx: 1.25,
    // WordPress: 6.4}, the rows are WordPress, PHP, nginx.
    QStringList autres;
    for (auto it = versions.cbegin(); it != versions.cend(); ++it) {
        if (!ordreVersions().contains(it.key())) {
            autres.append(it.key());
        }
    }
    // The order comes from text::lessThan, not from the map's own key order.
    std::stable_sort(autres.begin(), autres.end(), text::lessThan);
    for (const QString& nom : autres) {
        lignes.append({nom, versions.value(nom)});
    }
    return lignes;
}

std::optional<PastilleAJour>
pastilleAJour(const QString& nom, const QString& version, Language language, const DerniereVersion& derniere)
{
    // No pill for untracked software, a row detected without a version, or a missing lookup.
    if (!logicielsSuivis().contains(nom) || version.isEmpty() || !derniere) {
        return std::nullopt;
    }
    const std::optional<QString> latest = derniere(nom);
    if (!latest) {
        return std::nullopt;
    }
    // Older than the latest gives the amber pill naming the latest release, with no symbol. Any
    // other outcome, including a detected version newer than the latest, counts as up to date.
    if (DernieresVersions::plusAncienne(version, *latest)) {
        return PastilleAJour{pick(language,
                                  QStringLiteral("%1 disponible"),
                                  QStringLiteral("%1 available"),
                                  QStringLiteral("%1 disponible"),
                                  QStringLiteral("%1 verfügbar"))
                                 .arg(*latest),
                             QString(),
                             Theme::amber()};
    }
    return PastilleAJour{pick(language,
                              QStringLiteral("à jour"),
                              QStringLiteral("up to date"),
                              QStringLiteral("al día"),
                              QStringLiteral("aktuell")),
                         QStringLiteral("checkmark.circle.fill"),
                         Theme::ok()};
}

std::optional<QString> urlMiseAJour(const Site& site, const QString& nom)
{
    const std::optional<Url> address = Url::parse(site.urlString);
    if (!address) {
        return std::nullopt;
    }
    if (nom == QLatin1String("WordPress")) {
        return address->appendingPath(QStringLiteral("wp-admin/update-core.php")).absoluteString();
    }
    if (nom == QLatin1String("Moodle")) {
        return address->appendingPath(QStringLiteral("admin/index.php")).absoluteString();
    }
    if (nom == QLatin1String("Flarum")) {
        return address->appendingPath(QStringLiteral("admin")).absoluteString();
    }
    if (nom == QLatin1String("FreeScout")) {
        // FreeScout has no fixed update path: it uses the site's admin address when there is one,
        // otherwise the bare site address.
        return site.adminURL().value_or(*address).absoluteString();
    }
    return std::nullopt;
}

QList<ActionMiseAJour> boutonsMiseAJour(Site& site, Language language, const DerniereVersion& derniere)
{
    QList<ActionMiseAJour> actions;
    // Without a lookup no software can be judged out of date, so the row of buttons is left empty.
    if (!derniere) {
        return actions;
    }
    // Walking logicielsSuivis() fixes the button order. A software is skipped when no version is
    // detected, its latest release is unknown, it is not older, or it has no update page.
    for (const QString& nom : logicielsSuivis()) {
        const std::optional<QString> version = versionDetectee(site, nom);
        if (!version) {
            continue;
        }
        const std::optional<QString> latest = derniere(nom);
        if (!latest || !DernieresVersions::plusAncienne(*version, *latest)) {
            continue;
        }
        const std::optional<QString> url = urlMiseAJour(site, nom);
        if (!url) {
            continue;
        }
        // `%1` takes the software name and `%2` the latest release.
        const QString label = pick(language,
                                   QStringLiteral("Mettre à jour %1 (%2)"),
                                   QStringLiteral("Update %1 (%2)"),
                                   QStringLiteral("Actualizar %1 (%2)"),
                                   QStringLiteral("%1 aktualisieren (%2)"))
                                  .arg(nom, *latest);
        actions.append({nom, *latest, *url, label});
    }
    return actions;
}

VersionsCardContent versionsCard(Site& site, Language language, const DerniereVersion& derniere)
{
    VersionsCardContent content;
    content.title = pick(language,
                         QStringLiteral("Versions détectées"),
                         QStringLiteral("Detected versions"),
                         QStringLiteral("Versiones detectadas"),
                         QStringLiteral("Erkannte Versionen"));
    for (const LigneVersion& ligne : lignesVersions(site)) {
        ChipVersion chip;
        // Only the "server" key is translated; every other key is shown as it is stored.
        chip.label = ligne.nom == QLatin1String("server") ? pick(language,
                                                                 QStringLiteral("Serveur"),
                                                                 QStringLiteral("Server"),
                                                                 QStringLiteral("Servidor"),
                                                                 QStringLiteral("Server"))
                                                          : ligne.nom;
        // An empty version means the software was detected without a number. The chip then shows a
        // "present" word instead.
        chip.present = ligne.version.isEmpty();
        chip.version = chip.present ? pick(language,
                                           QStringLiteral("présent"),
                                           QStringLiteral("present"),
                                           QStringLiteral("presente"),
                                           QStringLiteral("vorhanden"))
                                    : ligne.version;
        // The pill gets the raw key and version, not the translated label, so a "server" row or an
        // empty version never gets a pill.
        chip.pastille = pastilleAJour(ligne.nom, ligne.version, language, derniere);
        content.chips.append(chip);
    }
    content.actions = boutonsMiseAJour(site, language, derniere);
    return content;
}
