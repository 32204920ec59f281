/*
 * Looks up sidebar sections by id and builds rows and count trailers.
 */
#include "app/SidebarTree.h"

const SidebarSection* SidebarTree::section(const QString& id) const
{
    // A linear scan returns a pointer into the tree to the first section with an equal id, or null
    // when none matches.
    for (const SidebarSection& candidate : sections) {
        if (candidate.id == id) {
            return &candidate;
        }
    }
    return nullptr;
}

SidebarRow sidebarRow(SidebarItem tag, QString title, QString symbol, std::optional<ThemeColor> tint)
{
    SidebarRow row;
    row.tag = std::move(tag);
    row.title = std::move(title);
    row.symbol = std::move(symbol);
    row.tint = std::move(tint);
    return row;
}

SidebarTrailing sidebarCount(qint64 count)
{
    return {SidebarTrailing::Style::count, QString::number(count), std::nullopt};
}
