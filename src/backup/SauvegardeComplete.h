#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace store
{
class ModelContext;
}

// The whole local state of the app as the full backup carries it: a verified, compressed snapshot of the
// database, every keychain item of the app and the settings. Also the check of a database file that a full
// restore applies before it swaps a store in.
namespace SauvegardeComplete
{
/// The error of the full backup and restore: one message, shown to the user unchanged.
using Erreur = Error;

/// One keychain item as "trousseau.json" holds it: {"compte": account, "donnees": bytes in Base64}.
struct ElementTrousseau
{
    QString compte;
    QByteArray donnees;

    bool operator==(const ElementTrousseau&) const = default;
};

// The backup's file names.
inline const QString nomBase = QStringLiteral("base-varnetholm.sqlite.zlib"); // raw DEFLATE of the database
inline const QString nomTrousseau = QStringLiteral("trousseau.json");         // the keychain items
inline const QString nomReglages = QStringLiteral("reglages.plist");          // the settings

// Locations in the app folder, each computed once.
QString dossierApp();    // the app folder (files::appFolder())
QString baseActive();    // the live store, "Varnetholm.store" ("-wal" and "-shm" beside it)
QString archives();      // the folder "Archives"
QString baseEnAttente(); // the store staged by a full restore, "restauration-en-attente.store"
QString rapport();       // the outcome of the last launch-time swap, "restauration-rapport.txt"

/// The content of "base-varnetholm.sqlite.zlib": saves the context through the single save path (a refusal
/// is reported there; the snapshot then holds the last saved state), then donneesInstantane(baseActive()).
/// Main thread.
Result<QByteArray> donneesBase(store::ModelContext& context);

/// The heavy half of donneesBase, callable from any thread: a snapshot of `source` into the temporary folder
/// ("varnetholm-<UUID>.sqlite", removed on every way out), checked with estBaseVarnetholm, read whole and
/// compressed as one raw DEFLATE stream.
Result<QByteArray> donneesInstantane(const QString& source);

/// Writes a consistent copy of the database `source` to `destination` (whatever was there goes first) with
/// "VACUUM INTO" on a read-only connection of its own, which waits up to `attenteMs` for a writer's lock.
/// The copy is readable by the user only from its first byte. Fails with "SQLite : " and SQLite's words.
Result<void> instantane(const QString& source, const QString& destination, int attenteMs = 10000);

/// Whether `fichier` is a sound database of this app: its quick check says "ok" and it holds the tables
/// ZSITE, ZCREDENTIAL and ZDEVSITE. Opened read-only; never changes the file.
bool estBaseVarnetholm(const QString& fichier);

/// The content of "trousseau.json": every account of the app's keychain that yields data, in ascending
/// order, as a pretty-printed JSON array of ElementTrousseau. Holds every secret of the app. Fails when the
/// keychain cannot be listed (an empty list would pass for an empty keychain). An account listed whose item
/// cannot be read is left out and added to `illisibles`.
Result<QByteArray> donneesTrousseau(QStringList* illisibles = nullptr);

/// The same from the accounts `comptes` listed already (Keychain::listerComptes).
QByteArray donneesTrousseau(const QStringList& comptes, QStringList* illisibles);

/// The items of a "trousseau.json"; both keys are required in each object, "donnees" in standard Base64.
Result<QList<ElementTrousseau>> elementsTrousseau(const QByteArray& json);

/// The content of "reglages.plist": the whole settings store as an XML property list whose root is a
/// dictionary (empty when nothing is stored).
Result<QByteArray> donneesReglages();

/// "La base de cette sauvegarde est illisible : rien n'a été modifié." in the interface language.
QString messageBaseIllisible();

/// The keychain export's failures, in the interface language: the listing failed (`cause` is the keychain's
/// word), or these accounts could not be read.
QString messageTrousseauIlliste(const QString& cause);
QString messageElementsIllisibles(const QStringList& comptes);
} // namespace SauvegardeComplete
