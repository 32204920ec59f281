#pragma once

#include "model/Language.h"

#include <QList>
#include <QString>

#include <optional>

class DevDomaine;
class DevSite;
class DomaineGere;
class Fournisseur;

/// One group of the overview: the domains one host provider hosts, or (no host) those left over.
struct GroupeDomaines
{
    Fournisseur* hebergeur = nullptr; // null: the group without host, always last
    QList<DevDomaine*> fiches;        // never empty, in domain order
};

/// The figures and texts of a progress gauge over some development sites.
struct JaugeContent
{
    qint64 faits = 0;     // sites whose stored state is exactly 2 (done)
    qint64 enCours = 0;   // sites whose stored state is exactly 1 (in progress)
    qint64 total = 0;     // every site, whatever its state
    QString compte;       // "faits/total"
    QString enCoursTexte; // "· n en cours"; empty when none is in progress
    qreal fraction = 0;   // faits ÷ max(total, 1): the filled share of the bar
};

namespace developpement
{
/// The domains grouped by host: each host provider of `fournisseurs` (in their order) takes, from the domains
/// sorted by ordre and not yet taken, those whose host name (DevHebergement::nom) equals its name; a host
/// taking none makes no group. The domains left make a last group without host.
QList<GroupeDomaines> groupes(const QList<DevDomaine*>& domaines,
                              const QList<Fournisseur*>& fournisseurs,
                              const QList<DomaineGere*>& domainesGeres);

/// The sites filed under the domain named exactly `nom`.
QList<DevSite*> sitesDuDomaine(const QList<DevSite*>& sites, const QString& nom);

/// The gauge over `sites`, its texts in `language`.
JaugeContent jauge(const QList<DevSite*>& sites, Language language);

/// The page's title: the domain's name, or "Développement" for the overview.
QString titre(const std::optional<QString>& domaine, Language language);
QString introduction(Language language);
QString sansHebergeur(Language language);
} // namespace developpement
