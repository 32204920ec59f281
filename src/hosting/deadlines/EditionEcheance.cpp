/*
 * Gives the localized labels of the end-date, renewal, host and notes controls, each chosen by
 * language, and two date helpers. dateAffichee gives the value a picker starts from, and datePour
 * turns a day picked there back into a full local date-time that keeps the time of day shown.
 */
#include "hosting/deadlines/EditionEcheance.h"

namespace editionEcheance
{
QString dateDeFin(Language language)
{
    return pick(language,
                QStringLiteral("Date de fin"),
                QStringLiteral("End date"),
                QStringLiteral("Fecha de fin"),
                QStringLiteral("Enddatum"));
}

QString renouvellementAutomatique(Language language)
{
    return pick(language,
                QStringLiteral("Renouvellement automatique"),
                QStringLiteral("Automatic renewal"),
                QStringLiteral("Renovación automática"),
                QStringLiteral("Automatische Verlängerung"));
}

QString effacerLaDate(Language language)
{
    return pick(language,
                QStringLiteral("Effacer la date"),
                QStringLiteral("Clear the date"),
                QStringLiteral("Borrar la fecha"),
                QStringLiteral("Datum entfernen"));
}

QString dateNonRenseignee(Language language)
{
    return pick(language,
                QStringLiteral("Date non renseignée"),
                QStringLiteral("No date set"),
                QStringLiteral("Sin fecha"),
                QStringLiteral("Kein Datum hinterlegt"));
}

QString notesIndication(Language language)
{
    return pick(language,
                QStringLiteral("Notes : registrar, renouvellement automatique, contacts…"),
                QStringLiteral("Notes: registrar, auto-renewal, contacts…"),
                QStringLiteral("Notas: registrador, renovación automática, contactos…"),
                QStringLiteral("Notizen: Registrar, automatische Verlängerung, Kontakte…"));
}

QString hebergement(Language language)
{
    return pick(language,
                QStringLiteral("Hébergement"),
                QStringLiteral("Hosting"),
                QStringLiteral("Alojamiento"),
                QStringLiteral("Hosting"));
}

QString supprimer(Language language)
{
    // Taken from the shared motsCommuns words rather than its own strings.
    return motsCommuns::supprimer(language);
}

QString aucunHebergeur()
{
    return QStringLiteral("—");
}

QDateTime dateAffichee(const std::optional<QDateTime>& dateFin, const QDateTime& now)
{
    // A stored but invalid date counts as none.
    if (dateFin && dateFin->isValid()) {
        return *dateFin;
    }
    const QDateTime dansUnAn = now.addYears(1);
    // If adding a year gives an invalid date-time, the picker shows `now` itself.
    return dansUnAn.isValid() ? dansUnAn : now;
}

QDateTime datePour(const QDate& jour, const QDateTime& affichee)
{
    // Read in local time so the time of day kept is the one the picker showed; when the picker
    // showed a default date, that is the current time of day.
    const QDateTime locale = affichee.toLocalTime();
    return QDateTime(jour, locale.time(), Qt::LocalTime);
}
} // namespace editionEcheance
