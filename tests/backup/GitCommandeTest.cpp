// The git runner against the real /usr/bin/git, in temporary folders and a temporary HOME.
#include "BackupTestSupport.h"
#include "backup/SauvegardeGit.h"

#include <QFile>
#include <QUuid>
#include <QtConcurrent>

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using SauvegardeGit::gitCommande;

namespace
{
// Sets (or removes, for a null value) environment variables for the life of the object.
class EnvironmentGuard
{
    // Each instance puts the variables back in its destructor, so a second copy would restore them
    // a second time, possibly after a later guard had already changed them.
    Q_DISABLE_COPY_MOVE(EnvironmentGuard)

public:
    // For each pair, in list order, it records the current state before changing it. A null
    // QByteArray unsets the variable; any non-null value, even an empty one, is set with qputenv.
    explicit EnvironmentGuard(const QList<std::pair<const char*, QByteArray>>& values)
    {
        for (const auto& [name, value] : values) {
            // The set flag is needed because qgetenv returns an empty array both for an unset
            // variable and for one set to the empty string, and only the flag lets the destructor
            // tell them apart.
            m_old.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            if (value.isNull()) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        }
    }
    ~EnvironmentGuard()
    {
        // A variable that was set gets its old value back and one that was unset is unset again,
        // whatever the test did to it in between.
        for (const Old& old : std::as_const(m_old)) {
            if (old.set) {
                qputenv(old.name, old.value);
            } else {
                qunsetenv(old.name);
            }
        }
    }

private:
    struct Old
    {
        // The pointer is kept as given, so the text it points to must outlive the guard; the
        // string literals used in these tests do.
        const char* name;
        bool set;
        QByteArray value;
    };
    QList<Old> m_old;
};
} // namespace

// The committer variables name someone else in every case, so a committer that matches the author
// shows that gitCommande sets the committer identity itself rather than taking it from the
// environment.
TEST(GitCommande, CommitsWithTheAuthorAsCommitterWhateverTheEnvironmentSays)
{
    struct Case
    {
        const char* name;
        QByteArray authorName;  // null: not set
        QByteArray authorEmail; // null: not set
        QString expected;       // %an/%cn %ae/%ce
    };
    // Two cases: one with no author variables at all, and one with both author variables set.
    const Case cases[] = {
        {"no author", QByteArray(), QByteArray(), QStringLiteral("Varnetholm/Varnetholm %1/%1")},
        {"author set",
         "Alice Martin",
         "alice@example.org",
         QStringLiteral("Alice Martin/Alice Martin alice@example.org/alice@example.org")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh folders for each case: if the repository were reused, the second case's log would
        // show two commits and its exact comparison would fail.
        backupTest::PrivateFolders folders;
        // The null values unset the author variables, so nothing inherited from the runner's
        // environment can supply an author in the first case.
        const EnvironmentGuard environment({
            {"GIT_AUTHOR_NAME", c.authorName},
            {"GIT_AUTHOR_EMAIL", c.authorEmail},
            {"GIT_COMMITTER_NAME", "Someone Else"},
            {"GIT_COMMITTER_EMAIL", "someone@example.net"},
        });
        const QString repo = folders.path(QStringLiteral("repo"));
        ASSERT_TRUE(QDir().mkpath(repo));
        ASSERT_EQ(gitCommande({QStringLiteral("init")}, repo).code, 0);
        backupTest::writeFile(repo + QStringLiteral("/sites.json"), "[]");
        ASSERT_EQ(gitCommande({QStringLiteral("add"), QStringLiteral("-A")}, repo).code, 0);
        const SauvegardeGit::ResultatGit commit =
            gitCommande({QStringLiteral("commit"), QStringLiteral("-m"), QStringLiteral("Sauvegarde")}, repo);
        // Streams git's merged output on failure, for example a complaint that no identity could
        // be found.
        ASSERT_EQ(commit.code, 0) << commit.sortie.toStdString();

        // With a single commit the log is one line. Because gitCommande trims its output, the
        // exact comparison below needs no trailing newline.
        const SauvegardeGit::ResultatGit log =
            gitCommande({QStringLiteral("log"), QStringLiteral("--format=%an/%cn %ae/%ce")}, repo);
        EXPECT_EQ(log.code, 0);
        if (c.authorEmail.isNull()) {
            // The app's own address: one address for both, whatever it is.
            const QStringList parts = log.sortie.split(QLatin1Char(' '));
            ASSERT_EQ(parts.size(), 2) << log.sortie.toStdString();
            EXPECT_EQ(parts[0], QStringLiteral("Varnetholm/Varnetholm"));
            const QStringList addresses = parts[1].split(QLatin1Char('/'));
            ASSERT_EQ(addresses.size(), 2);
            EXPECT_EQ(addresses[0], addresses[1]);
            EXPECT_TRUE(addresses[0].contains(QLatin1Char('@')));
            // Rules out an address taken from GIT_COMMITTER_EMAIL.
            EXPECT_NE(addresses[0], QStringLiteral("someone@example.net"));
        } else {
            EXPECT_EQ(log.sortie, c.expected);
        }
    }
}

TEST(GitCommande, MergesBothOutputsTrimsThemAndDropsWhatIsNotUtf8)
{
    backupTest::PrivateFolders folders;
    const QString repo = folders.path(QStringLiteral("repo"));
    ASSERT_TRUE(QDir().mkpath(repo));
    ASSERT_EQ(gitCommande({QStringLiteral("init"), QStringLiteral("-q")}, repo).code, 0);

    // rev-parse of a missing revision echoes it on the output and complains on the error.
    const SauvegardeGit::ResultatGit missing = gitCommande({QStringLiteral("rev-parse"), QStringLiteral("nope")}, repo);
    EXPECT_NE(missing.code, 0);
    // Matching a whole line "nope" needs git's standard output. The error text on its own would
    // also contain the word, so a plain contains() would not prove that both streams were merged.
    EXPECT_TRUE(missing.sortie.split(QLatin1Char('\n')).contains(QStringLiteral("nope")))
        << missing.sortie.toStdString();
    EXPECT_TRUE(missing.sortie.contains(QStringLiteral("unknown revision"))) << missing.sortie.toStdString();
    // Git ends its messages with a newline, so the absence of one shows the result was trimmed.
    EXPECT_FALSE(missing.sortie.endsWith(QLatin1Char('\n')));

    // status in an empty repository exits with 0 and prints only on standard output.
    const SauvegardeGit::ResultatGit clean = gitCommande({QStringLiteral("status")}, repo);
    EXPECT_EQ(clean.code, 0);
    EXPECT_TRUE(clean.sortie.contains(QStringLiteral("nothing to commit"))) << clean.sortie.toStdString();

    // Output that is not UTF-8 reads as nothing rather than as replacement characters.
    backupTest::writeFile(repo + QStringLiteral("/latin1.txt"), "caf\xe9 cr\xe8me");
    const SauvegardeGit::ResultatGit hash =
        gitCommande({QStringLiteral("hash-object"), QStringLiteral("-w"), QStringLiteral("latin1.txt")}, repo);
    ASSERT_EQ(hash.code, 0);
    // The hash is passed on as returned. This works only because the output is trimmed: a trailing
    // newline would make the object name invalid.
    const SauvegardeGit::ResultatGit latin1 =
        gitCommande({QStringLiteral("cat-file"), QStringLiteral("-p"), hash.sortie}, repo);
    EXPECT_EQ(latin1.code, 0);
    // cat-file succeeds, yet the bytes are not valid UTF-8, so the whole output comes back as an
    // empty string.
    EXPECT_EQ(latin1.sortie, QString());
}

TEST(GitCommande, OutputLargerThanAPipeComesBackWholeFromAWorkerThread)
{
    backupTest::PrivateFolders folders;
    const QString repo = folders.path(QStringLiteral("repo"));
    ASSERT_TRUE(QDir().mkpath(repo));
    ASSERT_EQ(gitCommande({QStringLiteral("init"), QStringLiteral("-q")}, repo).code, 0);
    QByteArray big;
    // Builds about 300 KiB of text, far more than a pipe buffer holds. A runner that waited for
    // the process to end before draining its output would block forever here.
    for (int line = 0; big.size() < 300 * 1024; ++line) {
        big += "line " + QByteArray::number(line) + " of the large backup file\n";
    }
    backupTest::writeFile(repo + QStringLiteral("/big.txt"), big);
    const SauvegardeGit::ResultatGit hash =
        gitCommande({QStringLiteral("hash-object"), QStringLiteral("-w"), QStringLiteral("big.txt")}, repo);
    ASSERT_EQ(hash.code, 0) << hash.sortie.toStdString();

    const QStringList arguments{QStringLiteral("cat-file"), QStringLiteral("-p"), hash.sortie};
    // Runs gitCommande on a QtConcurrent pool thread and blocks on result(), so the call has to
    // work on a thread with no event loop of its own.
    const SauvegardeGit::ResultatGit shown = QtConcurrent::run(&gitCommande, arguments, repo).result();
    EXPECT_EQ(shown.code, 0);
    // big ends with '\n'; trimmed() removes only that final newline, which is exactly what
    // gitCommande's trimming removes.
    EXPECT_EQ(shown.sortie.toUtf8(), big.trimmed());
}

TEST(GitCommande, ToolThatCannotStartGivesCodeOneAndTheSystemsWords)
{
    backupTest::PrivateFolders folders;
    // A fresh UUID as the name guarantees that the working folder does not exist.
    const QString absent = folders.path(QUuid::createUuid().toString(QUuid::WithoutBraces));
    const SauvegardeGit::ResultatGit missingFolder = gitCommande({QStringLiteral("status")}, absent);
    // A missing working directory keeps git from starting at all. The result is code 1 with the
    // system's text for ENOENT, decoded as local 8-bit.
    EXPECT_EQ(missingFolder.code, 1);
    EXPECT_TRUE(missingFolder.sortie.contains(QString::fromLocal8Bit(std::strerror(ENOENT))))
        << missingFolder.sortie.toStdString();

    // Points the runner at a path where no program exists.
    SauvegardeGit::outils::remplacerCheminGit(folders.path(QStringLiteral("no-git")));
    const SauvegardeGit::ResultatGit missingTool = gitCommande({QStringLiteral("status")}, folders.temp());
    // The path is restored right after the call and before any check, so a failing assertion
    // cannot leave the replaced path in place for later tests.
    SauvegardeGit::outils::retablir();
    EXPECT_EQ(missingTool.code, 1);
    EXPECT_FALSE(missingTool.sortie.isEmpty());
    // Confirms that retablir brings back the default git path.
    EXPECT_EQ(SauvegardeGit::outils::cheminGit(), QStringLiteral("/usr/bin/git"));
}
