/*
 * Tests fileMenuContent, which gives the title, shortcut and enabled state of the File menu's
 * backup and restore commands for a language and for whether the store is open. It also tests
 * menuBarSansBase, the menu-bar text used when there is no store; in each language this matches
 * the title of the error screen.
 */
#include "app/startup/FileMenuContent.h"

#include <gtest/gtest.h>

TEST(FileMenuContent, CommandsInEachLanguageWithTheBackupShortcut)
{
    const struct
    {
        Language language;
        QString sauvegarder;
        QString restaurer;
        QString sansBase;
    } cases[] = {
        {Language::fr,
         QStringLiteral("Sauvegarder maintenant"),
         QStringLiteral("Restaurer une sauvegarde…"),
         QStringLiteral("La base d'Varnetholm ne s'ouvre pas")},
        {Language::en,
         QStringLiteral("Back up now"),
         QStringLiteral("Restore a backup…"),
         QStringLiteral("Varnetholm's database cannot be opened")},
        {Language::es,
         QStringLiteral("Guardar ahora"),
         QStringLiteral("Restaurar una copia…"),
         QStringLiteral("No se puede abrir la base de Varnetholm")},
        {Language::de,
         QStringLiteral("Jetzt sichern"),
         QStringLiteral("Backup wiederherstellen…"),
         QStringLiteral("Die Varnetholm-Datenbank lässt sich nicht öffnen")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(language::rawValue(c.language).toStdString());
        // The store is open here, so only texts and shortcuts are under test.
        const FileMenuContent content = fileMenuContent(c.language, true);
        EXPECT_EQ(content.sauvegarder.title, c.sauvegarder);
        // The backup shortcut is the same in every language, while restore has none.
        EXPECT_EQ(content.sauvegarder.shortcut, QKeySequence(QStringLiteral("Ctrl+Alt+S")));
        EXPECT_EQ(content.restaurer.title, c.restaurer);
        EXPECT_TRUE(content.restaurer.shortcut.isEmpty());
        EXPECT_EQ(menuBarSansBase(c.language), c.sansBase);
    }
}

TEST(FileMenuContent, BackupNeedsTheStoreAndRestoreNeverDoes)
{
    // Backup follows storeOpen, while restore stays enabled even when no store is open.
    for (const bool storeOpen : {true, false}) {
        SCOPED_TRACE(storeOpen);
        const FileMenuContent content = fileMenuContent(Language::fr, storeOpen);
        EXPECT_EQ(content.sauvegarder.enabled, storeOpen);
        EXPECT_TRUE(content.restaurer.enabled);
    }
}
