#pragma once

#include "model/Language.h"
#include "model/sites/SiteStatus.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <array>
#include <optional>

class AnalyticsStore;

// What the Analytics page shows, computed from the store, the sign-in state and the settings, without any
// widget: the page's state, its title and texts, the overview's rows and totals.
namespace analyticsPage
{
/// The page's five states, chosen again at every drawing.
enum class Etat {
    setup,    // no OAuth client ID in the settings
    connect,  // a client ID, no Google sign-in
    overview, // signed in, no property given
    property, // signed in, one property
    host,     // signed in, one host name within a property
};

/// The Analytics accent colour.
inline constexpr auto accent = "7c5cff";
/// The Google Cloud console page where an OAuth client ID is created, and the host name that labels it.
inline constexpr auto consoleCredentials = "https://console.cloud.google.com/apis/credentials";
inline constexpr auto consoleHost = "console.cloud.google.com";
/// The Google Analytics web console, named by the empty state.
inline constexpr auto analyticsHost = "analytics.google.com";
/// The width of each of the four figure columns.
inline constexpr int largeurNombre = 92;

/// The first matching rule: no trimmed client ID, not signed in, no property, no host, else the host page.
Etat etat(const QString& googleClientID, bool isConnected, const QString& property, const QString& host);

/// The display name of `property` in the store's list, or `property` itself when the list lacks it.
QString nom(const AnalyticsStore& store, const QString& property);
/// The host when given; else the property's name when given; else the page title in `language`.
QString titrePage(const AnalyticsStore& store, const QString& property, const QString& host, Language language);

/// The colour a figure is drawn in.
enum class Teinte {
    text,
    ok,
    secondaryText,
};

/// One figure cell: its value grouped as the locale groups thousands, or "—" in the secondary colour.
struct Nombre
{
    std::optional<qint64> valeur;
    QString texte;
    Teinte teinte = Teinte::secondaryText;
    bool gras = false;

    bool operator==(const Nombre&) const = default;
};
Nombre nombre(std::optional<qint64> valeur, Teinte teinte, bool gras, const QLocale& locale);

/// One property of the table: its dot, its name and its users, sessions, page views and users now.
struct Ligne
{
    QString property; // opened by a click on the row
    QString nom;
    SiteStatus etat = SiteStatus::unknown;
    std::array<Nombre, 4> nombres;
};

/// The totals row: users, sessions and page views over the properties that have a report, the users now of
/// every listed property; all four absent when no property has a report.
struct LigneTotal
{
    QString libelle;
    std::array<Nombre, 4> nombres;
};

/// The texts of the page in the interface language.
struct Textes
{
    QString titreCarte; // setup and connect cards
    QString aidePage;   // the header's info bubble
    QString aideSetup;  // the setup card
    QString reglages;   // the setup card's settings link
    QString connexion;  // the sign-in button
    QString periode;    // above the table
    std::array<QString, 5> colonnes;
    QString rafraichir;  // refresh button
    QString deconnexion; // sign-out button
    QString vide;        // no readable property
    QString legende;     // under the table
};
Textes textes(Language language);

/// The overview's toolbar, error card and table.
struct Overview
{
    bool isLoading = false; // a spinner takes the refresh button's place
    QString erreur;         // the store's last error, shown as it stands; empty: no error card
    bool vide = true;       // no readable property: the empty-state card instead of the table
    QList<Ligne> lignes;
    LigneTotal total;
};
Overview overview(const AnalyticsStore& store, Language language, const QLocale& locale);

/// Everything the page shows.
struct Content
{
    Etat etat = Etat::setup;
    QString titre;
    Textes textes;
    Overview overview; // filled for the overview; the detail pages read its toolbar state and error only
};
Content content(const AnalyticsStore& store,
                const QString& googleClientID,
                bool isConnected,
                const QString& property,
                const QString& host,
                Language language,
                const QLocale& locale);
} // namespace analyticsPage
