#pragma once

#include "model/Language.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QList>
#include <QString>

/// One point of a help chapter.
struct PointAide
{
    QString id; // unique in the whole help ("p1", "d2"...)
    LString titre;
    LString texte; // one short paragraph
};

/// One chapter of the built-in help.
struct ChapitreAide
{
    QString id; // also what marks the chapter open on the help page
    LString titre;
    QString icone; // symbol name
    ThemeColor couleur;
    QList<PointAide> points; // in display order
};

// The application's own help: eight chapters of short points, in the four languages.
namespace Aide
{
const ChapitreAide& presentation();
const ChapitreAide& tableauDeBord();
const ChapitreAide& sitesEtVersions();
const ChapitreAide& coffre();
const ChapitreAide& sauvegardes();
const ChapitreAide& appsXcode();
const ChapitreAide& analyseEtRedaction();
const ChapitreAide& securite();

/// The eight chapters in display order.
const QList<ChapitreAide>& chapitres();
} // namespace Aide
