#pragma once

#include <QString>

class Credential;

// Where a vault entry's secrets live: two keychain items named after its uid, never in the store. Deleting
// the entry leaves them, so whoever deletes an entry purges them too.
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

/// Stores the text exactly as given (no trimming, no normalisation) as the password; "" deletes the item.
void setPassword(const QString& texte, const Credential& entree);

/// Stores the text as the private key; "" deletes the item.
void setPrivateKey(const QString& texte, const Credential& entree);

/// Whether a password item exists and holds at least one byte, decodable or not.
bool aUnMotDePasse(const Credential& entree);

/// The secret of a keychain account read as text, "" when absent or not UTF-8; any thread.
QString lireSecret(const QString& compte);

/// Stores a text under a keychain account, "" deleting it; any thread.
void ecrireSecret(const QString& compte, const QString& texte);

/// Deletes both items of the entry. An absent item is fine and a refused deletion is only logged (by the
/// keychain, with the account and never the secret): the caller has nothing to decide on either.
void purgeSecrets(const Credential& entree);
} // namespace Vault
