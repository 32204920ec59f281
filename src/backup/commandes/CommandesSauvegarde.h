#pragma once

#include <QDBusConnection>
#include <QFuture>
#include <QString>

#include <optional>

class VaultSession;

namespace store
{
class ModelContext;
}

// The File menu's backup and restore commands, with everything the user sees on the way: the destination
// check, the choice of the backup folder, the confirmation, the owner authentication and the result alert.
// Every box and picker goes through Presenter. GUI thread only.
namespace SauvegardeComplete
{
/// Runs the full backup and shows its result. Returns at once; the work goes on in a task on the GUI
/// thread after the owner has authenticated.
void sauvegarderDepuisMenu(store::ModelContext& context);

/// Lets the user choose a backup folder (a dated folder or any file in it) and restores it: fully when it
/// holds the database, else by merging it into the open store. `context` is null when the store did not
/// open; a folder without a database is then refused. Returns once the folder is chosen and confirmed.
void restaurerDepuisMenu(store::ModelContext* context);

/// Whether `dossier` holds the database file of a full backup, plain or ".age".
bool estComplete(const QString& dossier);

/// The result alert: "Sauvegarde" with `message` unchanged, and with a folder a button that shows it in the
/// file manager.
void alerte(const QString& message, const std::optional<QString>& dossier);

/// What the commands rely on; a test puts its own in place.
namespace outilsCommandes
{
struct Outils
{
    /// The gate that asks for the owner's authentication; null: VaultSession::shared().
    VaultSession* session = nullptr;
    /// The program that a full restore starts again; empty: this executable.
    QString programmeRelance;
    /// The bus of the file manager; none: the session bus.
    std::optional<QDBusConnection> bus;
};
void remplacer(Outils outils);
void retablir();

/// The end of the last backup or restore started, by a command or elsewhere (finished when none runs): a command
/// waits for the one before it.
QFuture<void> finDerniereCommande();
} // namespace outilsCommandes
} // namespace SauvegardeComplete
