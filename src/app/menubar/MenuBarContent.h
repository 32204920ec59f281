#pragma once

#include "model/Language.h"

#include <QList>
#include <QString>

class Site;

/// What choosing an entry of the menu-bar extra does.
enum class MenuBarAction {
    none,       // a summary line or a separator
    ouvrirSite, // opens the entry's site in the browser
    ouvrirApp,  // brings the app's windows to the front
    verifier,   // starts a check of every monitored site
    quitter,    // ends the app
};

/// One line of the menu-bar extra's menu: an item or a separator.
struct MenuBarEntry
{
    bool separator = false;
    QString text;   // in the interface language; a site's name and host as written (shown as plain text)
    QString symbol; // symbol name; empty for none
    bool enabled = true;
    MenuBarAction action = MenuBarAction::none;
    Site* site = nullptr; // the site of an ouvrirSite entry

    bool operator==(const MenuBarEntry&) const = default;
};

/// The menu of the menu-bar extra, top to bottom.
struct MenuBarContent
{
    QList<MenuBarEntry> entries;
};

/// The menu for `sites` (in the store's order): the down sites then the warning ones among the monitored
/// ones, or "all good"; "update all (n)" after a separator when `misesAJour` is above 0; the overdue-backup
/// line; then check now (disabled while `verificationEnCours`), open the app and quit.
MenuBarContent menuBarContent(const QList<Site*>& sites,
                              qsizetype misesAJour,
                              bool sauvegardeEnRetard,
                              bool verificationEnCours,
                              Language language);
