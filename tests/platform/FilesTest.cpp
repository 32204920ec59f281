/*
 * Checks the file helpers on POSIX permission bits. Private folders must end up 0700 and private
 * files 0600 under any umask. makePrivate only clears bits. createPrivateFile leaves an existing
 * file alone. writeNewPrivateFile refuses an existing file or link. readRegularFile reads only
 * regular files within a byte bound. A replaceable permission setter imitates a disk that refuses
 * chmod. Small helpers set the umask for one scope, read a mode with stat and chmod a path.
 */
#include "platform/files/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace
{
// The process umask for one test, given back at its end.
struct FilesUmask
{
    // umask returns the previous mask, which the destructor puts back.
    explicit FilesUmask(mode_t mask)
        : previous(::umask(mask))
    { }
    ~FilesUmask()
    {
        ::umask(previous);
    }
    mode_t previous;
};

mode_t filesModeOf(const QString& path)
{
    struct stat info
    { };
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits. A
    // failed stat gives mode_t(-1), which matches no expected mode.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : mode_t(-1);
}

void filesChmod(const QString& path, mode_t mode)
{
    // A failed ASSERT here ends only this helper, and the calling test goes on.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}
} // namespace

TEST(Files, PrivateFoldersAndFilesWhateverTheUmask)
{
    // No mask, the common 022 and the strict 077: the result must be the same under all three.
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        FilesUmask umask(mask);
        QTemporaryDir home;
        // Neither "data" nor "Varnetholm" exists yet, so the folder is made with its parent.
        const QString folder = home.filePath(QStringLiteral("data/Varnetholm"));
        ASSERT_TRUE(files::ensurePrivateFolder(folder));
        EXPECT_EQ(filesModeOf(folder), 0700);

        const QString written = folder + QStringLiteral("/report.txt");
        ASSERT_TRUE(files::writeAtomically(written, "one").ok());
        EXPECT_EQ(filesModeOf(written), 0600);
        // Widened by hand, so the next write must narrow it again rather than keep the old file's
        // rights.
        filesChmod(written, 0644); // rewritten: private again, not the old file's rights
        ASSERT_TRUE(files::writeAtomically(written, "two").ok());
        EXPECT_EQ(filesModeOf(written), 0600);

        const QString created = folder + QStringLiteral("/Varnetholm.store");
        ASSERT_TRUE(files::createPrivateFile(created).ok());
        EXPECT_EQ(filesModeOf(created), 0600);
        // A new private file is created empty.
        EXPECT_EQ(QFileInfo(created).size(), 0);
    }
}

TEST(Files, MakePrivateTakesRightsAwayAndNeverAddsAny)
{
    // Folders keep only owner bits and files only owner read and write. 0750 gives 0700 and 0604
    // gives 0600, while 0500 and 0400 keep their narrower bits, so no right is ever added.
    const struct
    {
        bool folder;
        mode_t before;
        mode_t after;
    } cases[] = {
        {true, 0755, 0700},
        {true, 0700, 0700},
        {true, 0750, 0700},
        {true, 0500, 0500},
        {false, 0644, 0600},
        {false, 0666, 0600},
        {false, 0600, 0600},
        {false, 0400, 0400},
        {false, 0604, 0600},
    };
    for (const auto& c : cases) {
        // Shows the mode in octal, so the trace reads as, for example, "file 644".
        SCOPED_TRACE(testing::Message() << (c.folder ? "folder " : "file ") << std::oct << c.before);
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("x"));
        if (c.folder) {
            ASSERT_TRUE(QDir().mkdir(path));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        filesChmod(path, c.before);
        EXPECT_TRUE(files::makePrivate(path));
        EXPECT_EQ(filesModeOf(path), c.after);
        if (c.folder) {
            // ensurePrivateFolder on an existing folder must not widen it, so a 0500 folder stays
            // 0500.
            EXPECT_TRUE(files::ensurePrivateFolder(path));
            EXPECT_EQ(filesModeOf(path), c.after);
        }
        filesChmod(path, 0700); // so that the temporary folder can go
    }
    // A path that does not exist counts as success.
    EXPECT_TRUE(files::makePrivate(QStringLiteral("/nonexistent/varnetholm/none")));
}

TEST(Files, CreatingAPrivateFileLeavesAnExistingOneAlone)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("kept"));
    ASSERT_TRUE(files::writeAtomically(path, "data").ok());
    filesChmod(path, 0640);
    // The file already exists, so its 0640 mode and its content must both stay.
    ASSERT_TRUE(files::createPrivateFile(path).ok());
    EXPECT_EQ(filesModeOf(path), 0640);
    EXPECT_EQ(files::readAll(path).valueOr({}), QByteArray("data"));
}

TEST(Files, NewPrivateFileIsTheUsersAloneAndNeverReplacesWhatIsThere)
{
    QTemporaryDir home;
    for (const mode_t mask : {mode_t(0), mode_t(022)}) {
        SCOPED_TRACE(mask);
        FilesUmask umask(mask);
        // The mask is printed in decimal, so the names are key-0 and key-18.
        const QString path = home.filePath(QStringLiteral("key-%1").arg(mask));
        ASSERT_TRUE(files::writeNewPrivateFile(path, "AGE-SECRET-KEY-1\n").ok());
        EXPECT_EQ(filesModeOf(path), 0600);
        EXPECT_EQ(files::readAll(path).valueOr({}), QByteArray("AGE-SECRET-KEY-1\n"));
    }

    // A file, or a link planted towards another file: refused, both left as they were.
    const QString existing = home.filePath(QStringLiteral("existing"));
    ASSERT_TRUE(files::writeAtomically(existing, "theirs").ok());
    const QString link = home.filePath(QStringLiteral("link"));
    const QString target = home.filePath(QStringLiteral("target"));
    // The link points at a file that does not exist, so following it would create the target.
    ASSERT_TRUE(QFile::link(target, link));
    for (const QString& path : {existing, link}) {
        EXPECT_FALSE(files::writeNewPrivateFile(path, "mine").ok());
    }
    EXPECT_EQ(files::readAll(existing).valueOr({}), QByteArray("theirs"));
    // The target is still missing, so the write did not go through the link.
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(Files, BoundedReadTakesOnlyRegularFilesWithinTheBound)
{
    QTemporaryDir home;
    const QString regular = home.filePath(QStringLiteral("sites.json"));
    ASSERT_TRUE(files::writeAtomically(regular, "[1, 2, 3]").ok());
    const QString linkToRegular = home.filePath(QStringLiteral("link.json"));
    ASSERT_TRUE(QFile::link(regular, linkToRegular));
    const QString linkToZero = home.filePath(QStringLiteral("zero.json"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), linkToZero));
    const QString fifo = home.filePath(QStringLiteral("fifo.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = home.filePath(QStringLiteral("folder.json"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString large = home.filePath(QStringLiteral("large.json"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // resize makes a 1 MiB file without writing its bytes.
        ASSERT_TRUE(file.resize(1 << 20)); // sparse: nothing to read in it
    }
    const QString dangling = home.filePath(QStringLiteral("dangling.json"));
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("none")), dangling));

    using Kind = files::ReadFailure::Kind;
    const struct
    {
        const char* name;
        QString path;
        qint64 bound;
        // Without a refusal kind, the read must succeed with the nine bytes "[1, 2, 3]".
        std::optional<Kind> refusal; // nothing: read
    } cases[] = {
        {"regular file", regular, 9, std::nullopt},
        {"link to a regular file", linkToRegular, 1024, std::nullopt},
        {"one byte over the bound", regular, 8, Kind::tooLarge},
        {"large file", large, (1 << 20) - 1, Kind::tooLarge},
        {"link to /dev/zero", linkToZero, 1 << 20, Kind::notRegularFile},
        {"FIFO without a writer", fifo, 1 << 20, Kind::notRegularFile},
        {"folder", folder, 1 << 20, Kind::notRegularFile},
        {"missing file", home.filePath(QStringLiteral("missing.json")), 1 << 20, Kind::system},
        {"dangling link", dangling, 1 << 20, Kind::system},
    };
    // The bound is inclusive: nine bytes pass with bound 9 and are refused with 8. A link to a
    // regular file is followed and read. /dev/zero behind a link, a FIFO and a folder are refused
    // as not regular. A missing file and a dangling link fail as system errors.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const files::BoundedRead read = files::readRegularFile(c.path, c.bound);
        if (!c.refusal) {
            ASSERT_TRUE(read.ok()) << read.failure().message.toStdString();
            EXPECT_EQ(*read, QByteArray("[1, 2, 3]"));
            continue;
        }
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.failure().kind, *c.refusal);
        EXPECT_FALSE(read.failure().message.isEmpty());
    }
}

TEST(Files, ADiskRefusingRightsFailsTheAppsOwnWritesButNotTheBackupsOnes)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("sites.json.age"));
    ASSERT_TRUE(files::writeAtomically(path, "before").ok());

    // As FAT and exFAT answer a chmod: refused.
    int asked = 0;
    // This setter stands in for the real one and refuses every change, as FAT and exFAT answer a
    // chmod. It also checks that only owner read and write are asked for.
    files::setPermissionSetter([&asked](QFileDevice&, QFileDevice::Permissions permissions) {
        EXPECT_EQ(permissions, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ++asked;
        return false;
    });
    // The default rights make a refused permission change fail the write.
    const Result<void> strict = files::writeAtomically(path, "app's own");
    const QByteArray afterStrict = files::readAll(path).valueOr({});
    const Result<void> tolerant = files::writeAtomically(path, "backup", files::Rights::ownerOnlyWherever);
    const Result<void> tolerantNew =
        files::writeAtomically(home.filePath(QStringLiteral("new")), "backup", files::Rights::ownerOnlyWherever);
    files::setPermissionSetter({});

    // Each of the three writes asks for the rights once.
    EXPECT_EQ(asked, 3);
    ASSERT_FALSE(strict.ok());
    // The failed strict write left the old content in place.
    EXPECT_EQ(afterStrict, QByteArray("before"));
    ASSERT_TRUE(tolerant.ok()) << tolerant.errorMessage().toStdString();
    ASSERT_TRUE(tolerantNew.ok()) << tolerantNew.errorMessage().toStdString();
    EXPECT_EQ(files::readAll(path).valueOr({}), QByteArray("backup"));
    EXPECT_EQ(files::readAll(home.filePath(QStringLiteral("new"))).valueOr({}), QByteArray("backup"));
    // The refused strict write left no temporary file beside it.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("new"), QStringLiteral("sites.json.age")}));

    // Where the disk keeps rights, the backup's files are the user's alone as well.
    ASSERT_TRUE(files::writeAtomically(path, "again", files::Rights::ownerOnlyWherever).ok());
    // With the real setter back, the tolerant rights still give 0600 where the disk keeps rights.
    EXPECT_EQ(filesModeOf(path), 0600);
}
