#pragma once

#include "model/Language.h"
#include "platform/ui/theme/Theme.h"

#include <QList>
#include <QString>

#include <optional>

class Site;
class SiteGroup;
struct DashboardSources;
struct DashboardAggregates;

/// The badge of a counter that changed at the last content check: "+3" in ok, "-2" in amber.
struct DeltaBadge
{
    QString symbole;
    QString texte;
    ThemeColor couleur = Theme::ok();

    bool operator==(const DeltaBadge&) const = default;
};

/// One followed site of the content tracking card.
struct ContentTrackingRow
{
    Site* site = nullptr;
    QString symbole;               // of the kind: a forum or a WordPress site
    QString nom;                   // shown as plain text
    std::optional<QString> groupe; // the group's name, when the site has one
    QString groupeCouleur;         // the group's hex colour
    QString statut;
    ThemeColor statutCouleur = Theme::secondaryText();
    QList<DeltaBadge> badges;
    bool separateur = false; // a divider under the row: every row but the last

    bool operator==(const ContentTrackingRow&) const = default;
};

struct ContentTrackingCardContent
{
    QString titre;
    QList<ContentTrackingRow> lignes;

    bool operator==(const ContentTrackingCardContent&) const = default;
};

namespace tableau
{
/// The monitored WordPress sites and forums, by their group's order (no group: 0), then name in code-point
/// order; equal ones keep the order of `monitored`.
QList<Site*> contentSites(const QList<Site*>& monitored);

/// "Posts 5 · Comments — · Images 3": the counters, an unknown (negative) one as an em dash.
QString wpSummary(const Site& site, Language language);

/// The badge of a change `n` of a counter, with `symbole`; nothing for 0.
std::optional<DeltaBadge> deltaBadge(qint64 n, const QString& symbole);

/// The content tracking card; nothing when no monitored site is followed for its content.
std::optional<ContentTrackingCardContent> contentTrackingCard(const DashboardSources& sources,
                                                              const DashboardAggregates& aggregates);
} // namespace tableau
