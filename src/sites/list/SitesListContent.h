#pragma once

#include "model/Language.h"
#include "monitor/versions/MiseAJourEnAttente.h"
#include "platform/text/LocalizedText.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>

#include <array>

class Site;
class SiteGroup;

/// One group's section of the sites list.
struct SitesListSection
{
    SiteGroup* group = nullptr;
    QString name;     // from the user: drawn as plain text
    QString colorHex; // the dot's colour
    bool collapsed = false;
    QString count;      // trSites of the visible sites
    QList<Site*> sites; // the visible sites, in the group's order; empty while collapsed
};

/// What the sites list shows for a search and a set of collapsed group names.
struct SitesListContent
{
    QList<SitesListSection> sections;
    bool emptyState = false; // no group at all
    bool canAddSite = false; // the new-site menu has a group to offer
    QList<Site*> blogs;      // the write-an-article menu; absent when empty
};

/// The pending-updates banner's two lines.
struct BandeauMisesAJour
{
    QString titre;     // "Tout mettre à jour (2)"
    QString logiciels; // "WooCommerce · WordPress"
};

/// What a search reads of the sites, kept between keystrokes: each group's sites in order and the texts
/// looked in, folded once. Forget them when the sites or groups change; a new locale forgets the texts.
class SitesListSearch
{
public:
    /// Whether `search` (not empty) occurs in the name, else address, else technology of `site`, ignoring
    /// case, accents significant: localizedText::caseInsensitiveContains of each.
    bool matches(const Site& site, const QString& search, const QLocale& locale);
    /// SiteGroup::sortedSites of `group`, read once.
    const QList<Site*>& sitesOf(const SiteGroup& group);
    void forget();

private:
    QLocale m_locale;
    QString m_search;
    localizedText::SearchFolded m_foldedSearch;
    QHash<const Site*, std::array<localizedText::SearchFolded, 3>> m_sites;
    QHash<const SiteGroup*, QList<Site*>> m_groups;
};

/// The sites of `group` that `search` keeps: all for an empty search (a search of spaces is not empty),
/// else those whose name, else address, else technology contains it ignoring case, accents significant.
QList<Site*> sitesVisibles(const SiteGroup& group, const QString& search, const QLocale& locale);
QList<Site*>
sitesVisibles(const SiteGroup& group, const QString& search, const QLocale& locale, SitesListSearch& folded);

/// Every site offered for article writing: all but Flarum sites and sites without content tracking, stably
/// sorted by name ignoring case.
QList<Site*> blogs(const QList<Site*>& allSites, const QLocale& locale);

/// The list for `groups` (in order) and the other sites of the store.
SitesListContent sitesListContent(const QList<SiteGroup*>& groups,
                                  const QList<Site*>& allSites,
                                  const QString& search,
                                  const QSet<QString>& groupesReplies,
                                  Language language,
                                  const QLocale& locale);

/// The same list without its blogs (which do not depend on the search), reusing the texts `folded` keeps.
SitesListContent sitesListContent(const QList<SiteGroup*>& groups,
                                  const QString& search,
                                  const QSet<QString>& groupesReplies,
                                  Language language,
                                  const QLocale& locale,
                                  SitesListSearch& folded);

BandeauMisesAJour bandeauMisesAJour(const QList<MiseAJourEnAttente>& attentes, Language language);

/// The confirmation's message: one line per pending update.
QString messageMisesAJour(const QList<MiseAJourEnAttente>& attentes);

/// Opens the update page of every pending update that has one, in order, duplicates included.
void toutMettreAJour(const QList<MiseAJourEnAttente>& attentes);

/// The texts of the sites list.
namespace sitesList
{
QString titre(Language language);
QString info(Language language);
QString recherche(Language language);
QString vide(Language language);
QString toutMettreAJour(qsizetype count, Language language);
QString ouvrirAdmin(Language language);
QString dialogueTitre(Language language);
QString annuler(Language language);
QString ouvrirSite(Language language);
QString ouvrirConsole(Language language);
QString verifier(Language language);
QString verifierMaintenant(Language language);
QString nouveauSite(Language language);
QString gererGroupes(Language language);
QString rediger(Language language);
QString redigerAide(Language language);
QString toutMettreAJourAide(Language language);
} // namespace sitesList
