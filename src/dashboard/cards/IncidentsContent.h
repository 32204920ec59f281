#pragma once

#include "model/Language.h"
#include "model/sites/SiteStatus.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QList>
#include <QString>

#include <optional>

class Site;

// What the incidents card shows, computed without widgets from the backup settings, the dashboard's alert
// and content-failure lists and the card's own launch state.
struct IncidentsSources
{
    bool backupEnRetard = false;
    bool xcodeBackupEnRetard = false;
    double sauvegardeLaPlusAncienne = 0; // seconds since 1970, 0: an overdue backup was never made
    QString backupDir{};
    QList<Site*> alerts{};
    QList<Site*> contenuEnPanne{};
    QString backupStatut{}; // the outcome of the card's last launch
    bool backupEnCours = false;
    Language language = Language::fr;
};

/// The overdue-backup banner.
struct IncidentsBanniere
{
    QString symbole; // "externaldrive.badge.exclamationmark"
    ThemeColor teinte = ThemeColor::fixed(QString());
    QString ligne;
    QString statut; // empty: no status line
    /// A destination is set: the button that backs up, else the link to the settings.
    bool configuree = false;
    QString action;
    QString actionSymbole;
    bool actionActive = true; // the button, while no launch runs; the link always

    bool operator==(const IncidentsBanniere&) const = default;
};

/// A monitored site whose content check fails.
struct IncidentsPanne
{
    Site* site = nullptr;
    QString nom;    // outside text: shown as plain text
    QString erreur; // idem

    bool operator==(const IncidentsPanne&) const = default;
};

/// A monitored site in alert.
struct IncidentsAlerte
{
    Site* site = nullptr;
    SiteStatus status = SiteStatus::unknown;
    QString nom;
    QString probleme;                // in the status's colour
    std::optional<QString> groupe{}; // the group's name, when the site has one
    ThemeColor teinteGroupe = ThemeColor::fixed(QString());
    bool separateur = false; // a divider follows: every row but the last

    bool operator==(const IncidentsAlerte&) const = default;
};

struct IncidentsContent
{
    QString titre;
    std::optional<IncidentsBanniere> banniere{};
    bool separateurBanniere = false; // a divider under the banner
    QList<IncidentsPanne> pannes{};
    std::optional<QString> toutVaBien{}; // the all-clear line, when nothing needs action
    QList<IncidentsAlerte> alertes{};

    bool operator==(const IncidentsContent&) const = default;
};

IncidentsContent incidentsContent(const IncidentsSources& sources);

/// A backup folder is set: `backupDir` holds more than spaces and tabs (a line break counts as set).
bool incidentsBackupConfiguree(const QString& backupDir);

/// The status after a refused owner authentication.
QString incidentsAuthentificationRefusee(Language language);
