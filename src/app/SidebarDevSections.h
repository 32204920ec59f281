#pragma once

#include "app/SidebarSource.h"
#include "app/SidebarTree.h"

#include <QList>

// The development sites of the development section. Each block is a list of nodes: a single row or a group, or nothing
// while it has nothing to show.
namespace sidebarsections
{
/// The development sites by host and domain, opened by devOuvert.
QList<SidebarNode> chantiersParDomaine(const SidebarSource& source);
} // namespace sidebarsections
