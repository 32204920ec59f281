#pragma once

#include "app/navigation/SidebarItem.h"
#include "model/Language.h"
#include "platform/ui/controls/KPITile.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Credential;
class DevSite;
class Fournisseur;
class Site;

// What the dashboard reads, gathered by the page from its live queries, shared stores and settings, so that
// every figure can be computed (and tested) without widgets.
struct DashboardSources
{
    QList<Site*> sites{}; // every site, in the store's order
    QList<Fournisseur*> fournisseursGeres{};
    QList<DevSite*> chantiers{};
    QList<Credential*> fichesEmail{};
    qsizetype annuaireCount = 0;  // entries of the console's directory
    qint64 personnesUniques = 0;  // distinct people among them
    qint64 totalNonLus = 0;       // unread mails over every mailbox
    qsizetype misesAJour = 0;     // pending software updates over `sites`
    qsizetype appsXcode = 0;      // scanned Xcode projects
    qsizetype appsXcodeDirty = 0; // of which with uncommitted changes
    double lastBackupAt = 0;
    bool backupEnRetard = false;
    double lastXcodeBackupAt = 0;
    bool xcodeBackupEnRetard = false;
    QDateTime now{};
    Language language = Language::fr;
};

/// The seven figures the tiles and cards read, computed afresh from `sites`.
struct DashboardAggregates
{
    QList<Site*> monitored;
    QList<Site*> online;
    QList<Site*> alerts; // down sites first, then warn ones, each in store order
    QList<Site*> certsSoon;
    QList<Site*> contenuEnPanne;
    qint64 avgMs = 0;
    std::optional<QDateTime> lastCheck;
};

DashboardAggregates dashboardAggregates(const QList<Site*>& sites);

/// What clicking a tile does.
enum class TileForm {
    plain,             // nothing
    site,              // opens `site`
    sidebar,           // opens the page of `item`
    scrollToIncidents, // brings the incidents card to the top of the page
};

struct DashboardTile
{
    QString key; // stable, for object names: "alerts" gives "dashboard.tile.alerts"
    KPITile::Fields fields;
    QString tooltip{};
    TileForm form = TileForm::plain;
    Site* site = nullptr;
    SidebarItem item{};

    bool operator==(const DashboardTile&) const = default;
};

/// The shared backup tile: the date of the last backup or the word for never, the days since, and the
/// overdue look. `quand` is in seconds since 1970, 0 or less for never.
DashboardTile tuileSauvegarde(const QString& key,
                              const QString& title,
                              const QString& symbol,
                              double quand,
                              bool retard,
                              SidebarItem destination,
                              const QDateTime& now,
                              Language language);

/// Whole days between `quand` and `now`, the seconds' fraction dropped; -1 for never. Saturates instead of
/// overflowing for absurd stamps, and counts a stamp that is not a number as never.
qint64 dashboardElapsedDays(double quand, const QDateTime& now);

/// The provider whose server backup the dashboard watches: the cPanel one backed up least recently (never
/// counts as oldest); null when none has cPanel.
Fournisseur* dashboardServerBackupProvider(const QList<Fournisseur*>& fournisseurs);

struct DashboardContent
{
    DashboardAggregates aggregates;
    QString header;      // "Dernière vérification : …"
    QString checkButton; // "Vérifier maintenant"
    QList<DashboardTile> tiles;
};

DashboardContent dashboardContent(const DashboardSources& sources);

/// The dashboard's own texts.
QString dashboardTitle(Language language);
QString dashboardNever(Language language);
