#pragma once

#include "app/sidebar/SidebarSource.h"
#include "app/sidebar/SidebarTree.h"

#include <QList>
#include <QString>

class Fournisseur;

// The development sites of the development section. Each block is a list of nodes: a single row or a group, or nothing
// while it has nothing to show.
namespace sidebarsections
{
/// Development domains under one host provider, or under none (`hebergeur` null); never empty.
struct GroupeChantiers
{
    Fournisseur* hebergeur = nullptr;
    QStringList domaines;

    bool operator==(const GroupeChantiers&) const = default;
};

/// The declared development domains by ordre (stable), then the other domains named by sites, in text order.
QStringList domainesChantiers(const SidebarSource& source);
/// domainesChantiers() by host provider, in the providers' order, the domains without a host last.
QList<GroupeChantiers> groupesChantiers(const SidebarSource& source);
/// The row of one development domain, with its finished/total progress.
SidebarNode ligneChantier(const SidebarSource& source, const QString& domaine);
/// The development sites by host and domain, opened by devOuvert.
QList<SidebarNode> chantiersParDomaine(const SidebarSource& source);
} // namespace sidebarsections
