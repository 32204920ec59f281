#pragma once

#include "model/Language.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

// The copies of the local Xcode repositories: each git repository found directly in the projects folder
// becomes one git bundle of all its branches and tags, its uncommitted work included, encrypted by age for the
// user's public key, in a new dated folder under "Xcode" in the backup folder. There is no history of these
// copies: every run writes a folder of its own.
namespace SauvegardeXcode
{
/// Saves every repository of `dossierXcode` under `destination`, one after the other on a worker, and
/// returns the text to show: the count of repositories saved, followed by the failures. Both folders may
/// begin with "~"; the key is trimmed of white space and line breaks. "vrn.lastXcodeBackupAt" is stamped only
/// when every repository was saved; a repository saved without its uncommitted work is named after the count
/// with the reason. It takes the turn of the backups and restores (TourDeSauvegarde): started while another
/// one works, it waits for its end. Never fails otherwise than through its text. GUI thread.
QCoro::Task<QString> executer(QString destination, QString clePublique, QString dossierXcode);

/// Whether the run can be offered: a backup folder and an age public key are both set (spaces and tabs do not
/// count).
bool configuree();

/// How one repository's turn ended: the error text when it was not saved, or what its saved bundle lacks.
struct IssueDepot
{
    std::optional<QString> erreur;
    std::optional<QString> remarque;
};

/// One repository's turn: stages and commits its uncommitted work for the time of the bundle, bundles it into
/// a private folder of the app's own, encrypts the bundle for `cle` into "<name>.bundle.age" in `dossier`
/// (readable by the user only, where the disk keeps rights), then removes the plain bundle and undoes the
/// temporary commit. A repository in the middle of a merge, a cherry-pick, a revert or a rebase, or whose
/// index another git holds locked, keeps its index, HEAD and lock untouched: its committed history alone is
/// saved, and the remark says so. Blocks; any thread but the GUI thread.
IssueDepot sauvegarderDepot(const QString& depot, const QString& dossier, const QString& cle);

/// "%d dépôts sauvegardés (bundles chiffrés)" in the interface language.
QString messageCompte(int nombre);

/// The remarks of a repository saved without its uncommitted work: "fusion en cours, …" (`operation` names
/// what is under way), or the lock left in place.
QString messageOperationEnCours(const QString& operation, Language langue);
QString messageVerrouDepot(Language langue);
} // namespace SauvegardeXcode
