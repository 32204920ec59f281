#pragma once

#include "model/Language.h"
#include "platform/ui/theme/ThemeColor.h"
#include "settings/SettingsContent.h"

#include <QDateTime>
#include <QList>
#include <QString>

class AppSettings;

// What the backup section of the settings page shows: its texts, the last-backup row and the folder that a
// run from the section offers to reveal. No widget here.
namespace reglagesSauvegarde
{
LString dossierDestination();
LString clePublique();
LString clePrivee();
LString copier();
LString frequence();
/// The four frequencies in days: 0 (manual), 1, 7, 30.
QList<ChoixReglage> choixFrequence(Language language);
LString derniereSauvegarde();
LString jamais();
LString sauvegarderMaintenant();
LString restaurer();
LString enCours();
LString copie();
LString refusee();
LString pied();

/// The value of the last-backup row and its colour.
struct LigneDerniere
{
    QString texte;
    ThemeColor couleur;
};
/// The date of `lastBackupAt` (seconds since 1970) in `language`, or the never word in the down colour when
/// it is 0; a date is amber while the backup is late, else in the secondary colour.
LigneDerniere ligneDerniere(double lastBackupAt, bool enRetard, Language language);

/// The age private key as the keychain keeps it: trimmed of white space and line breaks at both ends; empty
/// means that the item goes.
QString cleAgeGardee(const QString& saisie);

/// The folder a run from the section offers to reveal: the backup folder setting, a leading "~" expanded,
/// followed by "/Coffre"; the newest dated folder in it when there is one.
QString cheminEcrit(const QString& backupDir);
} // namespace reglagesSauvegarde
