#include "app/SidebarVaultSections.h"

// Until these blocks are written they add nothing to the sidebar.
namespace sidebarsections
{
QList<SidebarNode> sectionCoffre(const SidebarSource&, AppSection)
{
    return {};
}

QList<SidebarNode> sectionAnalyse(const SidebarSource&, AppSection)
{
    return {};
}
} // namespace sidebarsections
