#pragma once

#include "model/Language.h"

#include <QList>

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
// removed objects allocated). The open states of groups are not here: the builders only say which flag a group follows,
// and the view applies the flags.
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
};
