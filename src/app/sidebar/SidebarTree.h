#pragma once

#include "model/sites/SiteStatus.h"
#include "navigation/SidebarItem.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QList>
#include <QString>

#include <optional>

class Credential;

// What the sidebar shows, as plain data: sections in order, each with an optional header (its title and an add button
// or add menu) and a tree of rows. Every row selects a page (its SidebarItem tag); a row with children is a collapsible
// group whose open state is either a flag of the split root, shared with every group bound to the same flag, or the
// group's own (closed at first, lost when the group leaves the list). Built by a pure function from the split root's
// state and drawn by the sidebar view.

/// The open-or-closed flags of the split root that groups are bound to.
enum class SidebarFlag {
    coffreOuvert,
    analyseOuvert,
    googleOuvert,
    accesOuvert,
    iaOuvert,
    basesOuvert,
    contactsOuvert,
    socialOuvert,
    helpdeskOuvert,
    boutiquesOuvert,
    devOuvert,
    emailsOuvert,
    mailboxOuvert,
};

/// The flags of the split root that an add control raises; each presents one sheet.
enum class SidebarSheet {
    ajoutFournisseur,
    ajoutEmail,
    ajoutDomaine,
    ajoutSiteDev,
    ajoutMaquette,
};

/// What a row shows after its title.
struct SidebarTrailing
{
    enum class Style {
        none,
        counter, // a ratio such as "2/3": caption size, in `colour`
        count,   // a number: caption 2, semibold, in the secondary text colour
        badge,   // an unread count: caption 2, bold, white on an accent capsule
    };
    Style style = Style::none;
    QString text;
    std::optional<ThemeColor> colour; // counter only

    bool operator==(const SidebarTrailing&) const = default;
};

/// An item of a row's context menu. The only one there is asks to remove a mailbox address.
struct SidebarRowAction
{
    QString title;
    QString symbol;
    bool destructive = false;
    Credential* adresseASupprimer = nullptr; // the e-mail entry whose removal it asks

    bool operator==(const SidebarRowAction&) const = default;
};

/// One selectable row: a label (title and symbol, tinted or not) tagged with the page it selects.
struct SidebarRow
{
    SidebarItem tag;
    QString title;
    QString symbol;                      // a symbol name; ignored when statusDot is set
    std::optional<ThemeColor> tint;      // none: the symbol takes the row's text colour
    std::optional<SiteStatus> statusDot; // a status dot in place of the symbol
    qreal dotSize = 9;
    SidebarTrailing trailing;
    QList<SidebarRowAction> actions; // its context menu; empty: none
    bool heading = false; // a caption heading among a group's rows (caption, semibold, secondary text): selects nothing
    qreal indent = 0;     // extra leading indentation, in points

    bool operator==(const SidebarRow&) const = default;
};

/// A row, and when it has children a collapsible group of them.
struct SidebarNode
{
    SidebarRow row;
    QList<SidebarNode> children;
    std::optional<SidebarFlag> flag; // the group's open state is this flag of the split root
    QString ownKey;                  // or its own state, under this key (unique in the tree)

    bool isGroup() const
    {
        return flag.has_value() || !ownKey.isEmpty();
    }

    /// A row without children.
    static SidebarNode leaf(SidebarRow row)
    {
        SidebarNode node;
        node.row = std::move(row);
        return node;
    }

    // Written out: a defaulted comparison of a type that holds a list of itself is deleted.
    bool operator==(const SidebarNode& other) const;
};

/// An entry of a header's add menu.
struct SidebarMenuItem
{
    QString title;
    SidebarSheet sheet;

    bool operator==(const SidebarMenuItem&) const = default;
};

/// A section's header: its title, and an add button (raising `sheet`) or an add menu (`menu`) whose tooltip and
/// accessible name are `tooltip`.
struct SidebarHeader
{
    enum class Control {
        none,
        button,
        menu,
    };
    QString title;
    Control control = Control::none;
    QString tooltip;
    std::optional<SidebarSheet> sheet; // button
    QList<SidebarMenuItem> menu;       // menu, in order

    bool operator==(const SidebarHeader&) const = default;
};

struct SidebarSection
{
    QString id; // stable: "features", "console", "maquettes", "liens", "gestion",
                // "developpement", "domaines"
    std::optional<SidebarHeader> header;
    QList<SidebarNode> nodes;

    bool operator==(const SidebarSection& other) const;
};

struct SidebarTree
{
    QList<SidebarSection> sections;

    /// The section of that id, or null.
    const SidebarSection* section(const QString& id) const;

    bool operator==(const SidebarTree& other) const;
};

/// A plain row.
SidebarRow sidebarRow(SidebarItem tag, QString title, QString symbol, std::optional<ThemeColor> tint = std::nullopt);

/// A row with a number after its title (caption 2, secondary text colour).
SidebarTrailing sidebarCount(qint64 count);
