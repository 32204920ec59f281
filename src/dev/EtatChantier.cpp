/*
 * Decodes stored state numbers and gives each state its title in four languages; the one-argument
 * title reads the language from the shared settings at each call.
 */
#include "dev/EtatChantier.h"

#include "model/AppSettings.h"

namespace etatChantier
{
EtatChantier fromStored(qint64 raw)
{
    if (raw == 2) {
        return EtatChantier::termine;
    }
    if (raw == 1) {
        return EtatChantier::enCours;
    }
    return EtatChantier::aFaire;
}

QString titre(EtatChantier etat, Language language)
{
    // aFaire leaves the switch for the final return, which also answers any value outside the
    // three cases.
    switch (etat) {
    case EtatChantier::enCours:
        return pick(language,
                    QStringLiteral("En cours"),
                    QStringLiteral("In progress"),
                    QStringLiteral("En curso"),
                    QStringLiteral("Läuft"));
    case EtatChantier::termine:
        return pick(language,
                    QStringLiteral("Terminé"),
                    QStringLiteral("Done"),
                    QStringLiteral("Terminado"),
                    QStringLiteral("Fertig"));
    case EtatChantier::aFaire:
        break;
    }
    return pick(language,
                QStringLiteral("À faire"),
                QStringLiteral("To do"),
                QStringLiteral("Pendiente"),
                QStringLiteral("Offen"));
}

QString titre(EtatChantier etat)
{
    return titre(etat, AppSettings::shared().language());
}
} // namespace etatChantier
