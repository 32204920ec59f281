#pragma once

#include "model/Language.h"
#include "platform/ui/theme/Theme.h"
#include "xcodeapps/XcodeAppInfo.h"

#include <QList>
#include <QString>

#include <optional>

// What the Xcode apps page shows, computed from the store, the settings and the page's backup state. No
// widget here.

/// A capsule tag.
struct XcodeBadge
{
    QString texte;
    ThemeColor teinte;

    bool operator==(const XcodeBadge&) const = default;
};

/// The card that starts the backup of the repositories.
struct XcodeCarteSauvegarde
{
    enum class Action { enCours, bouton, lien };

    ThemeColor teinte = Theme::ok(); // the symbol and its square
    QString derniere;                // "Dernière sauvegarde : …"
    ThemeColor couleurDerniere = Theme::text();
    QString statut; // the last run's text; empty: no line
    Action action = Action::lien;
    QString texteAction; // the running text, the button's or the link's

    bool operator==(const XcodeCarteSauvegarde&) const = default;
};

/// One app's card.
struct XcodeCarteApp
{
    enum class Icone { artwork, fichier, symbole };

    QString path;
    QString name;
    QString version;  // "v" + the version
    QString bundleID; // empty: no identifier line
    Icone icone = Icone::symbole;
    QString artwork;  // the listing's picture address (only with Icone::artwork)
    QString iconPath; // the project's picture (only with Icone::fichier); the symbol when it does not load
    /// The store badge; nothing while the lookup has not answered (a small spinner).
    std::optional<XcodeBadge> badgeStore;

    // The git line.
    ThemeColor couleurBranche = Theme::secondaryText();
    QList<XcodeBadge> badgesGit;
    QString commit;     // the last commit's subject
    QString dateCommit; // empty: none

    // The store line, only for a published app.
    bool ligneStore = false;
    std::optional<XcodeBadge> prix;
    bool etoile = false; // the star, the rating and the count
    QString note;        // "4.5"
    QString nombreNotes; // "(1234 notes)"
    QString pageStore;   // the listing's page; empty: no link and no menu item

    bool operator==(const XcodeCarteApp&) const = default;
};

struct XcodeAppsContent
{
    bool chargement = false; // the toolbar's spinner instead of the refresh button
    XcodeCarteSauvegarde sauvegarde;
    QList<XcodeCarteApp> apps;
    /// The line under the backup card when there is no app and no scan runs: the folder setting as stored.
    std::optional<QString> ligneVide;
};

/// The settings and page state the page reads.
struct XcodeAppsEtat
{
    double lastXcodeBackupAt = 0;
    bool enRetard = false;
    bool configuree = false;
    QString xcodeDir;
    bool sauvegardeEnCours = false;
    QString sauvegardeStatut;
};

XcodeAppsContent
xcodeAppsContent(const QList<XcodeAppInfo>& apps, bool isLoading, const XcodeAppsEtat& etat, Language language);

// The page's texts.
namespace xcodeTextes
{
LString titre();
LString info();
LString verifier();
LString reveler();
LString voirStore();
} // namespace xcodeTextes
