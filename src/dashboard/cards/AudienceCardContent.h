#pragma once

#include "navigation/SidebarItem.h"

#include <QList>
#include <QString>

#include <optional>

struct DashboardSources;

/// One Analytics property of the audience card.
struct AudienceRow
{
    QString property;
    QString nom;           // the property's display name, shown as plain text
    qint64 maintenant = 0; // visitors right now; below 1 no label is shown
    QString chiffres;      // "1,234 visitors · 5,678 page views", or "…" before any report
    SidebarItem cible{};

    bool operator==(const AudienceRow&) const = default;
};

struct AudienceCardContent
{
    QString titre;
    bool chargement = false; // a load of every report runs: the header's spinner
    QString infoMaintenant;  // the tooltip of the visitors-now label
    QList<AudienceRow> lignes;

    bool operator==(const AudienceCardContent&) const = default;
};

namespace tableau
{
/// The audience card: one row per readable property, in the store's order; nothing when none is known.
std::optional<AudienceCardContent> audienceCard(const DashboardSources& sources);
} // namespace tableau
