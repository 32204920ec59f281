#pragma once

#include <QList>
#include <QString>

#include <optional>

class Site;
struct DashboardSources;

/// One pending software update of the updates card.
struct MiseAJourRow
{
    QString id;     // the site's host, "|", the software
    QString ligne1; // "WordPress — example.org"
    QString ligne2; // "6.4.2 → 6.5"
    Site* site = nullptr;
    QString url; // the page where the update is made; empty: no open button

    bool operator==(const MiseAJourRow&) const = default;
};

struct MisesAJourCardContent
{
    static constexpr qsizetype maximum = 6;

    QString titre;
    QString infoOuvrir; // the open button's tooltip
    QList<MiseAJourRow> lignes;

    bool operator==(const MisesAJourCardContent&) const = default;
};

namespace tableau
{
/// The updates card: the first six pending updates; nothing when none is pending.
std::optional<MisesAJourCardContent> misesAJourCard(const DashboardSources& sources);
} // namespace tableau
