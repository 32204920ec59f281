/*
 * For now each console block of the sidebar returns an empty node list, whatever source or
 * arguments it gets. The sidebar therefore shows no rows for contacts, helpdesks or domain
 * services.
 */
#include "app/SidebarConsoleSections.h"

// Until these blocks are written they add nothing to the sidebar.
namespace sidebarsections
{
QList<SidebarNode> contactsParSite(const SidebarSource&)
{
    return {};
}

QList<SidebarNode> helpdesksParBoite(const SidebarSource&)
{
    return {};
}

// All eight parameters are ignored.
QList<SidebarNode> serviceParDomaine(const SidebarSource&,
                                     const QString&,
                                     const QString&,
                                     const ThemeColor&,
                                     const QList<ServiceDomaine>&,
                                     SidebarFlag,
                                     const SidebarItem&,
                                     const std::function<SidebarItem(const QString&)>&)
{
    return {};
}
} // namespace sidebarsections
