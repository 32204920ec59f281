#pragma once

#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/Files.h"
#include "platform/secrets/SecretServiceKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <memory>

// The vault's drop-in imports and migrations against the desktop keyring of the private session bus, an
// in-memory store, and the app and settings folders of the test process (temporary, see TestMain).
class DepotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring.available().ok()) << "the Secret Service is missing (run the tests with scripts/test)";
        ASSERT_TRUE(files::ensurePrivateFolder(files::appFolder()));
    }

    void TearDown() override
    {
        // Several cases may share one process when the program is run by hand: leave nothing behind.
        if (const Result<QStringList> comptes = keyring.tousLesComptes(); comptes.ok()) {
            for (const QString& compte : *comptes) {
                (void)keyring.delete_(compte);
            }
        }
        QDir(files::appFolder()).removeRecursively();
        for (const char* cle : {"vaultDBSplitV2", "vaultGoogleTypedV2", "vaultWpImportDone"}) {
            (void)UserDefaults::standard().remove(QString::fromLatin1(cle));
        }
    }

    static QString chemin(const QString& nom)
    {
        return files::appFolder() + QLatin1Char('/') + nom;
    }

    static void deposer(const QString& nom, const QByteArray& contenu)
    {
        QFile fichier(chemin(nom));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        ASSERT_EQ(fichier.write(contenu), contenu.size());
    }

    /// The report's bytes decoded as UTF-8; "(absent)" when there is none.
    static QString rapport(const QString& nom)
    {
        QFile fichier(chemin(nom));
        if (!fichier.open(QIODevice::ReadOnly)) {
            return QStringLiteral("(absent)");
        }
        return QString::fromUtf8(fichier.readAll());
    }

    static bool existe(const QString& nom)
    {
        return QFile::exists(chemin(nom));
    }

    store::ModelContext& context()
    {
        return base->mainContext();
    }

    Site& site(const QString& name, const QString& url, SiteGroup* group = nullptr, qint64 order = 0)
    {
        Site* made =
            context().insert(std::make_unique<Site>(name, url, QString(), QString(), QString(), order, 200, group));
        return *made;
    }

    SiteGroup& groupe(const QString& name, qint64 order)
    {
        return *context().insert(std::make_unique<SiteGroup>(name, order, QStringLiteral("7c5cff")));
    }

    Credential& fiche(CredentialKind kind, const QString& label, Site* lie = nullptr)
    {
        return *context().insert(std::make_unique<Credential>(kind, label, lie));
    }

    /// The stored secret of an account as text; nothing when there is no item.
    std::optional<QString> secret(const QString& compte)
    {
        const std::optional<QByteArray> octets = keyring.load(compte);
        return octets ? std::optional<QString>(QString::fromUtf8(*octets)) : std::nullopt;
    }

    // The service of this process alone, so that test processes sharing the keyring never meet.
    SecretServiceKeychain keyring{
        QStringLiteral("com.morvesk.varnetholm.test-%1").arg(QCoreApplication::applicationPid())};
    KeychainGuard guard{&keyring};
    std::unique_ptr<store::Store> base = fakes::openMemoryStore();
};
