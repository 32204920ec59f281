#pragma once

#include "monitor/versions/MiseAJourEnAttente.h"

#include <QList>

class DernieresVersions;
class Site;

// Which sites are behind: the known software detected on each site compared with the latest published
// versions. Computed on demand from what is in memory; it never fetches anything.
namespace MisesAJour
{
/// One entry per site and software whose detected version is older than the latest known one, sorted by
/// site name, then software (plain code-point order, stable). Every site given counts, monitored or not.
QList<MiseAJourEnAttente> enAttente(const QList<Site*>& sites, const DernieresVersions& dernieres);
/// The same against the app's latest versions.
QList<MiseAJourEnAttente> enAttente(const QList<Site*>& sites);
} // namespace MisesAJour
