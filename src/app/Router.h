#pragma once

#include "app/AppSection.h"
#include "app/Destination.h"
#include "app/SidebarItem.h"

#include <QStringList>

// The one place that knows which screen a navigation value opens and with which arguments. Payloads pass
// unchanged: nothing is trimmed, lower-cased or checked here; each page filters its own data.
namespace router
{
/// The top-level page of a section, each screen in its own initial state (the vault without filter, the
/// analytics overview).
Destination destination(AppSection section);

/// The page of `item`. `helpdesks` are the ids ("instance#number") of the console's helpdesk mailboxes in
/// their stored order: a `helpdeskBoite` value chooses the first equal one (text equality, case-sensitive),
/// or no mailbox when none is.
Destination destination(const SidebarItem& item, const QStringList& helpdesks);
} // namespace router
