#pragma once

#include "app/help/Aide.h"
#include "model/Language.h"

#include <QList>
#include <QSet>
#include <QString>

/// One chapter as the help page shows it.
struct HelpCard
{
    ChapitreAide chapitre; // with only the points that the search kept
    bool ouvert = false;
};

/// What the help page shows for a search text and the chapters the user opened, in one language.
struct HelpContent
{
    QString titre;
    QString invite; // the search field's prompt
    QList<HelpCard> cartes;
    QString aucunResultat; // shown only when `cartes` is empty
    QString piedQuestion;  // the footer's question
    QString lienTexte;     // the footer link's label
    QString lienAdresse;   // and where it leads
};

/// The chapters for a search: all of them for a query that is empty once trimmed of white space; otherwise,
/// in order, each chapter whose title holds the lower-cased query (whole), else with only its points whose
/// title or body holds it, else dropped. Only `language` is searched; accents count.
QList<ChapitreAide> chapitresFiltres(const QString& recherche, Language language);

/// The page: a card is open during any search (the raw text not empty) or when its id is in `ouverts`.
HelpContent helpContent(const QString& recherche, const QSet<QString>& ouverts, Language language);
