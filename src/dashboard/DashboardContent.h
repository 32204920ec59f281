#pragma once

#include "analytics/GAPropertySummary.h"
#include "analytics/GAReport.h"
#include "dashboard/cards/AudienceCardContent.h"
#include "dashboard/cards/ChantiersCardContent.h"
#include "dashboard/cards/ContentTrackingCardContent.h"
#include "dashboard/cards/GroupsCardContent.h"
#include "dashboard/cards/MailboxCardContent.h"
#include "dashboard/cards/MisesAJourCardContent.h"
#include "dashboard/cards/SauvegardesServeurCardContent.h"
#include "model/Language.h"
#include "monitor/versions/MiseAJourEnAttente.h"
#include "navigation/SidebarItem.h"
#include "platform/ui/controls/KPITile.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QString>

#include <optional>

class Credential;
class DevDomaine;
class DevSite;
class Fournisseur;
class Site;
class SiteGroup;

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

    // The audience, mailbox, server backups, development, updates, content and groups cards.
    QList<GAPropertySummary> gaProperties{}; // by display name, as the Analytics store keeps them
    QMap<QString, GAReport> gaReports{};     // by property
    QMap<QString, qint64> gaRealtime{};      // visitors right now, by property
    bool gaLoading = false;
    QMap<QString, qint64> nonLus{};         // unread mails, by mailbox address
    QMap<QString, QString> erreursBoites{}; // the last read error, by mailbox address
    bool boitesEnCours = false;             // some mailbox is being read
    QList<DevDomaine*> devDomaines{};       // by position
    QList<SiteGroup*> groups{};             // by order
    QList<MiseAJourEnAttente> enAttente{};  // pending updates over `sites`
    QLocale region = QLocale::system();     // the grouping of the audience figures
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

    // The cards; each is absent when it has nothing to show.
    std::optional<AudienceCardContent> audience;
    std::optional<MailboxCardContent> boites;
    std::optional<SauvegardesServeurCardContent> sauvegardesServeur;
    std::optional<ChantiersCardContent> chantiers;
    std::optional<MisesAJourCardContent> misesAJour;
    std::optional<ContentTrackingCardContent> suiviContenu;
    GroupsCardContent groupes;
};

DashboardContent dashboardContent(const DashboardSources& sources);

/// The dashboard's own texts.
QString dashboardTitle(Language language);
QString dashboardNever(Language language);
