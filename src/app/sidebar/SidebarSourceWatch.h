#pragma once

#include "app/sidebar/SidebarSource.h"

#include <functional>

class QObject;

namespace sidebarsections
{
/// Calls `redessiner` whenever something the sidebar's blocks read from a store changes: the mailbox store's unread
/// counts, the console's caches, the Analytics store's lists, or the console address that decides whether the console
/// is configured. The connections end with `context`; the stores of `source` must outlive it.
void suivreSources(const SidebarSource& source, QObject* context, const std::function<void()>& redessiner);
} // namespace sidebarsections
