#include "app/SidebarMailSections.h"

// Until these blocks are written they add nothing to the sidebar.
namespace sidebarsections
{
QList<SidebarNode> mailboxRubrique(const SidebarSource&)
{
    return {};
}

QList<SidebarNode> emailsParDomaine(const SidebarSource&)
{
    return {};
}
} // namespace sidebarsections
