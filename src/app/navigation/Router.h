#pragma once

#include "app/navigation/Destination.h"
#include "console/records/Helpdesk.h"
#include "navigation/AppSection.h"
#include "navigation/SidebarItem.h"

#include <QList>

// The one place that knows which screen a navigation value opens and with which arguments. Payloads pass
// unchanged: nothing is trimmed, lower-cased or checked here; each page filters its own data.
namespace router
{
/// The top-level page of a section, each screen in its own initial state (the vault without filter, the
/// analytics overview).
Destination destination(AppSection section);

/// The page of `item`. `helpdesks` are the console's helpdesk mailboxes in their stored order: a
/// `helpdeskBoite` value chooses the first whose id equals its payload (text equality, case-sensitive), or
/// no mailbox when none does.
Destination destination(const SidebarItem& item, const QList<Helpdesk>& helpdesks);

/// destination(item, helpdesks) with the helpdesk mailboxes the shared console holds now.
Destination destination(const SidebarItem& item);
} // namespace router
