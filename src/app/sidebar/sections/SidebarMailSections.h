#pragma once

#include "app/sidebar/SidebarSource.h"
#include "app/sidebar/SidebarTree.h"

#include <QList>

// The mailbox rubric (under the sites row) and the e-mail entries by domain (in the management section). Each block is
// a list of nodes: a single row or a group, or nothing while it has nothing to show.
namespace sidebarsections
{
/// The unread badge of a number: nothing below 1, else the plain number, uncapped and without grouping.
SidebarTrailing pastilleNonLus(qint64 nombre);
/// The mailboxes by domain, opened by mailboxOuvert, or a single row.
QList<SidebarNode> mailboxRubrique(const SidebarSource& source);
/// The vault's e-mail entries by domain, opened by emailsOuvert, or a single row.
QList<SidebarNode> emailsParDomaine(const SidebarSource& source);
} // namespace sidebarsections
