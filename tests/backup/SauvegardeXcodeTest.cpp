// The Xcode repository bundles with the real git and age, in temporary folders and a temporary HOME.
#include "backup/xcode/SauvegardeXcode.h"

#include "BackupTestSupport.h"
#include "backup/SauvegardeGit.h"
#include "fakes/WaitForTask.h"
#include "model/AppSettings.h"
#include "platform/files/Files.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Runs SauvegardeXcode::executer end to end on real repositories built with git in a per-test
// projects folder, then decrypts its age output with a freshly generated key pair and inspects
// both the bundles and the repositories afterwards. The SauvegardeXcodeRun fixture owns the
// private folders and keys. It pins the language to French so summaries can be compared word for
// word, and seeds lastXcodeBackupAt with 1234.0 so each test can tell whether a run stamped it.
// Several tests swap the git executable for a small shell wrapper through remplacerCheminGit to
// journal or slow git calls, and SetUp and TearDown both call retablir around that. xcodeTestWip
// is the subject expected on the temporary work-in-progress commit.
const QString xcodeTestWip = QStringLiteral("sauvegarde auto (WIP éphémère)");

// git in `folder` with the backup's own identity (the test's HOME has no git configuration).
SauvegardeGit::ResultatGit xcodeTestGit(const QString& folder, const QStringList& arguments)
{
    // Callers check .code against 0 for success and compare .sortie, the command's output as the
    // runner returns it.
    return SauvegardeGit::gitCommande(arguments, folder);
}

class SauvegardeXcodeRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset on both sides of each test, because several tests point the runner at a wrapper
        // script with remplacerCheminGit.
        SauvegardeGit::outils::retablir();
        m_keys = backupTest::newAgeKeys();
        // Every run needs the recipient, so a failed key generation stops the test here rather
        // than producing confusing age failures later.
        ASSERT_FALSE(m_keys.recipient.isEmpty());
        ASSERT_TRUE(QDir().mkpath(projects()));
        // French is pinned because the expected summaries are French literals; the English checks
        // switch the language explicitly.
        AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
        // 1234.0 is a sentinel: refused or failing runs must leave it exactly at 1234.0, and
        // successful runs must move it past it.
        AppSettings::shared().setLastXcodeBackupAt(1234.0);
    }
    void TearDown() override
    {
        SauvegardeGit::outils::retablir();
    }

    QString projects() const
    {
        return m_folders.path(QStringLiteral("projets"));
    }
    QString backup() const
    {
        return m_folders.path(QStringLiteral("sauvegardes"));
    }
    QString repo(const QString& name) const
    {
        return QDir(projects()).filePath(name);
    }
    QString xcodeFolder() const
    {
        return QDir(backup()).filePath(QStringLiteral("Xcode"));
    }
    // The dated folders of the runs so far.
    QStringList datedFolders() const
    {
        // The list is sorted by name; outputOfLastRun takes its last entry as the latest run's
        // folder.
        return QDir(xcodeFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // A repository with files, committed when `commit` is true.
    void makeRepository(const QString& name, bool commit = true, const QStringList& files = {QStringLiteral("a.txt")})
    {
        ASSERT_TRUE(QDir().mkpath(repo(name)));
        // An ASSERT inside this void helper only returns from the helper, so the calling test
        // keeps running after a failed setup step.
        ASSERT_EQ(xcodeTestGit(repo(name), {QStringLiteral("init"), QStringLiteral("-q")}).code, 0);
        for (const QString& file : files) {
            backupTest::writeFile(QDir(repo(name)).filePath(file), name.toUtf8() + ' ' + file.toUtf8() + '\n');
        }
        if (commit) {
            ASSERT_EQ(xcodeTestGit(repo(name), {QStringLiteral("add"), QStringLiteral("-A")}).code, 0);
            ASSERT_EQ(
                xcodeTestGit(repo(name), {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), name})
                    .code,
                0);
        }
    }

    QString run(const QString& key)
    {
        // Blocks until the coroutine finishes and returns its summary message, always against
        // backup() as destination and projects() as projects folder.
        return fakes::waitForTask(SauvegardeXcode::executer(backup(), key, projects()));
    }

    QString head(const QString& name) const
    {
        return xcodeTestGit(repo(name), {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).sortie;
    }
    // "git status --porcelain" as git prints it (the runner trims the leading blank of " M").
    QStringList status(const QString& name) const
    {
        // Started directly on /usr/bin/git rather than through the runner, so any wrapper
        // installed for the test is also bypassed here.
        QProcess git;
        git.setWorkingDirectory(repo(name));
        git.start(QStringLiteral("/usr/bin/git"), {QStringLiteral("status"), QStringLiteral("--porcelain")});
        git.waitForFinished(-1);
        return QString::fromUtf8(git.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString reflog(const QString& name) const
    {
        // Only the reflog subjects are printed, which lets tests search them for "sauvegarde auto"
        // to detect a temporary commit.
        return xcodeTestGit(repo(name), {QStringLiteral("reflog"), QStringLiteral("--format=%gs")}).sortie;
    }

    // The plain bundle of an output file, decrypted with the private key into the test's folder.
    QString decrypt(const QString& encrypted)
    {
        const QString keyFile = m_folders.path(QStringLiteral("age.key"));
        // The private key file is written once per test and reused for every later decryption.
        if (!QFile::exists(keyFile)) {
            backupTest::writeFile(keyFile, m_keys.secret.toUtf8() + '\n');
        }
        // For "Zed.bundle.age" completeBaseName gives "Zed.bundle". Removing any earlier file of
        // that name keeps a stale copy from being verified in place of a failed decryption.
        const QString plain = m_folders.path(QFileInfo(encrypted).completeBaseName());
        QFile::remove(plain);
        QProcess age;
        age.start(QStringLiteral("age"),
                  {QStringLiteral("-d"), QStringLiteral("-i"), keyFile, QStringLiteral("-o"), plain, encrypted});
        age.waitForFinished(-1);
        // Git's stderr is attached for diagnosis; the plain path is returned even on failure, so
        // the next git check fails too.
        EXPECT_EQ(age.exitCode(), 0) << age.readAllStandardError().toStdString();
        return plain;
    }
    // A scratch repository for checking and opening bundles.
    QString scratch()
    {
        const QString folder = m_folders.path(QStringLiteral("scratch"));
        // The scratch repository is initialised on first use and then shared by bundle verify,
        // fetch and list-heads.
        if (!QFileInfo::exists(folder)) {
            EXPECT_TRUE(QDir().mkpath(folder));
            EXPECT_EQ(xcodeTestGit(folder, {QStringLiteral("init"), QStringLiteral("-q")}).code, 0);
        }
        return folder;
    }

    // Every file under the repository's git folder but its objects, with its bytes: what a busy repository
    // must keep exactly.
    QMap<QString, QByteArray> gitState(const QString& name) const
    {
        QMap<QString, QByteArray> state;
        const QDir git(QDir(repo(name)).filePath(QStringLiteral(".git")));
        QDirIterator it(git.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = git.relativeFilePath(path);
            // Objects are left out, so the comparison covers the index, HEAD, refs, logs and any
            // operation files.
            if (!relative.startsWith(QStringLiteral("objects/"))) {
                // An unreadable file is recorded as "?" so it still takes part in the comparison
                // instead of silently vanishing.
                state.insert(relative, files::readAll(path).valueOr(QByteArray("?")));
            }
        }
        return state;
    }
    // The branches of a repository, or of a bundle, as "<sha> refs/heads/<name>" lines in plain order.
    QStringList branches(const QString& name) const
    {
        QStringList heads = xcodeTestGit(repo(name),
                                         {QStringLiteral("for-each-ref"),
                                          QStringLiteral("--format=%(objectname) %(refname)"),
                                          QStringLiteral("refs/heads")})
                                .sortie.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Sorted so it compares directly with bundleBranches, whose lines have the same "<sha>
        // <ref>" shape.
        heads.sort();
        return heads;
    }
    QStringList bundleBranches(const QString& bundle)
    {
        QStringList heads = xcodeTestGit(scratch(), {QStringLiteral("bundle"), QStringLiteral("list-heads"), bundle})
                                .sortie.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                .filter(QStringLiteral(" refs/heads/"));
        heads.sort();
        return heads;
    }
    QString outputOfLastRun(const QString& file) const
    {
        const QStringList dated = datedFolders();
        // With no dated folder this returns an empty path, and the decryption that follows then
        // fails on age's exit code.
        return dated.isEmpty() ? QString() : QDir(QDir(xcodeFolder()).filePath(dated.constLast())).filePath(file);
    }

    backupTest::PrivateFolders m_folders;
    backupTest::AgeKeys m_keys;
};
} // namespace

TEST_F(SauvegardeXcodeRun, EveryRepositoryBecomesAnEncryptedBundleAndTheWorkInProgressIsPutBack)
{
    // Four repositories whose names mix a leading dot, capitals and lowercase, so the processing
    // order is checked against byte order.
    makeRepository(QStringLiteral("Beta"));
    makeRepository(QStringLiteral("alpha"));
    makeRepository(QStringLiteral(".dot"));
    makeRepository(QStringLiteral("Zed"), true, {QStringLiteral("staged.txt"), QStringLiteral("kept.txt")});
    // Zed: one staged change and one untracked file.
    backupTest::writeFile(QDir(repo(QStringLiteral("Zed"))).filePath(QStringLiteral("staged.txt")), "changed\n");
    ASSERT_EQ(xcodeTestGit(repo(QStringLiteral("Zed")), {QStringLiteral("add"), QStringLiteral("staged.txt")}).code, 0);
    backupTest::writeFile(QDir(repo(QStringLiteral("Zed"))).filePath(QStringLiteral("new.txt")), "new\n");
    // A linked worktree of Beta ("Wt/.git" is a file), and a plain folder.
    ASSERT_EQ(xcodeTestGit(
                  repo(QStringLiteral("Beta")),
                  {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), repo(QStringLiteral("Wt"))})
                  .code,
              0);
    // The worktree's .git is a file, not a folder, and the run must still count it as a
    // repository.
    ASSERT_TRUE(QFileInfo(QDir(repo(QStringLiteral("Wt"))).filePath(QStringLiteral(".git"))).isFile());
    // Plain has no .git at all, so it must not be counted; the expected total of five is .dot,
    // Beta, Wt, Zed and alpha.
    ASSERT_TRUE(QDir().mkpath(repo(QStringLiteral("Plain"))));
    backupTest::writeFile(QDir(repo(QStringLiteral("Plain"))).filePath(QStringLiteral("notes.txt")), "notes\n");

    const QString zedHead = head(QStringLiteral("Zed"));
    const QString zedBranch =
        xcodeTestGit(repo(QStringLiteral("Zed")),
                     {QStringLiteral("symbolic-ref"), QStringLiteral("--short"), QStringLiteral("HEAD")})
            .sortie;
    // "M  staged.txt" has the change in the index; after the run it must come back as " M",
    // unstaged.
    ASSERT_EQ(status(QStringLiteral("Zed")),
              (QStringList{QStringLiteral("M  staged.txt"), QStringLiteral("?? new.txt")}));

    // The order of the turns, as git sees them.
    const QString journal = m_folders.path(QStringLiteral("bundles.log"));
    const QString wrapper = m_folders.path(QStringLiteral("git-journal"));
    // For each bundle command the wrapper appends the basename of the physical working directory
    // to the journal, then execs the real git with the same arguments. The journal therefore
    // records which repository each bundle came from, in order.
    backupTest::writeFile(wrapper,
                          "#!/bin/sh\nif [ \"$1\" = bundle ]; then basename \"$(pwd -P)\" >> '" + journal.toUtf8()
                              + "'; fi\nexec /usr/bin/git \"$@\"\n");
    ASSERT_TRUE(
        QFile::setPermissions(wrapper, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    SauvegardeGit::outils::remplacerCheminGit(wrapper);

    // Taken in whole seconds before the run, so the stamp written during the run must be at least
    // this value.
    const double before = double(QDateTime::currentSecsSinceEpoch());
    EXPECT_EQ(run(m_keys.recipient), QStringLiteral("5 dépôts sauvegardés (bundles chiffrés)"));

    QFile log(journal);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Byte order puts '.' (0x2E) before the capitals and the capitals before lowercase, so the
    // expected order is .dot, Beta, Wt, Zed, alpha.
    EXPECT_EQ(QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral(".dot"),
                           QStringLiteral("Beta"),
                           QStringLiteral("Wt"),
                           QStringLiteral("Zed"),
                           QStringLiteral("alpha")}));

    const QStringList dated = datedFolders();
    // A single run produces exactly one dated folder.
    ASSERT_EQ(dated.size(), 1);
    const QDir output(QDir(xcodeFolder()).filePath(dated.constFirst()));
    const QStringList expected{QStringLiteral(".dot.bundle.age"),
                               QStringLiteral("Beta.bundle.age"),
                               QStringLiteral("Wt.bundle.age"),
                               QStringLiteral("Zed.bundle.age"),
                               QStringLiteral("alpha.bundle.age")};
    // QDir::Hidden is needed, otherwise ".dot.bundle.age" would be missing from the listing.
    EXPECT_EQ(output.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    for (const QString& name : expected) {
        SCOPED_TRACE(name.toStdString());
        // Each encrypted file must be readable and writable by its owner only, that is mode 0600.
        EXPECT_EQ(backupTest::rights(output.filePath(name)), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString bundle = decrypt(output.filePath(name));
        const SauvegardeGit::ResultatGit verify =
            xcodeTestGit(scratch(), {QStringLiteral("bundle"), QStringLiteral("verify"), bundle});
        EXPECT_EQ(verify.code, 0) << verify.sortie.toStdString();
    }

    // Zed's bundle carries the work in progress on top of its branch.
    const QString zedBundle = decrypt(output.filePath(QStringLiteral("Zed.bundle.age")));
    // The bundle's copy of Zed's branch is fetched into refs/zed so its commits can be inspected.
    ASSERT_EQ(xcodeTestGit(scratch(),
                           {QStringLiteral("fetch"),
                            QStringLiteral("-q"),
                            zedBundle,
                            QStringLiteral("refs/heads/") + zedBranch + QStringLiteral(":refs/zed")})
                  .code,
              0);
    // The tip of the saved branch is the temporary commit.
    EXPECT_EQ(
        xcodeTestGit(
            scratch(),
            {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s"), QStringLiteral("refs/zed")})
            .sortie,
        xcodeTestWip);
    // Its parent is Zed's real HEAD, which shows the temporary commit sits directly on top of the
    // branch.
    EXPECT_EQ(xcodeTestGit(scratch(), {QStringLiteral("rev-parse"), QStringLiteral("refs/zed~1")}).sortie, zedHead);
    // The untracked new.txt is part of the temporary commit; its content "new\n" comes back as
    // "new" in sortie.
    EXPECT_EQ(xcodeTestGit(scratch(), {QStringLiteral("show"), QStringLiteral("refs/zed:new.txt")}).sortie,
              QStringLiteral("new"));

    // Zed as it was, its staged change now unstaged; the clean repositories got no temporary commit.
    EXPECT_EQ(head(QStringLiteral("Zed")), zedHead);
    // HEAD is unchanged and the untracked file remains, but the formerly staged change is now
    // unstaged.
    EXPECT_EQ(status(QStringLiteral("Zed")),
              (QStringList{QStringLiteral(" M staged.txt"), QStringLiteral("?? new.txt")}));
    for (const QString& clean : {QStringLiteral("Beta"), QStringLiteral("alpha")}) {
        SCOPED_TRACE(clean.toStdString());
        // Beta and alpha had nothing to save, so no commit with the temporary subject may appear
        // in their reflogs.
        EXPECT_FALSE(reflog(clean).contains(QStringLiteral("sauvegarde auto")));
        EXPECT_TRUE(status(clean).isEmpty());
    }

    EXPECT_GE(AppSettings::shared().lastXcodeBackupAt(), before);
    // No plain bundle may remain in the shared temporary folder after the run.
    EXPECT_TRUE(m_folders.leftInTemp(QStringLiteral("*.bundle")).isEmpty());

    AppSettings::shared().setLanguageChoice(QStringLiteral("en"));
    // A second run in English gives the same count of five, with the English summary.
    EXPECT_EQ(run(m_keys.recipient), QStringLiteral("5 repositories backed up (encrypted bundles)"));
}

TEST_F(SauvegardeXcodeRun, FailingRepositoriesAreListedAfterTheCountAndTheRunIsNotStamped)
{
    makeRepository(QStringLiteral("Beta"));
    makeRepository(QStringLiteral("alpha"));
    ASSERT_TRUE(QDir().mkpath(repo(QStringLiteral("Empty"))));
    ASSERT_EQ(xcodeTestGit(repo(QStringLiteral("Empty")), {QStringLiteral("init"), QStringLiteral("-q")}).code, 0);
    // The refusal is produced by running the same bundle command by hand, so the expected summary
    // carries git's own wording.
    const QString refusal = xcodeTestGit(repo(QStringLiteral("Empty")),
                                         {QStringLiteral("bundle"),
                                          QStringLiteral("create"),
                                          m_folders.path(QStringLiteral("x.bundle")),
                                          QStringLiteral("--all")})
                                .sortie;
    ASSERT_FALSE(refusal.isEmpty());

    // Empty is not counted, so the total is 2. A failure follows the count after " — " as "<name>
    // : bundle : <git's message>".
    EXPECT_EQ(run(m_keys.recipient),
              QStringLiteral("2 dépôts sauvegardés (bundles chiffrés) — Empty : bundle : ") + refusal);
    // A run with any failing repository does not update the stamp.
    EXPECT_EQ(AppSettings::shared().lastXcodeBackupAt(), 1234.0);

    // A second failure, hidden, comes first; the two are joined after the single dash.
    ASSERT_TRUE(QDir().mkpath(repo(QStringLiteral(".vide"))));
    ASSERT_EQ(xcodeTestGit(repo(QStringLiteral(".vide")), {QStringLiteral("init"), QStringLiteral("-q")}).code, 0);
    // ".vide" sorts before "Empty" ('.' 0x2E is below 'E' 0x45), so it is listed first; failures
    // after the first are joined with " · ".
    EXPECT_EQ(run(m_keys.recipient),
              QStringLiteral("2 dépôts sauvegardés (bundles chiffrés) — .vide : bundle : ") + refusal
                  + QStringLiteral(" · Empty : bundle : ") + refusal);
    EXPECT_EQ(AppSettings::shared().lastXcodeBackupAt(), 1234.0);

    // An age failure names the repository too, and its plain bundle goes all the same.
    const QString ageFailure = run(QStringLiteral("not-a-key"));
    EXPECT_TRUE(ageFailure.startsWith(QStringLiteral("0 dépôts sauvegardés (bundles chiffrés) — .vide : bundle : ")))
        << ageFailure.toStdString();
    EXPECT_TRUE(ageFailure.contains(QStringLiteral(" · Beta : age : "))) << ageFailure.toStdString();
    EXPECT_TRUE(ageFailure.contains(QStringLiteral(" · alpha : age : "))) << ageFailure.toStdString();
    // The plain bundles are removed even when their encryption failed.
    EXPECT_TRUE(m_folders.leftInTemp(QStringLiteral("*.bundle")).isEmpty());
}

TEST_F(SauvegardeXcodeRun, RepositoryWithFilesButNoCommitIsSavedAndLeftUnborn)
{
    makeRepository(QStringLiteral("Neuf"), false, {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    // a.txt is staged and b.txt is untracked in a repository with no commit yet.
    ASSERT_EQ(xcodeTestGit(repo(QStringLiteral("Neuf")), {QStringLiteral("add"), QStringLiteral("a.txt")}).code, 0);

    EXPECT_EQ(run(m_keys.recipient), QStringLiteral("1 dépôts sauvegardés (bundles chiffrés)"));

    // The bundle holds the files as one commit; the repository has no commit again, its files untracked.
    const QStringList dated = datedFolders();
    ASSERT_EQ(dated.size(), 1);
    const QString bundle =
        decrypt(QDir(QDir(xcodeFolder()).filePath(dated.constFirst())).filePath(QStringLiteral("Neuf.bundle.age")));
    // The repository has no branch, so the bundle's HEAD is what gets fetched.
    ASSERT_EQ(xcodeTestGit(scratch(),
                           {QStringLiteral("fetch"), QStringLiteral("-q"), bundle, QStringLiteral("HEAD:refs/neuf")})
                  .code,
              0);
    // Without -1, log prints every subject, so matching a single subject shows the bundle holds
    // exactly one commit.
    EXPECT_EQ(
        xcodeTestGit(scratch(), {QStringLiteral("log"), QStringLiteral("--format=%s"), QStringLiteral("refs/neuf")})
            .sortie,
        xcodeTestWip);
    // HEAD does not resolve again: the temporary commit was taken away and the branch is unborn.
    EXPECT_NE(
        xcodeTestGit(
            repo(QStringLiteral("Neuf")),
            {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("-q"), QStringLiteral("HEAD")})
            .code,
        0);
    // No reference at all remains in the repository.
    EXPECT_TRUE(xcodeTestGit(repo(QStringLiteral("Neuf")), {QStringLiteral("for-each-ref")}).sortie.isEmpty());
    // Both files are untracked, including a.txt, which was staged before the run.
    EXPECT_EQ(status(QStringLiteral("Neuf")), (QStringList{QStringLiteral("?? a.txt"), QStringLiteral("?? b.txt")}));
    // Saving a repository without commits counts as success, so the run is stamped.
    EXPECT_GT(AppSettings::shared().lastXcodeBackupAt(), 1234.0);
}

TEST_F(SauvegardeXcodeRun, RefusedTemporaryCommitLeavesNothingStaged)
{
    makeRepository(QStringLiteral("Hook"));
    const QString hook = QDir(repo(QStringLiteral("Hook"))).filePath(QStringLiteral(".git/hooks/pre-commit"));
    // The hook exits 1, so git refuses every commit in this repository, including the temporary
    // one.
    backupTest::writeFile(hook, "#!/bin/sh\nexit 1\n");
    ASSERT_TRUE(QFile::setPermissions(hook, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    backupTest::writeFile(QDir(repo(QStringLiteral("Hook"))).filePath(QStringLiteral("new.txt")), "new\n");
    const QString headBefore = head(QStringLiteral("Hook"));

    // Saved without its work in progress, which stays untracked rather than staged.
    EXPECT_EQ(run(m_keys.recipient), QStringLiteral("1 dépôts sauvegardés (bundles chiffrés)"));
    EXPECT_EQ(head(QStringLiteral("Hook")), headBefore);
    // new.txt ends up untracked, not left staged by a temporary commit that was never made.
    EXPECT_EQ(status(QStringLiteral("Hook")), QStringList{QStringLiteral("?? new.txt")});
}

TEST_F(SauvegardeXcodeRun, KeyIsTrimmedOfWhiteSpaceAndLineBreaks)
{
    makeRepository(QStringLiteral("Atlas"));
    // The recipient as is, with a trailing newline, and with leading blanks and a CRLF ending;
    // each must give a successful run.
    const QString cases[] = {
        m_keys.recipient,
        m_keys.recipient + QStringLiteral("\n"),
        QStringLiteral(" \t") + m_keys.recipient + QStringLiteral("\r\n"),
    };
    for (const QString& key : cases) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(run(key), QStringLiteral("1 dépôts sauvegardés (bundles chiffrés)"));
    }
    const QStringList dated = datedFolders();
    // Only the existence of a dated folder is checked, and then the newest bundle is verified.
    ASSERT_FALSE(dated.isEmpty());
    const QString bundle =
        decrypt(QDir(QDir(xcodeFolder()).filePath(dated.constLast())).filePath(QStringLiteral("Atlas.bundle.age")));
    EXPECT_EQ(xcodeTestGit(scratch(), {QStringLiteral("bundle"), QStringLiteral("verify"), bundle}).code, 0);
}

TEST_F(SauvegardeXcodeRun, RefusalsTouchNoRepositoryAndLeaveTheStamp)
{
    // A repository with work in progress that a run would commit for a moment.
    makeRepository(QStringLiteral("Zed"));
    backupTest::writeFile(QDir(repo(QStringLiteral("Zed"))).filePath(QStringLiteral("a.txt")), "changed\n");
    ASSERT_EQ(xcodeTestGit(repo(QStringLiteral("Zed")), {QStringLiteral("add"), QStringLiteral("a.txt")}).code, 0);
    const QString reflogBefore = reflog(QStringLiteral("Zed"));
    // A destination under the test's HOME, so it lies on the home device, the case that
    // SauvegardeGit::messagePCloud reports.
    const QString pcloud = QDir(QDir::homePath()).filePath(QStringLiteral("pCloud Drive/Sauvegardes"));
    // A projects folder holding only a plain subfolder and no repository.
    const QString plainProjects = m_folders.path(QStringLiteral("sans-depot"));
    ASSERT_TRUE(QDir().mkpath(plainProjects + QStringLiteral("/Plain")));

    struct Case
    {
        const char* name;
        QString destination;
        QString projectsFolder;
        QString expected;
        QString untouched; // a folder the refusal must not create
    };
    const Case cases[] = {
        {"missing projects folder",
         backup(),
         m_folders.path(QStringLiteral("absent")),
         QStringLiteral("Aucun changement depuis la dernière sauvegarde."),
         xcodeFolder()},
        {"projects folder without a repository",
         backup(),
         plainProjects,
         QStringLiteral("Aucun changement depuis la dernière sauvegarde."),
         xcodeFolder()},
        {"pCloud on the home device", pcloud, projects(), SauvegardeGit::messagePCloud(), pcloud},
        {"no destination", QStringLiteral("  "), projects(), SauvegardeGit::messageSansDestination(), QString()},
    };
    // All four runs use Zed's projects folder or none; none of them may touch Zed or stamp the
    // run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message =
            fakes::waitForTask(SauvegardeXcode::executer(c.destination, m_keys.recipient, c.projectsFolder));
        EXPECT_EQ(message, c.expected);
        EXPECT_EQ(AppSettings::shared().lastXcodeBackupAt(), 1234.0);
        // The blank-destination case has no folder to check, so its empty path is skipped.
        if (!c.untouched.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(c.untouched));
        }
        EXPECT_EQ(reflog(QStringLiteral("Zed")), reflogBefore);
        // Zed's staged change is still in the index and its reflog is unchanged, so no temporary
        // commit was made.
        EXPECT_EQ(status(QStringLiteral("Zed")), QStringList{QStringLiteral("M  a.txt")});
    }
    // A blank destination must not be resolved into a relative "Xcode" folder in the current
    // directory.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("Xcode"))));
}

TEST_F(SauvegardeXcodeRun, SecondRunStartedDuringTheFirstWaitsForIt)
{
    makeRepository(QStringLiteral("Atlas"));
    backupTest::writeFile(QDir(repo(QStringLiteral("Atlas"))).filePath(QStringLiteral("a.txt")), "changed\n");
    // Every git call of a run is journaled; the status calls are slowed, so two runs at once would interleave.
    const QString journal = m_folders.path(QStringLiteral("git.log"));
    const QString wrapper = m_folders.path(QStringLiteral("git-slow"));
    // The wrapper writes "begin" before and "end" after every git call and sleeps 0.2 s on status
    // calls. It does not exec, so it can record the end and pass on git's exit code.
    backupTest::writeFile(
        wrapper,
        "#!/bin/sh\necho begin >> '" + journal.toUtf8()
            + "'\nif [ \"$1\" = status ]; then sleep 0.2; fi\n/usr/bin/git \"$@\"\ncode=$?\necho end >> '"
            + journal.toUtf8() + "'\nexit $code\n");
    ASSERT_TRUE(
        QFile::setPermissions(wrapper, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    SauvegardeGit::outils::remplacerCheminGit(wrapper);

    // Both runs are created before either is awaited, so the second starts while the first is
    // still running.
    QCoro::Task<QString> first = SauvegardeXcode::executer(backup(), m_keys.recipient, projects());
    QCoro::Task<QString> second = SauvegardeXcode::executer(backup(), m_keys.recipient, projects());
    EXPECT_EQ(fakes::waitForTask(std::move(first)), QStringLiteral("1 dépôts sauvegardés (bundles chiffrés)"));
    EXPECT_EQ(fakes::waitForTask(std::move(second)), QStringLiteral("1 dépôts sauvegardés (bundles chiffrés)"));

    QFile log(journal);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // Strict begin/end alternation means no git call started before the previous one ended; two
    // overlapping runs would produce two "begin" lines in a row.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines.at(i), i % 2 == 0 ? QStringLiteral("begin") : QStringLiteral("end")) << "git call " << i;
    }
    // Both runs made and undid their temporary commit.
    EXPECT_EQ(reflog(QStringLiteral("Atlas")).count(QStringLiteral("sauvegarde auto")), 2);
    // a.txt was modified but never staged, and it comes back the same way after both runs.
    EXPECT_EQ(status(QStringLiteral("Atlas")), QStringList{QStringLiteral(" M a.txt")});
}

TEST(SauvegardeXcode, OfferedOnlyWithAFolderAndAKey)
{
    struct Case
    {
        const char* name;
        QString folder;
        QString key;
        bool offered;
    };
    // configuree reads the backup folder and the age key from AppSettings. A blank or
    // whitespace-only value counts as missing, while "~/Sauvegardes" is accepted as it is.
    const Case cases[] = {
        {"both set", QStringLiteral("~/Sauvegardes"), QStringLiteral("age1abc"), true},
        {"no folder", QString(), QStringLiteral("age1abc"), false},
        {"folder of spaces", QStringLiteral(" \t "), QStringLiteral("age1abc"), false},
        {"no key", QStringLiteral("/b"), QString(), false},
        {"key of spaces", QStringLiteral("/b"), QStringLiteral("   "), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings::shared().setBackupDir(c.folder);
        AppSettings::shared().setAgePublicKey(c.key);
        EXPECT_EQ(SauvegardeXcode::configuree(), c.offered);
    }
}

TEST_F(SauvegardeXcodeRun, ThePlainBundleIsMadeOnlyInAPrivateFolderOfTheAppAndGoesWithIt)
{
    makeRepository(QStringLiteral("Atlas"));
    backupTest::writeFile(QDir(repo(QStringLiteral("Atlas"))).filePath(QStringLiteral("a.txt")), "changed\n");
    // A folder that a crash left behind, with the plain bundle it held.
    const QString left = QDir(files::appFolder()).filePath(QStringLiteral("sauvegarde-xcode-crash1"));
    ASSERT_TRUE(QDir().mkpath(left));
    backupTest::writeFile(QDir(left).filePath(QStringLiteral("Atlas.bundle")), "history in clear");

    // Where git is asked to write each bundle, and the rights of that folder at that moment.
    const QString journal = m_folders.path(QStringLiteral("bundles.log"));
    const QString wrapper = m_folders.path(QStringLiteral("git-bundles"));
    backupTest::writeFile(wrapper,
                          "#!/bin/sh\nif [ \"$1\" = bundle ]; then echo \"$3\" >> '" + journal.toUtf8()
                              + "'; stat -c %a \"$(dirname \"$3\")\" >> '" + journal.toUtf8()
                              + "'; fi\nexec /usr/bin/git \"$@\"\n");
    ASSERT_TRUE(
        QFile::setPermissions(wrapper, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    SauvegardeGit::outils::remplacerCheminGit(wrapper);

    // Everything created in the shared temporary folder during the run.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // IN_CREATE and IN_MOVED_TO catch both files created directly in the shared temporary folder
    // and files renamed into it.
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(m_folders.temp()).constData(), IN_CREATE | IN_MOVED_TO), 0);
    // Under umask 022 a plain mkdir gives 755, so a logged 700 shows the run set the private
    // folder's mode itself. The previous umask is restored right after the run.
    const mode_t umask = ::umask(022);
    const QString message = run(m_keys.recipient);
    ::umask(umask);
    QStringList created;
    // Events have variable length, so the buffer is aligned for inotify_event and walked by
    // offset.
    alignas(inotify_event) char events[8192];
    for (ssize_t size = ::read(watch, events, sizeof events); size > 0; size = ::read(watch, events, sizeof events)) {
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            created.append(QString::fromLocal8Bit(event->len ? event->name : ""));
            // Each step skips the fixed header plus the name length, for example 16 + 16 bytes for
            // an event carrying a 16-byte padded name.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);

    EXPECT_EQ(message, QStringLiteral("1 dépôts sauvegardés (bundles chiffrés)"));
    EXPECT_EQ(created, QStringList()) << "nothing is written in the shared temporary folder";
    QFile log(journal);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Exactly one bundle command, for Atlas, means exactly two lines: the path and the mode.
    ASSERT_EQ(lines.size(), 2);
    const QString bundle = lines.at(0);
    EXPECT_EQ(lines.at(1), QStringLiteral("700"));
    const QString folder = QFileInfo(bundle).absolutePath();
    // The private folder sits directly in the app folder.
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QDir(files::appFolder()).absolutePath());
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("sauvegarde-xcode-")));
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the private folder goes with the plain bundle";
    // The crash leftover made before the run must be gone as well.
    EXPECT_EQ(QDir(files::appFolder()).entryList({QStringLiteral("sauvegarde-xcode-*")}, QDir::AllEntries),
              QStringList())
        << "a folder left by a crash is removed too";
    EXPECT_EQ(xcodeTestGit(scratch(),
                           {QStringLiteral("bundle"),
                            QStringLiteral("verify"),
                            decrypt(outputOfLastRun(QStringLiteral("Atlas.bundle.age")))})
                  .code,
              0);
}

TEST_F(SauvegardeXcodeRun, RepositoriesInTheMiddleOfAnOperationKeepTheirStateAndTheirHistoryIsBundled)
{
    // Each repository: a base commit, a branch "autre" and two commits of the main branch that all change the
    // same line, then an operation stopped on its conflict.
    const struct
    {
        QString name;
        QStringList operation;
        QString marker; // in the git folder
        QString said;
    } cases[] = {
        {QStringLiteral("Cueillette"),
         {QStringLiteral("cherry-pick"), QStringLiteral("autre")},
         QStringLiteral("CHERRY_PICK_HEAD"),
         QStringLiteral("cherry-pick")},
        {QStringLiteral("Fusion"),
         {QStringLiteral("merge"), QStringLiteral("autre")},
         QStringLiteral("MERGE_HEAD"),
         QStringLiteral("fusion")},
        {QStringLiteral("Rebase"),
         {QStringLiteral("rebase"), QStringLiteral("autre")},
         QStringLiteral("rebase-merge"),
         QStringLiteral("rebase")},
        {QStringLiteral("Retour"),
         {QStringLiteral("revert"), QStringLiteral("--no-edit"), QStringLiteral("HEAD~1")},
         QStringLiteral("REVERT_HEAD"),
         QStringLiteral("revert")},
    };
    QStringList said;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        makeRepository(c.name);
        const QString file = QDir(repo(c.name)).filePath(QStringLiteral("a.txt"));
        // Writes the content and commits it with the content as the message; an ASSERT failure
        // returns only from the lambda.
        const auto commit = [&](const QByteArray& content) {
            backupTest::writeFile(file, content);
            ASSERT_EQ(xcodeTestGit(repo(c.name),
                                   {QStringLiteral("commit"), QStringLiteral("-qam"), QString::fromLatin1(content)})
                          .code,
                      0);
        };
        // "autre" points at the base commit made by makeRepository.
        ASSERT_EQ(xcodeTestGit(repo(c.name), {QStringLiteral("branch"), QStringLiteral("autre")}).code, 0);
        commit("main one\n");
        commit("main two\n");
        ASSERT_EQ(
            xcodeTestGit(repo(c.name), {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("autre")})
                .code,
            0);
        commit("other\n");
        // "checkout -" returns to the branch checked out before "autre".
        ASSERT_EQ(
            xcodeTestGit(repo(c.name), {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-")}).code,
            0);
        // Each operation stops on its conflict with a non-zero exit. The revert of HEAD~1 undoes
        // "main one", a line that "main two" already replaced.
        ASSERT_NE(xcodeTestGit(repo(c.name), c.operation).code, 0);
        ASSERT_TRUE(QFileInfo::exists(QDir(repo(c.name)).filePath(QStringLiteral(".git/") + c.marker)));
        // Expected part of the summary, for example "Fusion : fusion en cours, seul l'historique
        // validé est sauvegardé".
        said.append(c.name + QStringLiteral(" : ") + c.said
                    + QStringLiteral(" en cours, seul l'historique validé est sauvegardé"));
    }
    QMap<QString, QMap<QString, QByteArray>> before;
    QMap<QString, QByteArray> workingFiles;
    QMap<QString, QStringList> history;
    for (const auto& c : cases) {
        before.insert(c.name, gitState(c.name));
        workingFiles.insert(c.name, files::readAll(QDir(repo(c.name)).filePath(QStringLiteral("a.txt"))).valueOr({}));
        history.insert(c.name, branches(c.name));
        // The working file still has conflict markers, so it must come through the run byte for
        // byte.
        ASSERT_TRUE(workingFiles.value(c.name).contains("<<<<<<<"));
    }

    // All four are counted, and their notes follow the same name order as the cases, joined with "
    // · ".
    EXPECT_EQ(run(m_keys.recipient),
              QStringLiteral("4 dépôts sauvegardés (bundles chiffrés) — ") + said.join(QStringLiteral(" · ")));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The run must leave every non-object file under .git exactly as it was, with the
        // operation still in progress.
        EXPECT_EQ(gitState(c.name), before.value(c.name)) << "index, HEAD, refs, logs and the operation's state";
        EXPECT_EQ(files::readAll(QDir(repo(c.name)).filePath(QStringLiteral("a.txt"))).valueOr({}),
                  workingFiles.value(c.name));
        const QString bundle = decrypt(outputOfLastRun(c.name + QStringLiteral(".bundle.age")));
        // The bundle carries exactly the repository's branches and their commits, with no
        // temporary commit added.
        EXPECT_EQ(bundleBranches(bundle), history.value(c.name));
    }
    // Each saved what could be saved without touching it: the run is stamped.
    EXPECT_GT(AppSettings::shared().lastXcodeBackupAt(), 1234.0);
}

TEST_F(SauvegardeXcodeRun, ALockHeldInARepositoryIsReportedAndLeftInPlace)
{
    makeRepository(QStringLiteral("Atlas"));
    makeRepository(QStringLiteral("Verrou"));
    backupTest::writeFile(QDir(repo(QStringLiteral("Verrou"))).filePath(QStringLiteral("a.txt")), "work\n");
    const QString lock = QDir(repo(QStringLiteral("Verrou"))).filePath(QStringLiteral(".git/index.lock"));
    // The lock file's content is later compared to show it was neither replaced nor removed.
    backupTest::writeFile(lock, "another git at work");
    const QMap<QString, QByteArray> before = gitState(QStringLiteral("Verrou"));
    const QStringList history = branches(QStringLiteral("Verrou"));

    // Verrou still counts among the two saved repositories; the lock only adds a note after the
    // count.
    EXPECT_EQ(run(m_keys.recipient),
              QStringLiteral("2 dépôts sauvegardés (bundles chiffrés) — Verrou : verrou « .git/index.lock » présent, "
                             "laissé en place : seul l'historique validé est sauvegardé"));
    EXPECT_EQ(files::readAll(lock).valueOr({}), QByteArray("another git at work"));
    EXPECT_EQ(gitState(QStringLiteral("Verrou")), before);
    EXPECT_EQ(bundleBranches(decrypt(outputOfLastRun(QStringLiteral("Verrou.bundle.age")))), history);

    AppSettings::shared().setLanguageChoice(QStringLiteral("en"));
    // The message builders take the language explicitly and give the English wording of the same
    // notes.
    EXPECT_EQ(SauvegardeXcode::messageVerrouDepot(Language::en),
              QStringLiteral("lock “.git/index.lock” present, left in place: only the committed history was saved"));
    EXPECT_EQ(SauvegardeXcode::messageOperationEnCours(QStringLiteral("merge"), Language::en),
              QStringLiteral("merge in progress, only the committed history was saved"));
    // The language is set back to French for the rest of the run.
    AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
}
