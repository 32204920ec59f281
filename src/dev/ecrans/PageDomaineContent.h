#pragma once

#include "model/Language.h"
#include "model/sites/SiteStatus.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DevDomaine;
class DevSite;
class DomaineGere;
class Fournisseur;
class Site;

namespace store
{
class ModelContext;
}

/// One entry of a development domain's host picker: a tickable choice, a section title, a separator, or a
/// submenu of catalogue entries.
struct ChoixHebergeur
{
    enum class Sorte {
        choix,
        section,
        separateur,
        sousMenu,
    };
    Sorte sorte = Sorte::choix;
    QString titre;   // shown as plain text
    QString symbole; // empty: no icon
    bool coche = false;
    std::function<void()> action;  // a choice's: writes the domain's host and saves
    QList<ChoixHebergeur> entrees; // a submenu's choices
};

namespace developpement
{
/// The sites filed under `domaine` exactly (every site without a domain), by ordre, then by name in plain
/// text order; the sort is stable.
QList<DevSite*> sites(const QList<DevSite*>& tous, const std::optional<QString>& domaine);
/// The first domain record named `domaine` exactly; null without a domain or without such a record.
DevDomaine* fiche(const QList<DevDomaine*>& domaines, const std::optional<QString>& domaine);
/// The providers that host sites (flag set, or named o2switch in any case), in the given order.
QList<Fournisseur*> hebergeursDeclares(const QList<Fournisseur*>& fournisseurs);
/// The state of the monitored site whose host, lower-cased, equals the site's address without "https://",
/// "http://" and "/" at either end, lower-cased: the first such site fetched decides. Unknown without one.
SiteStatus etatEnLigne(const DevSite& site, const QList<Site*>& supervises);

/// One entry of the host picker.
ChoixHebergeur choix(const QString& titre, const QString& symbole, bool coche, std::function<void()> action);
/// The host picker of `fiche`, whose current host is `hote`: the automatic entry, the declared hosts, a
/// separator and one submenu per catalogue family with the hosts not declared yet. Each choice writes
/// DevDomaine::hebergeurNom (a catalogue entry declares its provider first) and saves `context`.
QList<ChoixHebergeur> entreesHebergeur(DevDomaine& fiche,
                                       const QString& hote,
                                       const QList<Fournisseur*>& fournisseurs,
                                       store::ModelContext& context,
                                       Language language);

/// The order of a new site: the highest of `sites` plus one, 0 for none.
qint64 ordreNouveauSite(const QList<DevSite*>& sites);
/// Inserts a site in state to do under `domaine` after `sites` (the domain's) and saves; creates no domain
/// record. Nothing when the name is empty.
DevSite* ajouterSite(store::ModelContext& context,
                     const QString& domaine,
                     const QString& nom,
                     const QString& url,
                     const QList<DevSite*>& sites);

QString hebergeur(Language language);
QString notesDomaine(Language language);
QString inviteNotesDomaine(Language language);
QString declaresDansGestion(Language language);
} // namespace developpement
