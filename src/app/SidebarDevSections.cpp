#include "app/SidebarDevSections.h"

// Until these blocks are written they add nothing to the sidebar.
namespace sidebarsections
{
QList<SidebarNode> chantiersParDomaine(const SidebarSource&)
{
    return {};
}
} // namespace sidebarsections
