// The whole backup run with the real git and age, in temporary folders and a temporary HOME, and the commit
// step and the cloud-drive check on their own.
#include "BackupTestSupport.h"
#include "app/startup/AppSchema.h"
#include "backup/SauvegardeComplete.h"
#include "backup/SauvegardeGit.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/WaitForTask.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/files/Files.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/text/dates/DateFormat.h"
#include "platform/text/json/Json.h"
#include "vault/Vault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

namespace
{
QString runStamp()
{
    return DateFormat::fixed(QStringLiteral("yyyy-MM-dd_HHmm"), QTimeZone::systemTimeZone())
        .format(QDateTime::currentDateTime());
}

// Runs a program to its end; its standard output, trimmed.
QString runTool(const QString& program, const QStringList& arguments, const QString& folder = QString())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList runFileNames(const QString& folder)
{
    // Lists plain and hidden files only, not subfolders, sorted by name, so the result can be
    // compared to a fixed expected list whatever order the disk returns.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A live store at the app's place, two sites and three entries whose secrets are in the keychain; the backup
// folder and HOME are temporary.
class SauvegardeRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Undoes any replacement of the age candidates or of the volume lookup made by an earlier
        // test, so each test starts with the real tools; TearDown does it again for the tests that
        // follow.
        SauvegardeGit::outils::retablir();
        ASSERT_TRUE(files::ensurePrivateFolder(SauvegardeComplete::dossierApp()));
        // Deleting the store file first means each test starts with exactly the two sites and
        // three entries inserted below, not with rows left by an earlier test.
        QFile::remove(SauvegardeComplete::baseActive());
        auto opened = store::Store::open(SauvegardeComplete::baseActive(), appSchema());
        ASSERT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
        m_store = std::move(opened).value();
        store::ModelContext& context = m_store->mainContext();
        // The Blog site is kept because the three entries below are attached to it.
        Site* blog = context.insert(std::make_unique<Site>(QStringLiteral("Blog"),
                                                           QStringLiteral("https://blog.example.org"),
                                                           QString(),
                                                           QString(),
                                                           QString(),
                                                           0,
                                                           200,
                                                           nullptr));
        context.insert(std::make_unique<Site>(QStringLiteral("Shop"),
                                              QStringLiteral("https://shop.example.org"),
                                              QString(),
                                              QString(),
                                              QString(),
                                              1,
                                              200,
                                              nullptr));
        // The passwords secret-0, secret-1 and secret-2 are appended in ascending order, so
        // m_passwords is already sorted and can be compared with the sorted list read back from
        // coffre.json.
        for (int i = 0; i < 3; ++i) {
            Credential* c = context.insert(
                std::make_unique<Credential>(CredentialKind::siteAccess, QStringLiteral("Access %1").arg(i), blog));
            Vault::setPassword(QStringLiteral("secret-%1").arg(i), *c);
            m_passwords.append(QStringLiteral("secret-%1").arg(i));
        }
        // Gives the first fetched entry a private key, making four keychain items in all: three
        // passwords and one key, the count the first test checks in trousseau.json.
        Vault::setPrivateKey(QStringLiteral("-----BEGIN KEY-----"), *context.fetch<Credential>().constFirst());
        ASSERT_TRUE(context.save().ok());

        m_keys = backupTest::newAgeKeys();
        ASSERT_FALSE(m_keys.recipient.isEmpty());
        AppSettings& settings = AppSettings::shared();
        settings.setLanguageChoice(QStringLiteral("fr"));
        settings.setBackupDir(backupFolder());
        // The recipient is padded with spaces and a newline; the first test still expects six
        // encrypted files, so the run must accept a key with whitespace around it.
        settings.setAgePublicKey(QStringLiteral("  ") + m_keys.recipient + QStringLiteral(" \n"));
        // 1234.0 marks a run that was not stamped: tests check either that the value stayed at
        // 1234.0 or that it moved past it.
        settings.setLastBackupAt(1234.0);
    }

    void TearDown() override
    {
        SauvegardeGit::outils::retablir();
    }

    QString backupFolder() const
    {
        return m_folders.path(QStringLiteral("backup"));
    }
    QString repository() const
    {
        return QDir(backupFolder()).filePath(QStringLiteral("Coffre"));
    }
    // Starts the asynchronous backup on the live store and blocks until it yields its one-line or
    // multi-line message.
    QString run()
    {
        return fakes::waitForTask(SauvegardeGit::executer(m_store->mainContext()));
    }
    QStringList commitSubjects() const
    {
        // git log lists one subject per line, newest first; stderr is dropped by runTool, so a
        // folder without a repository gives an empty string.
        const QString log =
            runTool(QStringLiteral("git"), {QStringLiteral("log"), QStringLiteral("--format=%s")}, repository());
        // Splitting an empty string would give a list with one empty subject, so an empty log is
        // turned into an empty list.
        return log.isEmpty() ? QStringList() : log.split(QLatin1Char('\n'));
    }
    QString shortHead() const
    {
        return runTool(QStringLiteral("git"),
                       {QStringLiteral("rev-parse"), QStringLiteral("--short"), QStringLiteral("HEAD")},
                       repository());
    }
    QByteArray decrypt(const QString& path) const
    {
        // The secret key is written to disk on the first decryption only, with a trailing newline,
        // and reused for every later file of the test.
        const QString keyFile = m_folders.path(QStringLiteral("age.key"));
        if (!QFile::exists(keyFile)) {
            backupTest::writeFile(keyFile, m_keys.secret.toUtf8() + '\n');
        }
        QProcess age;
        age.start(QStringLiteral("age"), {QStringLiteral("-d"), QStringLiteral("-i"), keyFile, path});
        age.waitForFinished(-1);
        // A file that age cannot decrypt gives an empty array, which the tests' isEmpty checks
        // then report as a failure.
        return age.exitCode() == 0 ? age.readAllStandardOutput() : QByteArray();
    }
    // The expected subject of a commit made at about now (the minute may turn during the run).
    static bool isCommitSubjectOfNow(const QString& subject)
    {
        // Accepts the subject for this minute or the previous one: a commit made at 10:59:58 and
        // checked at 11:00:01 still matches.
        const QDateTime now = QDateTime::currentDateTime();
        return subject == SauvegardeGit::messageCommit(now)
               || subject == SauvegardeGit::messageCommit(now.addSecs(-60));
    }

    backupTest::PrivateFolders m_folders;
    // Declared before m_guard so it exists when the guard installs it and outlives the guard when
    // members are destroyed in reverse order.
    backupTest::UnreliableKeychain m_keychain;
    KeychainGuard m_guard{&m_keychain};
    // Destroyed before m_folders, so the store is closed before its temporary folders go away.
    std::unique_ptr<store::Store> m_store;
    backupTest::AgeKeys m_keys;
    // The expected passwords in ascending order, filled by SetUp.
    QStringList m_passwords;
};
} // namespace

TEST_F(SauvegardeRun, WithAKeyTheDatedFolderHoldsSixAgeFilesAndOneCommit)
{
    // The run writes into a folder named after the current minute, so planting a file there only
    // works if the run happens in the same minute; the check after the run skips the test
    // otherwise.
    const QString stamp = runStamp();
    const QString dated = QDir(repository()).filePath(stamp);
    ASSERT_TRUE(QDir().mkpath(dated));
    // A cleartext sites.json left in the dated folder; the expected list holds only
    // sites.json.age, so the run must remove the cleartext copy.
    backupTest::writeFile(QDir(dated).filePath(QStringLiteral("sites.json")), "planted in clear");

    const QString message = run();
    if (runStamp() != stamp) {
        GTEST_SKIP() << "the minute turned during the run: the planted file is in another folder";
    }
    // Success message is the French prefix, since SetUp chose French, followed by the new commit's
    // short hash.
    EXPECT_EQ(message, QStringLiteral("Sauvegarde enregistrée : ") + shortHead());
    EXPECT_EQ(SauvegardeGit::dernierDossier(repository()), dated);
    const QStringList expected{
        QStringLiteral("Coffre-Varnetholm.pdf.age"),
        QStringLiteral("base-varnetholm.sqlite.zlib.age"),
        QStringLiteral("coffre.json.age"),
        QStringLiteral("reglages.plist.age"),
        QStringLiteral("sites.json.age"),
        QStringLiteral("trousseau.json.age"),
    };
    EXPECT_EQ(runFileNames(dated), expected);
    for (const QString& name : expected) {
        SCOPED_TRACE(name.toStdString());
        // Each file must be readable and writable by its owner only, with no group or other
        // rights.
        EXPECT_EQ(backupTest::rights(QDir(dated).filePath(name)), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_FALSE(decrypt(QDir(dated).filePath(name)).isEmpty());
    }

    // sites.json holds one array element per site, two here.
    const Result<QJsonArray> sites = json::parseArray(decrypt(QDir(dated).filePath(QStringLiteral("sites.json.age"))));
    ASSERT_TRUE(sites.ok());
    EXPECT_EQ(sites->size(), 2);
    const Result<QJsonArray> entries =
        json::parseArray(decrypt(QDir(dated).filePath(QStringLiteral("coffre.json.age"))));
    ASSERT_TRUE(entries.ok());
    QStringList passwords;
    // Entries carry their password under the key motDePasse; sorting them before comparing makes
    // the check independent of the export order.
    for (const QJsonValue& entry : *entries) {
        passwords.append(entry.toObject().value(QStringLiteral("motDePasse")).toString());
    }
    std::sort(passwords.begin(), passwords.end());
    EXPECT_EQ(passwords, m_passwords);
    // A decrypted PDF starts with the %PDF header.
    EXPECT_TRUE(decrypt(QDir(dated).filePath(QStringLiteral("Coffre-Varnetholm.pdf.age"))).startsWith("%PDF"));
    const Result<QList<SauvegardeComplete::ElementTrousseau>> trousseau =
        SauvegardeComplete::elementsTrousseau(decrypt(QDir(dated).filePath(QStringLiteral("trousseau.json.age"))));
    ASSERT_TRUE(trousseau.ok());
    EXPECT_EQ(trousseau->size(), 4); // three passwords and one private key

    const QStringList subjects = commitSubjects();
    ASSERT_EQ(subjects.size(), 1);
    EXPECT_TRUE(isCommitSubjectOfNow(subjects.constFirst())) << subjects.constFirst().toStdString();
    // lastBackupAt is a count of seconds since the epoch; it must fall within the last two
    // minutes, showing the run stamped it.
    EXPECT_GT(AppSettings::shared().lastBackupAt(), double(QDateTime::currentSecsSinceEpoch() - 120));
}

TEST_F(SauvegardeRun, WithoutAKeyOnlyTheThreeFilesWithoutSecretsAreWritten)
{
    struct Case
    {
        const char* language;
        QString committed;
        QString missingKeyLine;
    };
    // Both languages are run in the same repository, one after the other, so the second run adds
    // to the first one's history.
    const Case cases[] = {
        {"fr",
         QStringLiteral("Sauvegarde enregistrée : "),
         QStringLiteral(
             "Sans clé publique age, le coffre, le trousseau et le PDF n'ont pas été sauvegardés : indiquez la "
             "clé dans Réglages, section Sauvegarde chiffrée.")},
        {"en",
         QStringLiteral("Backup committed: "),
         QStringLiteral(
             "Without an age public key, the vault, the keychain and the PDF were not backed up: enter the key "
             "in Settings, Encrypted backup section.")},
    };
    // Only whitespace counts as no key at all, which is what this test needs.
    AppSettings::shared().setAgePublicKey(QStringLiteral(" \n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        AppSettings::shared().setLanguageChoice(QLatin1String(c.language));
        // Reset on each pass so the final check sees this pass's stamp and not the previous one's.
        AppSettings::shared().setLastBackupAt(1234.0);
        const QString stamp = runStamp();
        const QString dated = QDir(repository()).filePath(stamp);
        ASSERT_TRUE(QDir().mkpath(dated));
        // Left by a run of the same minute that had a key, and by one that wrote in clear.
        backupTest::writeFile(QDir(dated).filePath(QStringLiteral("coffre.json.age")), "sealed");
        // Cleartext versions of the secret files; after the run neither these nor the sealed
        // coffre.json.age may remain beside the three files without secrets.
        backupTest::writeFile(QDir(dated).filePath(QStringLiteral("trousseau.json")), "clear");
        backupTest::writeFile(QDir(dated).filePath(QStringLiteral("Coffre-Varnetholm.pdf")), "clear");

        const QString message = run();
        EXPECT_EQ(message, c.committed + shortHead() + QLatin1Char('\n') + c.missingKeyLine);
        // The file list of the planted folder is only checked if the minute did not turn; the
        // newest folder is checked either way below.
        if (runStamp() == stamp) {
            EXPECT_EQ(runFileNames(dated),
                      (QStringList{QStringLiteral("base-varnetholm.sqlite.zlib"),
                                   QStringLiteral("reglages.plist"),
                                   QStringLiteral("sites.json")}));
        }
        // An absent folder becomes an empty path, whose empty file list then fails the comparison.
        const QString latest = SauvegardeGit::dernierDossier(repository()).value_or(QString());
        EXPECT_EQ(runFileNames(latest),
                  (QStringList{QStringLiteral("base-varnetholm.sqlite.zlib"),
                               QStringLiteral("reglages.plist"),
                               QStringLiteral("sites.json")}));
        const QByteArray sites = files::readAll(QDir(latest).filePath(QStringLiteral("sites.json"))).valueOr({});
        EXPECT_TRUE(json::parseArray(sites).ok());
        // sites.json is written in clear, so it must not hold any of the secret-N passwords.
        EXPECT_FALSE(sites.contains("secret-"));
        const QStringList subjects = commitSubjects();
        ASSERT_FALSE(subjects.isEmpty());
        EXPECT_TRUE(isCommitSubjectOfNow(subjects.constFirst())); // French under English too
        EXPECT_GT(AppSettings::shared().lastBackupAt(), 1234.0);
    }
    // Nothing in the repository, its history included, holds a password.
    const QString grep = runTool(QStringLiteral("git"),
                                 {QStringLiteral("log"), QStringLiteral("-p"), QStringLiteral("--all")},
                                 repository());
    EXPECT_FALSE(grep.contains(QStringLiteral("secret-")));
}

TEST_F(SauvegardeRun, RefusalsLeaveTheStampAndTheRepositoryAsTheyWere)
{
    // A repository holding one earlier backup.
    ASSERT_TRUE(run().startsWith(QStringLiteral("Sauvegarde enregistrée : ")));
    const QString head = shortHead();
    AppSettings::shared().setLastBackupAt(1234.0);
    const QString pcloud = m_folders.path(QStringLiteral("home/PCLOUD/Backups"));

    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        QString expected;
        QString untouched; // a folder the refusal must not create
    };
    const Case cases[] = {
        {"destination of spaces",
         [] { AppSettings::shared().setBackupDir(QStringLiteral("   ")); },
         QStringLiteral("Choisissez d'abord un dossier de destination."),
         QDir::current().filePath(QStringLiteral("   "))},
        {"pCloud on the home device",
         [pcloud] { AppSettings::shared().setBackupDir(pcloud); },
         SauvegardeGit::messagePCloud(),
         pcloud},
        {"age not found",
         [this] {
             // Points the age lookup at a path that does not exist, so no age program is found.
             SauvegardeGit::outils::remplacerCandidatsAge({m_folders.path(QStringLiteral("no-age"))});
             // Gives the store a change, so the expected outcome is the age refusal and not a run
             // with nothing new to commit.
             m_store->mainContext().insert(std::make_unique<Site>()); // something to commit
         },
         SauvegardeGit::messageAgeIntrouvable(),
         QString()},
        {"snapshot failing its check",
         [] {
             // The live store replaced by a database of another program.
             QFile::remove(SauvegardeComplete::baseActive() + QStringLiteral("-wal"));
             QFile::remove(SauvegardeComplete::baseActive() + QStringLiteral("-shm"));
             QFile::remove(SauvegardeComplete::baseActive());
             // An empty file stands at the store's place; the run must refuse its snapshot and
             // change nothing.
             backupTest::writeFile(SauvegardeComplete::baseActive(), QByteArray());
         },
         QStringLiteral("La base de cette sauvegarde est illisible : rien n'a été modifié."),
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the real destination and real tools, so one case's preparation
        // does not carry into the next.
        AppSettings::shared().setBackupDir(backupFolder());
        SauvegardeGit::outils::retablir();
        c.prepare();
        // Records every dated folder and its files before the run, to show afterwards that a
        // refusal wrote and deleted nothing.
        const QStringList datedBefore = QDir(repository()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QStringList filesBefore;
        for (const QString& dated : datedBefore) {
            filesBefore.append(runFileNames(QDir(repository()).filePath(dated)));
        }

        EXPECT_EQ(run(), c.expected);
        // A refusal must not stamp the run, must not move HEAD, and must not add a commit.
        EXPECT_EQ(AppSettings::shared().lastBackupAt(), 1234.0);
        EXPECT_EQ(shortHead(), head);
        EXPECT_EQ(commitSubjects().size(), 1);
        QStringList filesAfter;
        for (const QString& dated : QDir(repository()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            filesAfter.append(runFileNames(QDir(repository()).filePath(dated)));
        }
        EXPECT_EQ(filesAfter, filesBefore);
        if (!c.untouched.isEmpty()) {
            // The destination named by the case must not have been created by the refused run.
            EXPECT_FALSE(QFileInfo::exists(c.untouched));
        }
    }
}

TEST_F(SauvegardeRun, PCloudPathOnAnotherDeviceGoesOn)
{
    const QString mounted = m_folders.path(QStringLiteral("pCloud Drive"));
    ASSERT_TRUE(QDir().mkpath(mounted));
    const QString home = QDir::homePath();
    // Stands in for the device lookup: the mounted folder reports device 2, the home 1, and any
    // other path no device.
    SauvegardeGit::outils::remplacerVolume([mounted, home](const QString& path) -> std::optional<quint64> {
        // The mounted folder is tested first, so a path under it reports device 2 even if it also
        // starts with the home path.
        if (path.startsWith(mounted)) {
            return 2;
        }
        return path.startsWith(home) ? std::optional<quint64>(1) : std::nullopt;
    });
    AppSettings::shared().setBackupDir(mounted + QStringLiteral("/Sauvegardes"));
    EXPECT_TRUE(run().startsWith(QStringLiteral("Sauvegarde enregistrée : ")));
    // The repository is created under the chosen destination, as Sauvegardes/Coffre, with a dated
    // folder in it.
    EXPECT_TRUE(SauvegardeGit::dernierDossier(mounted + QStringLiteral("/Sauvegardes/Coffre")).has_value());
}

TEST_F(SauvegardeRun, AStaleGitLockIsRemovedAndTheNextRunCommitsAndSaysSo)
{
    ASSERT_TRUE(run().startsWith(QStringLiteral("Sauvegarde enregistrée : ")));
    // What a run killed during "git add" or "git commit" leaves behind.
    const QString lock = QDir(repository()).filePath(QStringLiteral(".git/index.lock"));
    // An empty index.lock in the repository's .git folder is enough to stand for the stale lock.
    backupTest::writeFile(lock, QByteArray());
    AppSettings::shared().setLastBackupAt(1234.0);

    const QString message = run();
    // The commit succeeds and the message gains a second line saying the lock was removed.
    EXPECT_EQ(message,
              QStringLiteral("Sauvegarde enregistrée : ") + shortHead() + QLatin1Char('\n')
                  + QStringLiteral("Un verrou git périmé (.git/index.lock), laissé par une sauvegarde interrompue, a "
                                   "été retiré."));
    EXPECT_FALSE(QFileInfo::exists(lock));
    // Two commits: the one from the first run and the one made after removing the lock.
    EXPECT_EQ(commitSubjects().size(), 2);
    EXPECT_GT(AppSettings::shared().lastBackupAt(), 1234.0);

    // Without a lock, nothing is said of one.
    const QString sansVerrou = run();
    // No lock line is appended when there was no lock.
    EXPECT_EQ(sansVerrou, QStringLiteral("Sauvegarde enregistrée : ") + shortHead());
}

TEST_F(SauvegardeRun, ADiskThatRefusesRightsStillReceivesACompleteCommittedBackup)
{
    // As a FAT or exFAT stick answers every chmod.
    std::atomic<int> refusals{0};
    // Every permission change fails and is counted; the run must still write and commit all files.
    files::setPermissionSetter([&refusals](QFileDevice&, QFileDevice::Permissions) {
        ++refusals;
        return false;
    });
    const QString message = run();
    // The real setter is put back before the checks, so later code in this test and later tests
    // change rights normally.
    files::setPermissionSetter({});

    EXPECT_EQ(message, QStringLiteral("Sauvegarde enregistrée : ") + shortHead());
    // At least one refused change per written file, six files in all.
    EXPECT_GE(refusals.load(), 6);
    const std::optional<QString> dated = SauvegardeGit::dernierDossier(repository());
    ASSERT_TRUE(dated.has_value());
    const QStringList names = runFileNames(*dated);
    EXPECT_EQ(names.size(), 6) << names.join(u' ').toStdString();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(decrypt(QDir(*dated).filePath(name)).isEmpty());
    }
    EXPECT_EQ(commitSubjects().size(), 1);
    // An empty git status --porcelain means every file written by the run was committed.
    EXPECT_TRUE(runTool(QStringLiteral("git"), {QStringLiteral("status"), QStringLiteral("--porcelain")}, repository())
                    .isEmpty());
    EXPECT_GT(AppSettings::shared().lastBackupAt(), 1234.0);
}

TEST_F(SauvegardeRun, AKeychainThatCannotBeListedFailsTheRunWithoutStampOrCommit)
{
    // Listing the keychain fails; the message below carries the keychain's own error text inside
    // the French sentence.
    m_keychain.listingFails = true;
    const QString message = run();

    EXPECT_EQ(message,
              QStringLiteral("Le trousseau n'a pas pu être lu (the collection is locked) : la sauvegarde n'a pas été "
                             "faite."));
    EXPECT_EQ(AppSettings::shared().lastBackupAt(), 1234.0);
    EXPECT_TRUE(commitSubjects().isEmpty());
    // The dated folder is created before the keychain is read, but it must stay empty: the run
    // writes nothing once listing fails.
    const std::optional<QString> dated = SauvegardeGit::dernierDossier(repository());
    ASSERT_TRUE(dated.has_value());
    EXPECT_TRUE(runFileNames(*dated).isEmpty()) << "no file is written without the keychain";
}

TEST_F(SauvegardeRun, UnreadableKeychainItemsAreNamedAndTheRunIsNotStamped)
{
    QList<Credential*> entries = m_store->mainContext().fetch<Credential>();
    ASSERT_EQ(entries.size(), 3);
    // Two password accounts are made unreadable, given in reverse order.
    m_keychain.unreadable = {Vault::comptePassword(*entries.at(1)), Vault::comptePassword(*entries.at(0))};
    // The message names them sorted and joined with commas, so the expected text is built from a
    // sorted copy.
    QStringList named = m_keychain.unreadable;
    std::sort(named.begin(), named.end());
    const QString message = run();

    // What could be read is committed, and the run says what is missing.
    EXPECT_EQ(message,
              QStringLiteral("Sauvegarde enregistrée : ") + shortHead() + QLatin1Char('\n')
                  + QStringLiteral("Éléments du trousseau illisibles, absents de cette sauvegarde : ")
                  + named.join(QStringLiteral(", ")) + QLatin1Char('.'));
    // A run with missing items is committed but not stamped, so lastBackupAt keeps its 1234.0.
    EXPECT_EQ(AppSettings::shared().lastBackupAt(), 1234.0);
    EXPECT_EQ(commitSubjects().size(), 1);
    const std::optional<QString> dated = SauvegardeGit::dernierDossier(repository());
    ASSERT_TRUE(dated.has_value());
    const Result<QList<SauvegardeComplete::ElementTrousseau>> trousseau =
        SauvegardeComplete::elementsTrousseau(decrypt(QDir(*dated).filePath(QStringLiteral("trousseau.json.age"))));
    ASSERT_TRUE(trousseau.ok());
    // Four items minus the two unreadable passwords leaves two in trousseau.json.
    EXPECT_EQ(trousseau->size(), 2); // four items, two of them unreadable
}

TEST_F(SauvegardeRun, SecondRunStartedDuringTheFirstWaitsForIt)
{
    // Both runs are started before either is awaited, so the second begins while the first is
    // still in progress.
    QCoro::Task<QString> first = SauvegardeGit::executer(m_store->mainContext());
    QCoro::Task<QString> second = SauvegardeGit::executer(m_store->mainContext());
    const QString firstMessage = fakes::waitForTask(std::move(first));
    const QString secondMessage = fakes::waitForTask(std::move(second));
    EXPECT_TRUE(firstMessage.startsWith(QStringLiteral("Sauvegarde enregistrée : "))) << firstMessage.toStdString();
    // The second run ends last, so its message carries the current HEAD, while the first carries
    // the hash of its own earlier commit.
    EXPECT_EQ(secondMessage, QStringLiteral("Sauvegarde enregistrée : ") + shortHead());
    EXPECT_NE(firstMessage, secondMessage);
    // Two commits show that both runs committed, one after the other.
    EXPECT_EQ(commitSubjects().size(), 2);
}

TEST(PCloudNonMonte, RefusesOnlyAPCloudPathOnTheHomeDeviceOrAnUnreadableOne)
{
    backupTest::PrivateFolders folders;
    const QString home = QDir::homePath();
    const QString mounted = folders.path(QStringLiteral("mnt/pCloudDrive"));
    ASSERT_TRUE(QDir().mkpath(mounted));
    struct Case
    {
        const char* name;
        QString destination;
        bool unreadable;
        bool refused;
    };
    // A path without pCloud is accepted even when its device cannot be read; a pCloud path is
    // refused when it shares the home device or its device is unknown; the matching on pCloud
    // ignores case, as PCLOUD and pcloud are both caught.
    const Case cases[] = {
        {"no pCloud in the path", home + QStringLiteral("/Backups"), true, false},
        {"pCloud folder missing, home device", home + QStringLiteral("/PCLOUD/a/b"), false, true},
        {"mounted pCloud, another device", mounted + QStringLiteral("/Backups"), false, false},
        {"device unreadable", mounted + QStringLiteral("/Backups"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup captures the current case by reference and is replaced on each pass; the home
        // is device 1 and the mounted folder device 2.
        SauvegardeGit::outils::remplacerVolume([&](const QString& path) -> std::optional<quint64> {
            if (c.unreadable) {
                return std::nullopt;
            }
            return path.startsWith(mounted) ? 2 : 1;
        });
        EXPECT_EQ(SauvegardeGit::pcloudNonMonte(c.destination), c.refused);
    }
    // Back to the real device lookup for the last check.
    SauvegardeGit::outils::retablir();
    // The real devices: the temporary home and its missing pCloud folder are on one device.
    EXPECT_TRUE(SauvegardeGit::pcloudNonMonte(home + QStringLiteral("/pcloud/x")));
}

TEST(Commit, UnchangedTreeIsASuccessWithTheNoChangeMessageInEnglishAndFrenchGit)
{
    backupTest::PrivateFolders folders;
    AppSettings::shared().setLanguageChoice(QStringLiteral("en"));
    const QString repository = folders.path(QStringLiteral("Coffre"));
    ASSERT_TRUE(QDir().mkpath(repository));
    backupTest::writeFile(QDir(repository).filePath(QStringLiteral("a.txt")), "a");
    // The first commit on a folder without a repository succeeds and names the new commit's short
    // hash.
    const SauvegardeGit::Bilan first = SauvegardeGit::commit(repository);
    EXPECT_TRUE(first.reussi);
    EXPECT_EQ(first.message,
              QStringLiteral("Backup committed: ")
                  + runTool(QStringLiteral("git"),
                            {QStringLiteral("rev-parse"), QStringLiteral("--short"), QStringLiteral("HEAD")},
                            repository));

    // Committing again with nothing changed still counts as a success, with the no-change message
    // in the chosen language.
    const SauvegardeGit::Bilan english = SauvegardeGit::commit(repository);
    EXPECT_TRUE(english.reussi);
    EXPECT_EQ(english.message, QStringLiteral("No changes since the last backup."));

    // git in French: a fr_FR locale compiled for the test, as the machine may have none.
    QTemporaryDir locales;
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    ASSERT_FALSE(localedef.isEmpty());
    QProcess compile;
    // Compiles the French locale into the temporary folder; LOCPATH below makes the C library look
    // for locales there.
    compile.start(localedef,
                  {QStringLiteral("-i"),
                   QStringLiteral("fr_FR"),
                   QStringLiteral("-f"),
                   QStringLiteral("UTF-8"),
                   locales.filePath(QStringLiteral("fr_FR.UTF-8"))});
    // Compiling a locale can take a while, hence the one-minute limit.
    ASSERT_TRUE(compile.waitForFinished(60000));
    ASSERT_EQ(compile.exitCode(), 0) << compile.readAllStandardError().toStdString();
    qputenv("LOCPATH", locales.path().toLocal8Bit());
    qputenv("LC_ALL", "fr_FR.UTF-8");
    qputenv("LANGUAGE", "fr");
    // Confirms that git really answers in French before testing the commit, so the next check
    // covers the French no-change wording.
    const SauvegardeGit::ResultatGit status =
        SauvegardeGit::gitCommande({QStringLiteral("commit"), QStringLiteral("-m"), QStringLiteral("x")}, repository);
    EXPECT_TRUE(status.sortie.contains(QStringLiteral("rien à valider"))) << status.sortie.toStdString();
    // German is chosen for the app, so the expected message is German while git speaks French: the
    // message follows the app's language, not git's.
    AppSettings::shared().setLanguageChoice(QStringLiteral("de"));
    const SauvegardeGit::Bilan french = SauvegardeGit::commit(repository);
    // The environment is restored right after the commit, so the French locale does not reach
    // later tests.
    qunsetenv("LC_ALL");
    qunsetenv("LANGUAGE");
    qunsetenv("LOCPATH");
    EXPECT_TRUE(french.reussi);
    EXPECT_EQ(french.message, QStringLiteral("Keine Änderungen seit dem letzten Backup."));
}

TEST(MessageCommit, FrenchDateInEveryLanguage)
{
    AppSettings::shared().setLanguageChoice(QStringLiteral("en"));
    // The subject is in French with the app in English; the day is not padded while the hour and
    // minute are, as in 7 mars and 09:15.
    EXPECT_EQ(SauvegardeGit::messageCommit(QDateTime(QDate(2025, 3, 7), QTime(9, 15))),
              QStringLiteral("Sauvegarde du 7 mars 2025 à 09:15"));
    EXPECT_EQ(SauvegardeGit::messageCommit(QDateTime(QDate(2024, 12, 25), QTime(23, 5))),
              QStringLiteral("Sauvegarde du 25 décembre 2024 à 23:05"));
}
