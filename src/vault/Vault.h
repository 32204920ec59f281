#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Credential;

namespace store
{
class ModelContext;
}

// Where a vault entry's secrets live: two keychain items named after its uid, never in the store. Deleting
// the entry leaves them, so whoever deletes an entry purges them too (purgerALaSuppression).
namespace Vault
{
/// "vault." + uid + ".pass": the entry's password.
QString comptePassword(const Credential& entree);

/// "vault." + uid + ".key": the entry's private key.
QString compteCle(const Credential& entree);

/// The password, or "" when there is none, the keychain fails or its bytes are not UTF-8.
QString password(const Credential& entree);

/// The private key, read as password() reads.
QString privateKey(const Credential& entree);

/// The password as whoever may replace it or tells "none" from "cannot read" needs it: the text ("" when
/// there is none), or nothing when an item may be there but cannot be read (the keychain failed or is
/// locked, or the bytes are not UTF-8).
std::optional<QString> passwordSiLisible(const Credential& entree);

/// The private key, read as passwordSiLisible() reads.
std::optional<QString> privateKeySiLisible(const Credential& entree);

/// Stores the text exactly as given (no trimming, no normalisation) as the password; "" deletes the item.
/// Returns whether the keychain took it (a refusal keeps the former secret).
bool setPassword(const QString& texte, const Credential& entree);

/// Stores the text as the private key; "" deletes the item. Returns whether the keychain took it.
bool setPrivateKey(const QString& texte, const Credential& entree);

/// Whether a password item exists and holds at least one byte, decodable or not.
bool aUnMotDePasse(const Credential& entree);

/// The secret of a keychain account read as text, "" when absent or not UTF-8; any thread.
QString lireSecret(const QString& compte);

/// The secret of a keychain account as text, "" when absent, nothing when unreadable or not UTF-8; any
/// thread.
std::optional<QString> lireSecretSiLisible(const QString& compte);

/// Stores a text under a keychain account, "" deleting it; any thread. Returns whether the keychain took it.
bool ecrireSecret(const QString& compte, const QString& texte);

/// Deletes both items of the entry. An absent item is fine and a refused deletion is only logged (by the
/// keychain, with the account and never the secret): the caller has nothing to decide on either.
void purgeSecrets(const Credential& entree);

/// Purges the entry's secrets once its deletion is written to the store, by whichever save writes it (at
/// once for an entry that never reached the store): a refused save keeps them for the entry that stays
/// in the file.
void purgerALaSuppression(Credential& entree, store::ModelContext& context);

// Drop-in files of the app folder (files::appFolder()), consumed at start-up. Each does nothing when its file
// is absent; otherwise it writes a report in French beside it ("erreur : " and where the file is wrong when
// it cannot be read, never a piece of its content) and disposes of the input, so a file is read once.

/// "reimport-trousseau.json" ([{"account", "value"}]): recreates keychain items of the app's service and
/// reports in "reimport-rapport.txt". The input holds secrets in clear: it is overwritten with random bytes
/// before it is deleted.
void reimporterTrousseau();

/// "import-sites.json" ([{"name", "url", "adminURL"?, "technology"?, "notes"?, "group"?}]): creates or
/// updates sites, found by their host ignoring case, and the groups they name; reports in
/// "import-sites-rapport.txt".
void importerSites(store::ModelContext& context);

/// "import-fiches.json": creates or updates vault entries, found by label (or former label) and site, with
/// their secrets; reports in "import-fiches-rapport.txt". The input holds secrets in clear: it is
/// overwritten with random bytes before it is deleted.
void importerFiches(store::ModelContext& context);

// Migrations of older vault contents. The flagged ones run once: their flags ("vaultDBSplitV2",
// "vaultGoogleTypedV2", "vaultWpImportDone") are Booleans of the user defaults under these bare keys.

/// Gives the image service its API key from the password of the first entry whose label names "deepinfra",
/// while the keychain holds no usable key. Runs at every launch; changes nothing in the store.
void amorcerCleImages(store::ModelContext& context);

/// Once: splits the database entries into databases (a database name set) and accounts (none), lists on
/// each database the accounts it cites, and moves a database's password onto the one account its notes name
/// when that account has none.
void separerBasesEtComptes(store::ModelContext& context);

/// Once: sets the key type of every Google entry from its label; an OAuth client without a client type
/// becomes a web client.
void classerClesGoogle(store::ModelContext& context);

/// Once: a site-access entry for each site with a WordPress user whose application password is in the
/// keychain, holding that password.
void importInitial(store::ModelContext& context);

/// For the vault core only: the account names an entry cites, its user name first, then the names of the
/// form word_word in its notes other than its own database name; trimmed of white space, repeats (ignoring
/// case) dropped, in order of first appearance.
QStringList comptesCites(const Credential& entree);
} // namespace Vault
