#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The full restore, in two steps: the preparation stages the backup's database beside the live one and
// applies its keychain items and settings at once; the next launch, before the store opens, swaps the staged
// database in and archives the old one. Nothing of the old database is erased: it goes to "Archives".
namespace SauvegardeComplete
{
/// Prepares the full restore of the backup folder `dossier`. On a worker: reads the database file (its ".age"
/// form first), inflates it as it comes into "restauration-<UUID>.tmp" of the app folder and checks it, then
/// reads and decodes "trousseau.json" and "reglages.plist" (XML or binary property list); only regular files
/// within their bounds are read, and a refusal names the file. Then replaces the whole settings store and
/// writes it to disk: a failed write stops there with its message. Then writes every keychain item with data
/// in place, each checked: a refused write stops there with an error naming the accounts not restored. Then
/// stages the database as baseEnAttente() (replacing an older one). A failure after the settings were replaced
/// puts them back, and nothing is staged. Back on the GUI thread, AppSettings signals each changed value.
/// Any failure before the keychain step changes nothing; no temporary file outlives the preparation. The caller
/// holds the turn of the backups and restores (TourDeSauvegarde).
QCoro::Task<Result<void>> preparer(QString dossier);

/// At launch, before the store opens: swaps the staged database `attente` in place of `base` (its "-wal" and
/// "-shm" going with the old one into `archives`/avant-restauration-<stamp>), or sets a staged database that
/// fails the check aside as `archives`/restauration-refusee-<stamp>.store. Writes the one-line report (French
/// only) and a line feed to `rapport` and logs it. Returns the line, or nothing when no restore was pending.
/// Never fails: a failed move puts everything back and the report says so.
std::optional<QString> appliquerRestaurationEnAttente(const QString& base,
                                                      const QString& attente,
                                                      const QString& archives,
                                                      const QString& rapport);

/// The local time as "yyyy-MM-dd_HHmmss" (for example 2025-03-01_093012), in the fixed locale en_US_POSIX.
QString horodatage(const QDateTime& moment = QDateTime::currentDateTime());

/// The relaunch of the app by a shell that waits for this process to end: "/bin/sh", "-c", the script, then
/// `executable` as "$0" and `pid` as "$1". A command as data, so that a test runs it with a stand-in.
struct CommandeRelance
{
    QString programme;
    QStringList arguments;
};
CommandeRelance commandeRelance(const QString& executable, qint64 pid);

/// Starts the relaunch shell for `executable` (empty: this very executable) once this process has ended,
/// detached (a failure to start it is logged, and the app still quits: the staged database is swapped in at
/// the next start), then asks the application to quit.
void redemarrer(const QString& executable = QString());

/// The preparation's own messages, in the interface language.
QString messageSansBase();
QString messageTrousseauRefuse(qsizetype comptes);
QString messageReglagesNonEcrits(const QString& cause);

/// The file operations of the swap and the bound of the inflated database. The app moves files; a test makes
/// one move fail.
namespace outilsRestauration
{
/// Moves a file; the error's description when it fails.
using Deplacement = std::function<Result<void>(const QString& depuis, const QString& vers)>;
Deplacement deplacement();
void remplacerDeplacement(Deplacement deplacement);

/// The bound of the database once inflated: far above any store of the app (its backup holds the store whole
/// in memory), so that a few megabytes inflating to terabytes stop there. A test lowers it.
inline constexpr qint64 tailleMaxBaseDecompresseeParDefaut = qint64(16) << 30;
qint64 tailleMaxBaseDecompressee();
void remplacerTailleMaxBaseDecompressee(qint64 taille);

/// Back to the file system's moves and the default bound.
void retablir();
} // namespace outilsRestauration
} // namespace SauvegardeComplete
