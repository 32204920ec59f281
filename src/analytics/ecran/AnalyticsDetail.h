#pragma once

#include "analytics/GAMinute.h"
#include "analytics/ecran/AnalyticsContent.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

#include <array>
#include <optional>

class AnalyticsStore;
struct GAReport;

// What the page of one property, or of one host name within it, shows, computed from the store without any
// widget: the key-figure tiles, the technical sheet, the host table, the breakdowns, the realtime panel and
// the users-per-day chart.
namespace analyticsDetail
{
/// The tint of a tile's symbol.
enum class TeinteTuile {
    sky,
    horizon,
    ok,
};

/// The change of a figure against the 28 days before: "▲ 50 %" in ok, "▼ 67 %" in down.
struct Changement
{
    QString texte;
    bool hausse = true; // ok when true, down otherwise
    QString aide;       // the hover text

    bool operator==(const Changement&) const = default;
};

struct Tuile
{
    QString titre;
    QString valeur;
    QString symbole;
    TeinteTuile teinte = TeinteTuile::sky;
    std::optional<Changement> changement;
};

/// The ten tiles, then the empty-period message (empty when not due).
struct Tuiles
{
    std::array<Tuile, 10> tuiles;
    QString messageVide;
};

/// A duration in whole seconds: "42 s", "2 min 5 s"; "—" for a value that has no whole number of seconds.
QString duree(double secondes);

/// The tiles of `report`, stored under `cle`.
Tuiles tuiles(const AnalyticsStore& store, const GAReport& report, const QString& cle, Language language);

struct LigneInfo
{
    QString libelle;
    QString valeur;

    bool operator==(const LigneInfo&) const = default;
};

struct Fiche
{
    QString titre;
    QList<LigneInfo> lignes; // the property row first
};

/// The technical sheet of `property`; its stream rows are those of the first stream whose host is `host`.
Fiche ficheTechnique(const AnalyticsStore& store, const QString& property, const QString& host, Language language);

struct LigneSite
{
    QString host;
    SiteStatus etat = SiteStatus::unknown;
    std::array<analyticsPage::Nombre, 4> nombres; // users, sessions, page views, users now
    bool separateur = true;                       // a divider under the row
};

struct ParSite
{
    QString titre;
    QString aide;
    QList<LigneSite> lignes;
};

/// The host table of `property`; nothing when the store holds no host row for it.
std::optional<ParSite>
parSite(const AnalyticsStore& store, const QString& property, Language language, const QLocale& locale);

struct LigneRepartition
{
    QString label;
    std::array<analyticsPage::Nombre, 3> nombres; // users, sessions, page views
    bool separateur = true;
};

/// One breakdown card.
struct Repartition
{
    QString dimension;
    QString titre;
    QString symbole;
    std::array<QString, 4> colonnes; // the first is empty
    QList<LigneRepartition> lignes;
};

struct PageEnDirect
{
    QString label;
    analyticsPage::Nombre utilisateurs;
};

/// One bar of the minutes chart: its place on the axis (minus the minutes ago, now being 0) and its users.
struct BarreMinute
{
    qint64 place = 0;
    double utilisateurs = 0;

    bool operator==(const BarreMinute&) const = default;
};

/// The minutes the chart shows: the last hour, 0 to this many minutes ago.
inline constexpr qint64 minuteLaPlusAncienne = 59;

/// The realtime panel: the chart when there are minutes, the list when there are pages.
struct TempsReel
{
    QString titre;
    QString symbole;
    QList<GAMinute> minutes;   // the minutes shown, oldest first
    QList<BarreMinute> barres; // one per minute from the oldest shown to the newest, a minute left out at 0
    QString sousTitre;         // above the pages
    QList<PageEnDirect> pages;
};

/// The realtime panel and the breakdown cards of `cle`, in their fixed order, without empty ones.
struct Repartitions
{
    std::optional<TempsReel> tempsReel;
    QList<Repartition> cartes;
};

/// The twelve dimensions, titles and symbols of the breakdown cards, in their order.
struct Dimension
{
    const char* nom;
    const char* symbole;
};
extern const std::array<Dimension, 12> dimensions;

std::optional<TempsReel>
tempsReel(const AnalyticsStore& store, const QString& cle, Language language, const QLocale& locale);
Repartitions repartitions(const AnalyticsStore& store, const QString& cle, Language language, const QLocale& locale);

/// One bar of the users-per-day chart, on its calendar day in UTC.
struct Jour
{
    QDate jour;
    qint64 utilisateurs = 0;

    bool operator==(const Jour&) const = default;
};

struct Graphique
{
    QString titre;
    QList<Jour> jours; // in the report's order
};

/// The days of a report's series, taken by their UTC calendar day: the series holds each day at 00:00 UTC.
QList<Jour> jours(const GAReport& report);

/// The property page (`host` empty) or the host page.
struct Detail
{
    bool rapport = false;    // the page's report is in the store: everything below it shows
    bool chargement = false; // no report yet and the store loads: the loading row
    QString texteChargement;
    QString sousTitre; // the host page's; empty on the property page
    Tuiles tuiles;
    Fiche fiche;
    std::optional<ParSite> parSite;
    Repartitions repartitions;
    Graphique graphique;
    QString cle; // the store key of the page
};
Detail detail(const AnalyticsStore& store,
              const QString& property,
              const QString& host,
              Language language,
              const QLocale& locale);
} // namespace analyticsDetail
