// The database snapshot and its check, and the three exports of the full backup, read back with independent
// readers (SQLite itself, Python's zlib and plistlib).
#include "backup/SauvegardeComplete.h"

#include "BackupTestSupport.h"
#include "app/startup/AppSchema.h"
#include "fakes/KeychainGuard.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/Files.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/secrets/SecretServiceKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/text/json/Json.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QtConcurrent>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace
{
// A raw SQLite connection of the test, for what the store itself would never do.
class Connection
{
    // The handle is closed once in the destructor, so copying or moving would close it twice.
    Q_DISABLE_COPY_MOVE(Connection)

public:
    explicit Connection(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    ~Connection()
    {
        sqlite3_close(m_db);
    }
    // True only when every statement of sql ran with SQLITE_OK.
    bool exec(const char* sql)
    {
        return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Returns the first column of the first row, or an empty string when preparing fails, no row
    // comes back or the value is NULL. sqlite3_finalize accepts a null statement, so the failure
    // paths need no special case.
    QString text(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        QString value;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW
            && sqlite3_column_text(statement, 0)) {
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* m_db = nullptr;
};

// Records a non-fatal failure and returns null, so each caller stops with its own ASSERT_TRUE.
std::unique_ptr<store::Store> openStore(const QString& path)
{
    auto opened = store::Store::open(path, appSchema());
    if (!opened) {
        ADD_FAILURE() << opened.errorMessage().toStdString();
        return nullptr;
    }
    return std::move(opened).value();
}

void addSites(store::ModelContext& context, int count)
{
    for (int i = 0; i < count; ++i) {
        auto site = std::make_unique<Site>();
        site->name = QStringLiteral("Site %1").arg(i);
        site->urlString = QStringLiteral("https://site%1.example.org").arg(i);
        context.insert(std::move(site));
    }
}

// A database holding the three tables (or the ones given), in rollback-journal mode.
void makeDatabase(const QString& path, const QStringList& tables)
{
    // Rollback-journal mode keeps the whole database in the one file once the connection closes.
    // An ASSERT here leaves only this helper, not the calling test.
    Connection db(path);
    ASSERT_TRUE(db.exec("PRAGMA journal_mode = DELETE"));
    for (const QString& table : tables) {
        ASSERT_TRUE(db.exec(
            QStringLiteral("CREATE TABLE %1 (Z_PK INTEGER PRIMARY KEY, ZNAME TEXT)").arg(table).toUtf8().constData()));
    }
}

// Keeps the nine Unix permission bits only. Qt's per-user flags are dropped, so the result can be
// compared with plain owner bits.
QFileDevice::Permissions rightsOf(const QString& path)
{
    return QFile::permissions(path)
           & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
              | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
              | QFileDevice::ExeOther);
}

// The tables a database must hold for estBaseVarnetholm to accept it, as the cases below show.
const QStringList threeTables{QStringLiteral("ZSITE"), QStringLiteral("ZCREDENTIAL"), QStringLiteral("ZDEVSITE")};
} // namespace

// The destination name holds an apostrophe, and an older file already sits at that path. The copy
// must replace it, pass the schema check, hold the two saved sites and be readable and writable by
// the owner only.
TEST(Instantane, CopiesTheLiveStoreToADestinationHoldingAQuote)
{
    backupTest::PrivateFolders folders;
    const std::unique_ptr<store::Store> live = openStore(folders.path(QStringLiteral("live.store")));
    ASSERT_TRUE(live);
    addSites(live->mainContext(), 2);
    ASSERT_TRUE(live->mainContext().save().ok());

    const QString destination = folders.path(QStringLiteral("l'x.sqlite"));
    backupTest::writeFile(destination, "an older file, replaced");
    const Result<void> copied = SauvegardeComplete::instantane(live->path(), destination);
    ASSERT_TRUE(copied.ok()) << copied.errorMessage().toStdString();
    EXPECT_TRUE(SauvegardeComplete::estBaseVarnetholm(destination));
    EXPECT_EQ(Connection(destination).text("SELECT count(*) FROM ZSITE"), QStringLiteral("2"));
    EXPECT_EQ(rightsOf(destination), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// An exclusive transaction on a second connection holds the lock until COMMIT.
TEST(Instantane, WaitsForAShortLockAndGivesUpOnALongOne)
{
    backupTest::PrivateFolders folders;
    const QString source = folders.path(QStringLiteral("journal.sqlite"));
    makeDatabase(source, threeTables);
    Connection writer(source);
    ASSERT_TRUE(writer.exec("BEGIN EXCLUSIVE"));
    ASSERT_TRUE(writer.exec("INSERT INTO ZSITE (ZNAME) VALUES ('during the lock')"));

    // Longer than the time-out (shortened here): SQLite's own words.
    const QString refused = folders.path(QStringLiteral("refused.sqlite"));
    // The third argument shortens the wait to 200. A failure reports SQLite's own message and
    // leaves no destination file behind.
    const Result<void> locked = SauvegardeComplete::instantane(source, refused, 200);
    ASSERT_FALSE(locked.ok());
    EXPECT_EQ(locked.errorMessage(), QStringLiteral("SQLite : database is locked"));
    EXPECT_FALSE(QFileInfo::exists(refused));

    // Shorter than the time-out: the snapshot, on a worker, waits for the writer and sees its commit. The
    // lock has to outlast the snapshot's first attempt, which only real time shows.
    const QString copy = folders.path(QStringLiteral("copy.sqlite"));
    // The default wait outlasts the 300 ms sleep. The snapshot is therefore still blocked when the
    // writer commits, and the copy must contain the row inserted under the lock.
    QFuture<Result<void>> waiting =
        QtConcurrent::run([source, copy] { return SauvegardeComplete::instantane(source, copy); });
    QThread::msleep(300);
    EXPECT_FALSE(waiting.isFinished());
    ASSERT_TRUE(writer.exec("COMMIT"));
    const Result<void> copied = waiting.result();
    ASSERT_TRUE(copied.ok()) << copied.errorMessage().toStdString();
    EXPECT_EQ(Connection(copy).text("SELECT ZNAME FROM ZSITE"), QStringLiteral("during the lock"));
}

// An absent source gives SQLite's open error and creates nothing at the destination.
TEST(Instantane, MissingSourceGivesSqlitesWordsAndNoFile)
{
    backupTest::PrivateFolders folders;
    const QString destination = folders.path(QStringLiteral("copy.sqlite"));
    const Result<void> copied =
        SauvegardeComplete::instantane(folders.path(QStringLiteral("absent.store")), destination);
    ASSERT_FALSE(copied.ok());
    EXPECT_EQ(copied.errorMessage(), QStringLiteral("SQLite : unable to open database file"));
    EXPECT_FALSE(QFileInfo::exists(destination));
}

// Only a database that opens, passes SQLite's check and holds ZSITE, ZCREDENTIAL and ZDEVSITE as
// tables is accepted. A view with the right name is not enough.
TEST(EstBaseVarnetholm, AcceptsOnlyASoundDatabaseOfTheAppsSchema)
{
    backupTest::PrivateFolders folders;
    struct Case
    {
        const char* name;
        std::function<void(const QString&)> make;
        bool expected;
    };
    const Case cases[] = {
        {"store of the app",
         [](const QString& path) {
             const std::unique_ptr<store::Store> live = openStore(path);
             ASSERT_TRUE(live);
         },
         true},
        {"the three tables alone", [](const QString& path) { makeDatabase(path, threeTables); }, true},
        {"no ZDEVSITE",
         [](const QString& path) {
             makeDatabase(path, {QStringLiteral("ZSITE"), QStringLiteral("ZCREDENTIAL"), QStringLiteral("ZOTHER")});
         },
         false},
        {"ZDEVSITE as a view",
         [](const QString& path) {
             makeDatabase(path, {QStringLiteral("ZSITE"), QStringLiteral("ZCREDENTIAL")});
             ASSERT_TRUE(Connection(path).exec("CREATE VIEW ZDEVSITE AS SELECT * FROM ZSITE"));
         },
         false},
        {"empty database", [](const QString& path) { makeDatabase(path, {}); }, false},
        {"empty file", [](const QString& path) { backupTest::writeFile(path, {}); }, false},
        {"random bytes",
         [](const QString& path) {
             // Deterministic bytes that are not a database, so the result does not vary between
             // runs.
             QByteArray bytes(64 * 1024, Qt::Uninitialized);
             for (int i = 0; i < bytes.size(); ++i) {
                 bytes[i] = char((i * 2654435761u) >> 13);
             }
             backupTest::writeFile(path, bytes);
         },
         false},
        {"page corrupted",
         [](const QString& path) {
             // 200 rows of 100 characters spread the table over several 4096-byte pages, so a last
             // leaf page exists beyond the first ones.
             makeDatabase(path, threeTables);
             {
                 Connection db(path);
                 for (int i = 0; i < 200; ++i) {
                     ASSERT_TRUE(db.exec("INSERT INTO ZSITE (ZNAME) VALUES (printf('%.100c', 'x'))"));
                 }
             }
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             const qint64 pageSize = 4096;
             const qint64 lastPage = file.size() / pageSize - 1;
             ASSERT_GT(lastPage, 2);
             // The first free block of the last leaf points outside the page.
             file.seek(lastPage * pageSize + 1);
             // Bytes 1 and 2 of a b-tree page header give the offset of its first free block. The
             // value written points past the page.
             file.write(QByteArray("\x0f\xf0", 2));
             file.close();
             // quick_check must already report a problem, which shows that the damage is real
             // before the function under test sees it.
             const QString report = Connection(path).text("PRAGMA quick_check");
             ASSERT_FALSE(report.isEmpty());
             ASSERT_NE(report, QStringLiteral("ok"));
         },
         false},
        {"no file", [](const QString&) {}, false},
    };
    // Each case gets its own file, so one case's database never becomes the next case's input.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folders.path(QStringLiteral("case-%1.sqlite").arg(index++));
        c.make(path);
        EXPECT_EQ(SauvegardeComplete::estBaseVarnetholm(path), c.expected);
    }
}

TEST(DonneesBase, SavesThenGivesARawDeflateSnapshotOfTheLiveStore)
{
    backupTest::PrivateFolders folders;
    // The app folder must exist for the live store to be created at baseActive's path.
    ASSERT_TRUE(files::ensurePrivateFolder(SauvegardeComplete::dossierApp()));
    EXPECT_EQ(SauvegardeComplete::baseActive(), files::appFolder() + QStringLiteral("/Varnetholm.store"));
    const std::unique_ptr<store::Store> live = openStore(SauvegardeComplete::baseActive());
    ASSERT_TRUE(live);
    addSites(live->mainContext(), 3); // not saved yet: the export saves first

    // The sites are still unsaved. After the export the context has no pending changes, and no
    // temporary file starting with "varnetholm-" is left.
    const Result<QByteArray> compressed = SauvegardeComplete::donneesBase(live->mainContext());
    ASSERT_TRUE(compressed.ok()) << compressed.errorMessage().toStdString();
    EXPECT_FALSE(live->mainContext().hasChanges());
    EXPECT_TRUE(folders.leftInTemp(QStringLiteral("varnetholm-*")).isEmpty());

    int status = -1;
    const QString inflate = QStringLiteral("import sys, zlib\n"
                                           "sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read(), "
                                           "int(sys.argv[1])))");
    // A window of 15 makes zlib expect a zlib header, so a raw deflate stream must fail. A window
    // of -15 reads raw deflate, and that must succeed.
    backupTest::python(inflate, {QStringLiteral("15")}, *compressed, status);
    EXPECT_NE(status, 0) << "a zlib header decoder must refuse a raw stream";
    const QByteArray database = backupTest::python(inflate, {QStringLiteral("-15")}, *compressed, status);
    ASSERT_EQ(status, 0);

    const QString restored = folders.path(QStringLiteral("restored.sqlite"));
    // The inflated bytes form a complete database that passes the check and holds the three sites
    // saved by the export.
    backupTest::writeFile(restored, database);
    EXPECT_TRUE(SauvegardeComplete::estBaseVarnetholm(restored));
    EXPECT_EQ(Connection(restored).text("SELECT count(*) FROM ZSITE"), QStringLiteral("3"));
}

TEST(DonneesBase, FailuresLeaveNoTemporaryFile)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString&)> makeLive; // at the live store's path
        QString expected;
    };
    // A missing store fails with SQLite's open error. A database holding only ZSITE opens but
    // fails the schema check, which gives the unreadable-database message.
    const Case cases[] = {
        {"no store", [](const QString&) {}, QStringLiteral("SQLite : unable to open database file")},
        {"store of another program",
         [](const QString& path) { makeDatabase(path, {QStringLiteral("ZSITE")}); },
         QStringLiteral("This backup's database is unreadable: nothing was changed.")},
    };
    AppSettings::shared().setLanguageChoice(QStringLiteral("en"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backupTest::PrivateFolders folders;
        const QString live = folders.path(QStringLiteral("live.store"));
        c.makeLive(live);
        // The heavy half on a worker, as the backup run uses it.
        const Result<QByteArray> compressed = QtConcurrent::run(&SauvegardeComplete::donneesInstantane, live).result();
        ASSERT_FALSE(compressed.ok());
        EXPECT_EQ(compressed.errorMessage(), c.expected);
        EXPECT_TRUE(folders.leftInTemp(QStringLiteral("varnetholm-*")).isEmpty());
    }
}

TEST(MessageBaseIllisible, FollowsTheInterfaceLanguage)
{
    const std::pair<const char*, QString> cases[] = {
        {"fr", QStringLiteral("La base de cette sauvegarde est illisible : rien n'a été modifié.")},
        {"en", QStringLiteral("This backup's database is unreadable: nothing was changed.")},
        {"es", QStringLiteral("La base de esta copia es ilegible: no se ha modificado nada.")},
        {"de", QStringLiteral("Die Datenbank dieser Sicherung ist unlesbar: Nichts wurde geändert.")},
    };
    for (const auto& [language, expected] : cases) {
        AppSettings::shared().setLanguageChoice(QString::fromLatin1(language));
        EXPECT_EQ(SauvegardeComplete::messageBaseIllisible(), expected) << language;
    }
}

namespace
{
// One keychain implementation to run the export against, built fresh for each test.
struct KeychainCase
{
    const char* name;
    std::function<std::unique_ptr<KeychainBackend>()> make;
};

// Lets gtest print the backend's name instead of raw bytes when a parameterized test fails.
void PrintTo(const KeychainCase& backend, std::ostream* out)
{
    *out << backend.name;
}

class DonneesTrousseau : public testing::TestWithParam<KeychainCase>
{
protected:
    // With the Secret Service backend, a missing service fails the test at once with a hint,
    // rather than making every export fail later.
    void SetUp() override
    {
        m_keychain = GetParam().make();
        if (auto* real = dynamic_cast<SecretServiceKeychain*>(m_keychain.get())) {
            const Result<void> available = real->available();
            ASSERT_TRUE(available.ok()) << "the Secret Service is missing (run the tests with scripts/test): "
                                        << available.errorMessage().toStdString();
        }
        Keychain::setBackend(m_keychain.get());
    }
    // The backend is unset first, then every listed account is deleted so the real service keeps
    // no test items. A failed listing deletes nothing.
    void TearDown() override
    {
        Keychain::setBackend(nullptr);
        for (const QString& account : m_keychain->tousLesComptes().valueOr({})) {
            (void)m_keychain->delete_(account);
        }
    }

    std::unique_ptr<KeychainBackend> m_keychain;
};

const KeychainCase keychains[] = {
    {"Memory",
     [] {
         return std::make_unique<MemoryKeychain>();
     }},
    {"SecretService",
     [] {
         // The process id is appended to the service name so that concurrent test runs never share
         // items.
         return std::make_unique<SecretServiceKeychain>(
             QStringLiteral("com.morvesk.varnetholm.test-%1").arg(QCoreApplication::applicationPid()));
     }},
};
} // namespace

TEST_P(DonneesTrousseau, EveryItemInAccountOrderWithBase64Data)
{
    // The explicit size 10 keeps the leading zero byte and everything after it.
    const QByteArray binary("\x00\xff\x10 secret", 10);
    ASSERT_TRUE(m_keychain->save(QStringLiteral("vault.zeta.pass"), "z").ok());
    ASSERT_TRUE(m_keychain->save(QStringLiteral("backup.age.secret"), binary).ok());
    ASSERT_TRUE(m_keychain->save(QStringLiteral("empty"), QByteArray("")).ok());
    ASSERT_TRUE(m_keychain->save(QStringLiteral("Anthropic"), "ab").ok());

    const Result<QByteArray> exported = SauvegardeComplete::donneesTrousseau();
    ASSERT_TRUE(exported.ok());
    const Result<QJsonArray> items = json::parseArray(*exported);
    ASSERT_TRUE(items.ok()) << exported->toStdString();
    // Accounts come out sorted by code point, so the capitalized account comes first. "ab" encodes
    // to "YWI=" and "z" to "eg==", and the empty value gives an empty string.
    const std::pair<QString, QString> expected[] = {
        {QStringLiteral("Anthropic"), QStringLiteral("YWI=")},
        {QStringLiteral("backup.age.secret"), QString::fromLatin1(binary.toBase64())},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("vault.zeta.pass"), QStringLiteral("eg==")},
    };
    ASSERT_EQ(items->size(), std::size(expected)) << exported->toStdString();
    for (qsizetype i = 0; i < items->size(); ++i) {
        const QJsonObject item = items->at(i).toObject();
        // QJsonObject sorts its keys, so this checks only which keys exist. Their order in the
        // text is checked below.
        EXPECT_EQ(item.keys(), (QStringList{QStringLiteral("compte"), QStringLiteral("donnees")}));
        EXPECT_EQ(json::toString(item.value(QStringLiteral("compte"))), expected[i].first);
        EXPECT_EQ(json::toString(item.value(QStringLiteral("donnees"))), expected[i].second);
    }
    // In the text itself, each object names its account before its data.
    const QString text = QString::fromUtf8(*exported);
    qsizetype from = 0;
    // For each of the four objects, "compte" is searched from the end of the previous "donnees",
    // and it must come first.
    for (int i = 0; i < 4; ++i) {
        const qsizetype compte = text.indexOf(QStringLiteral("\"compte\""), from);
        const qsizetype donnees = text.indexOf(QStringLiteral("\"donnees\""), from);
        ASSERT_GE(compte, 0);
        EXPECT_LT(compte, donnees);
        from = donnees + 1;
    }

    // Reading the export back decodes Base64 to the original bytes, including the zero byte. Empty
    // data comes back as an empty array.
    const Result<QList<SauvegardeComplete::ElementTrousseau>> readBack =
        SauvegardeComplete::elementsTrousseau(*exported);
    ASSERT_TRUE(readBack.ok()) << readBack.errorMessage().toStdString();
    ASSERT_EQ(readBack->size(), 4);
    EXPECT_EQ(readBack->at(1), (SauvegardeComplete::ElementTrousseau{QStringLiteral("backup.age.secret"), binary}));
    EXPECT_EQ(readBack->at(2), (SauvegardeComplete::ElementTrousseau{QStringLiteral("empty"), QByteArray()}));
}

TEST_P(DonneesTrousseau, EmptyServiceGivesAnEmptyArray)
{
    const Result<QByteArray> exported = SauvegardeComplete::donneesTrousseau();
    ASSERT_TRUE(exported.ok());
    const Result<QJsonArray> items = json::parseArray(*exported);
    ASSERT_TRUE(items.ok()) << exported->toStdString();
    EXPECT_TRUE(items->isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends,
                         DonneesTrousseau,
                         testing::ValuesIn(keychains),
                         [](const testing::TestParamInfo<KeychainCase>& info) { return info.param.name; });

// An account whose item yields no data is dropped from the export without failing it.
TEST(DonneesTrousseauItems, AccountYieldingNoDataIsLeftOut)
{
    backupTest::UnreliableKeychain keychain; // lists an account whose item then yields nothing
    keychain.unreadable = {QStringLiteral("gone")};
    KeychainGuard guard(&keychain);
    ASSERT_TRUE(keychain.save(QStringLiteral("gone"), "x").ok());
    ASSERT_TRUE(keychain.save(QStringLiteral("kept"), "y").ok());
    const Result<QByteArray> exported = SauvegardeComplete::donneesTrousseau();
    ASSERT_TRUE(exported.ok());
    const Result<QList<SauvegardeComplete::ElementTrousseau>> items = SauvegardeComplete::elementsTrousseau(*exported);
    ASSERT_TRUE(items.ok());
    EXPECT_EQ(*items, (QList<SauvegardeComplete::ElementTrousseau>{{QStringLiteral("kept"), "y"}}));
}

TEST(DonneesTrousseauItems, AnUnreadableItemIsNamedAndAFailedListingIsNoEmptyKeychain)
{
    backupTest::UnreliableKeychain keychain;
    KeychainGuard guard(&keychain);
    ASSERT_TRUE(keychain.save(QStringLiteral("kept"), "y").ok());
    ASSERT_TRUE(keychain.save(QStringLiteral("locked.b"), "x").ok());
    ASSERT_TRUE(keychain.save(QStringLiteral("locked.a"), "x").ok());
    // Marked unreadable in reverse order, yet reported as "locked.a" then "locked.b". The export
    // still succeeds with the readable item.
    keychain.unreadable = {QStringLiteral("locked.b"), QStringLiteral("locked.a")};

    QStringList illisibles;
    const Result<QByteArray> exported = SauvegardeComplete::donneesTrousseau(&illisibles);
    ASSERT_TRUE(exported.ok());
    EXPECT_EQ(illisibles, (QStringList{QStringLiteral("locked.a"), QStringLiteral("locked.b")}));
    EXPECT_EQ(SauvegardeComplete::elementsTrousseau(*exported).valueOr({}),
              (QList<SauvegardeComplete::ElementTrousseau>{{QStringLiteral("kept"), "y"}}));

    // A failed listing is an error, not an empty keychain exported as an empty array.
    keychain.listingFails = true;
    AppSettings::shared().setLanguageChoice(QStringLiteral("en"));
    const Result<QByteArray> refused = SauvegardeComplete::donneesTrousseau();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.errorMessage(),
              QStringLiteral("The keychain could not be read (the collection is locked): the backup was not made."));
    for (const char* langue : {"fr", "es", "de"}) {
        SCOPED_TRACE(langue);
        AppSettings::shared().setLanguageChoice(QLatin1String(langue));
        // In every language, the messages embed the cause in parentheses and join the item names
        // with ", ".
        EXPECT_TRUE(SauvegardeComplete::messageTrousseauIlliste(QStringLiteral("cause")).contains(u"(cause)"));
        EXPECT_TRUE(SauvegardeComplete::messageElementsIllisibles({QStringLiteral("a.pass"), QStringLiteral("b.key")})
                        .contains(u"a.pass, b.key"));
    }
    AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
}

// Each document lacks a key, has non-text data, has data that is not valid Base64 or is not an
// array, and each must be refused.
TEST(ElementsTrousseau, BothKeysAreRequiredAndTheDataMustBeBase64)
{
    const std::pair<const char*, QByteArray> refused[] = {
        {"no data", R"([{"compte": "a"}])"},
        {"no account", R"([{"donnees": "eg=="}])"},
        {"data not text", R"([{"compte": "a", "donnees": 3}])"},
        {"not Base64", R"([{"compte": "a", "donnees": "e*=="}])"},
        {"not an array", R"({"compte": "a", "donnees": "eg=="})"},
    };
    for (const auto& [name, document] : refused) {
        EXPECT_FALSE(SauvegardeComplete::elementsTrousseau(document).ok()) << name;
    }
}

TEST(DonneesReglages, PythonReadsTheSameDictionary)
{
    // The script tags bytes, dates, booleans and floats, so the JSON comparison also checks each
    // value's plist type. Booleans are tagged before falling through to plain numbers.
    const QString toJson =
        QStringLiteral("import base64, datetime, json, plistlib, sys\n"
                       "def plain(v):\n"
                       "    if isinstance(v, dict): return {k: plain(x) for k, x in v.items()}\n"
                       "    if isinstance(v, list): return [plain(x) for x in v]\n"
                       "    if isinstance(v, bytes): return {'data': base64.b64encode(v).decode()}\n"
                       "    if isinstance(v, datetime.datetime): return {'date': v.strftime('%Y-%m-%dT%H:%M:%SZ')}\n"
                       "    if isinstance(v, bool): return {'bool': v}\n"
                       "    if isinstance(v, float): return {'real': v}\n"
                       "    return v\n"
                       "root = plistlib.loads(sys.stdin.buffer.read(), fmt=plistlib.FMT_XML)\n"
                       "print(json.dumps(plain(root), sort_keys=True))\n");
    int status = -1;
    UserDefaults& defaults = UserDefaults::standard();
    const QStringList before = defaults.dictionary().keys();
    // Every setting is removed first, so an empty store must export a plist that Python reads as
    // an empty dictionary.
    for (const QString& key : before) {
        ASSERT_TRUE(defaults.remove(key).ok());
    }

    const Result<QByteArray> empty = SauvegardeComplete::donneesReglages();
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(backupTest::python(toJson, {}, *empty, status).trimmed(), QByteArray("{}"));
    EXPECT_EQ(status, 0);

    // One value of each kind: string, integer, float, boolean, UTC date, bytes, a list and a
    // nested dictionary with a non-ASCII key.
    const QVariantMap values{
        {QStringLiteral("vrn.lang"), QStringLiteral("de")},
        {QStringLiteral("vrn.refreshMinutes"), qint64(15)},
        {QStringLiteral("vrn.lastBackupAt"), 1765000000.5},
        {QStringLiteral("vrn.notifPannes"), false},
        {QStringLiteral("veille.depuis"), QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC)},
        {QStringLiteral("vrn.blob"), QByteArray("\x00\x01\xfe", 3)},
        {QStringLiteral("dashboard.replies"), QVariantList{QStringLiteral("sites"), qint64(2)}},
        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("é"), true}}},
    };
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        ASSERT_TRUE(defaults.setValue(it.key(), it.value()).ok()) << it.key().toStdString();
    }
    const Result<QByteArray> plist = SauvegardeComplete::donneesReglages();
    ASSERT_TRUE(plist.ok());
    const QByteArray read = backupTest::python(toJson, {}, *plist, status);
    ASSERT_EQ(status, 0);
    // Integers stay untagged while the float is tagged "real". The date comes back in UTC at
    // second precision, and the three bytes become "AAH+".
    const QJsonObject expected{
        {QStringLiteral("vrn.lang"), QStringLiteral("de")},
        {QStringLiteral("vrn.refreshMinutes"), 15},
        {QStringLiteral("vrn.lastBackupAt"), QJsonObject{{QStringLiteral("real"), 1765000000.5}}},
        {QStringLiteral("vrn.notifPannes"), QJsonObject{{QStringLiteral("bool"), false}}},
        {QStringLiteral("veille.depuis"),
         QJsonObject{{QStringLiteral("date"), QStringLiteral("2026-03-01T08:30:00Z")}}},
        {QStringLiteral("vrn.blob"), QJsonObject{{QStringLiteral("data"), QStringLiteral("AAH+")}}},
        {QStringLiteral("dashboard.replies"), QJsonArray{QStringLiteral("sites"), 2}},
        {QStringLiteral("nested"), QJsonObject{{QStringLiteral("é"), QJsonObject{{QStringLiteral("bool"), true}}}}},
    };
    EXPECT_EQ(QJsonDocument::fromJson(read).object(), expected) << read.toStdString();
}
