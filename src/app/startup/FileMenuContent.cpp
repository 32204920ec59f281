/*
 * Fills the File menu's titles, shortcuts and enabled states for one interface language, and gives
 * the menu-bar line shown when the store could not be opened. Each label is chosen by pick from
 * four translations, given in the order French, English, Spanish, German. The backup command is
 * enabled only when the store opened, while the restore command always is. The settings item
 * reuses the settings section's own title.
 */
#include "app/startup/FileMenuContent.h"

#include "app/window/ErreurOuvertureBaseContent.h"
#include "navigation/AppSection.h"

FileMenuContent fileMenuContent(Language language, bool storeOpen)
{
    FileMenuContent content;
    content.titre = pick(language,
                         QStringLiteral("Fichier"),
                         QStringLiteral("File"),
                         QStringLiteral("Archivo"),
                         QStringLiteral("Ablage"));
    content.nouvelleFenetre = pick(language,
                                   QStringLiteral("Nouvelle fenêtre"),
                                   QStringLiteral("New Window"),
                                   QStringLiteral("Nueva ventana"),
                                   QStringLiteral("Neues Fenster"));
    content.nouvelleFenetreShortcut = QKeySequence(Qt::CTRL | Qt::Key_N);
    content.sauvegarder.title = pick(language,
                                     QStringLiteral("Sauvegarder maintenant"),
                                     QStringLiteral("Back up now"),
                                     QStringLiteral("Guardar ahora"),
                                     QStringLiteral("Jetzt sichern"));
    // The Command-Option-S of the Mac: Ctrl+Alt+S here.
    content.sauvegarder.shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S);
    // The backup acts on the open store, so the command is greyed out when the store failed to
    // open at start-up.
    content.sauvegarder.enabled = storeOpen;
    content.restaurer.title = pick(language,
                                   QStringLiteral("Restaurer une sauvegarde…"),
                                   QStringLiteral("Restore a backup…"),
                                   QStringLiteral("Restaurar una copia…"),
                                   QStringLiteral("Backup wiederherstellen…"));
    // Restore stays enabled even without a store: it can bring back a backup when the store file
    // is unreadable.
    content.restaurer.enabled = true;
    // The settings section's title in the chosen language, followed by an ellipsis because the
    // item opens a window.
    content.reglages = appsection::title(AppSection::settings, language) + QStringLiteral("…");
    content.quitter = pick(language,
                           QStringLiteral("Quitter"),
                           QStringLiteral("Quit"),
                           QStringLiteral("Salir"),
                           QStringLiteral("Beenden"));
    return content;
}

QString menuBarSansBase(Language language)
{
    // Reuses the title of the unreadable-store error, so the menu-bar line and the window's error
    // screen say the same thing.
    return baseIllisibleTitre(language);
}
