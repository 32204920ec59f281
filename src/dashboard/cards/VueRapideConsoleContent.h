#pragma once

#include "console/records/EvenementHelpdesk.h"
#include "dashboard/DashboardContent.h"
#include "model/Language.h"
#include "navigation/SidebarItem.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Console;

// What the console quick view shows: the server console's figures as five tiles and, while the server
// reports unseen helpdesk events, the first five of them. Computed without widgets.
struct VueRapideConsoleSources
{
    bool configuree = false; // an endpoint address and a token: without them there is no card
    bool resumeCharge = false;
    qint64 ticketsOuverts = 0;
    qint64 ticketsTotal = 0;
    qint64 commandesTotal = 0;
    double chiffreAffaires = 0;
    qint64 evenementsNonVus = 0;
    QList<EvenementHelpdesk> evenementsCache{};
    qsizetype affiliations = 0; // vault entries of the affiliate kind
    QDateTime now{};
    Language language = Language::fr;
};

/// One unseen event of the news list.
struct NouveauteConsole
{
    qint64 id = 0;
    QString symbole;
    ThemeColor teinte = ThemeColor::fixed(QString());
    QString libelle;
    QString numero;  // "#" and the ticket's number; empty without one
    QString origine; // empty: no badge; outside text
    QString quand;
    QString sujet;      // outside text, "—" when absent
    bool actif = false; // the row opens its ticket: only with a ticket number
    SidebarItem cible{};

    bool operator==(const NouveauteConsole&) const = default;
};

struct ListeNouveautes
{
    QString titre;
    QString bouton; // acknowledges every event
    QList<NouveauteConsole> lignes;

    bool operator==(const ListeNouveautes&) const = default;
};

struct VueRapideConsoleContent
{
    bool visible = false;
    QString titre;
    bool chargement = false; // no summary yet: the small spinner
    QList<DashboardTile> tuiles;
    std::optional<ListeNouveautes> nouveautes{};

    bool operator==(const VueRapideConsoleContent&) const = default;
};

/// What the card reads of `console` as it stands, with the number of affiliate entries of the vault.
VueRapideConsoleSources
vueRapideConsoleSources(const Console& console, qsizetype affiliations, const QDateTime& now, Language language);

VueRapideConsoleContent vueRapideConsoleContent(const VueRapideConsoleSources& sources);

/// The revenue as the tile shows it: whole units and the euro sign, or a dash when there is none.
QString vueRapideConsoleChiffre(double chiffreAffaires);
