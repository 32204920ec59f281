/*
 * Tests the vault backup: chiffrer seals FicheExport records into a JSON envelope with version,
 * sel, iterations and donnees, and dechiffrer opens that envelope and checks it strictly. exporter
 * builds records from Credentials, and restaurer merges records into a ModelContext and reports a
 * Bilan of created and updated counts. The helpers build full records, bare JSON records and
 * hand-sealed files through crypto::pbkdf2Sha256 and crypto::sealAesGcm, which reach inputs the
 * writer never produces. The merge fixture installs a MemoryKeychain as the Keychain backend
 * before each test and removes it after, over an in-memory store.
 */
#include "vault/backup/VaultBackup.h"

#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/crypto/Crypto.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/text/json/Json.h"
#include "vault/Vault.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Contains a non-ASCII character outside Latin-1, so the key must come from the password's UTF-8
// bytes.
const QString motDePasse = u"correct horse ☕ battery"_s;

// Fills almost every field with accents, guillemets, quotes, newlines, a slash and an emoji.
// displayName and accountGroups are set to the empty string rather than left absent, so a round
// trip must keep empty apart from missing.
FicheExport ficheComplete(const QString& uid)
{
    FicheExport f;
    f.uid = uid;
    f.kindRaw = 2;
    f.label = u"Boîte « pro »"_s;
    f.username = u"moi@example.org"_s;
    f.hostText = u"imap.example.org"_s;
    f.port = 993;
    f.notes = u"ligne 1\nligne 2 / \"citée\""_s;
    f.createdAt = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0, 250), Qt::UTC);
    f.siteHost = u"Example.org"_s;
    f.displayName = u""_s;
    f.accountEmail = u"a@b.c"_s;
    f.accountGroups = u""_s;
    f.accountID = u"42"_s;
    f.joinedAt = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
    f.pass = u"p@ss wörd 🔑"_s;
    f.key = u"-----BEGIN-----\nk\n-----END-----\n"_s;
    return f;
}

// A file sealed by hand, for what the writer never writes: another version, salt length, iteration count or
// plaintext.
QByteArray fichierScelle(const QByteArray& clair,
                         const QString& mdp,
                         qint64 iterations = 1000,
                         qint64 version = 1,
                         const QByteArray& sel = QByteArray(16, 's'))
{
    // The key is derived the way the Python script derives it: PBKDF2-SHA256 over the UTF-8
    // password, 32 bytes long.
    const QByteArray cle = crypto::pbkdf2Sha256(mdp.toUtf8(), sel, iterations, 32).valueOr({});
    const QByteArray boite = crypto::sealAesGcm(cle, clair).valueOr({});
    // Uses the same member names and base64 encoding as the writer. version, sel and iterations
    // can be varied per case, which lets the reader's limits be probed.
    QJsonObject enveloppe{{u"version"_s, version},
                          {u"sel"_s, QString::fromLatin1(sel.toBase64())},
                          {u"iterations"_s, iterations},
                          {u"donnees"_s, QString::fromLatin1(boite.toBase64())}};
    // toJson's default format is indented, like the writer's envelope.
    return QJsonDocument(enveloppe).toJson();
}

// createdAt is in seconds from the backup's reference instant; 700000000.5 keeps a fractional part
// so precision is checked.
QJsonObject ficheJson(const QString& uid)
{
    // One record with every required member and no optional one.
    QJsonObject o{{u"uid"_s, uid},
                  {u"kindRaw"_s, 4},
                  {u"label"_s, u"x"_s},
                  {u"username"_s, u""_s},
                  {u"hostText"_s, u""_s},
                  {u"port"_s, 0},
                  {u"databaseName"_s, u""_s},
                  {u"publicKey"_s, u""_s},
                  {u"partner"_s, u""_s},
                  {u"googleTypeRaw"_s, 0},
                  {u"oauthTypeRaw"_s, 0},
                  {u"accessRoleRaw"_s, 0},
                  {u"aiProviderRaw"_s, 0},
                  {u"googleProject"_s, u""_s},
                  {u"redirectURIs"_s, u""_s},
                  {u"socialRaw"_s, 0},
                  {u"loginURL"_s, u""_s},
                  {u"dbTypeRaw"_s, 0},
                  {u"dbUsers"_s, u""_s},
                  {u"domainScope"_s, u""_s},
                  {u"notes"_s, u""_s},
                  {u"createdAt"_s, 700000000.5},
                  {u"pass"_s, u""_s},
                  {u"key"_s, u""_s}};
    return o;
}

// QJsonDocument only wraps an array or an object, so any other value is taken as an object.
QByteArray compact(const QJsonValue& value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// Turns unparseable bytes into an empty object, so the checks on it fail instead of crashing.
QJsonObject enveloppeDe(const QByteArray& fichier)
{
    return json::parseObject(fichier).valueOr({});
}
} // namespace

// Sealing the same records twice must give different salts and boxes, and both files must still
// read back equal to the input. The list includes a default FicheExport with every field unset.
TEST(VaultBackup, FileReadsBackToTheSameRecordsAndEveryFileHasItsOwnSaltAndNonce)
{
    const QList<FicheExport> fiches{ficheComplete(u"A"_s), FicheExport{}};
    const Result<QByteArray> premier = VaultBackup::chiffrer(fiches, motDePasse);
    const Result<QByteArray> second = VaultBackup::chiffrer(fiches, motDePasse);
    ASSERT_TRUE(premier.ok() && second.ok());
    const QJsonObject a = enveloppeDe(*premier);
    const QJsonObject b = enveloppeDe(*second);
    EXPECT_EQ(a.value(u"version").toInteger(), 1);
    EXPECT_EQ(a.value(u"iterations").toInteger(), 200000);
    // sel is decoded from base64 before its length is checked: 16 bytes.
    EXPECT_EQ(QByteArray::fromBase64(a.value(u"sel").toString().toLatin1()).size(), 16);
    EXPECT_NE(a.value(u"sel"), b.value(u"sel"));
    EXPECT_NE(a.value(u"donnees"), b.value(u"donnees"));
    EXPECT_TRUE(premier->contains("\n    \"")); // pretty-printed envelope
    for (const QByteArray& fichier : {*premier, *second}) {
        const Result<QList<FicheExport>> lu = VaultBackup::dechiffrer(fichier, motDePasse);
        ASSERT_TRUE(lu.ok()) << lu.errorMessage().toStdString();
        EXPECT_EQ(*lu, fiches);
    }
}

// Every case changes one thing in a good file, or seals a plaintext of the wrong shape, and each
// must make dechiffrer fail.
TEST(VaultBackup, ReadingRefusesAnythingButAWholeAuthenticWellTypedFile)
{
    const QByteArray bon = VaultBackup::chiffrer({ficheComplete(u"A"_s)}, motDePasse).valueOr({});
    ASSERT_FALSE(bon.isEmpty());
    const auto avecEnveloppe = [&bon](const std::function<void(QJsonObject&)>& changer) {
        QJsonObject e = enveloppeDe(bon);
        changer(e);
        return QJsonDocument(e).toJson();
    };
    const auto iterations = [&](qint64 n) {
        return avecEnveloppe([n](QJsonObject& e) { e[u"iterations"] = n; });
    };
    // Flips bit 0x40 of byte 20 of the decoded box. Past the 12-byte nonce, that byte lies in the
    // ciphertext, so the GCM tag check must reject the file.
    QByteArray octetChange = enveloppeDe(bon).value(u"donnees").toString().toLatin1();
    QByteArray boite = QByteArray::fromBase64(octetChange);
    boite[20] = char(boite[20] ^ 0x40);
    QJsonObject sansLabel = ficheJson(u"B"_s);
    sansLabel.remove(u"label");
    QJsonObject portTexte = ficheJson(u"B"_s);
    portTexte[u"port"] = u"993"_s;
    QJsonObject passNull = ficheJson(u"B"_s);
    passNull[u"pass"] = QJsonValue::Null;

    const std::pair<const char*, QByteArray> cases[] = {
        {"empty bytes", QByteArray()},
        {"not JSON", QByteArray("hello")},
        {"truncated", bon.left(bon.size() / 2)},
        {"a byte of the box changed",
         avecEnveloppe([&boite](QJsonObject& e) { e[u"donnees"] = QString::fromLatin1(boite.toBase64()); })},
        {"box shorter than nonce and tag",
         avecEnveloppe([](QJsonObject& e) { e[u"donnees"] = QString::fromLatin1(QByteArray(27, 'x').toBase64()); })},
        {"box not base64", avecEnveloppe([](QJsonObject& e) { e[u"donnees"] = u"@@@@"_s; })},
        {"salt missing", avecEnveloppe([](QJsonObject& e) { e.remove(u"sel"); })},
        {"iterations as text", avecEnveloppe([](QJsonObject& e) { e[u"iterations"] = u"200000"_s; })},
        {"iterations 0", iterations(0)},
        {"iterations -1", iterations(-1)},
        {"iterations over the bound", iterations(VaultBackup::iterationsMax + 1)},
        {"plaintext is an object", fichierScelle(compact(ficheJson(u"B"_s)), motDePasse)},
        {"a record lacks a member", fichierScelle(compact(QJsonArray{ficheJson(u"A"_s), sansLabel}), motDePasse)},
        {"port as text", fichierScelle(compact(QJsonArray{portTexte}), motDePasse)},
        {"required member null", fichierScelle(compact(QJsonArray{passNull}), motDePasse)},
    };
    for (const auto& [name, fichier] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(VaultBackup::dechiffrer(fichier, motDePasse).ok());
    }
    // One extra trailing space derives a different key, so authentication fails.
    EXPECT_FALSE(VaultBackup::dechiffrer(bon, motDePasse + u" "_s).ok());
    // Canonically equivalent is not the same password: the bytes as typed make the key.
    const QByteArray accent = VaultBackup::chiffrer({}, u"caf\u00e9caf\u00e9"_s).valueOr({});
    EXPECT_FALSE(VaultBackup::dechiffrer(accent, u"cafe\u0301cafe\u0301"_s).ok());
    // The same code points open the file, so the failure just above comes from the password bytes
    // alone; an empty record list also seals and opens.
    EXPECT_TRUE(VaultBackup::dechiffrer(accent, u"caf\u00e9caf\u00e9"_s).ok());
}

// Variants another writer may produce must be accepted: a newer version number, a shorter salt,
// one iteration, escaped slashes, and optional members written as null.
TEST(VaultBackup, ReadingAcceptsWhatOtherWritersMayWrite)
{
    QJsonObject optionnelsNull = ficheJson(u"B"_s);
    optionnelsNull[u"siteHost"] = QJsonValue::Null;
    optionnelsNull[u"joinedAt"] = QJsonValue::Null;
    const QByteArray unEnregistrement = compact(QJsonArray{optionnelsNull});
    struct Case
    {
        const char* name;
        QByteArray fichier;
    };
    QByteArray slashes = fichierScelle(unEnregistrement, motDePasse);
    slashes.replace("/", "\\/"); // a slash may be written escaped, base64 included
    const Case cases[] = {
        {"version 2", fichierScelle(unEnregistrement, motDePasse, 1000, 2)},
        {"8-byte salt", fichierScelle(unEnregistrement, motDePasse, 1000, 1, QByteArray(8, 'x'))},
        {"one iteration", fichierScelle(unEnregistrement, motDePasse, 1)},
        {"escaped slashes", slashes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QList<FicheExport>> lu = VaultBackup::dechiffrer(c.fichier, motDePasse);
        ASSERT_TRUE(lu.ok()) << lu.errorMessage().toStdString();
        ASSERT_EQ(lu->size(), 1);
        EXPECT_EQ(lu->first().uid, u"B"_s);
        EXPECT_EQ(lu->first().siteHost, std::nullopt);
        // 700000000.5 + 978307200 = 1678307200.5 s, which is 1678307200500 ms, so the reader keeps
        // the half second.
        EXPECT_EQ(lu->first().createdAt, QDateTime::fromMSecsSinceEpoch(qint64((700000000.5 + 978307200.0) * 1000)));
    }
}

namespace
{
// Each test has its own in-memory store and keychain, so uids, sites and secrets never leak
// between tests.
class VaultBackupMergeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Keychain::setBackend(&m_keychain);
    }
    void TearDown() override
    {
        Keychain::setBackend(nullptr);
    }

    Site* site(const QString& url)
    {
        // The context takes ownership of the Site; the raw pointer it returns stays valid for the
        // test.
        return m_context.insert(std::make_unique<Site>(url, url, QString(), QString(), QString(), 0, 200, nullptr));
    }
    // The second constructor argument becomes the label, as the later check that an untouched
    // entry's label is still "D" shows; uid is set on its own line.
    Credential* entree(const QString& uid, Site* lien = nullptr)
    {
        auto c = std::make_unique<Credential>(CredentialKind::siteAccess, uid, lien);
        c->uid = uid;
        return m_context.insert(std::move(c));
    }
    // Scans every Credential in the context, so duplicate uids are all returned.
    QList<Credential*> avecUid(const QString& uid)
    {
        QList<Credential*> found;
        for (Credential* c : m_context.fetch<Credential>()) {
            if (c->uid == uid) {
                found.append(c);
            }
        }
        return found;
    }

    MemoryKeychain m_keychain;
    // Declared before m_context, so the store exists when the reference to its main context is
    // bound.
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    store::ModelContext& m_context = m_store->mainContext();
};
} // namespace

// Records match entries by uid alone. Fields absent from a record and empty secrets leave the
// stored values in place, and the last record for a uid wins.
TEST_F(VaultBackupMergeTest, KnownUidsAreUpdatedOthersCreatedAndEmptySecretsKept)
{
    Credential* connue = entree(u"K"_s);
    connue->joinedAt = QDateTime(QDate(2019, 1, 1), QTime(0, 0), Qt::UTC);
    connue->displayName = u"gardé"_s;
    Vault::setPassword(u"ancien"_s, *connue);
    Vault::setPrivateKey(u"ancienne clé"_s, *connue);
    ASSERT_TRUE(m_context.save().ok());

    FicheExport maj;
    maj.uid = u"K"_s;
    maj.label = u"renommée"_s; // matched by uid alone
    FicheExport nouvelle;
    nouvelle.uid = u"N"_s;
    nouvelle.kindRaw = 42;
    nouvelle.pass = u"neuf"_s;
    FicheExport encore = nouvelle; // one uid twice: the second record's values win
    encore.label = u"deuxième"_s;
    encore.pass = QString();
    encore.joinedAt = QDateTime(QDate(2021, 6, 1), QTime(0, 0), Qt::UTC);

    const Result<VaultBackup::Bilan> bilan = VaultBackup::restaurer({maj, nouvelle, encore}, m_context);
    ASSERT_TRUE(bilan.ok());
    // K is updated, N is created by the first N record and then updated by the second, giving
    // Bilan{1 created, 2 updated}.
    EXPECT_EQ(*bilan, (VaultBackup::Bilan{1, 2}));
    EXPECT_FALSE(m_context.hasChanges()); // saved

    EXPECT_EQ(connue->label, u"renommée"_s);
    EXPECT_EQ(connue->joinedAt, QDateTime(QDate(2019, 1, 1), QTime(0, 0), Qt::UTC)); // absent: kept
    EXPECT_EQ(connue->displayName, u"gardé"_s);
    // maj.pass and maj.key are empty, so the keychain values set earlier are kept.
    EXPECT_EQ(Vault::password(*connue), u"ancien"_s);
    EXPECT_EQ(Vault::privateKey(*connue), u"ancienne clé"_s);

    const QList<Credential*> creees = avecUid(u"N"_s);
    ASSERT_EQ(creees.size(), 1);
    EXPECT_EQ(creees[0]->kindRaw, 42);
    // The unknown raw value 42 is stored as it is, while kind() maps it to other.
    EXPECT_EQ(creees[0]->kind(), CredentialKind::other);
    EXPECT_EQ(creees[0]->label, u"deuxième"_s);
    EXPECT_EQ(creees[0]->joinedAt, encore.joinedAt);
    // encore's empty pass leaves in place the "neuf" written by the record before it.
    EXPECT_EQ(Vault::password(*creees[0]), u"neuf"_s);
}

TEST_F(VaultBackupMergeTest, SiteHostLinksOnlyAnExactMatchAndAnAbsentOneKeepsTheLink)
{
    Site* exact = site(u"https://Example.org/"_s);
    struct Case
    {
        const char* name;
        std::optional<QString> siteHost;
        Site* expected;
    };
    const Case cases[] = {
        {"exact host links", u"Example.org"_s, exact},
        {"other letter case unlinks", u"example.org"_s, nullptr},
        {"absent keeps the link", std::nullopt, exact},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new entry linked to exact, whose uid and label are the case name, so
        // one case's merge cannot affect another.
        Credential* e = entree(QString::fromLatin1(c.name), exact);
        FicheExport f;
        f.uid = e->uid;
        f.siteHost = c.siteHost;
        ASSERT_TRUE(VaultBackup::restaurer({f}, m_context).ok());
        // The site's host is Example.org, and the comparison is case-sensitive: "example.org"
        // removes the link, and a missing siteHost leaves it alone.
        EXPECT_EQ(e->site, c.expected);
    }
}

TEST_F(VaultBackupMergeTest, OfTwoEntriesSharingAUidTheFirstFetchedIsUpdated)
{
    Credential* premiere = entree(u"D"_s);
    Credential* seconde = entree(u"D"_s);
    FicheExport f;
    f.uid = u"D"_s;
    f.label = u"mise à jour"_s;
    // Both entries share uid D; only the first fetched is changed, so the result is Bilan{0, 1}.
    EXPECT_EQ(VaultBackup::restaurer({f}, m_context).valueOr({}), (VaultBackup::Bilan{0, 1}));
    EXPECT_EQ(premiere->label, u"mise à jour"_s);
    EXPECT_EQ(seconde->label, u"D"_s);
}

TEST_F(VaultBackupMergeTest, StoreThatCannotBeReadFailsTheMergeAndNothingIsWritten)
{
    entree(u"K"_s);
    ASSERT_TRUE(m_context.save().ok());
    FicheExport f;
    f.uid = u"K"_s;
    f.pass = u"secret"_s;
    // Each Lecture pairs a credential read with a site read, and each pair fails a different one
    // of the two.
    const VaultBackup::Lecture lectures[] = {
        {[] { return Result<QList<Credential*>>(Error{u"disque"_s}); },
         [this] {
             return Result<QList<Site*>>(m_context.fetch<Site>());
         }},
        {[this] { return Result<QList<Credential*>>(m_context.fetch<Credential>()); },
         [] {
             return Result<QList<Site*>>(Error{u"disque"_s});
         }},
    };
    for (const VaultBackup::Lecture& lecture : lectures) {
        const Result<VaultBackup::Bilan> bilan = VaultBackup::restaurer({f}, m_context, lecture);
        ASSERT_FALSE(bilan.ok());
        EXPECT_TRUE(bilan.errorMessage().contains(u"disque"_s));
        // A failed read leaves no pending change, only the one saved entry, and an empty keychain.
        // valueOr({"x"}) makes a failing keychain listing count as non-empty, so that case fails
        // the check too.
        EXPECT_FALSE(m_context.hasChanges());
        EXPECT_EQ(m_context.fetch<Credential>().size(), 1);
        EXPECT_TRUE(m_keychain.tousLesComptes().valueOr({u"x"_s}).isEmpty());
    }
}

TEST_F(VaultBackupMergeTest, EmptyVaultMakesAFileThatRestoresNothing)
{
    // An empty export still gives a valid file, and it holds an empty array.
    const QByteArray fichier = VaultBackup::chiffrer(VaultBackup::exporter({}), motDePasse).valueOr({});
    const Result<QList<FicheExport>> fiches = VaultBackup::dechiffrer(fichier, motDePasse);
    ASSERT_TRUE(fiches.ok());
    EXPECT_TRUE(fiches->isEmpty());
    // The {9, 9} default only shows up if restaurer fails; success must report nothing created and
    // nothing updated.
    EXPECT_EQ(VaultBackup::restaurer(*fiches, m_context).valueOr({9, 9}), (VaultBackup::Bilan{0, 0}));
    EXPECT_FALSE(m_context.hasChanges());
}

TEST_F(VaultBackupMergeTest, ExportCarriesTheIndexFieldsAndBothSecrets)
{
    Site* lie = site(u"https://Shop.example.net:8443/x"_s);
    Credential* avec = entree(u"S"_s, lie);
    avec->port = 22;
    Vault::setPassword(u"mdp"_s, *avec);
    Credential* sans = entree(u"T"_s);
    const QList<FicheExport> fiches = VaultBackup::exporter({avec, sans});
    ASSERT_EQ(fiches.size(), 2);
    EXPECT_EQ(fiches[0].uid, u"S"_s);
    EXPECT_EQ(fiches[0].port, 22);
    EXPECT_EQ(fiches[0].siteHost, u"Shop.example.net"_s);
    EXPECT_EQ(fiches[0].displayName, u""_s); // always written
    EXPECT_EQ(fiches[0].pass, u"mdp"_s);
    // An entry with no private key exports an empty key, not an absent one.
    EXPECT_EQ(fiches[0].key, QString());
    EXPECT_EQ(fiches[0].createdAt, avec->createdAt);
    // An entry with no site has no siteHost, and an unset joinedAt stays absent.
    EXPECT_EQ(fiches[1].siteHost, std::nullopt);
    EXPECT_EQ(fiches[1].joinedAt, std::nullopt);
}
