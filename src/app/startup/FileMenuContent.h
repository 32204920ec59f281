#pragma once

#include "model/Language.h"

#include <QKeySequence>
#include <QString>

// The app's commands in the File menu, after the new-window item: the full backup and the restore.
struct FileMenuCommand
{
    QString title;
    QKeySequence shortcut;
    bool enabled = true;
};

struct FileMenuContent
{
    QString titre;
    QString nouvelleFenetre;
    QKeySequence nouvelleFenetreShortcut;
    FileMenuCommand sauvegarder;
    FileMenuCommand restaurer;
    QString reglages;
    QString quitter;
};

/// `storeOpen`: whether the store opened at start-up. The backup needs it; the restore works without.
FileMenuContent fileMenuContent(Language language, bool storeOpen);

/// The menu-bar extra's one line when the store did not open.
QString menuBarSansBase(Language language);
