/*
 * Turns sidebar nodes into short text lines so tests can compare whole blocks and print them
 * readably on failure. ajouter walks a node and its children recursively, writing one indented
 * line each with markers for heading, indentation, trailing text and group kind. ajouterTags
 * collects tag debug texts depth first. teinte names a colour by matching it against a fixed list
 * of theme colours, falling back to its own text.
 */
#include "SidebarNodeText.h"

#include "platform/ui/theme/Theme.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace
{
// Each SidebarFlag enumerator maps to its own name. "?" is returned only for a value outside the
// enumerators listed here.
QString nomDuDrapeau(SidebarFlag flag)
{
    switch (flag) {
    case SidebarFlag::coffreOuvert:
        return u"coffreOuvert"_s;
    case SidebarFlag::analyseOuvert:
        return u"analyseOuvert"_s;
    case SidebarFlag::googleOuvert:
        return u"googleOuvert"_s;
    case SidebarFlag::accesOuvert:
        return u"accesOuvert"_s;
    case SidebarFlag::iaOuvert:
        return u"iaOuvert"_s;
    case SidebarFlag::basesOuvert:
        return u"basesOuvert"_s;
    case SidebarFlag::contactsOuvert:
        return u"contactsOuvert"_s;
    case SidebarFlag::socialOuvert:
        return u"socialOuvert"_s;
    case SidebarFlag::helpdeskOuvert:
        return u"helpdeskOuvert"_s;
    case SidebarFlag::boutiquesOuvert:
        return u"boutiquesOuvert"_s;
    case SidebarFlag::devOuvert:
        return u"devOuvert"_s;
    case SidebarFlag::emailsOuvert:
        return u"emailsOuvert"_s;
    case SidebarFlag::mailboxOuvert:
        return u"mailboxOuvert"_s;
    }
    return u"?"_s;
}

void ajouter(QStringList& lines, const SidebarNode& node, int depth)
{
    QString line(depth * 2, u' ');
    if (node.row.heading) {
        line += u"# "_s;
    }
    if (node.row.indent > 0) {
        line += u"> "_s;
    }
    line += node.row.title;
    // Trailing text is written only when its style is not none. A badge showing 7 adds " [7]", and
    // a default SidebarTrailing adds nothing.
    if (node.row.trailing.style != SidebarTrailing::Style::none) {
        line += u" ["_s + node.row.trailing.text + u']';
    }
    // A flag takes precedence over ownKey, so a node with both shows only " {flag}". " {own}"
    // marks a group that keeps its open state under its own key.
    if (node.flag) {
        line += u" {"_s + nomDuDrapeau(*node.flag) + u'}';
    } else if (!node.ownKey.isEmpty()) {
        line += u" {own}"_s;
    }
    lines.append(line);
    for (const SidebarNode& child : node.children) {
        ajouter(lines, child, depth + 1);
    }
}

void ajouterTags(QStringList& lines, const SidebarNode& node)
{
    lines.append(node.row.tag.debugText());
    for (const SidebarNode& child : node.children) {
        ajouterTags(lines, child);
    }
}
} // namespace

namespace sidebartext
{
QString teinte(const std::optional<ThemeColor>& colour)
{
    if (!colour) {
        return u"none"_s;
    }
    // First match wins, so should two listed colours compare equal, the one listed earlier gives
    // the name.
    const std::pair<const ThemeColor&, QString> named[] = {
        {Theme::sky(), u"sky"_s},
        {Theme::horizon(), u"horizon"_s},
        {Theme::amber(), u"amber"_s},
        {Theme::ok(), u"ok"_s},
        {Theme::down(), u"down"_s},
        {Theme::secondaryText(), u"secondaryText"_s},
        {Theme::text(), u"text"_s},
    };
    for (const auto& [candidate, name] : named) {
        if (candidate == *colour) {
            return name;
        }
    }
    // An unlisted colour shows its dark text alone when light and dark are equal, as fixed colours
    // do (for example "7c5cff"). Otherwise it shows "dark/light".
    return colour->dark() == colour->light() ? colour->dark() : colour->dark() + u'/' + colour->light();
}

// Each top-level node starts at depth 0; children are indented by the recursion.
QStringList arbre(const QList<SidebarNode>& nodes)
{
    QStringList lines;
    for (const SidebarNode& node : nodes) {
        ajouter(lines, node, 0);
    }
    return lines;
}

QStringList tags(const QList<SidebarNode>& nodes)
{
    QStringList lines;
    for (const SidebarNode& node : nodes) {
        ajouterTags(lines, node);
    }
    return lines;
}
} // namespace sidebartext
