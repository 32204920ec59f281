/*
 * Gives GoogleTest readable text for sidebar items and destinations by printing each value's debug
 * text.
 */
#pragma once

#include "app/navigation/Destination.h"
#include "navigation/SidebarItem.h"

#include <ostream>

// Readable navigation values in GoogleTest messages.

inline void PrintTo(const SidebarItem& item, std::ostream* out)
{
    *out << item.debugText().toStdString();
}

inline void PrintTo(const Destination& destination, std::ostream* out)
{
    *out << destination.debugText().toStdString();
}
