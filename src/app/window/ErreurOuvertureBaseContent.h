#pragma once

#include "model/Language.h"

#include <QString>

// What the store-error screen shows: the store file that did not open, the error, and the three ways out.
struct ErreurOuvertureBaseContent
{
    QString symbol;
    QString title;
    QString explanation;
    QString path;  // the store file as a file-system path
    QString error; // at most ten lines
    QString reveal;
    QString restore;
    QString quit;
};

ErreurOuvertureBaseContent erreurOuvertureBaseContent(const QString& chemin, const QString& erreur, Language language);

/// The text the app shows when its store cannot be opened (also the menu-bar extra's line).
QString baseIllisibleTitre(Language language);
