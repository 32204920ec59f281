#pragma once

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
/// when every repository was saved. One run at a time: a run started while another works waits for it to
/// end. Never fails otherwise than through its text. GUI thread.
QCoro::Task<QString> executer(QString destination, QString clePublique, QString dossierXcode);

/// Whether the run can be offered: a backup folder and an age public key are both set (spaces and tabs do not
/// count).
bool configuree();

/// One repository's turn: stages and commits its uncommitted work for the time of the bundle, bundles it,
/// encrypts the bundle for `cle` into "<name>.bundle.age" in `dossier` (readable by the user only), then
/// removes the plain bundle and undoes the temporary commit. The error text, or nothing when saved. Blocks;
/// any thread but the GUI thread.
std::optional<QString> sauvegarderDepot(const QString& depot, const QString& dossier, const QString& cle);

/// "%d dépôts sauvegardés (bundles chiffrés)" in the interface language.
QString messageCompte(int nombre);
} // namespace SauvegardeXcode
