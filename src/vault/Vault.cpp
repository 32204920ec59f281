#include "vault/Vault.h"

#include "model/Keychain.h"
#include "model/vault/Credential.h"
#include "platform/text/Utf8.h"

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

QString lireSecret(const QString& compte)
{
    const std::optional<QByteArray> octets = Keychain::load(compte);
    if (!octets) {
        return {};
    }
    // Strict decoding: bytes brought in raw by a full restore that are not UTF-8 read as no secret rather
    // than as a text with replacement characters. A leading byte order mark is part of the secret.
    return utf8::decodeStrictly(*octets).value_or(QString());
}

void ecrireSecret(const QString& compte, const QString& texte)
{
    if (texte.isEmpty()) {
        Keychain::delete_(compte);
    } else {
        Keychain::save(compte, texte.toUtf8());
    }
}

QString password(const Credential& entree)
{
    return lireSecret(comptePassword(entree));
}

QString privateKey(const Credential& entree)
{
    return lireSecret(compteCle(entree));
}

void setPassword(const QString& texte, const Credential& entree)
{
    ecrireSecret(comptePassword(entree), texte);
}

void setPrivateKey(const QString& texte, const Credential& entree)
{
    ecrireSecret(compteCle(entree), texte);
}

bool aUnMotDePasse(const Credential& entree)
{
    const std::optional<QByteArray> octets = Keychain::load(comptePassword(entree));
    return octets && !octets->isEmpty();
}

void purgeSecrets(const Credential& entree)
{
    // Both are tried: a refusal of the first must not keep the second.
    Keychain::delete_(comptePassword(entree));
    Keychain::delete_(compteCle(entree));
}
} // namespace Vault
