/*
 * Tests the vault backup file. Saving asks the presenter for a destination, writes the bytes there
 * and leaves the file readable and writable by its owner only. Reading returns a file's whole
 * content, or an empty array for anything else. Each content type maps to a list of save-dialog
 * filters. Presenter::setNextPath scripts the answer to the next save prompt, and Presenter::reset
 * clears it at the end so that later tests start with nothing queued.
 */
#include "vault/backup/FichierCoffre.h"

#include "fakes/QtPrinters.h"
#include "platform/files/Files.h"
#include "platform/ui/Presenter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Mode expected after every successful save: read and write for the owner, nothing for the group
// or for others.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Keeps only the owner, group and other bits so that the comparison with ownerOnly does not depend
// on the extra user flags Qt reports.
QFileDevice::Permissions modeOf(const QString& path)
{
    // Qt adds the "user" flags for the owner when the process owns the file; compare the owner and others.
    return QFile(path).permissions()
           & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
              | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
}
} // namespace

// Saves twice, once to a new name and once over an existing file, then checks a cancelled save and
// a failed save.
TEST(FichierCoffre, SavingAsksWhereThenWritesTheBytesForTheOwnerOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString nouveau = dir.filePath(u"Coffre-Varnetholm.sauvegarde"_s);
    const QString existant = dir.filePath(u"ancien.pdf"_s);
    {
        // The existing file is longer than the new content and readable by group and others, so
        // the second save must both replace all of its bytes and narrow its permissions.
        QFile f(existant);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old content, longer than the new one");
        f.setPermissions(f.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    }
    // The content starts with a zero byte and ends with 0xff, so the round trip proves the bytes
    // are written unchanged. The explicit length of 11 (1 + 9 + 1) keeps the embedded zero, which
    // the char-pointer constructor would stop at.
    const FichierCoffre fichier{QByteArray("\x00{\"sel\":1}\xff", 11)};
    for (const auto& [path, type] :
         {std::pair{nouveau, documentSave::ContentType::json}, std::pair{existant, documentSave::ContentType::pdf}}) {
        SCOPED_TRACE(path.toStdString());
        Presenter::setNextPath(path);
        const Result<std::optional<QString>> saved =
            fichier.enregistrer(nullptr, u"Coffre-Varnetholm.sauvegarde"_s, type);
        ASSERT_TRUE(saved.ok()) << saved.errorMessage().toStdString();
        // On success the result carries the path that was actually chosen.
        EXPECT_EQ(*saved, path);
        EXPECT_EQ(FichierCoffre::lire(path).data, fichier.data);
        EXPECT_EQ(modeOf(path), ownerOnly);
    }
    // Two entries means only the two saved files are there; a temporary file left behind by the
    // write would make it three.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary file left

    Presenter::setNextPath(std::nullopt); // cancelled
    const Result<std::optional<QString>> cancelled =
        fichier.enregistrer(nullptr, u"x"_s, documentSave::ContentType::data);
    // Cancelling is a success holding an empty optional, not an error.
    ASSERT_TRUE(cancelled.ok());
    EXPECT_EQ(*cancelled, std::nullopt);

    // The parent folders do not exist, so the write itself fails and the error message begins with
    // "file".
    Presenter::setNextPath(dir.filePath(u"missing/folder/file"_s));
    const Result<std::optional<QString>> failed = fichier.enregistrer(nullptr, u"x"_s, documentSave::ContentType::data);
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.errorMessage().startsWith(u"file"_s));
    Presenter::reset();
}

TEST(FichierCoffre, ReadingTakesTheWholeFileAndAnythingElseIsEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(files::writeAtomically(dir.filePath(u"f"_s), "content").ok());
    EXPECT_EQ(FichierCoffre::lire(dir.filePath(u"f"_s)).data, QByteArray("content"));
    // A directory and a missing path both read as an empty array rather than failing.
    EXPECT_EQ(FichierCoffre::lire(dir.path()).data, QByteArray()); // a folder
    EXPECT_EQ(FichierCoffre::lire(dir.filePath(u"absent"_s)).data, QByteArray());
}

TEST(FichierCoffre, EachContentTypeOffersItsFilterFirst)
{
    EXPECT_EQ(documentSave::filters(documentSave::ContentType::json).first(), u"JSON (*.json)"_s);
    EXPECT_EQ(documentSave::filters(documentSave::ContentType::pdf).first(), u"PDF (*.pdf)"_s);
    // The generic data type offers only the catch-all filter.
    EXPECT_EQ(documentSave::filters(documentSave::ContentType::data), QStringList{u"* (*)"_s});
}
