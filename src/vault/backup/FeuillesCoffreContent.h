#pragma once

#include "model/Language.h"

#include <QString>

// What the vault's backup and restore sheets decide and say, without widgets.
namespace feuillesCoffre
{
/// The message the export button gives for what was typed, "" when the export may go ahead: at least
/// 8 characters as the user sees them (checked first), then a confirmation canonically equal to the password.
QString erreurSaisie(const QString& mdp, const QString& confirme, Language language);

/// The export button is enabled while both fields hold something.
bool exportPossible(const QString& mdp, const QString& confirme);

/// The report after a merge: entries created, then updated.
QString rapport(qint64 creees, qint64 maj, Language language);

/// The one message for every file that cannot be opened.
QString echecDechiffrement(Language language);

QString titreSauvegarde(Language language);
QString explicationSauvegarde(Language language);
QString invitationMotDePasse(Language language);
QString invitationConfirmation(Language language);
QString boutonExporter(Language language);
QString titreRestauration(Language language);
QString explicationRestauration(Language language);
QString boutonRestaurer(Language language);
QString boutonAnnuler(Language language);
QString boutonFermer(Language language);
} // namespace feuillesCoffre
