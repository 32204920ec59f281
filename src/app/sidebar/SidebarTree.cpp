/*
 * Provides structural equality for the sidebar's plain-data tree, a lookup of a section by its id,
 * and two helpers that fill a row and a count trailer.
 */
#include "app/sidebar/SidebarTree.h"

#include <algorithm>

bool SidebarNode::operator==(const SidebarNode& other) const
{
    // The four-iterator std::equal also compares lengths, so lists of different sizes are unequal.
    // It recurses through the children by way of this same operator.
    return row == other.row && flag == other.flag && ownKey == other.ownKey
           && std::equal(children.begin(), children.end(), other.children.begin(), other.children.end());
}

bool SidebarSection::operator==(const SidebarSection& other) const
{
    return id == other.id && header == other.header
           && std::equal(nodes.begin(), nodes.end(), other.nodes.begin(), other.nodes.end());
}

bool SidebarTree::operator==(const SidebarTree& other) const
{
    return std::equal(sections.begin(), sections.end(), other.sections.begin(), other.sections.end());
}

const SidebarSection* SidebarTree::section(const QString& id) const
{
    for (const SidebarSection& candidate : sections) {
        if (candidate.id == id) {
            // If two sections share an id, the first one in order is returned.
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
    // The count is shown as plain decimal text, so 1234 becomes "1234", with no colour, which only
    // the counter style uses.
    return {SidebarTrailing::Style::count, QString::number(count), std::nullopt};
}
