#pragma once

#include "app/SidebarItem.h"

#include <ostream>

// Readable navigation values in GoogleTest messages.

inline void PrintTo(const SidebarItem& item, std::ostream* out)
{
    *out << item.debugText().toStdString();
}
