#pragma once

#include "app/sidebar/SidebarSource.h"
#include "app/sidebar/SidebarTree.h"
#include "app/sidebar/sections/SidebarSocial.h"
#include "model/vault/CredentialKind.h"
#include "navigation/AppSection.h"

#include <QList>

// The vault and analytics rows of the feature block. Each block is a list of nodes: a single row or a group, or nothing
// while it has nothing to show.
namespace sidebarsections
{
/// The vault row: a group of the kinds of entries, opened by coffreOuvert.
QList<SidebarNode> sectionCoffre(const SidebarSource& source, AppSection section);
/// The analytics row: a group of the properties, opened by analyseOuvert, or a single row.
QList<SidebarNode> sectionAnalyse(const SidebarSource& source, AppSection section);
} // namespace sidebarsections
