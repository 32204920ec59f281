#pragma once

#include "app/sidebar/SidebarTree.h"
#include "model/Language.h"

#include <QList>

#include <functional>

class AnalyticsStore;
class Console;
class Credential;
class DevDomaine;
class DevSite;
class DomaineGere;
class Fournisseur;
class MailboxStore;
class Site;

// Everything the sidebar's builders read, as the split root holds it now: its live queries (in their orders), the
// stores it observes and the interface language. The pointers stay valid while the split root lives (the context keeps
// removed objects allocated). The builders say which flag a group follows and the view applies the flags; a closed
// group is built without its rows (a portfolio of a thousand domains would otherwise build thousands of rows nobody
// sees), and the sidebar is built again when it opens. Groups of a fixed handful of rows are built whole.
struct SidebarSource
{
    Language language = Language::fr;
    QList<Site*> sites;                        // store order
    QList<DevSite*> chantiers;                 // store order
    QList<DevDomaine*> fichesDomaines;         // store order
    QList<Credential*> comptesSociaux;         // social-network entries, store order
    QList<Credential*> fichesEmail;            // e-mail entries, store order
    QList<Credential*> maquettes;              // mock-up entries, by label
    QList<Fournisseur*> fournisseurs;          // by ordre
    QList<DomaineGere*> domainesGeres;         // store order
    bool consoleConfiguree = false;            // the server console has an address and a token
    const Console* console = nullptr;          // its caches (directory, helpdesks); may be null
    const MailboxStore* boites = nullptr;      // unread counts; may be null
    const AnalyticsStore* analytics = nullptr; // properties and streams; may be null
    std::function<bool(SidebarFlag)> ouvert;   // which groups are open; none: every group is built whole

    /// Whether the rows of a group that follows `flag` are to be built.
    bool montre(SidebarFlag flag) const
    {
        return !ouvert || ouvert(flag);
    }
};
