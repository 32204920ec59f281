/*
 * Checks that constructing the app with the real services, as the application host, handles two
 * inputs dropped in the app folder. First an empty marker file makes it restore the starter list
 * of development sites, then a JSON import is applied on top of that list. The helpers write and
 * read files in the app folder and read store rows back as "|"-joined strings. The test checks
 * both report files, that both inputs are deleted, and the resulting rows in ZDEVSITE and
 * ZDEVDOMAINE.
 */
#include "app/AppServices.h"
#include "app/startup/VarnetholmApp.h"
#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/Files.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/Store.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// A failing ASSERT here returns only from this helper, so the test goes on but is marked failed.
void chantiersDeposer(const QString& nom, const QByteArray& contenu)
{
    QFile fichier(files::appFolder() + u'/' + nom);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    ASSERT_EQ(fichier.write(contenu), contenu.size());
}

QString chantiersLire(const QString& nom)
{
    QFile fichier(files::appFolder() + u'/' + nom);
    // "(absent)" instead of an empty string makes a missing report show plainly in a failed
    // comparison.
    return fichier.open(QIODevice::ReadOnly) ? QString::fromUtf8(fichier.readAll()) : u"(absent)"_s;
}

// Each row's values joined by "|".
QStringList chantiersLignes(store::Store& base, const QString& sql)
{
    const Result<QList<QVariantList>> rows = base.select(sql);
    // A failed query is reported but not fatal: valueOr({}) then yields no rows, so the comparison
    // that follows fails on an empty list.
    EXPECT_TRUE(rows.ok()) << rows.errorMessage().toStdString();
    QStringList lues;
    for (const QVariantList& row : rows.valueOr({})) {
        QStringList valeurs;
        for (const QVariant& valeur : row) {
            // Integers such as ZETATRAW 2 become "2" here, so rows compare as text.
            valeurs.append(valeur.toString());
        }
        lues.append(valeurs.join(u'|'));
    }
    return lues;
}
} // namespace

// The app's own start-up, with the services of this program, restores the starter list asked for by the
// marker and then applies the dropped import to it.
TEST(DevStartupSteps, TheAppsStartUpSeedsTheStarterListThenImportsIntoIt)
{
    // Declared before the guard, so the keychain is destroyed after the guard that holds its
    // address.
    MemoryKeychain keychain;
    KeychainGuard guard(&keychain);
    // The folder must exist before the two inputs are written into it.
    ASSERT_TRUE(files::ensurePrivateFolder(files::appFolder()));
    // An empty file: only its presence asks for the restore.
    chantiersDeposer(u"restaurer-chantiers"_s, {});
    // The second entry's domain is given with capitals and is expected back lowercased. "validé"
    // is expected to be stored as ZETATRAW 2, and the computer view's "en cours" as
    // ZETATORDINATEURRAW 1.
    chantiersDeposer(u"import-chantiers.json"_s,
                     R"([{"domaine":"example.org","nom":"Dons","url":"https://dons.example.org","etat":"validé"},
                         {"domaine":"Atelier.Example","nom":"Maquette","url":"","vues":{"ordinateur":"en cours"}}])");

    VarnetholmApp::Environment environment;
    environment.host = VarnetholmApp::Host::application;
    environment.dossier = files::appFolder();
    environment.defaults = &UserDefaults::standard();
    VarnetholmApp app(appServices(), environment);
    ASSERT_NE(app.container(), nullptr);

    // Only the count of 19 and the fixed wording are pinned; anything non-empty may follow the
    // dash.
    const QString seed = chantiersLire(u"restaurer-chantiers-rapport.txt"_s);
    EXPECT_TRUE(
        QRegularExpression(u"^19 site\\(s\\) recréé\\(s\\) dans le suivi Développement — .+$"_s).match(seed).hasMatch())
        << seed.toStdString();
    // Dons matches a seeded site on example.org and is updated. Maquette's domain is new, so it
    // gets a "domaine créé" line and a created site, which gives 1 created and 1 updated out of 2.
    EXPECT_EQ(chantiersLire(u"import-chantiers-rapport.txt"_s),
              u"example.org — Dons\ndomaine créé : atelier.example\natelier.example — Maquette\n"
              u"1 créé(s), 1 mis à jour, sur 2"_s);
    // Both inputs are consumed: neither file is left in the folder after start-up.
    EXPECT_FALSE(QFile::exists(files::appFolder() + u"/restaurer-chantiers"_s));
    EXPECT_FALSE(QFile::exists(files::appFolder() + u"/import-chantiers.json"_s));

    // Read back from the store file, as another program would.
    EXPECT_EQ(chantiersLignes(*app.container(),
                              u"SELECT ZDOMAINE, ZNOM, ZETATRAW, ZETATORDINATEURRAW, ZORDRE FROM ZDEVSITE "
                              u"WHERE ZNOM IN ('Dons', 'Maquette') ORDER BY Z_PK"_s),
              (QStringList{u"example.org|Dons|2|0|5"_s, u"atelier.example|Maquette|0|1|0"_s}));
    // The three seeded domains keep ZORDRE 0 to 2, and the imported one is appended with 3.
    EXPECT_EQ(chantiersLignes(*app.container(), u"SELECT ZNOM, ZORDRE FROM ZDEVDOMAINE ORDER BY Z_PK"_s),
              (QStringList{u"example.com|0"_s, u"example.org|1"_s, u"example.net|2"_s, u"atelier.example|3"_s}));
    // 19 seeded sites plus the 1 created gives 20; the updated Dons reuses its seeded row.
    EXPECT_EQ(chantiersLignes(*app.container(), u"SELECT COUNT(*) FROM ZDEVSITE"_s), QStringList{u"20"_s});
}
