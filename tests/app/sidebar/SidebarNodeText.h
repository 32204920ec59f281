#pragma once

#include "app/sidebar/SidebarTree.h"

#include <QString>
#include <QStringList>

#include <optional>

// Sidebar nodes as short lines, so that a table of cases can state a whole block and a failure shows it readably.
namespace sidebartext
{
/// The theme colour's name ("sky", "ok", "secondaryText" ...), its hex text for another colour, "none" without one.
QString teinte(const std::optional<ThemeColor>& colour);

/// One line per node, children indented by two spaces per level: "# " before a heading, "> " before a row with extra
/// indentation, then the title, " [text]" for what follows it, and " {flag}" or " {own:key}" for a group.
QStringList arbre(const QList<SidebarNode>& nodes);

/// The tags of the nodes and their children, depth first, as their debug texts.
QStringList tags(const QList<SidebarNode>& nodes);
} // namespace sidebartext
