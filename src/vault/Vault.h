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

/// Deletes both items of the entry. An absent item is fine and a refused deletion is only logged (by the
/// keychain, with the account and never the secret): the caller has nothing to decide on either.
void purgeSecrets(const Credential& entree);
} // namespace Vault
