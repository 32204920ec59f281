#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The backup's outside tools: git keeps the history of the backups, age encrypts each backup file for the
// user's public key. This is the one place where both are found and started. Every function blocks the
// calling thread until its child process has ended and may be called from any thread; the GUI thread hands
// them to a worker.
namespace SauvegardeGit
{
/// The error of the backup: one message, shown to the user unchanged.
using ErreurSauvegarde = Error;

/// What a git run gave: its exit status (1 when git could not be started) and everything it wrote on its
/// standard output and error together, trimmed of white space and line breaks ("" when it is not UTF-8; the
/// system's description when git could not be started).
struct ResultatGit
{
    int code = 1;
    QString sortie;
};

/// Runs git with `arguments` in the folder `dossier`, in the app's environment whose author is kept when set
/// (else the app's own name and address) and whose committer is always the author. Never fails otherwise
/// than through the result.
ResultatGit gitCommande(const QStringList& arguments, const QString& dossier);

/// The path of age: the first executable file among the candidates, looked up at every call; nothing when
/// none is.
std::optional<QString> cheminAge();

/// `donnees` encrypted by age for the recipient `cle` (passed unchanged). Fails with the age-not-found
/// message before starting anything when age is missing, with "age : " and age's own words when it fails or
/// writes nothing, with the system's description when it cannot be started.
Result<QByteArray> chiffrerAge(const QByteArray& donnees, const QString& cle);

/// "L'outil « age » est introuvable (brew install age)." in the interface language.
QString messageAgeIntrouvable();

/// "age : " followed by what age wrote on its standard error, trimmed (not translated).
QString messageEchecAge(const QByteArray& erreurStandard);

/// The tools' locations. The app uses the defaults; a test points them at its own folders.
namespace outils
{
/// "/usr/bin/git".
QString cheminGit();
void remplacerCheminGit(const QString& chemin);

/// "/opt/homebrew/bin/age", "/usr/local/bin/age", "/usr/bin/age", in this order.
QStringList candidatsAge();
void remplacerCandidatsAge(const QStringList& candidats);

/// Back to the defaults.
void retablir();
} // namespace outils
} // namespace SauvegardeGit
