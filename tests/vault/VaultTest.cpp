/*
 * Tests for Vault's secret storage. Each credential keeps a password item and a private-key item
 * in the keychain, named from its uid, and Vault reaches them through the Keychain facade's
 * current backend. The same table of cases runs against an in-memory keychain and the desktop
 * Secret Service, and both must end with no items left. Each test sets its backend first and
 * resets it to nullptr at the end.
 */
#include "vault/Vault.h"

#include "fakes/QtPrinters.h"
#include "model/Keychain.h"
#include "model/vault/Credential.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/secrets/SecretServiceKeychain.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

// Purging removes exactly the entry's .pass and .key items and leaves other entries' items alone.
TEST(Vault, PurgingAnEntryDeletesItsTwoSecretsAndNothingElse)
{
    MemoryKeychain keychain;
    Keychain::setBackend(&keychain);
    Credential entree(CredentialKind::email, u"boîte"_s, nullptr);
    Credential autre(CredentialKind::email, u"autre"_s, nullptr);
    entree.uid = u"UID-1"_s;
    autre.uid = u"UID-2"_s;
    EXPECT_EQ(Vault::comptePassword(entree), u"vault.UID-1.pass"_s);
    EXPECT_EQ(Vault::compteCle(entree), u"vault.UID-1.key"_s);
    ASSERT_TRUE(Keychain::save(Vault::comptePassword(entree), "secret"));
    ASSERT_TRUE(Keychain::save(Vault::compteCle(entree), "cle"));
    ASSERT_TRUE(Keychain::save(Vault::comptePassword(autre), "autre secret"));

    Vault::purgeSecrets(entree);
    EXPECT_EQ(Keychain::tousLesComptes(), QStringList{u"vault.UID-2.pass"_s});
    // A second purge finds nothing and changes nothing.
    Vault::purgeSecrets(entree); // nothing left to delete: fine
    EXPECT_EQ(Keychain::tousLesComptes(), QStringList{u"vault.UID-2.pass"_s});
    Keychain::setBackend(nullptr);
}

namespace
{
// Each row: what is stored through Vault (nothing: no call), raw bytes put in the keychain instead (for bytes
// the app never writes itself), then what reads back.
struct SecretCase
{
    const char* name;
    std::optional<QString> ecrit;
    std::optional<QByteArray> brut;
    QString lu;
    bool present;
};

// Spaces, line breaks and decomposed accents are kept exactly as written. Bytes that are not UTF-8
// read back as empty text but still count as a stored password.
const SecretCase secretCases[] = {
    {"never had a secret", std::nullopt, std::nullopt, QString(), false},
    {"spaces only", u"   "_s, std::nullopt, u"   "_s, true},
    {"key with line breaks",
     u"-----BEGIN KEY-----\nabc\r\n-----END KEY-----\n"_s,
     std::nullopt,
     u"-----BEGIN KEY-----\nabc\r\n-----END KEY-----\n"_s,
     true},
    {"decomposed accent kept as typed", u"cafe\u0301"_s, std::nullopt, u"cafe\u0301"_s, true},
    {"not UTF-8", std::nullopt, QByteArray("\xff\xfe\x80", 3), QString(), true},
};

// Runs every case on the given backend; each case purges its entry so the next case starts empty.
void checkSecretCases(KeychainBackend& backend)
{
    Keychain::setBackend(&backend);
    for (const SecretCase& c : secretCases) {
        SCOPED_TRACE(c.name);
        Credential entree(CredentialKind::siteAccess, u"fiche"_s, nullptr);
        // The same text goes into both secrets so both reads can be checked against one expected
        // value.
        if (c.ecrit) {
            Vault::setPassword(*c.ecrit, entree);
            Vault::setPrivateKey(*c.ecrit, entree);
        }
        // Raw bytes skip Vault and go straight to the keychain under the entry's own item names.
        if (c.brut) {
            ASSERT_TRUE(Keychain::save(Vault::comptePassword(entree), *c.brut));
            ASSERT_TRUE(Keychain::save(Vault::compteCle(entree), *c.brut));
        }
        EXPECT_EQ(Vault::password(entree), c.lu);
        EXPECT_EQ(Vault::privateKey(entree), c.lu);
        EXPECT_EQ(Vault::aUnMotDePasse(entree), c.present);
        if (c.ecrit) {
            // The stored bytes must equal the UTF-8 of the text, so nothing is trimmed or
            // normalized.
            EXPECT_EQ(Keychain::load(Vault::comptePassword(entree)), c.ecrit->toUtf8()); // byte for byte

            // Writing the empty text deletes the item.
            Vault::setPassword(QString(), entree);
            EXPECT_EQ(Keychain::load(Vault::comptePassword(entree)), std::nullopt);
            EXPECT_EQ(Vault::password(entree), QString());
            EXPECT_FALSE(Vault::aUnMotDePasse(entree));
            EXPECT_EQ(Vault::privateKey(entree), c.lu); // the other secret stays
        }
        // Without this purge the entry's items would stay behind and fail the final empty checks.
        Vault::purgeSecrets(entree);
        EXPECT_EQ(Keychain::load(Vault::compteCle(entree)), std::nullopt);

        // Same label, new uid: starts without secrets.
        Credential autre(CredentialKind::siteAccess, u"fiche"_s, nullptr);
        EXPECT_FALSE(Vault::aUnMotDePasse(autre));
    }
    Keychain::setBackend(nullptr);
}
} // namespace

TEST(Vault, SecretsReadBackAsWrittenInMemory)
{
    MemoryKeychain keychain;
    checkSecretCases(keychain);
    // valueOr supplies a non-empty list, so a failed listing counts as items left behind.
    EXPECT_TRUE(keychain.tousLesComptes().valueOr({u"left"_s}).isEmpty());
}

TEST(Vault, SecretsReadBackAsWrittenOnTheSecretService)
{
    // The service name carries the process id, so concurrent test runs use separate items.
    SecretServiceKeychain keychain(u"com.morvesk.varnetholm.test-vault-%1"_s.arg(QCoreApplication::applicationPid()));
    const Result<void> available = keychain.available();
    // Stops early with the backend's own error when the Secret Service cannot be reached.
    ASSERT_TRUE(available.ok()) << "run the tests with scripts/test: " << available.errorMessage().toStdString();
    checkSecretCases(keychain);
    EXPECT_TRUE(keychain.tousLesComptes().valueOr({u"left"_s}).isEmpty());
}
