#include "vault/Vault.h"

#include "model/Keychain.h"
#include "model/vault/Credential.h"
#include "platform/store/ModelContext.h"
#include "platform/text/Utf8.h"

namespace Vault
{
namespace
{
void purgerComptes(const QString& motDePasse, const QString& cle)
{
    // Both are tried: a refusal of the first must not keep the second.
    Keychain::delete_(motDePasse);
    Keychain::delete_(cle);
}
} // namespace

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
    return lireSecretSiLisible(compte).value_or(QString());
}

std::optional<QString> lireSecretSiLisible(const QString& compte)
{
    const Result<std::optional<QByteArray>> octets = Keychain::read(compte);
    if (!octets) {
        return std::nullopt;
    }
    if (!*octets) {
        return QString();
    }
    // Strict decoding: bytes brought in raw by a full restore that are not UTF-8 are unreadable rather than
    // a text with replacement characters. A leading byte order mark is part of the secret.
    return utf8::decodeStrictly(**octets);
}

bool ecrireSecret(const QString& compte, const QString& texte)
{
    return texte.isEmpty() ? Keychain::delete_(compte) : Keychain::save(compte, texte.toUtf8());
}

QString password(const Credential& entree)
{
    return lireSecret(comptePassword(entree));
}

QString privateKey(const Credential& entree)
{
    return lireSecret(compteCle(entree));
}

std::optional<QString> passwordSiLisible(const Credential& entree)
{
    return lireSecretSiLisible(comptePassword(entree));
}

std::optional<QString> privateKeySiLisible(const Credential& entree)
{
    return lireSecretSiLisible(compteCle(entree));
}

bool setPassword(const QString& texte, const Credential& entree)
{
    return ecrireSecret(comptePassword(entree), texte);
}

bool setPrivateKey(const QString& texte, const Credential& entree)
{
    return ecrireSecret(compteCle(entree), texte);
}

bool aUnMotDePasse(const Credential& entree)
{
    const std::optional<QByteArray> octets = Keychain::load(comptePassword(entree));
    return octets && !octets->isEmpty();
}

void purgeSecrets(const Credential& entree)
{
    purgerComptes(comptePassword(entree), compteCle(entree));
}

void purgerALaSuppression(Credential& entree, store::ModelContext& context)
{
    // The names are taken now: the action may run long after the editor that asked is gone.
    context.whenRemovalWritten(entree, [motDePasse = comptePassword(entree), cle = compteCle(entree)] {
        purgerComptes(motDePasse, cle);
    });
}
} // namespace Vault
