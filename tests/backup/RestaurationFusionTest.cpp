// The merging restore of a backup folder into an open store: its matching keys, what it writes, and that a
// failure of either file applies nothing.
#include "backup/restauration/RestaurationFusion.h"

#include "BackupTestSupport.h"
#include "backup/Restauration.h"
#include "backup/SauvegardeGit.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/WaitForTask.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "vault/Vault.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <gtest/gtest.h>

namespace
{
// Builds one site record with fixed extras that the merge test checks afterwards: the admin URL is
// the site URL plus "/wp-admin", the expected code is 301 and monitoring is off. An empty url
// still yields an admin of "/wp-admin", and the merge skips that record anyway.
SauvegardeGit::ExportSite exportSite(const QString& nom,
                                     const QString& url,
                                     const QString& groupe = QString(),
                                     const QString& couleur = QString())
{
    SauvegardeGit::ExportSite site;
    site.nom = nom;
    site.url = url;
    site.admin = url + QStringLiteral("/wp-admin");
    site.technologie = QStringLiteral("WordPress");
    site.groupe = groupe;
    site.groupeCouleur = couleur;
    site.codeAttendu = 301;
    site.surveille = false;
    return site;
}

// Returns the record as JSON rather than as a struct, so a test can add or remove keys before
// writing it. The label and username come from the uid: "EXIST" gives "Label EXIST" and
// "user-EXIST". The port is always 2222.
QJsonObject exportAcces(const QString& uid, qint64 natureRaw, const QString& siteHote, const QString& motDePasse)
{
    SauvegardeGit::ExportAcces acces;
    acces.uid = uid;
    acces.natureRaw = natureRaw;
    acces.libelle = QStringLiteral("Label ") + uid;
    acces.identifiant = QStringLiteral("user-") + uid;
    acces.port = 2222;
    acces.siteHote = siteHote;
    acces.motDePasse = motDePasse;
    return acces.json();
}

// Serializes the array as the JSON bytes written to coffre.json or sites.json.
QByteArray tableau(const QJsonArray& elements)
{
    return QJsonDocument(elements).toJson();
}

QByteArray sitesJson(const QList<SauvegardeGit::ExportSite>& sites)
{
    QJsonArray elements;
    for (const SauvegardeGit::ExportSite& site : sites) {
        elements.append(site.json());
    }
    return tableau(elements);
}

// Inserts the site into the context without saving it. Tests save explicitly when the merge must
// find stored rows.
Site* siteOf(store::ModelContext& context, const QString& url, const QString& name)
{
    return context.insert(std::make_unique<Site>(name, url, QString(), QString(), QString(), 3, 200, nullptr));
}

// Linear search by uid that returns null when no entry matches, so callers ASSERT_NE before
// dereferencing.
Credential* entryOf(store::ModelContext& context, const QString& uid)
{
    for (Credential* entry : context.fetch<Credential>()) {
        if (entry->uid == uid) {
            return entry;
        }
    }
    return nullptr;
}

// Each test gets its own backup folder, an in-memory store and a memory keychain. The guard is
// declared after the keychain, so the keychain exists when the guard receives its address and
// outlives the guard on destruction.
class RestaurationFusion : public ::testing::Test
{
protected:
    // French is chosen because the summaries compared below are the French ones. The backup folder
    // must exist before any file is written into it.
    void SetUp() override
    {
        AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
        ASSERT_TRUE(QDir().mkpath(dossier()));
    }

    QString dossier() const
    {
        return m_folders.path(QStringLiteral("2025-03-01_0930"));
    }
    void ecrire(const QString& nom, const QByteArray& contenu) const
    {
        backupTest::writeFile(QDir(dossier()).filePath(nom), contenu);
    }
    // The task is given only coffre.json's path. The tests show that sites.json in the same folder
    // is read too, and that the call blocks until the task ends.
    Restauration::Bilan fusionner()
    {
        return fakes::waitForTask(
            Restauration::executer(QDir(dossier()).filePath(QStringLiteral("coffre.json")), context()));
    }
    store::ModelContext& context()
    {
        return m_store->mainContext();
    }

    backupTest::PrivateFolders m_folders;
    MemoryKeychain m_keychain;
    KeychainGuard m_guard{&m_keychain};
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
};
} // namespace

// A merge keyed on exact URLs and uids: two site records share a URL, and an existing entry is
// updated while two new ones are added.
TEST_F(RestaurationFusion, AddsAndUpdatesByExactKeysAndWritesSecretsThroughTheVault)
{
    // Near misses of "https://a.example": another case, a trailing slash.
    Site* slash = siteOf(context(), QStringLiteral("https://a.example/"), QStringLiteral("Slash"));
    // The same host in capitals is not the same key, so this site keeps its name.
    Site* capitals = siteOf(context(), QStringLiteral("https://A.EXAMPLE"), QStringLiteral("Capitals"));
    Site* linked = siteOf(context(), QStringLiteral("https://x.example"), QStringLiteral("X"));
    // An existing group named like A1's group. The merge reuses it and keeps its colour instead of
    // taking the file's "ff0000".
    SiteGroup* existing = context().insert(std::make_unique<SiteGroup>(QStringLiteral("Perso"), 0, "00ff00"));
    auto entry = std::make_unique<Credential>(CredentialKind::siteAccess, QStringLiteral("Old"), linked);
    entry->uid = QStringLiteral("EXIST");
    entry->dbUsers = QStringLiteral("kept");
    Credential* exist = context().insert(std::move(entry));
    // Saved before the vault writes, so the entry is a stored row when the merge looks it up by
    // uid.
    ASSERT_TRUE(context().save().ok());
    // Both secrets exist beforehand. The file brings a new password but no key, so the password is
    // replaced and the key is kept.
    Vault::setPassword(QStringLiteral("old"), *exist);
    Vault::setPrivateKey(QStringLiteral("old key"), *exist);
    // An item already exists for the uid that the file brings with an empty password. The merge
    // must not touch it.
    ASSERT_TRUE(Keychain::save(QStringLiteral("vault.EMPTY.pass"), "left alone"));

    // Of the four records, A1 adds a.example, A2 updates that same site, B adds b.example and the
    // empty URL is skipped. That gives 2 added and 1 updated, and 3 stored plus 2 new makes the 5
    // sites counted below.
    ecrire(
        QStringLiteral("sites.json"),
        sitesJson(
            {exportSite(QStringLiteral("A1"), QStringLiteral("https://a.example"), QStringLiteral("Perso"), "ff0000"),
             exportSite(QStringLiteral("A2"), QStringLiteral("https://a.example")),
             exportSite(QStringLiteral("B"), QStringLiteral("https://b.example"), QStringLiteral("Clients")),
             exportSite(QStringLiteral("Skipped"), QString())}));
    // The host matches no site, which clears the entry's existing link. The password "new" goes to
    // the keychain.
    QJsonObject updated = exportAcces(QStringLiteral("EXIST"), 0, QStringLiteral("nowhere.example"), "new");
    updated.insert(QStringLiteral("comptesBase"), QString()); // empty: the stored value stays
    updated.insert(QStringLiteral("nomAffiche"), QStringLiteral("Shown"));
    // A time of 0 comes back as midnight UTC on the first day of 2001, as the check below expects.
    updated.insert(QStringLiteral("inscritLe"), 0.0);
    // Kind 2, no host and no password, with later fields removed, as in a file written before
    // those fields existed.
    QJsonObject older = exportAcces(QStringLiteral("EMPTY"), 2, QString(), QString());
    for (const char* key : {"natureBaseRaw",
                            "comptesBase",
                            "reseauRaw",
                            "urlConnexion",
                            "nomAffiche",
                            "emailCompte",
                            "groupes",
                            "idSurSite"}) {
        older.remove(QLatin1String(key)); // a file written before these fields existed
    }
    // Both RAW42 and EMPTY are new and EXIST is updated, which gives "2 accès ajoutés, 1 mis à
    // jour". RAW42's host a.example links it to the merged site.
    ecrire(QStringLiteral("coffre.json"),
           tableau({updated, exportAcces(QStringLiteral("RAW42"), 42, QStringLiteral("a.example"), QString()), older}));

    const Restauration::Bilan bilan = fusionner();
    EXPECT_EQ(bilan.erreur, std::nullopt);
    EXPECT_EQ(bilan.resume(),
              QStringLiteral("Restauré : 2 sites ajoutés, 1 mis à jour · 2 accès ajoutés, 1 mis à jour"));
    EXPECT_FALSE(context().hasChanges()) << "the merge saves what it applied";

    // Only one site may carry the exact URL: A2 updated the site A1 created instead of adding
    // another.
    QList<Site*> named;
    for (Site* site : context().fetch<Site>()) {
        if (site->urlString == QStringLiteral("https://a.example")) {
            named.append(site);
        }
    }
    ASSERT_EQ(named.size(), 1);
    Site* a = named.constFirst();
    EXPECT_EQ(a->name, QStringLiteral("A2"));
    EXPECT_EQ(a->adminURLString, QStringLiteral("https://a.example/wp-admin"));
    EXPECT_EQ(a->expectedCode, 301);
    EXPECT_FALSE(a->isMonitored);
    EXPECT_EQ(a->group, existing) << "a record without a group leaves the one set by the first";
    EXPECT_EQ(existing->colorHex, QStringLiteral("00ff00"));
    EXPECT_EQ(slash->name, QStringLiteral("Slash"));
    EXPECT_EQ(capitals->name, QStringLiteral("Capitals"));
    EXPECT_EQ(context().fetch<Site>().size(), 5);
    // "Clients" did not exist, so it is created once. With no colour in the record, it gets
    // "4da3ff".
    QList<SiteGroup*> clients;
    for (SiteGroup* group : context().fetch<SiteGroup>()) {
        if (group->name == QStringLiteral("Clients")) {
            clients.append(group);
        }
    }
    ASSERT_EQ(clients.size(), 1);
    EXPECT_EQ(clients.constFirst()->colorHex, QStringLiteral("4da3ff"));

    // The raw kind 42 is stored as given, together with the label and port derived from the uid.
    Credential* raw = entryOf(context(), QStringLiteral("RAW42"));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->kindRaw, 42);
    EXPECT_EQ(raw->label, QStringLiteral("Label RAW42"));
    EXPECT_EQ(raw->port, 2222);
    ASSERT_NE(raw->site, nullptr);
    EXPECT_EQ(raw->site->host(), QStringLiteral("a.example"));
    EXPECT_EQ(exist->site, nullptr) << "a host that no site has removes the link";
    EXPECT_EQ(exist->username, QStringLiteral("user-EXIST"));
    EXPECT_EQ(exist->dbUsers, QStringLiteral("kept"));
    EXPECT_EQ(exist->displayName, QStringLiteral("Shown"));
    EXPECT_EQ(exist->joinedAt, QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    Credential* empty = entryOf(context(), QStringLiteral("EMPTY"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->site, nullptr);
    EXPECT_EQ(empty->kindRaw, 2);

    // Secrets live under "vault.<uid>.pass" and "vault.<uid>.key". An empty password in the file
    // writes nothing, neither for EMPTY, whose old item stays, nor for RAW42, which gets none.
    EXPECT_EQ(Keychain::load(QStringLiteral("vault.EXIST.pass")), QByteArray("new"));
    EXPECT_EQ(Keychain::load(QStringLiteral("vault.EXIST.key")), QByteArray("old key"));
    EXPECT_EQ(Keychain::load(QStringLiteral("vault.EMPTY.pass")), QByteArray("left alone"));
    EXPECT_EQ(Keychain::load(QStringLiteral("vault.RAW42.pass")), std::nullopt);
}

// There is no sites.json: coffre.json alone is enough to merge. An empty host means "leave the
// link" rather than "remove it".
TEST_F(RestaurationFusion, AnEmptySiteHostKeepsTheLinkAndOnlyCoffreIsEnough)
{
    Site* linked = siteOf(context(), QStringLiteral("https://x.example"), QStringLiteral("X"));
    auto entry = std::make_unique<Credential>(CredentialKind::email, QStringLiteral("Old"), linked);
    entry->uid = QStringLiteral("KEEP");
    Credential* keep = context().insert(std::move(entry));
    ASSERT_TRUE(context().save().ok());
    ecrire(QStringLiteral("coffre.json"), tableau({exportAcces(QStringLiteral("KEEP"), 2, QString(), "pw")}));

    const Restauration::Bilan bilan = fusionner();
    EXPECT_EQ(bilan.resume(),
              QStringLiteral("Restauré : 0 sites ajoutés, 0 mis à jour · 0 accès ajoutés, 1 mis à jour"));
    EXPECT_EQ(keep->site, linked);
    EXPECT_EQ(Keychain::load(QStringLiteral("vault.KEEP.pass")), QByteArray("pw"));
}

// Each case breaks one file or leaves it out. The merge must then report the error and leave the
// store, the groups and the keychain exactly as they were.
TEST_F(RestaurationFusion, AFailureOfEitherFileAppliesNothing)
{
    // An empty optional means the file is not written at all.
    struct Case
    {
        const char* name;
        std::optional<QByteArray> sites;
        std::optional<QByteArray> coffre;
        QString erreur; // the whole message, or its beginning when it ends with "…"
    };
    const QByteArray sites = sitesJson({exportSite(QStringLiteral("N"), QStringLiteral("https://n.example"), "New")});
    // A record without a uid makes the second element of the vault file undecodable. FIRST, before
    // it, is valid, and its password must still not be written.
    QJsonObject sansUid = exportAcces(QStringLiteral("X"), 0, QString(), "x");
    sansUid.remove(QStringLiteral("uid"));
    const QByteArray coffreCasse =
        tableau({exportAcces(QStringLiteral("FIRST"), 0, QString(), "written too early"), sansUid});
    // In the "[n]" of a message, n is the index of the failing element. In the last case both
    // files are broken, and the sites error is the one reported.
    const Case cases[] = {
        {"no vault file",
         sites,
         std::nullopt,
         QStringLiteral("Aucun fichier « coffre.json » (ou .age) dans ce dossier.")},
        {"vault file not decodable", sites, coffreCasse, QStringLiteral("coffre.json [1] : …")},
        {"vault file not JSON", sites, QByteArray("[{"), QStringLiteral("coffre.json : …")},
        {"sites file not decodable", QByteArray("[{\"nom\": 1}]"), coffreCasse, QStringLiteral("sites.json [0] : …")},
    };
    // Both files are removed first so a previous case's files never leak into the next one. The
    // store stays empty across cases because nothing is ever applied.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(QDir(dossier()).filePath(QStringLiteral("sites.json")));
        QFile::remove(QDir(dossier()).filePath(QStringLiteral("coffre.json")));
        if (c.sites) {
            ecrire(QStringLiteral("sites.json"), *c.sites);
        }
        if (c.coffre) {
            ecrire(QStringLiteral("coffre.json"), *c.coffre);
        }
        const Restauration::Bilan bilan = fusionner();
        ASSERT_TRUE(bilan.erreur.has_value());
        // A trailing ellipsis marks a prefix: chopped(1) drops it and the start of the real
        // message is compared.
        if (c.erreur.endsWith(QStringLiteral("…"))) {
            EXPECT_TRUE(bilan.erreur->startsWith(c.erreur.chopped(1))) << bilan.erreur->toStdString();
        } else {
            EXPECT_EQ(*bilan.erreur, c.erreur);
        }
        // When there is an error, the summary is the error text itself.
        EXPECT_EQ(bilan.resume(), *bilan.erreur);
        EXPECT_FALSE(context().hasChanges()) << "nothing is left pending for a later save";
        EXPECT_TRUE(context().fetch<Site>().isEmpty());
        EXPECT_TRUE(context().fetch<SiteGroup>().isEmpty());
        EXPECT_EQ(Keychain::load(QStringLiteral("vault.FIRST.pass")), std::nullopt);
    }
}

// Files that are not regular or exceed tailleMaxDocument are refused with a message naming them,
// before anything is applied.
TEST_F(RestaurationFusion, AFileThatIsNoRegularFileOrTooLargeIsRefusedByNameAndAppliesNothing)
{
    const QByteArray sites = sitesJson({exportSite(QStringLiteral("N"), QStringLiteral("https://n.example"), "New")});
    const QByteArray coffre = tableau({exportAcces(QStringLiteral("FIRST"), 0, QString(), "never written")});
    const struct
    {
        const char* name;
        QString fichier; // made by `faire` in place of the valid one
        std::function<void(const QString&)> faire;
        QString erreur;
    } cases[] = {
        {"sites linked to /dev/zero",
         QStringLiteral("sites.json"),
         backupTest::linkToDevZero,
         Restauration::messageFichierNonOrdinaire(QStringLiteral("sites.json"))},
        {"vault file that is a FIFO",
         QStringLiteral("coffre.json"),
         backupTest::makeFifo,
         Restauration::messageFichierNonOrdinaire(QStringLiteral("coffre.json"))},
        {"oversized vault file",
         QStringLiteral("coffre.json"),
         backupTest::sparseFile(Restauration::tailleMaxDocument + 1),
         Restauration::messageFichierTropVolumineux(QStringLiteral("coffre.json"), Restauration::tailleMaxDocument)},
        {"oversized encrypted sites, refused before any decryption",
         QStringLiteral("sites.json.age"),
         backupTest::sparseFile(Restauration::tailleMaxDocument * 2),
         Restauration::messageFichierTropVolumineux(QStringLiteral("sites.json.age"), Restauration::tailleMaxDocument)},
    };
    // The folder is rebuilt with both valid files, and only the case's file is then replaced. Each
    // failure therefore comes from that one file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dossier()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dossier()));
        ecrire(QStringLiteral("sites.json"), sites);
        ecrire(QStringLiteral("coffre.json"), coffre);
        QFile::remove(QDir(dossier()).filePath(c.fichier));
        // In the last case, the plain sites.json stays beside the oversized .age. No age key is
        // stored in this fixture, so the size check must come before any key lookup for the
        // expected message to appear.
        c.faire(QDir(dossier()).filePath(c.fichier));

        const Restauration::Bilan bilan = fusionner();
        ASSERT_TRUE(bilan.erreur.has_value());
        EXPECT_EQ(*bilan.erreur, c.erreur);
        EXPECT_FALSE(context().hasChanges());
        EXPECT_TRUE(context().fetch<Site>().isEmpty());
        EXPECT_TRUE(context().fetch<Credential>().isEmpty());
        EXPECT_EQ(Keychain::load(QStringLiteral("vault.FIRST.pass")), std::nullopt);
    }
    // In each language, the file is named.
    for (const char* langue : {"fr", "en", "es", "de"}) {
        SCOPED_TRACE(langue);
        AppSettings::shared().setLanguageChoice(QLatin1String(langue));
        EXPECT_TRUE(Restauration::messageFichierNonOrdinaire(QStringLiteral("sites.json")).contains(u"sites.json"));
        // 64 << 20 bytes is 67,108,864, which the English message shows as 64 MiB.
        EXPECT_TRUE(Restauration::messageFichierTropVolumineux(QStringLiteral("sites.json"), qint64(64) << 20)
                        .contains(u"sites.json"));
    }
    AppSettings::shared().setLanguageChoice(QStringLiteral("en"));
    EXPECT_EQ(Restauration::messageFichierTropVolumineux(QStringLiteral("coffre.json"), qint64(64) << 20),
              QStringLiteral("“coffre.json” is larger than 64 MiB, far more than a backup: nothing was changed."));
    // The shared setting goes back to French, which the other tests of this fixture expect.
    AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
}

// When sites.json and sites.json.age are both present, only the encrypted one is read.
TEST_F(RestaurationFusion, TheEncryptedFormWinsOverThePlainOne)
{
    const backupTest::AgeKeys keys = backupTest::newAgeKeys();
    ASSERT_FALSE(keys.recipient.isEmpty());
    // The age secret is stored under the account the restore reads, so it can decrypt the file.
    ASSERT_TRUE(Keychain::save(Restauration::compteCleAge(), keys.secret.toUtf8()));
    const Result<QByteArray> chiffre = SauvegardeGit::chiffrerAge(
        sitesJson({exportSite(QStringLiteral("Sealed"), QStringLiteral("https://sealed.example"))}),
        keys.recipient);
    ASSERT_TRUE(chiffre.ok()) << chiffre.errorMessage().toStdString();
    ecrire(QStringLiteral("sites.json.age"), *chiffre);
    ecrire(QStringLiteral("sites.json"),
           sitesJson({exportSite(QStringLiteral("Plain"), QStringLiteral("https://plain.example"))}));
    ecrire(QStringLiteral("coffre.json"), "[]");

    const Restauration::Bilan bilan = fusionner();
    EXPECT_EQ(bilan.resume(),
              QStringLiteral("Restauré : 1 sites ajoutés, 0 mis à jour · 0 accès ajoutés, 0 mis à jour"));
    const QList<Site*> sites = context().fetch<Site>();
    ASSERT_EQ(sites.size(), 1);
    EXPECT_EQ(sites.constFirst()->urlString, QStringLiteral("https://sealed.example"));

    // Without the key the encrypted file is not silently skipped for the plain one.
    ASSERT_TRUE(Keychain::delete_(Restauration::compteCleAge()));
    // Once the key is deleted, reading "sites.json" still picks the .age form and fails with the
    // missing-key message instead of falling back to the plain file.
    const Result<std::optional<QByteArray>> lu =
        Restauration::lire(QStringLiteral("sites.json"), dossier(), Restauration::tailleMaxDocument);
    ASSERT_FALSE(lu.ok());
    EXPECT_EQ(lu.errorMessage(), Restauration::messageCleAbsente());
    // An absent file is a success holding no value. valueOr("?") would give "?" only on an error,
    // so this tells "absent" apart from "failed".
    EXPECT_EQ(Restauration::lire(QStringLiteral("absent.json"), dossier(), Restauration::tailleMaxDocument)
                  .valueOr(QByteArray("?")),
              std::nullopt);
}

TEST(RestaurationBilan, SummaryInEachLanguage)
{
    // The fields are, in order, sites added, sites updated, credentials added, credentials updated
    // and the error, as the expected summaries show.
    Restauration::Bilan bilan{3, 1, 4, 0, std::nullopt};
    const std::pair<const char*, QString> cases[] = {
        {"fr", QStringLiteral("Restauré : 3 sites ajoutés, 1 mis à jour · 4 accès ajoutés, 0 mis à jour")},
        {"en", QStringLiteral("Restored: 3 sites added, 1 updated · 4 credentials added, 0 updated")},
        {"es", QStringLiteral("Restaurado: 3 sitios añadidos, 1 actualizados · 4 accesos añadidos, 0 actualizados")},
        {"de",
         QStringLiteral(
             "Wiederhergestellt: 3 Websites hinzugefügt, 1 aktualisiert · 4 Zugänge hinzugefügt, 0 aktualisiert")},
    };
    for (const auto& [langue, attendu] : cases) {
        SCOPED_TRACE(langue);
        AppSettings::shared().setLanguageChoice(QLatin1String(langue));
        EXPECT_EQ(bilan.resume(), attendu);
        EXPECT_TRUE(Restauration::messageSansCoffre().contains(QStringLiteral("coffre.json")));
    }
    AppSettings::shared().setLanguageChoice(QStringLiteral("en"));
    EXPECT_EQ(Restauration::messageSansCoffre(), QStringLiteral("No “coffre.json” (or .age) file in this folder."));
    // Once an error is set, the summary is that error verbatim, in any language.
    bilan.erreur = QStringLiteral("age : no identity matched any of the recipients");
    EXPECT_EQ(bilan.resume(), *bilan.erreur);
}
