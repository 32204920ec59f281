#pragma once

#include "app/AppServices.h"
#include "app/startup/AppSchema.h"
#include "fakes/QtPrinters.h"
#include "platform/files/Files.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

// The development checklist's start-up steps as the app registers them, on a store file in a temporary
// folder and the app folder of the test process (temporary, see TestMain). Rows are read back with SQL.
class ChantiersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files::ensurePrivateFolder(files::appFolder()));
        ASSERT_TRUE(dossierBase.isValid());
        auto opened = store::Store::open(dossierBase.filePath(QStringLiteral("Varnetholm.store")), appSchema());
        ASSERT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
        base = std::move(opened).value();
    }

    void TearDown() override
    {
        // Several cases share one process when the program is run by hand: leave nothing behind.
        base.reset();
        QDir(files::appFolder()).removeRecursively();
        QDir dossier(dossierBase.path());
        for (const QString& fichier : dossier.entryList(QDir::Files | QDir::Hidden)) {
            dossier.remove(fichier);
        }
    }

    store::ModelContext& context()
    {
        return base->mainContext();
    }

    void etape(StartupStep step)
    {
        appServices().startupSteps.at(step)(context());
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

    /// The file's bytes decoded as UTF-8; "(absent)" when there is none.
    static QString lire(const QString& nom)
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

    /// The rows of a query on the store file, each row's values joined by "|".
    QStringList lignes(const QString& sql)
    {
        const Result<QList<QVariantList>> rows = base->select(sql);
        EXPECT_TRUE(rows.ok()) << rows.errorMessage().toStdString();
        QStringList texte;
        for (const QVariantList& row : rows.valueOr({})) {
            QStringList valeurs;
            for (const QVariant& valeur : row) {
                valeurs.append(valeur.toString());
            }
            texte.append(valeurs.join(QLatin1Char('|')));
        }
        return texte;
    }

    /// Makes the store refuse every new development site, as a full disk or a stricter schema would.
    void refuserLesSites()
    {
        const Result<void> fait = base->exec(
            QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON ZDEVSITE BEGIN SELECT RAISE(ABORT, 'refusé'); END"));
        ASSERT_TRUE(fait.ok()) << fait.errorMessage().toStdString();
    }

    void accepterLesSites()
    {
        ASSERT_TRUE(base->exec(QStringLiteral("DROP TRIGGER refus")).ok());
    }

    QTemporaryDir dossierBase;
    std::unique_ptr<store::Store> base;
};
