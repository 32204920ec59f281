#pragma once

#include "model/Language.h"
#include "navigation/SidebarItem.h"
#include "platform/ui/theme/Theme.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct DashboardSources;

/// The badge of a server backup: its date, or the word for never, in the colour of its age.
struct EtatSauvegarde
{
    QString texte;
    ThemeColor couleur = Theme::down();

    bool operator==(const EtatSauvegarde&) const = default;
};

/// One followed hosting account of the server backups card.
struct SauvegardeServeurRow
{
    QString nom; // shown as plain text
    QString symbole;
    ThemeColor teinte = Theme::sky();
    QString noteAuto; // "weekly auto" when automatic backups are on, else empty
    EtatSauvegarde badge;
    SidebarItem cible{};

    bool operator==(const SauvegardeServeurRow&) const = default;
};

struct SauvegardesServeurCardContent
{
    QString titre;
    QList<SauvegardeServeurRow> lignes;

    bool operator==(const SauvegardesServeurCardContent&) const = default;
};

namespace tableau
{
/// The badge of the last server backup `quand` seen at `now`: never in down; seven days old or less (or in
/// the future) ok; thirty days old or less amber; older down.
EtatSauvegarde etatSauvegarde(const std::optional<QDateTime>& quand, const QDateTime& now, Language language);

/// The server backups card: the cPanel accounts by position; nothing when there is none.
std::optional<SauvegardesServeurCardContent> sauvegardesServeurCard(const DashboardSources& sources);
} // namespace tableau
