// The records of "sites.json" and "coffre.json", the ".age" rule of each file and the lookup of the latest
// dated folder.
#include "BackupTestSupport.h"
#include "app/startup/AppSchema.h"
#include "backup/SauvegardeComplete.h"
#include "backup/SauvegardeGit.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "platform/files/Files.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/text/json/Json.h"
#include "vault/Vault.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace
{
QStringList exportFileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The keys of each object in the order the text writes them.
QList<QStringList> keysInTextOrder(const QByteArray& json)
{
    QList<QStringList> objects;
    const QString text = QString::fromUtf8(json);
    // Only keys indented by exactly eight spaces match, which are the keys of objects sitting
    // directly inside a top-level array written with four-space indent; keys nested deeper have
    // more spaces before the quote and are not caught.
    static const QRegularExpression key(QStringLiteral("^ {8}\"([^\"]+)\":"), QRegularExpression::MultilineOption);
    // Splitting on a newline, four spaces and a closing brace cuts the text at the end of each
    // array element, so each piece holds the keys of one object.
    for (const QString& object : text.split(QStringLiteral("\n    }"))) {
        QStringList keys;
        for (const QRegularExpressionMatch& match : key.globalMatch(object)) {
            keys.append(match.captured(1));
        }
        // The piece after the last object holds only the closing bracket and yields no keys, so it
        // is dropped and the result has one list per non-empty object.
        if (!keys.isEmpty()) {
            objects.append(keys);
        }
    }
    return objects;
}

// The label is built from the uid so every entry differs; with the default null site the entry is
// linked to no site.
Credential* addCredential(store::ModelContext& context, qint64 kindRaw, const QString& uid, Site* site = nullptr)
{
    auto c = std::make_unique<Credential>();
    c->uid = uid;
    c->kindRaw = kindRaw;
    c->label = QStringLiteral("Entry ") + uid;
    c->site = site;
    return context.insert(std::move(c));
}
} // namespace

TEST(DonneesExport, SitesSortByHostInCodePointOrderAndCarryTheirGroup)
{
    AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
    const std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    // This group's name and colour come back in the zeta record as groupe and groupeCouleur.
    SiteGroup* clients =
        context.insert(std::make_unique<SiteGroup>(QStringLiteral("Clients"), 0, QStringLiteral("ff8800")));
    // Every site shares the same admin URL, technology, notes and expected code 301, so the
    // records differ only in name, URL, group and WordPress username.
    auto add = [&](const QString& name, const QString& url, SiteGroup* group) {
        auto site = std::make_unique<Site>(name,
                                           url,
                                           QStringLiteral("https://x/admin"),
                                           QStringLiteral("WordPress"),
                                           QStringLiteral("n"),
                                           0,
                                           301,
                                           group);
        site->wpUsername = QStringLiteral("wp-") + name;
        site->gaProperty = QStringLiteral("properties/1");
        site->contentKindRaw = 2;
        site->isMonitored = false;
        return context.insert(std::move(site));
    };
    // Host "alpha.com"; the site has no group.
    add(QStringLiteral("alpha"), QStringLiteral("https://alpha.com"), nullptr);
    add(QStringLiteral("zeta"), QStringLiteral("https://Zeta.com/path"), clients);
    // A text with no host: it sorts by the whole string, "no host here".
    add(QStringLiteral("raw"), QStringLiteral("no host here"), nullptr);
    // Same host as alpha, only the scheme differs, so the sort key is equal and fetch order
    // decides.
    add(QStringLiteral("same key, second"), QStringLiteral("http://alpha.com"), nullptr);

    // Sorting by code point puts "Zeta.com" (Z is 0x5A) before "alpha.com" (a is 0x61), then the
    // two equal "alpha.com" keys, then "no host here" (n is 0x6E).
    const SauvegardeGit::DonneesExport donnees = SauvegardeGit::donneesExport(context, Language::fr);
    QStringList order;
    for (const SauvegardeGit::ExportSite& e : donnees.sites) {
        order.append(e.nom);
    }
    // "Z" comes before "a"; equal hosts keep the fetch order; a text without host sorts by itself.
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("zeta"),
                           QStringLiteral("alpha"),
                           QStringLiteral("same key, second"),
                           QStringLiteral("raw")}));

    // The text is parsed back so the record can be compared field by field whatever the
    // formatting.
    const Result<QJsonArray> array = json::parseArray(SauvegardeGit::json(donnees.sites));
    ASSERT_TRUE(array.ok());
    const QJsonObject zeta = array->at(0).toObject();
    // The url stays exactly as stored, capital letter and path included, although the sort used
    // only its host; the record holds twelve keys.
    EXPECT_EQ(zeta,
              (QJsonObject{{QStringLiteral("nom"), QStringLiteral("zeta")},
                           {QStringLiteral("url"), QStringLiteral("https://Zeta.com/path")},
                           {QStringLiteral("admin"), QStringLiteral("https://x/admin")},
                           {QStringLiteral("technologie"), QStringLiteral("WordPress")},
                           {QStringLiteral("groupe"), QStringLiteral("Clients")},
                           {QStringLiteral("notes"), QStringLiteral("n")},
                           {QStringLiteral("compteWP"), QStringLiteral("wp-zeta")},
                           {QStringLiteral("groupeCouleur"), QStringLiteral("ff8800")},
                           {QStringLiteral("gaProperty"), QStringLiteral("properties/1")},
                           {QStringLiteral("contentKindRaw"), 2},
                           {QStringLiteral("surveille"), false},
                           {QStringLiteral("codeAttendu"), 301}}));
    const QJsonObject alpha = array->at(1).toObject();
    // With no group, both group fields are written as empty strings instead of being left out,
    // which keeps every site record at twelve keys.
    EXPECT_EQ(json::toString(alpha.value(QStringLiteral("groupe"))), QStringLiteral(""));
    EXPECT_EQ(json::toString(alpha.value(QStringLiteral("groupeCouleur"))), QStringLiteral(""));

    // Parsing loses the order in which keys are written, so the raw text is checked instead: each
    // object must list its keys in sorted order.
    for (const QStringList& keys : keysInTextOrder(SauvegardeGit::json(donnees.sites))) {
        QStringList sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(keys, sorted);
        // This holds for all four records, including the ungrouped ones and the one without a
        // host.
        EXPECT_EQ(keys.size(), 12);
    }
}

TEST(DonneesExport, EntryLabelsFollowTheLanguageAndRawValuesStayAsStored)
{
    const std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    // Only the "site access role" case links to this site; the expected site label joins the name
    // and the URL host, case kept, with an em dash.
    Site* site = context.insert(std::make_unique<Site>(QStringLiteral("Mon blog"),
                                                       QStringLiteral("https://Blog.example.org/x"),
                                                       QString(),
                                                       QString(),
                                                       QString(),
                                                       0,
                                                       200,
                                                       nullptr));

    // Each case picks a language, shapes a fresh entry, then checks the record exported for it.
    struct Case
    {
        const char* name;
        Language language;
        std::function<void(Credential&)> make;
        std::function<void(const QJsonObject&)> check;
    };
    // Returns the JSON value itself, so a comparison with a string checks that the field is a JSON
    // string with that text.
    auto str = [](const QJsonObject& o, const char* key) {
        return o.value(QLatin1String(key));
    };
    const Case cases[] = {
        {"unknown kind",
         Language::fr,
         [](Credential& c) { c.kindRaw = 42; },
         [&](const QJsonObject& o) {
             // Kind 42 matches no known kind, so the label falls back to the "other" kind while
             // natureRaw keeps 42 as stored.
             EXPECT_EQ(str(o, "nature"), credentialKind::label(CredentialKind::other).fr);
             EXPECT_EQ(json::toInteger(o.value(QStringLiteral("natureRaw"))), 42);
             // Fields that belong to other kinds are written as empty strings.
             EXPECT_EQ(str(o, "sousTypeGoogle"), QStringLiteral(""));
             EXPECT_EQ(str(o, "role"), QStringLiteral(""));
             EXPECT_EQ(str(o, "fournisseurIA"), QStringLiteral(""));
         }},
        {"google api key",
         Language::en,
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::google);
             c.googleTypeRaw = qint64(GoogleKeyType::apiKey);
             c.oauthTypeRaw = 1;
         },
         [&](const QJsonObject& o) {
             EXPECT_EQ(str(o, "sousTypeGoogle"), googleKeyType::label(GoogleKeyType::apiKey).en);
             // The entry is not OAuth, so the OAuth label is empty, yet the stored raw value 1 is
             // still exported.
             EXPECT_EQ(str(o, "typeOAuth"), QStringLiteral(""));
             EXPECT_EQ(json::toInteger(o.value(QStringLiteral("oauthTypeRaw"))), 1);
         }},
        {"google oauth, client type 0",
         Language::fr,
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::google);
             // oauthTypeRaw stays at its default, the client type 0 of the case name, which gets
             // the French "not specified" text.
             c.googleTypeRaw = qint64(GoogleKeyType::oauth);
         },
         [&](const QJsonObject& o) {
             EXPECT_EQ(str(o, "typeOAuth"), QStringLiteral("Non précisé"));
         }},
        {"google oauth, unknown client type",
         Language::de,
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::google);
             c.googleTypeRaw = qint64(GoogleKeyType::oauth);
             // An unknown client type 77 falls to the same "not specified" text, here in German.
             c.oauthTypeRaw = 77;
         },
         [&](const QJsonObject& o) {
             EXPECT_EQ(str(o, "typeOAuth"), QStringLiteral("Nicht angegeben"));
         }},
        {"site access role, linked site",
         Language::es,
         [site](Credential& c) {
             c.kindRaw = qint64(CredentialKind::siteAccess);
             // Role 99 is unknown and maps to the "other" role label in Spanish.
             c.accessRoleRaw = 99;
             c.site = site;
         },
         [&](const QJsonObject& o) {
             EXPECT_EQ(str(o, "role"), accessRole::label(AccessRole::other).es);
             EXPECT_EQ(str(o, "site"), QStringLiteral("Mon blog — Blog.example.org"));
             EXPECT_EQ(str(o, "siteHote"), QStringLiteral("Blog.example.org"));
         }},
        {"AI key",
         Language::fr,
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::ai);
             // This provider label is expected as one fixed text in French.
             c.aiProviderRaw = qint64(AIProvider::anthropic);
         },
         [&](const QJsonObject& o) {
             EXPECT_EQ(str(o, "fournisseurIA"), QStringLiteral("Anthropic (Claude)"));
         }},
        {"AI key of an unknown provider",
         Language::en,
         [](Credential& c) {
             c.kindRaw = qint64(CredentialKind::ai);
             // Provider 12 is unknown and gets the English "other" label; the entry is linked to
             // no site, so both site fields are empty.
             c.aiProviderRaw = 12;
         },
         [&](const QJsonObject& o) {
             EXPECT_EQ(str(o, "fournisseurIA"), QStringLiteral("Other AI"));
             EXPECT_EQ(str(o, "site"), QStringLiteral(""));
             EXPECT_EQ(str(o, "siteHote"), QStringLiteral(""));
         }},
    };
    // Each pass adds one entry with its own uid, exports, checks, then removes it, so only one
    // credential is present at any export.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Credential* entry = addCredential(context, 0, QStringLiteral("UID-") + QLatin1String(c.name));
        c.make(*entry);
        const SauvegardeGit::DonneesExport donnees = SauvegardeGit::donneesExport(context, c.language);
        // The record is read at the entry's index in credentials, so acces and credentials must
        // stay in the same order.
        const qsizetype index = donnees.credentials.indexOf(entry);
        ASSERT_GE(index, 0);
        c.check(donnees.acces.at(index).json());
        context.remove(*entry);
    }
}

TEST(DonneesExport, JoinDateIsSecondsSince2001AndOnlyWrittenWhenSet)
{
    const std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    // B is inserted before A, yet the export orders by uid and puts A first.
    Credential* joined = addCredential(context, qint64(CredentialKind::social), QStringLiteral("B"));
    // One day after midnight UTC on 1 January 2001, so the exported value is 86400 seconds.
    joined->joinedAt = QDateTime(QDate(2001, 1, 2), QTime(0, 0), QTimeZone::utc());
    addCredential(context, qint64(CredentialKind::email), QStringLiteral("A"));

    const SauvegardeGit::DonneesExport donnees = SauvegardeGit::donneesExport(context, Language::fr);
    ASSERT_EQ(donnees.acces.size(), 2);
    EXPECT_EQ(donnees.acces.at(0).uid, QStringLiteral("A")); // by uid
    const QByteArray text = SauvegardeGit::json(donnees.acces);
    const Result<QJsonArray> array = json::parseArray(text);
    ASSERT_TRUE(array.ok());
    const QJsonObject without = array->at(0).toObject();
    const QJsonObject with = array->at(1).toObject();
    // Without a date the record has 33 keys; setting it adds exactly one, so inscritLe is left out
    // rather than written empty, unlike the site group fields.
    EXPECT_EQ(without.size(), 33);
    EXPECT_FALSE(without.contains(QStringLiteral("inscritLe")));
    EXPECT_EQ(with.size(), 34);
    EXPECT_EQ(json::toDouble(with.value(QStringLiteral("inscritLe"))), 86400.0);

    // Both access records must also write their keys in sorted order.
    const QList<QStringList> keys = keysInTextOrder(text);
    ASSERT_EQ(keys.size(), 2);
    for (const QStringList& objectKeys : keys) {
        QStringList sorted = objectKeys;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(objectKeys, sorted);
    }
}

TEST(LireSecrets, PasswordAndPrivateKeyOfEachEntryInItsPlace)
{
    // The guard is held for the whole test, so the Vault writes and the keychain reads below go to
    // this keychain, whose unreadable list is set later.
    backupTest::UnreliableKeychain keychain;
    const KeychainGuard guard(&keychain);
    const std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    Credential* a = addCredential(context, 0, QStringLiteral("A"));
    Credential* b = addCredential(context, 0, QStringLiteral("B"));
    // A gets a password only and B a private key only, so each slot can be checked empty on the
    // other entry.
    Vault::setPassword(QStringLiteral("pa"), *a);
    Vault::setPrivateKey(QStringLiteral("kb"), *b);

    // lireSecrets fills the records in place from the keychain and returns the accounts it could
    // not read; here none.
    SauvegardeGit::DonneesExport donnees = SauvegardeGit::donneesExport(context, Language::fr);
    // An entry without a private key or a password has none: nothing unreadable.
    EXPECT_EQ(
        SauvegardeGit::lireSecrets(donnees.acces, VaultPDF::fiches(donnees.credentials), Keychain::tousLesComptes()),
        QStringList());
    // Index 0 is A and index 1 is B, by uid.
    EXPECT_EQ(donnees.acces.at(0).motDePasse, QStringLiteral("pa"));
    EXPECT_EQ(donnees.acces.at(0).clePrivee, QStringLiteral(""));
    EXPECT_EQ(donnees.acces.at(1).motDePasse, QStringLiteral(""));
    EXPECT_EQ(donnees.acces.at(1).clePrivee, QStringLiteral("kb"));

    // A secret the keychain lists but cannot read is named, and stays empty.
    keychain.unreadable = {Vault::compteCle(*b)};
    // A new export is taken so the records are filled again under the failing keychain.
    SauvegardeGit::DonneesExport relues = SauvegardeGit::donneesExport(context, Language::fr);
    EXPECT_EQ(
        SauvegardeGit::lireSecrets(relues.acces, VaultPDF::fiches(relues.credentials), Keychain::tousLesComptes()),
        QStringList{Vault::compteCle(*b)});
    EXPECT_EQ(relues.acces.at(0).motDePasse, QStringLiteral("pa"));
    EXPECT_EQ(relues.acces.at(1).clePrivee, QStringLiteral(""));
}

TEST(Ecrire, KeepsOneFormOfTheFileOwnerOnly)
{
    backupTest::PrivateFolders folders;
    const backupTest::AgeKeys keys = backupTest::newAgeKeys();
    ASSERT_FALSE(keys.recipient.isEmpty());
    struct Case
    {
        const char* name;
        QString key;
        // Each case plants the form the writer must not leave behind.
        QString planted; // the other form, left by an earlier run
        QString expected;
    };
    const Case cases[] = {
        {"with a key", keys.recipient, QStringLiteral("sites.json"), QStringLiteral("sites.json.age")},
        {"without a key", QString(), QStringLiteral("sites.json.age"), QStringLiteral("sites.json")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder so the file lists do not mix.
        const QString folder = folders.path(QLatin1String(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        backupTest::writeFile(QDir(folder).filePath(c.planted), "older");
        const Result<void> written =
            SauvegardeGit::ecrire("[1, 2]", QDir(folder).filePath(QStringLiteral("sites.json")), c.key);
        ASSERT_TRUE(written.ok()) << written.errorMessage().toStdString();
        // Only the expected name is left: writing one form removes the other, encrypted or plain.
        EXPECT_EQ(exportFileNames(folder), QStringList{c.expected});
        const QString path = QDir(folder).filePath(c.expected);
        // The written file can be read and written by its owner only.
        EXPECT_EQ(backupTest::rights(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (c.key.isEmpty()) {
            EXPECT_EQ(files::readAll(path).valueOr({}), "[1, 2]");
        } else {
            // With a recipient the file holds age output, never the plain text.
            EXPECT_TRUE(files::readAll(path).valueOr({}).startsWith("age-encryption.org/v1"));
        }
    }
}

TEST(Ecrire, EncryptionFailureWritesAndRemovesNothing)
{
    backupTest::PrivateFolders folders;
    // The age program is looked for only in a folder that does not exist; retablir runs before any
    // assertion so an early ASSERT return cannot leave the override in place for later tests.
    SauvegardeGit::outils::remplacerCandidatsAge({folders.path(QStringLiteral("no-age"))});
    // The language is fixed before the error text is compared.
    AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
    // A plain file already exists; after the failure it must be untouched, unlike a successful
    // write, which removes the other form.
    backupTest::writeFile(folders.path(QStringLiteral("sites.json")), "older");
    const Result<void> written =
        SauvegardeGit::ecrire("[]", folders.path(QStringLiteral("sites.json")), QStringLiteral("age1xyz"));
    SauvegardeGit::outils::retablir();
    ASSERT_FALSE(written.ok());
    // The failure is reported as the age-not-found message.
    EXPECT_EQ(written.errorMessage(), SauvegardeGit::messageAgeIntrouvable());
    EXPECT_EQ(files::readAll(folders.path(QStringLiteral("sites.json"))).valueOr({}), "older");
    EXPECT_FALSE(QFile::exists(folders.path(QStringLiteral("sites.json.age"))));
}

TEST(DernierDossier, GreatestDatedFolderAndNothingForAMissingFolder)
{
    backupTest::PrivateFolders folders;
    const QString coffre = folders.path(QStringLiteral("Coffre"));
    // ".git" and two dated folders; "2025-01-10_0800" is the greatest name among folders.
    for (const char* name : {".git", "2025-01-02_0900", "2025-01-10_0800"}) {
        ASSERT_TRUE(QDir(coffre).mkpath(QLatin1String(name)));
    }
    // A plain file with a greater name does not count, since only folders are considered.
    backupTest::writeFile(QDir(coffre).filePath(QStringLiteral("2025-12-31_2359")), "a plain file");
    backupTest::writeFile(QDir(coffre).filePath(QStringLiteral(".zzz")), "hidden");

    EXPECT_EQ(SauvegardeGit::dernierDossier(coffre), QDir(coffre).filePath(QStringLiteral("2025-01-10_0800")));
    // A folder that does not exist gives an empty result rather than an error.
    EXPECT_FALSE(SauvegardeGit::dernierDossier(folders.path(QStringLiteral("missing"))).has_value());
    // rmpath would also remove empty parents, but Coffre still holds ".git" and the files, so it
    // stays.
    ASSERT_TRUE(QDir(coffre).rmpath(QStringLiteral("2025-01-02_0900")));
    ASSERT_TRUE(QDir(coffre).rmpath(QStringLiteral("2025-01-10_0800")));
    EXPECT_FALSE(SauvegardeGit::dernierDossier(coffre).has_value()); // only ".git" and files are left
}

TEST(Collecter, EmptyStoreGivesEmptyArraysAndAPdfAndNoSecretsWithoutAKey)
{
    backupTest::PrivateFolders folders;
    MemoryKeychain keychain;
    const KeychainGuard guard(&keychain);
    // The live database is opened at the complete backup's active path with the app schema, inside
    // the app folder created first.
    ASSERT_TRUE(files::ensurePrivateFolder(SauvegardeComplete::dossierApp()));
    auto opened = store::Store::open(SauvegardeComplete::baseActive(), appSchema());
    ASSERT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
    const std::unique_ptr<store::Store> live = std::move(opened).value();
    // An account of another feature must still appear in the keychain dump.
    ASSERT_TRUE(keychain.save(QStringLiteral("console.token"), "a secret of another feature").ok());

    // With true, the package holds the access records, the PDF and the keychain dump along with
    // sites, database and settings.
    const Result<SauvegardeGit::Paquet> full =
        SauvegardeGit::collecter(SauvegardeGit::relever(live->mainContext(), true));
    ASSERT_TRUE(full.ok()) << full.errorMessage().toStdString();
    EXPECT_EQ(json::parseArray(full->sites).valueOr({}), QJsonArray());
    EXPECT_TRUE(json::parseArray(full->acces).ok());
    // A non-empty default makes a parse failure differ from the expected empty array.
    EXPECT_EQ(json::parseArray(full->acces).valueOr({QJsonArray{1}}), QJsonArray());
    ASSERT_TRUE(full->pdf.has_value());
    // A PDF is produced even when there are no entries.
    EXPECT_TRUE(full->pdf->startsWith("%PDF"));
    EXPECT_TRUE(full->trousseau.contains("console.token"));
    EXPECT_FALSE(full->base.isEmpty());
    // Settings are collected as a property list.
    EXPECT_TRUE(full->reglages.contains("<plist"));

    const Result<SauvegardeGit::Paquet> withoutKey =
        SauvegardeGit::collecter(SauvegardeGit::relever(live->mainContext(), false));
    ASSERT_TRUE(withoutKey.ok()) << withoutKey.errorMessage().toStdString();
    // With false, the access text is empty, no PDF is made and the keychain is not dumped, while
    // the database is still collected.
    EXPECT_TRUE(withoutKey->acces.isEmpty());
    EXPECT_FALSE(withoutKey->pdf.has_value());
    EXPECT_TRUE(withoutKey->trousseau.isEmpty());
    EXPECT_FALSE(withoutKey->base.isEmpty());
}
