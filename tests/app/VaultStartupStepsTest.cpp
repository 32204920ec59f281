/*
 * Runs the app's real start-up against a private Secret Service keyring and checks that the
 * vault's one-time steps consume the JSON files placed in the app folder, write their reports, and
 * leave the store and keyring in the expected state. Two helpers write and read files in
 * files::appFolder(). The test clears every UserDefaults key first so no earlier mark skips a
 * step. VarnetholmApp is built inside a block, so it is torn down before the keyring items it
 * created are deleted.
 */
#include "app/AppServices.h"
#include "app/startup/VarnetholmApp.h"
#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/Files.h"
#include "platform/secrets/SecretServiceKeychain.h"
#include "platform/store/ModelContext.h"
#include "vault/Vault.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Writes a start-up input file into the app folder. An ASSERT failure here only returns from this
// helper, not from the calling test.
void deposerAuDemarrage(const QString& nom, const QByteArray& contenu)
{
    QFile fichier(files::appFolder() + u'/' + nom);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    ASSERT_EQ(fichier.write(contenu), contenu.size());
}

// Returns "(absent)" when the file cannot be opened, so a missing report fails with a readable
// comparison.
QString lireAuDemarrage(const QString& nom)
{
    QFile fichier(files::appFolder() + u'/' + nom);
    return fichier.open(QIODevice::ReadOnly) ? QString::fromUtf8(fichier.readAll()) : u"(absent)"_s;
}
} // namespace

// The app's own start-up, with the services of this program, runs the vault's five steps in their order: the
// keychain items and the sites exist before the entries are imported, which exist before the image key is
// seeded and the database entries are split.
TEST(VaultStartupSteps, TheAppsStartUpRunsTheVaultStepsInOrder)
{
    // The keyring name includes the process id, so two runs at the same time don't share items.
    SecretServiceKeychain keyring(u"com.morvesk.varnetholm.test-%1"_s.arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(keyring.available().ok()) << "the Secret Service is missing (run the tests with scripts/test)";
    KeychainGuard guard(&keyring);
    // The folder must exist before the input files are written into it.
    ASSERT_TRUE(files::ensurePrivateFolder(files::appFolder()));
    // A first start: the one-time steps' marks left by another test of this program would skip them.
    const QStringList marks = UserDefaults::standard().dictionary().keys();
    for (const QString& key : marks) {
        ASSERT_TRUE(UserDefaults::standard().remove(key).ok());
    }

    // The keychain re-import input has one item, whose value is later read back from the keyring.
    deposerAuDemarrage(u"reimport-trousseau.json"_s, R"([{"account":"partage","value":"pw-du-trousseau"}])");
    deposerAuDemarrage(u"import-sites.json"_s, R"([{"name":"Blog","url":"https://blog.test/","group":"Perso"}])");
    deposerAuDemarrage(u"import-fiches.json"_s,
                       R"([{"kind":"base","label":"Base","database":"wp_main","username":"olduser",
                            "notes":"user: wp_admin","password":"dbpw","site":"blog.test"},
                           {"kind":"base","label":"Compte","username":"WP_ADMIN"},
                           {"kind":"ia","label":"DeepInfra","password":"cle-images"}])");

    VarnetholmApp::Environment environment;
    environment.host = VarnetholmApp::Host::application;
    environment.dossier = files::appFolder();
    environment.defaults = &UserDefaults::standard();
    {
        // Constructing the app runs the start-up steps, so their results can be checked right
        // away. The block ends its lifetime before the keyring cleanup.
        VarnetholmApp app(appServices(), environment);
        ASSERT_NE(app.context(), nullptr);
        store::ModelContext& context = *app.context();

        EXPECT_EQ(lireAuDemarrage(u"reimport-rapport.txt"_s), u"1/1 items recréés par l'app"_s);
        EXPECT_EQ(keyring.load(u"partage"_s), QByteArray("pw-du-trousseau"));
        EXPECT_EQ(lireAuDemarrage(u"import-sites-rapport.txt"_s),
                  u"Blog — blog.test\n1 créé(s), 0 mis à jour, sur 1"_s);
        EXPECT_EQ(lireAuDemarrage(u"import-fiches-rapport.txt"_s),
                  u"Base — database\nCompte — database\nDeepInfra — ai\n3 créée(s), 0 mise(s) à jour, sur 3"_s);
        // Each input file is removed once its step has consumed it.
        for (const char* entree : {"reimport-trousseau.json", "import-sites.json", "import-fiches.json"}) {
            EXPECT_FALSE(QFile::exists(files::appFolder() + u'/' + QLatin1String(entree))) << entree;
        }

        const QList<Site*> sites = context.fetch<Site>();
        ASSERT_EQ(sites.size(), 1);
        const QList<Credential*> fiches = context.fetch<Credential>();
        ASSERT_EQ(fiches.size(), 3);
        // Relies on fetch returning the entries in import order.
        const Credential& base = *fiches.at(0);
        const Credential& compte = *fiches.at(1);
        EXPECT_EQ(base.site, sites.first()) << "the sites were imported first";
        EXPECT_EQ(base.dbTypeRaw, qint64(DBEntryType::base));
        // Worked: username "olduser" plus "user: wp_admin" taken from the notes give the two lines
        // "olduser\nwp_admin", and the username field is emptied.
        EXPECT_EQ(base.dbUsers, u"olduser\nwp_admin"_s);
        EXPECT_EQ(base.username, QString());
        EXPECT_EQ(Vault::password(base), QString());
        // The entry with username WP_ADMIN becomes an identifiant and receives the base's password
        // "dbpw", while the base keeps none. Matching it to wp_admin requires case to be ignored.
        EXPECT_EQ(compte.dbTypeRaw, qint64(DBEntryType::identifiant));
        EXPECT_EQ(Vault::password(compte), u"dbpw"_s);
        // The ia entry's password lands in the keyring under its own account name.
        EXPECT_EQ(keyring.load(u"deepinfra.apikey"_s), QByteArray("cle-images"));
        EXPECT_TRUE(UserDefaults::standard().value(u"vaultDBSplitV2"_s).toBool());
        // No unsaved changes remain, so the steps saved their own work.
        EXPECT_FALSE(context.hasChanges());
    }

    // Removes every item left in the test keyring and ignores per-item failures. If the listing
    // fails, nothing is removed.
    if (const Result<QStringList> comptes = keyring.tousLesComptes(); comptes.ok()) {
        for (const QString& compte : *comptes) {
            (void)keyring.delete_(compte);
        }
    }
}
