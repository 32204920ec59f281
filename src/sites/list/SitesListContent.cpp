/*
 * Builds the plain data the sites list shows: one section per group filtered by a search, the
 * sites offered for article writing, the pending-updates banner and its confirmation message, and
 * the list's localized texts. SitesListSearch keeps, between calls, each group's sorted sites and
 * each site's three search-folded texts, keyed by address; sitesListContent reaches the sites only
 * through sitesVisibles, which goes through that cache. The overloads without a SitesListSearch
 * build a fresh one, so nothing is reused across their calls. A caller keeping one instance must
 * call forget when sites or groups change, because the cached entries stand for the objects as
 * they were when read.
 */
#include "sites/list/SitesListContent.h"

#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "platform/text/LocalizedText.h"
#include "platform/text/Text.h"
#include "platform/workspace/WebOpener.h"

#include <algorithm>
#include <set>

// Folds the search and the site's texts with the given locale, caching both, then looks for the
// folded search in each text.
bool SitesListSearch::matches(const Site& site, const QString& search, const QLocale& locale)
{
    // Folding depends on the locale, so a new one drops every folded text and the folded search;
    // the group lists in m_groups are kept, as they do not depend on it.
    if (locale != m_locale) {
        m_locale = locale;
        m_sites.clear();
        m_search.clear();
        m_foldedSearch = {};
    }
    // The search is refolded only when it changes, or when no folded search is held yet (first
    // call, or just after a locale change reset it). Typing "wo" then "wor" refolds once per
    // keystroke while the sites' texts stay cached.
    if (search != m_search || m_foldedSearch.text.isEmpty()) {
        m_search = search;
        m_foldedSearch = localizedText::searchFolded(search, locale);
    }
    // A site's name, address and technology are folded on its first look and kept until forget or
    // a locale change; the array holds them in that order.
    auto texts = m_sites.constFind(&site);
    if (texts == m_sites.cend()) {
        texts = m_sites.insert(&site,
                               {localizedText::searchFolded(site.name, locale),
                                localizedText::searchFolded(site.urlString, locale),
                                localizedText::searchFolded(site.technology, locale)});
    }
    // True as soon as one of the three folded texts contains the folded search; any_of stops at
    // the first hit, so the order only decides how many are checked.
    return std::any_of(texts->cbegin(), texts->cend(), [this](const localizedText::SearchFolded& text) {
        return localizedText::foldedContains(text, m_foldedSearch);
    });
}

// Reads SiteGroup::sortedSites once per group and keeps it until forget.
const QList<Site*>& SitesListSearch::sitesOf(const SiteGroup& group)
{
    auto sites = m_groups.constFind(&group);
    if (sites == m_groups.cend()) {
        sites = m_groups.insert(&group, group.sortedSites());
    }
    return *sites;
}

// Only the site-dependent caches are dropped; the locale and folded search stay, since they do not
// depend on the sites.
void SitesListSearch::forget()
{
    m_sites.clear();
    m_groups.clear();
}

// One-off filter with a fresh cache, so every text it checks is folded during this call.
QList<Site*> sitesVisibles(const SiteGroup& group, const QString& search, const QLocale& locale)
{
    SitesListSearch folded;
    return sitesVisibles(group, search, locale, folded);
}

QList<Site*>
sitesVisibles(const SiteGroup& group, const QString& search, const QLocale& locale, SitesListSearch& folded)
{
    // Copied from the cache, so the removeIf below leaves the cached group list whole.
    QList<Site*> sites = folded.sitesOf(group);
    // An empty search keeps the whole group in its sorted order without folding anything; a search
    // made only of spaces is not empty and goes through matches.
    if (search.isEmpty()) {
        return sites;
    }
    sites.removeIf([&](const Site* site) { return !folded.matches(*site, search, locale); });
    return sites;
}

// Keeps the sites whose contentKindRaw is neither 2 nor 3. stable_sort keeps the input order among
// names that compare equal ignoring case under the locale.
QList<Site*> blogs(const QList<Site*>& allSites, const QLocale& locale)
{
    QList<Site*> offered;
    for (Site* site : allSites) {
        if (site->contentKindRaw != 2 && site->contentKindRaw != 3) {
            offered.append(site);
        }
    }
    std::stable_sort(offered.begin(), offered.end(), [&locale](const Site* a, const Site* b) {
        return localizedText::caseInsensitiveCompare(a->name, b->name, locale) < 0;
    });
    return offered;
}

// Builds the sections with a fresh cache, then adds the blogs, which come from every site and not
// from the groups or the search.
SitesListContent sitesListContent(const QList<SiteGroup*>& groups,
                                  const QList<Site*>& allSites,
                                  const QString& search,
                                  const QSet<QString>& groupesReplies,
                                  Language language,
                                  const QLocale& locale)
{
    SitesListSearch folded;
    SitesListContent content = sitesListContent(groups, search, groupesReplies, language, locale, folded);
    content.blogs = blogs(allSites, locale);
    return content;
}

SitesListContent sitesListContent(const QList<SiteGroup*>& groups,
                                  const QString& search,
                                  const QSet<QString>& groupesReplies,
                                  Language language,
                                  const QLocale& locale,
                                  SitesListSearch& folded)
{
    SitesListContent content;
    // Groups keep the order of `groups`.
    for (SiteGroup* group : groups) {
        QList<Site*> visibles = sitesVisibles(*group, search, locale, folded);
        // A group with no visible site gets no section, so a search hides the headers of groups
        // without matches; section indices therefore count only shown sections.
        if (visibles.isEmpty()) {
            continue;
        }
        SitesListSection section;
        section.group = group;
        section.name = group->name;
        section.colorHex = group->colorHex;
        // Collapsing holds only with an empty search: while searching, every group with matches is
        // expanded whatever groupesReplies holds. The set is keyed by name, so two groups of the
        // same name collapse together.
        section.collapsed = search.isEmpty() && groupesReplies.contains(group->name);
        // The count covers the visible sites even when the section is collapsed, e.g. a collapsed
        // group of 3 sites still reports 3.
        section.count = trSites(visibles.size(), language);
        if (!section.collapsed) {
            section.sites = std::move(visibles);
        }
        content.sections.append(std::move(section));
    }
    // emptyState is true only when there is no group at all; groups whose sites are all filtered
    // out give no sections with emptyState false.
    content.emptyState = groups.isEmpty();
    content.canAddSite = !groups.isEmpty();
    return content;
}

// The std::set ordered by text::lessThan sorts the software names and keeps one of each, while the
// title counts every pending update. Three pending updates over two names give a count of 3 and
// the two names joined by " · ".
BandeauMisesAJour bandeauMisesAJour(const QList<MiseAJourEnAttente>& attentes, Language language)
{
    std::set<QString, decltype(&text::lessThan)> logiciels(&text::lessThan);
    for (const MiseAJourEnAttente& attente : attentes) {
        logiciels.insert(attente.logiciel);
    }
    return {sitesList::toutMettreAJour(attentes.size(), language),
            QStringList(logiciels.cbegin(), logiciels.cend()).join(QStringLiteral(" · "))};
}

// Each line reads "site · software installed → latest"; an update without a site starts with an
// empty name.
QString messageMisesAJour(const QList<MiseAJourEnAttente>& attentes)
{
    QStringList lines;
    for (const MiseAJourEnAttente& attente : attentes) {
        lines.append(QStringLiteral("%1 · %2 %3 → %4")
                         .arg(attente.site ? attente.site->name : QString(),
                              attente.logiciel,
                              attente.installee,
                              attente.derniere));
    }
    return lines.join(QLatin1Char('\n'));
}

// Updates without an address are skipped, and the result of each open is discarded, so one failed
// open does not stop the rest.
void toutMettreAJour(const QList<MiseAJourEnAttente>& attentes)
{
    for (const MiseAJourEnAttente& attente : attentes) {
        if (const std::optional<Url> url = attente.url()) {
            (void)workspace::openWebAddress(url->absoluteString());
        }
    }
}

namespace sitesList
{
// Each text passes its French, English, Spanish and German wording to pick, in that order.
QString titre(Language language)
{
    return pick(language,
                QStringLiteral("Sites"),
                QStringLiteral("Sites"),
                QStringLiteral("Sitios"),
                QStringLiteral("Websites"));
}

// clang-format off
QString info(Language language)
{
    return pick(
        language,
        QStringLiteral("Chaque ligne montre l'état du site, ses versions détectées et son temps de réponse. Un badge ambre avec une flèche signale une mise à jour disponible ; le bouton se trouve dans la fiche du site. Cliquez sur l'en-tête d'un groupe pour le replier."),
        QStringLiteral(
            "Each row shows the site's status, its detected versions and its response time. An amber badge with an arrow flags an available update; the button is on the site's page. Click a group header to collapse it."),
        QStringLiteral("Cada línea muestra el estado del sitio, sus versiones detectadas y su tiempo de respuesta. Un distintivo ámbar con flecha señala una actualización disponible; el botón está en la ficha del sitio. Pulse la cabecera de un grupo para plegarlo."),
        QStringLiteral(
            "Jede Zeile zeigt den Status der Website, ihre erkannten Versionen und ihre Antwortzeit. Ein bernsteinfarbenes Badge mit Pfeil meldet ein verfügbares Update; die Schaltfläche befindet sich auf der Seite der Website. Klicken Sie auf eine Gruppenüberschrift, um sie einzuklappen."));
}
// clang-format on

QString recherche(Language language)
{
    return pick(language,
                QStringLiteral("Rechercher"),
                QStringLiteral("Search"),
                QStringLiteral("Buscar"),
                QStringLiteral("Suchen"));
}

QString vide(Language language)
{
    return pick(
        language,
        QStringLiteral("Aucun site pour l'instant. Ajoutez un groupe puis des sites depuis la barre d'outils."),
        QStringLiteral("No sites yet. Add a group and then sites from the toolbar."),
        QStringLiteral("Aún no hay sitios. Añada un grupo y luego sitios desde la barra de herramientas."),
        QStringLiteral("Noch keine Websites. Fügen Sie über die Symbolleiste eine Gruppe und dann Websites hinzu."));
}

// The "%d" placeholder is swapped by plain replace, so a count of 2 in English gives "Update all
// (2)".
QString toutMettreAJour(qsizetype count, Language language)
{
    return pick(language,
                QStringLiteral("Tout mettre à jour (%d)"),
                QStringLiteral("Update all (%d)"),
                QStringLiteral("Actualizar todo (%d)"),
                QStringLiteral("Alle aktualisieren (%d)"))
        .replace(QStringLiteral("%d"), QString::number(count));
}

QString ouvrirAdmin(Language language)
{
    return pick(language,
                QStringLiteral("Ouvrir les pages d'administration"),
                QStringLiteral("Open the admin pages"),
                QStringLiteral("Abrir las páginas de administración"),
                QStringLiteral("Verwaltungsseiten öffnen"));
}

QString dialogueTitre(Language language)
{
    return pick(language,
                QStringLiteral("Mises à jour en attente"),
                QStringLiteral("Pending updates"),
                QStringLiteral("Actualizaciones pendientes"),
                QStringLiteral("Ausstehende Aktualisierungen"));
}

// Reuses the shared wording for cancel.
QString annuler(Language language)
{
    return motsCommuns::annuler(language);
}

QString ouvrirSite(Language language)
{
    return pick(language,
                QStringLiteral("Ouvrir le site"),
                QStringLiteral("Open site"),
                QStringLiteral("Abrir el sitio"),
                QStringLiteral("Website öffnen"));
}

QString ouvrirConsole(Language language)
{
    return pick(language,
                QStringLiteral("Ouvrir la console"),
                QStringLiteral("Open console"),
                QStringLiteral("Abrir la consola"),
                QStringLiteral("Konsole öffnen"));
}

QString verifier(Language language)
{
    return pick(language,
                QStringLiteral("Vérifier"),
                QStringLiteral("Check"),
                QStringLiteral("Comprobar"),
                QStringLiteral("Prüfen"));
}

QString verifierMaintenant(Language language)
{
    return pick(language,
                QStringLiteral("Vérifier maintenant"),
                QStringLiteral("Check now"),
                QStringLiteral("Comprobar ahora"),
                QStringLiteral("Jetzt prüfen"));
}

QString nouveauSite(Language language)
{
    return pick(language,
                QStringLiteral("Nouveau site"),
                QStringLiteral("New site"),
                QStringLiteral("Nuevo sitio"),
                QStringLiteral("Neue Website"));
}

QString gererGroupes(Language language)
{
    return pick(language,
                QStringLiteral("Gérer les groupes"),
                QStringLiteral("Manage groups"),
                QStringLiteral("Gestionar grupos"),
                QStringLiteral("Gruppen verwalten"));
}

QString rediger(Language language)
{
    return pick(language,
                QStringLiteral("Rédiger un article"),
                QStringLiteral("Write an article"),
                QStringLiteral("Redactar un artículo"),
                QStringLiteral("Artikel verfassen"));
}

QString redigerAide(Language language)
{
    return pick(language,
                QStringLiteral("Rédiger un article : vous donnez le sujet, ou l'app vous en propose un."),
                QStringLiteral("Write an article: give the subject, or let the app suggest one."),
                QStringLiteral("Redactar un artículo: indique el tema o deje que la app le proponga uno."),
                QStringLiteral("Artikel schreiben: Thema angeben oder von der App vorschlagen lassen."));
}

// clang-format off
QString toutMettreAJourAide(Language language)
{
    return pick(
        language,
        QStringLiteral(
            "Ouvre la page d'administration de chaque logiciel en retard. La mise à jour elle-même reste votre geste : une montée de version peut casser un site, et rien ne doit se faire dans votre dos."),
        QStringLiteral("Opens the admin page of every outdated piece of software. Applying the update stays your move: a version bump can break a site, and nothing should happen behind your back."),
        QStringLiteral("Abre la página de administración de cada software desactualizado. Aplicar la actualización sigue siendo su decisión: una subida de versión puede romper un sitio."),
        QStringLiteral("Öffnet die Verwaltungsseite jeder veralteten Software. Das Aktualisieren bleibt Ihre Entscheidung: Ein Versionssprung kann eine Website zerstören."));
}
// clang-format on
} // namespace sitesList
