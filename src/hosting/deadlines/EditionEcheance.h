#pragma once

#include "model/Language.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// What the provider card, the managed-domain rows and the add-domain sheet share: the texts of their end-date,
// auto-renewal, host and notes controls, and the date their date pickers show.
namespace editionEcheance
{
QString dateDeFin(Language language);
QString renouvellementAutomatique(Language language);
QString effacerLaDate(Language language);
QString dateNonRenseignee(Language language);
QString notesIndication(Language language);
QString hebergement(Language language);
QString supprimer(Language language);
/// The host pickers' first choice, "no host of its own": the em dash in every language.
QString aucunHebergeur();

/// What a date picker shows: the end date, or without one `now` plus one calendar year (shown only; nothing
/// is stored until a day is picked).
QDateTime dateAffichee(const std::optional<QDateTime>& dateFin, const QDateTime& now);

/// The end date for the day `jour` picked in a date-only picker that showed `affichee`: that day, at the time
/// of day it showed.
QDateTime datePour(const QDate& jour, const QDateTime& affichee);
} // namespace editionEcheance
