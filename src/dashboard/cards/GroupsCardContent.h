#pragma once

#include "platform/ui/theme/Theme.h"

#include <QList>
#include <QString>

class Site;
class SiteGroup;
struct DashboardSources;

/// One site group of the site groups card.
struct GroupsCardRow
{
    SiteGroup* group = nullptr;
    QString nom; // shown as plain text
    QString couleurHex;
    QString enLigne; // "2 / 3": online over monitored
    ThemeColor enLigneCouleur = Theme::ok();
    QString sites;   // the count of all its sites, "3 sites"
    QString domaine; // the domain most of its sites share; empty: the row opens nothing

    bool operator==(const GroupsCardRow&) const = default;
};

struct GroupsCardContent
{
    QString titre;
    QList<GroupsCardRow> lignes;

    bool operator==(const GroupsCardContent&) const = default;
};

namespace tableau
{
/// The domain most of `sites` share: of each host, lower-cased, its last two labels (a host of fewer labels
/// whole); empty candidates dropped. Between equally frequent domains, the first in code-point order wins.
/// Empty text when no site gives one.
QString domaine(const QList<Site*>& sites);

/// The site groups card, always shown: one row per group, in the order of `groups`.
GroupsCardContent groupsCard(const DashboardSources& sources);
} // namespace tableau
