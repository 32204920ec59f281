#pragma once

#include "navigation/SidebarItem.h"
#include "platform/ui/theme/Theme.h"

#include <QList>
#include <QString>

#include <optional>

struct DashboardSources;

/// One development domain of the development sites card, with its progress gauge.
struct ChantierRow
{
    static constexpr double largeurJauge = 70;

    QString nom; // shown as plain text
    qint64 faits = 0;
    qint64 total = 0;
    double largeur = 0; // of the gauge's filled part, out of largeurJauge
    ThemeColor couleur = Theme::amber();
    QString texte; // "3/5"
    SidebarItem cible{};

    bool operator==(const ChantierRow&) const = default;
};

struct ChantiersCardContent
{
    QString titre;
    QList<ChantierRow> lignes;

    bool operator==(const ChantiersCardContent&) const = default;
};

namespace tableau
{
/// The development sites card: one row per development domain in its order; nothing when there is none.
std::optional<ChantiersCardContent> chantiersCard(const DashboardSources& sources);
} // namespace tableau
