#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace store
{
class ModelContext;
}

// The merging restore: the sites and vault entries of a backup folder ("sites.json" and "coffre.json", plain
// or encrypted) folded into the open store. Entries that are not there are added, those already there take
// the backed-up content, and nothing is ever deleted. Also the reading of one backup file, which the full
// restore uses too.
namespace Restauration
{
/// What one merge did, or the message of the failure that stopped it.
struct Bilan
{
    qint64 sitesAjoutes = 0;
    qint64 sitesMisAJour = 0;
    qint64 accesAjoutes = 0;
    qint64 accesMisAJour = 0;
    std::optional<QString> erreur;

    /// The line shown to the user in the interface language: the failure alone when there is one, else
    /// "Restauré : 2 sites ajoutés, 1 mis à jour · 2 accès ajoutés, 1 mis à jour".
    QString resume() const;
};

/// The bounds of the files a restore reads, far above any real backup: a damaged or crafted folder is refused
/// before it can exhaust the memory.
inline constexpr qint64 tailleMaxDocument = qint64(64) << 20; // the JSON files and the property list
inline constexpr qint64 tailleMaxBase = qint64(4) << 30;      // the compressed database, as stored

/// The bytes of the file `nom` of the folder `dossier`: its encrypted form `nom` + ".age" decrypted with the
/// keychain's age key when it exists (it wins over the plain file), else the plain file, else nothing. Only a
/// regular file (or a link to one) of at most `tailleMax` bytes, once decrypted, is read: anything else is
/// refused with a message naming the file, as is a read or decryption error. Blocks (age runs as a child
/// process): any thread but the GUI thread.
Result<std::optional<QByteArray>> lire(const QString& nom, const QString& dossier, qint64 tailleMax);

/// Merges the backup folder holding `fichier` (only its folder is used) into `context`. Both files are read,
/// decrypted and decoded off the GUI thread before anything is applied: when either fails, or "coffre.json"
/// is missing, nothing changes and the failure is in `erreur`. Then the sites, their new groups and the
/// entries are applied on the GUI thread, each entry's non-empty secrets stored in the keychain as it goes,
/// and the context is saved through the single save path. Never fails otherwise than through the result.
/// The context must outlive the task. The caller holds the turn of the backups and restores (TourDeSauvegarde).
QCoro::Task<Bilan> executer(QString fichier, store::ModelContext& context);

/// "Aucun fichier « coffre.json » (ou .age) dans ce dossier." in the interface language.
QString messageSansCoffre();

/// The refusals of a file of the backup folder named `fichier`, in the interface language.
QString messageFichierNonOrdinaire(const QString& fichier);
QString messageFichierTropVolumineux(const QString& fichier, qint64 tailleMax);
} // namespace Restauration
