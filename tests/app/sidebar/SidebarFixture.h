#pragma once

#include "app/sidebar/SidebarSource.h"
#include "app/sidebar/SidebarTree.h"
#include "fakes/AppPrinters.h"
#include "hosting/providers/Fournisseur.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"

#include <QStringList>

#include <deque>

// Plain records for the sidebar's builders, kept alive by the fixture (none is inserted in a store), and a readable
// form of what a tree holds.
struct SidebarFixture
{
    std::deque<Site> siteRecords;
    std::deque<Credential> entries;
    std::deque<Fournisseur> providers;
    SidebarSource source;

    /// A site at `url`, monitored or not, with the raw status of its last check.
    Site* site(const QString& url, SiteStatus status = SiteStatus::unknown, bool monitored = true);
    /// A mock-up entry, in the query's place (by label: callers add them in that order).
    Credential* maquette(const QString& label);
    /// A social entry on `network` (a raw value, any number), linked to `site` or scoped to `scope`.
    Credential* social(qint64 network, Site* site, const QString& scope = QString());
    Fournisseur* fournisseur(const QString& nom, const QString& symbole, const QString& couleur);
};

/// "title" of each node, children indented by two spaces, groups marked "[flag]" or "[own]", trailing text after " · ".
QStringList outline(const QList<SidebarNode>& nodes, int depth = 0);
