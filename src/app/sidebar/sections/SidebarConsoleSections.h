#pragma once

#include "app/sidebar/SidebarSource.h"
#include "app/sidebar/SidebarTree.h"

#include <QList>

#include <functional>

struct ServiceDomaine;

// The blocks of the console section that read the server console. Each block is a list of nodes: a single row or a
// group, or nothing while it has nothing to show.
namespace sidebarsections
{
/// The owner's main house domain: its helpdesk mailbox is tinted sky.
QString domaineMaison();
/// The owner's second house domain: its helpdesk mailbox is tinted horizon.
QString domaineMaisonSecond();
/// The first label of the main house domain: the service of that key is tinted sky.
QString cleMaison();
/// The people of the console's directory by site, opened by contactsOuvert, or a single row.
QList<SidebarNode> contactsParSite(const SidebarSource& source);
/// The helpdesk mailboxes, opened by helpdeskOuvert, or a single row.
QList<SidebarNode> helpdesksParBoite(const SidebarSource& source);
/// A group of service sites by domain, opened by `ouvert`: `racine` selects the whole, `sous` one domain.
QList<SidebarNode> serviceParDomaine(const SidebarSource& source,
                                     const QString& title,
                                     const QString& symbol,
                                     const ThemeColor& tint,
                                     const QList<ServiceDomaine>& services,
                                     SidebarFlag ouvert,
                                     const SidebarItem& racine,
                                     const std::function<SidebarItem(const QString& domain)>& sous);
/// The three blocks that read the console, while it is configured: contacts, helpdesks, then the shops of the sites.
QList<SidebarNode> blocsConsole(const SidebarSource& source);
} // namespace sidebarsections
