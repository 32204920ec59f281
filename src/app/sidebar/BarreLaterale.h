#pragma once

#include "app/sidebar/SidebarSource.h"
#include "app/sidebar/SidebarTree.h"

// The sidebar's content: the seven sections in order (the feature block, the console, mock-ups, links, management,
// development and domains), with the rows the sidebar makes itself and the blocks it places. Pure: the same source
// always gives the same tree.
SidebarTree barreLaterale(const SidebarSource& source);

/// The row of an apex domain: its status dot, and how many of its monitored sites are up out of all of them.
SidebarNode ligneDomaine(const QString& domain, const QList<Site*>& sites);
