#pragma once

#include "platform/Result.h"
#include "vault/backup/FicheExport.h"

#include <QByteArray>
#include <QList>
#include <qcoro/qcorotask.h>

#include <functional>

class Credential;
class Site;

namespace store
{
class ModelContext;
}

// The password-sealed backup file of the whole vault: an envelope in clear JSON carrying the key derivation's
// parameters (PBKDF2-HMAC-SHA256) and an AES-256-GCM box that holds a JSON array of FicheExport. Writing reads
// the keychain, reading back merges into the store and the keychain; nothing is ever deleted. No file is
// touched here: the sheets hand the bytes over.
namespace VaultBackup
{
/// The name the save dialog offers for a new file.
inline constexpr auto nomParDefaut = "Coffre-Varnetholm.sauvegarde";

/// Iterations written into every new file.
inline constexpr qint64 iterationsEcrites = 200000;
/// The most iterations a file may ask for: 25 times what is written, a few seconds of derivation, so a
/// crafted file cannot hold the app for minutes.
inline constexpr qint64 iterationsMax = 5000000;

/// One record per entry, in the given order, with both secrets read from the keychain. Reads the store's
/// objects: main thread.
QList<FicheExport> exporter(const QList<Credential*>& credentials);

/// The records without their secrets ("pass" and "key" empty): the part of exporter() that reads the store.
QList<FicheExport> exporterSansSecrets(const QList<Credential*>& credentials);

/// Fills "pass" and "key" of each record from the keychain, by its uid: the part of exporter() that may run
/// on a worker thread.
void lireSecrets(QList<FicheExport>& fiches);

/// The bytes of a new file holding `fiches`, sealed under the password as typed (UTF-8, not normalised),
/// with a fresh salt and nonce. A failing random generator or derivation fails with its description.
/// Any thread.
Result<QByteArray> chiffrer(const QList<FicheExport>& fiches, const QString& motDePasse);

/// lireSecrets() then chiffrer(), the key derived meanwhile: the file of records from exporterSansSecrets().
/// Any thread but the main one (the keychain may be slow to answer).
Result<QByteArray> lireEtChiffrer(QList<FicheExport> fiches, const QString& motDePasse);

/// The records of a file, or a failure for anything short of a whole, authentic, well-typed file. Any thread.
Result<QList<FicheExport>> dechiffrer(const QByteArray& fichier, const QString& motDePasse);

/// What a merge did.
struct Bilan
{
    qint64 creees = 0;
    qint64 maj = 0;

    bool operator==(const Bilan&) const = default;
};

/// How the merge reads the store; the context's own fetches unless a test says otherwise.
struct Lecture
{
    std::function<Result<QList<Credential*>>()> fiches;
    std::function<Result<QList<Site*>>()> sites;
};

/// A secret the merge writes to the keychain: the account and the text (never empty).
struct SecretAEcrire
{
    QString compte;
    QString texte;
};

/// The store's part of a merge: matches records to entries by uid (the first of two entries sharing one),
/// creates the others, copies the fields and links the sites; returns the counts and the secrets to store.
/// A failed read of the store fails the whole merge before anything changes. Saves nothing. Main thread.
struct Fusion
{
    Bilan bilan;
    QList<SecretAEcrire> secrets;
};
Result<Fusion> fusionner(const QList<FicheExport>& fiches, store::ModelContext& context, const Lecture& lecture);

/// Stores the secrets of a merge; any thread.
void ecrireSecrets(const QList<SecretAEcrire>& secrets);

/// The whole merge, at once: fusionner(), the secrets, then the save (whose failure the store's banner
/// reports; the counts stand). Fails, writing nothing, when the store cannot be read.
Result<Bilan> restaurer(const QList<FicheExport>& fiches, store::ModelContext& context);
Result<Bilan> restaurer(const QList<FicheExport>& fiches, store::ModelContext& context, const Lecture& lecture);

/// restaurer() with the keychain writes on a worker thread, so the window stays alive while a large vault is
/// written back; the store is touched on the main thread only.
QCoro::Task<Result<Bilan>> restaurerEnFond(QList<FicheExport> fiches, store::ModelContext* context);

/// The text the merge fails with when it cannot read the store, in the interface language.
QString messageLectureImpossible(const QString& cause);
} // namespace VaultBackup
