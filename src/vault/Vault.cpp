#include "vault/Vault.h"

#include "model/Credential.h"
#include "model/Keychain.h"

namespace Vault
{
QString comptePassword(const Credential& entree)
{
    return QStringLiteral("vault.") + entree.uid + QStringLiteral(".pass");
}

QString compteCle(const Credential& entree)
{
    return QStringLiteral("vault.") + entree.uid + QStringLiteral(".key");
}

void purgeSecrets(const Credential& entree)
{
    // Both are tried: a refusal of the first must not keep the second.
    Keychain::delete_(comptePassword(entree));
    Keychain::delete_(compteCle(entree));
}
} // namespace Vault
