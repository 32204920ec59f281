/*
 * Turns the list of sites and a few flags into the menu-bar menu as plain data, with no widgets
 * involved. The three helpers in the anonymous namespace build an ordinary item, a separator and a
 * site row. menuBarContent adds blocks in a fixed order: the status block, the optional update
 * block, the optional backup line, then the commands. Every site row keeps its Site pointer so the
 * caller can act on it. Texts come from pick, one string for each of the four languages.
 */
#include "app/menubar/MenuBarContent.h"

#include "model/sites/Site.h"

namespace
{
// Sets only the text, symbol and action; the other fields keep their defaults: enabled, not a
// separator, no site.
MenuBarEntry item(QString text, QString symbol, MenuBarAction action)
{
    MenuBarEntry entry;
    entry.text = std::move(text);
    entry.symbol = std::move(symbol);
    entry.action = action;
    return entry;
}

// Disabled with action none, so a separator can never be triggered.
MenuBarEntry separator()
{
    MenuBarEntry entry;
    entry.separator = true;
    entry.enabled = false;
    return entry;
}

// The text is the site's name, an em dash and its host; the site pointer is kept so the menu can
// read its address when it builds the action.
MenuBarEntry siteRow(Site* site, const QString& symbol)
{
    MenuBarEntry entry =
        item(site->name + QStringLiteral(" \u2014 ") + site->host(), symbol, MenuBarAction::ouvrirSite);
    entry.site = site;
    return entry;
}
} // namespace

MenuBarContent menuBarContent(const QList<Site*>& sites,
                              qsizetype misesAJour,
                              bool sauvegardeEnRetard,
                              bool verificationEnCours,
                              Language language)
{
    MenuBarContent content;
    QList<Site*> enPanne;
    QList<Site*> enAlerte;
    // status() already reads unknown for a site that is not monitored.
    for (Site* site : sites) {
        // The isMonitored test comes first in both branches, so an unmonitored site falls into
        // neither list whatever it reports; each site lands in at most one list, in the store's
        // order.
        if (site->isMonitored && site->status() == SiteStatus::down) {
            enPanne.append(site);
        } else if (site->isMonitored && site->status() == SiteStatus::warn) {
            enAlerte.append(site);
        }
    }
    // The all-good line appears only when no monitored site is down or in warning; an empty site
    // list, or one with no monitored sites, also gives it.
    if (enPanne.isEmpty() && enAlerte.isEmpty()) {
        MenuBarEntry allGood = item(pick(language,
                                         QStringLiteral("Tout va bien"),
                                         QStringLiteral("All good"),
                                         QStringLiteral("Todo bien"),
                                         QStringLiteral("Alles gut")),
                                    QStringLiteral("checkmark.circle.fill"),
                                    MenuBarAction::none);
        content.entries.append(allGood);
    }
    // Down sites are added before warning ones, each group keeping the order of `sites`.
    for (Site* site : std::as_const(enPanne)) {
        content.entries.append(siteRow(site, QStringLiteral("exclamationmark.octagon.fill")));
    }
    for (Site* site : std::as_const(enAlerte)) {
        content.entries.append(siteRow(site, QStringLiteral("exclamationmark.triangle.fill")));
    }

    // Zero or a negative count adds nothing; 3 gives a separator and then the line with "(3)"
    // filled into %1.
    if (misesAJour > 0) {
        content.entries.append(separator());
        const QString format = pick(language,
                                    QStringLiteral("Tout mettre à jour (%1)"),
                                    QStringLiteral("Update all (%1)"),
                                    QStringLiteral("Actualizar todo (%1)"),
                                    QStringLiteral("Alle aktualisieren (%1)"));
        content.entries.append(item(format.arg(QString::number(misesAJour)),
                                    QStringLiteral("arrow.down.circle.fill"),
                                    MenuBarAction::ouvrirApp));
    }
    // No separator of its own: the backup line follows the update line if there is one, otherwise
    // the status block directly.
    if (sauvegardeEnRetard) {
        content.entries.append(item(pick(language,
                                         QStringLiteral("Sauvegarde en retard"),
                                         QStringLiteral("Backup overdue"),
                                         QStringLiteral("Copia de seguridad atrasada"),
                                         QStringLiteral("Sicherung überfällig")),
                                    QStringLiteral("externaldrive.badge.exclamationmark"),
                                    MenuBarAction::ouvrirApp));
    }

    // The command block always closes the menu with check, open, a separator and quit.
    content.entries.append(separator());
    MenuBarEntry verifier = item(pick(language,
                                      QStringLiteral("Vérifier maintenant"),
                                      QStringLiteral("Check now"),
                                      QStringLiteral("Verificar ahora"),
                                      QStringLiteral("Jetzt prüfen")),
                                 QString(),
                                 MenuBarAction::verifier);
    // Greyed out while a check is running, so a second check cannot be started from the menu.
    verifier.enabled = !verificationEnCours;
    content.entries.append(verifier);
    content.entries.append(item(pick(language,
                                     QStringLiteral("Ouvrir Varnetholm"),
                                     QStringLiteral("Open Varnetholm"),
                                     QStringLiteral("Abrir Varnetholm"),
                                     QStringLiteral("Varnetholm öffnen")),
                                QString(),
                                MenuBarAction::ouvrirApp));
    content.entries.append(separator());
    content.entries.append(item(pick(language,
                                     QStringLiteral("Quitter"),
                                     QStringLiteral("Quit"),
                                     QStringLiteral("Salir"),
                                     QStringLiteral("Beenden")),
                                QString(),
                                MenuBarAction::quitter));
    // One down site, no updates and no overdue backup give six entries: the site row, a separator,
    // check, open, a separator and quit.
    return content;
}
