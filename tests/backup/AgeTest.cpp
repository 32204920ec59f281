// Encryption and decryption with the real age tools; a stub stands in for age only where the real one cannot
// show the case (which candidate runs, what reaches it).
#include "BackupTestSupport.h"
#include "backup/Restauration.h"
#include "backup/SauvegardeGit.h"
#include "fakes/KeychainGuard.h"
#include "model/AppSettings.h"
#include "platform/secrets/MemoryKeychain.h"

#include <QFile>
#include <QtConcurrent>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
// Each test gets its own TMPDIR and HOME from m_folders, plus a keychain in memory. m_keychain is
// declared before m_guard, so the guard receives the address of an object that is already built.
class AgeTest : public testing::Test
{
protected:
    // The age candidate list and the language live in shared state that outlives the test, so both
    // are put back after every test.
    void TearDown() override
    {
        SauvegardeGit::outils::retablir();
        AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
    }

    void storeSecret(const QByteArray& key)
    {
        // A fatal assertion here only returns from this helper; the calling test still goes on.
        ASSERT_TRUE(m_keychain.save(Restauration::compteCleAge(), key).ok());
    }

    // An executable shell script at `path`.
    static void writeScript(const QString& path, const QByteArray& body)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Prepends the shell line and writes the body as given.
        file.write("#!/bin/sh\n" + body);
        file.close();
        // Owner read, write and execute only, so the script counts as an executable candidate.
        ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    backupTest::PrivateFolders m_folders;
    MemoryKeychain m_keychain;
    KeychainGuard m_guard{&m_keychain};
};

// Fills `size` bytes with a fixed pattern taken from each index, so a round trip can be compared
// byte for byte. The product is computed in qint64 because 614399 × 7919 is about 4.9 billion,
// which is more than an int holds.
QByteArray sampleBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        bytes[i] = char((qint64(i) * 7919) % 251);
    }
    return bytes;
}
} // namespace

TEST_F(AgeTest, RoundTripWithAFreshKeyPairGivesTheBytesBack)
{
    const backupTest::AgeKeys keys = backupTest::newAgeKeys();
    ASSERT_FALSE(keys.recipient.isEmpty());
    // The key as a user pastes it: blanks and line breaks around it do not count.
    storeSecret("  " + keys.secret.toUtf8() + "\n\n");

    // Larger than a pipe in both directions; on a worker thread, as the backup run calls it.
    const QByteArray plain = sampleBytes(600 * 1024);
    // result() blocks until the worker thread has finished encrypting.
    const Result<QByteArray> sealed = QtConcurrent::run(&SauvegardeGit::chiffrerAge, plain, keys.recipient).result();
    ASSERT_TRUE(sealed.ok()) << sealed.errorMessage().toStdString();
    EXPECT_TRUE(sealed->startsWith("age-encryption.org/v1"));

    const Result<QByteArray> opened = QtConcurrent::run(&Restauration::dechiffrer, *sealed).result();
    ASSERT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
    EXPECT_EQ(*opened, plain);
    // Decryption writes the key to a temporary "age-*.key" file; none may remain once it returns.
    EXPECT_TRUE(m_folders.leftInTemp(QStringLiteral("age-*.key")).isEmpty());
}

TEST_F(AgeTest, EmptyDataMakesANonEmptyFileThatDecryptsToNothing)
{
    const backupTest::AgeKeys keys = backupTest::newAgeKeys();
    storeSecret(keys.secret.toUtf8());
    const Result<QByteArray> sealed = SauvegardeGit::chiffrerAge({}, keys.recipient);
    ASSERT_TRUE(sealed.ok()) << sealed.errorMessage().toStdString();
    EXPECT_FALSE(sealed->isEmpty());

    // An empty file is what was encrypted: its decryption is a success, not a failure.
    const Result<QByteArray> opened = Restauration::dechiffrer(*sealed);
    ASSERT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
    EXPECT_TRUE(opened->isEmpty());
}

TEST_F(AgeTest, MissingToolIsReportedInTheInterfaceLanguageBeforeAnythingRuns)
{
    // Neither path exists under the private folder, so no candidate is found.
    SauvegardeGit::outils::remplacerCandidatsAge(
        {m_folders.path(QStringLiteral("empty/age")), m_folders.path(QStringLiteral("empty/bin/age"))});
    // A key is stored, so the only failure left is the missing tool.
    storeSecret("AGE-SECRET-KEY-1");
    const std::pair<const char*, QString> cases[] = {
        {"fr", QStringLiteral("L'outil « age » est introuvable (brew install age).")},
        {"en", QStringLiteral("The “age” tool was not found (brew install age).")},
        {"es", QStringLiteral("No se encuentra la herramienta «age» (brew install age).")},
        {"de", QStringLiteral("Das Werkzeug „age“ wurde nicht gefunden (brew install age).")},
    };
    // Both encryption and decryption must then fail with the localized message, for each of the
    // four languages.
    EXPECT_EQ(SauvegardeGit::cheminAge(), std::nullopt);
    for (const auto& [language, expected] : cases) {
        SCOPED_TRACE(language);
        AppSettings::shared().setLanguageChoice(QString::fromLatin1(language));
        const Result<QByteArray> sealed = SauvegardeGit::chiffrerAge("x", QStringLiteral("age1x"));
        ASSERT_FALSE(sealed.ok());
        EXPECT_EQ(sealed.errorMessage(), expected);
        const Result<QByteArray> opened = Restauration::dechiffrer("x");
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.errorMessage(), expected);
    }
    EXPECT_TRUE(m_folders.leftInTemp(QStringLiteral("age-*.key")).isEmpty());
}

TEST_F(AgeTest, FirstExecutableCandidateRunsWithTheRecipientAndTheInput)
{
    // The first candidate exists but is an empty file without execute rights, so it must be
    // skipped.
    const QString notExecutable = m_folders.path(QStringLiteral("opt/age"));
    const QString stub = m_folders.path(QStringLiteral("local/age"));
    QDir().mkpath(QFileInfo(notExecutable).path());
    QFile plain(notExecutable);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Prints its arguments and the input it was given.
    writeScript(stub, "printf '%s|' \"$@\"; cat\n");
    SauvegardeGit::outils::remplacerCandidatsAge({notExecutable, stub, QStringLiteral("/usr/bin/age")});

    // The stub wins over /usr/bin/age because it comes earlier in the list.
    EXPECT_EQ(SauvegardeGit::cheminAge(), stub);
    const Result<QByteArray> sealed = SauvegardeGit::chiffrerAge("plain bytes", QStringLiteral(" age1 key; rm -rf ~"));
    ASSERT_TRUE(sealed.ok()) << sealed.errorMessage().toStdString();
    // The recipient arrives as a single argument after "-r", with its leading space and semicolon
    // kept, so it is neither trimmed nor split by a shell.
    EXPECT_EQ(*sealed, QByteArray("-r| age1 key; rm -rf ~|plain bytes"));
}

TEST_F(AgeTest, KeyReachesAgeInAnOwnerOnlyFileThatIsRemovedAfterwards)
{
    const QString stub = m_folders.path(QStringLiteral("bin/age"));
    // Prints its arguments, the key file's rights and content, and the input.
    writeScript(stub, "printf '%s|' \"$@\"; printf '%s|' \"$(stat -c %a \"$3\")\"; cat \"$3\"; cat\n");
    SauvegardeGit::outils::remplacerCandidatsAge({stub});
    // The tab and the CR LF around the key must be stripped before it is written.
    storeSecret("\tAGE-SECRET-KEY-1TEST \r\n");

    // With umask 0, a mode of 600 can only come from the code setting the rights itself.
    const mode_t previous = umask(0); // the rights must not depend on the umask
    const Result<QByteArray> opened = Restauration::dechiffrer("sealed");
    umask(previous);
    ASSERT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
    const QList<QByteArray> parts = opened->split('|');
    // Five parts: "-d", "-i", the key file path, its mode, then the key file content followed by
    // the input.
    ASSERT_EQ(parts.size(), 5) << opened->toStdString();
    EXPECT_EQ(parts[0], "-d");
    EXPECT_EQ(parts[1], "-i");
    const QString keyFile = QString::fromUtf8(parts[2]);
    EXPECT_EQ(QFileInfo(keyFile).path(), m_folders.temp());
    EXPECT_TRUE(QFileInfo(keyFile).fileName().contains(
        QRegularExpression(QStringLiteral("^age-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.key$"))))
        << keyFile.toStdString();
    EXPECT_EQ(parts[3], "600");
    // The trimmed key is written with a trailing newline, and "sealed" is the input piped in after
    // it.
    EXPECT_EQ(parts[4], "AGE-SECRET-KEY-1TEST\nsealed");
    EXPECT_FALSE(QFileInfo::exists(keyFile));
}

// Age's own error text is passed on after an "age : " prefix, which is 6 characters, with no
// trailing newline and untranslated even in German. A bad recipient on encryption gets the same
// treatment.
TEST_F(AgeTest, WrongPrivateKeyFailsWithAgesOwnWordsAndLeavesNoKeyFile)
{
    const backupTest::AgeKeys sender = backupTest::newAgeKeys();
    const backupTest::AgeKeys other = backupTest::newAgeKeys();
    const Result<QByteArray> sealed = SauvegardeGit::chiffrerAge("secret sites", sender.recipient);
    ASSERT_TRUE(sealed.ok());
    storeSecret(other.secret.toUtf8());
    AppSettings::shared().setLanguageChoice(QStringLiteral("de")); // not translated

    const Result<QByteArray> opened = Restauration::dechiffrer(*sealed);
    ASSERT_FALSE(opened.ok());
    EXPECT_TRUE(opened.errorMessage().startsWith(QStringLiteral("age : "))) << opened.errorMessage().toStdString();
    EXPECT_GT(opened.errorMessage().size(), 6);
    EXPECT_FALSE(opened.errorMessage().endsWith(QLatin1Char('\n')));
    EXPECT_TRUE(m_folders.leftInTemp(QStringLiteral("age-*.key")).isEmpty());

    const Result<QByteArray> badRecipient = SauvegardeGit::chiffrerAge("x", QStringLiteral("not-a-key"));
    ASSERT_FALSE(badRecipient.ok());
    EXPECT_TRUE(badRecipient.errorMessage().startsWith(QStringLiteral("age : ")));
    EXPECT_GT(badRecipient.errorMessage().size(), 6);
}

TEST_F(AgeTest, MissingOrBlankOrUnreadableKeyIsReportedAsMissing)
{
    // Four key states, all of which decryption must report with the same missing-key message.
    const std::pair<const char*, std::optional<QByteArray>> keys[] = {
        {"no item", std::nullopt},
        {"blanks and line breaks", QByteArray(" \n\t\r\n ")},
        {"empty", QByteArray("")},
        {"not UTF-8", QByteArray("AGE-SECRET-KEY-\xff")},
    };
    const std::pair<const char*, QString> messages[] = {
        {"fr", QStringLiteral("Clé privée age absente du trousseau : impossible de déchiffrer cette sauvegarde.")},
        {"en", QStringLiteral("age private key missing from the keychain: this backup cannot be decrypted.")},
        {"es", QStringLiteral("Falta la clave privada age en el llavero: no se puede descifrar esta copia.")},
        {"de",
         QStringLiteral(
             "Privater age-Schlüssel fehlt im Schlüsselbund: Dieses Backup kann nicht entschlüsselt werden.")},
    };
    for (const auto& [name, key] : keys) {
        SCOPED_TRACE(name);
        (void)m_keychain.delete_(Restauration::compteCleAge());
        if (key) {
            storeSecret(*key);
        }
        for (const auto& [language, expected] : messages) {
            SCOPED_TRACE(language);
            AppSettings::shared().setLanguageChoice(QString::fromLatin1(language));
            const Result<QByteArray> opened = Restauration::dechiffrer("age-encryption.org/v1\n");
            ASSERT_FALSE(opened.ok());
            EXPECT_EQ(opened.errorMessage(), expected);
        }
    }
    EXPECT_TRUE(m_folders.leftInTemp(QStringLiteral("age-*.key")).isEmpty());
}
