#include "vault/Vault.h"

#include "fakes/QtPrinters.h"
#include "model/Credential.h"
#include "model/Keychain.h"
#include "platform/secrets/MemoryKeychain.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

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
    Vault::purgeSecrets(entree); // nothing left to delete: fine
    EXPECT_EQ(Keychain::tousLesComptes(), QStringList{u"vault.UID-2.pass"_s});
    Keychain::setBackend(nullptr);
}
