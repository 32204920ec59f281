#include "platform/defaults/UserDefaults.h"

#include "platform/files/Files.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
class UserDefaultsTest : public testing::Test
{
protected:
    QString path() const
    {
        return m_folder.filePath(QStringLiteral("prefs/settings.plist"));
    }

    QTemporaryDir m_folder;
};

QByteArray fileBytes(const QString& path)
{
    return files::readAll(path).valueOr(QByteArray());
}
} // namespace

TEST_F(UserDefaultsTest, EveryChangeIsOnDiskAtOnceWithItsType)
{
    const QVariantMap values{
        {QStringLiteral("vrn.lang"), QStringLiteral("fr")},
        {QStringLiteral("vrn.refreshMinutes"), 30LL},
        {QStringLiteral("vrn.lastBackupAt"), 1700000000.5},
        {QStringLiteral("vrn.notifPannes"), false},
        {QStringLiteral("vrn.when"), QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9), Qt::UTC)},
        {QStringLiteral("vrn.blob"), QByteArray("\x01\x02", 2)},
        {QStringLiteral("vrn.list"), QVariantList{QStringLiteral("a"), 1LL}},
    };
    {
        UserDefaults store(path());
        EXPECT_TRUE(store.dictionary().isEmpty());
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            ASSERT_TRUE(store.setValue(it.key(), it.value()).ok());
            UserDefaults reader(path()); // what a fresh launch would see right now
            EXPECT_EQ(reader.value(it.key()), it.value()) << it.key().toStdString();
        }
    }
    UserDefaults reopened(path());
    EXPECT_EQ(reopened.dictionary(), values);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        EXPECT_EQ(reopened.value(it.key()).metaType(), it.value().metaType()) << it.key().toStdString();
    }

    ASSERT_TRUE(reopened.remove(QStringLiteral("vrn.lang")).ok());
    EXPECT_FALSE(UserDefaults(path()).contains(QStringLiteral("vrn.lang")));
    EXPECT_TRUE(UserDefaults(path()).contains(QStringLiteral("vrn.blob")));
}

TEST_F(UserDefaultsTest, RefusedValueChangesNeitherMemoryNorFile)
{
    UserDefaults store(path());
    ASSERT_TRUE(store.setValue(QStringLiteral("a"), QStringLiteral("kept")).ok());
    const QByteArray before = fileBytes(path());

    EXPECT_FALSE(store.setValue(QStringLiteral("a"), QStringLiteral("bell\x07")).ok());
    EXPECT_FALSE(store.setValue(QStringLiteral("b"), QVariant()).ok());

    EXPECT_EQ(store.value(QStringLiteral("a")), QStringLiteral("kept"));
    EXPECT_FALSE(store.contains(QStringLiteral("b")));
    EXPECT_EQ(fileBytes(path()), before);
}

TEST_F(UserDefaultsTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty)
{
    ASSERT_TRUE(files::ensureFolder(m_folder.filePath(QStringLiteral("prefs"))));
    const std::pair<const char*, QByteArray> cases[] = {
        {"not a property list", "<plist><dict><key>vrn.lang</key>"},
        {"root is not a dictionary", "<plist><array/></plist>"},
    };
    for (const auto& [name, damaged] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(files::writeAtomically(path(), damaged).ok());
        UserDefaults store(path());
        EXPECT_TRUE(store.dictionary().isEmpty());
        EXPECT_EQ(fileBytes(path() + QStringLiteral(".damaged")), damaged);

        ASSERT_TRUE(store.setValue(QStringLiteral("vrn.lang"), QStringLiteral("es")).ok());
        EXPECT_EQ(UserDefaults(path()).value(QStringLiteral("vrn.lang")), QStringLiteral("es"));
        EXPECT_EQ(fileBytes(path() + QStringLiteral(".damaged")), damaged);
    }

    // Unreadable as a file at all: a folder stands at the path.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(files::ensureFolder(path()));
    ASSERT_TRUE(files::writeAtomically(path() + QStringLiteral("/inside"), "kept").ok());
    UserDefaults store(path());
    EXPECT_TRUE(store.dictionary().isEmpty());
    ASSERT_TRUE(store.setValue(QStringLiteral("vrn.lang"), QStringLiteral("de")).ok());
    EXPECT_EQ(UserDefaults(path()).value(QStringLiteral("vrn.lang")), QStringLiteral("de"));
    EXPECT_EQ(fileBytes(path() + QStringLiteral(".damaged/inside")), QByteArray("kept"));
}

TEST_F(UserDefaultsTest, WholeStoreIsExportedAndReplaced)
{
    UserDefaults source(path());
    ASSERT_TRUE(source.setValue(QStringLiteral("vrn.backupFreq"), 3LL).ok());
    ASSERT_TRUE(source.setValue(QStringLiteral("vrn.apparence"), QStringLiteral("clair")).ok());
    const Result<QByteArray> exported = source.propertyList();
    ASSERT_TRUE(exported.ok());

    UserDefaults target(m_folder.filePath(QStringLiteral("other/settings.plist")));
    ASSERT_TRUE(target.setValue(QStringLiteral("gone"), true).ok());
    ASSERT_TRUE(target.replaceWith(*exported).ok());
    EXPECT_EQ(target.dictionary(), source.dictionary());
    EXPECT_EQ(UserDefaults(target.path()).dictionary(), source.dictionary());

    const QByteArray before = fileBytes(target.path());
    EXPECT_FALSE(target.replaceWith("<plist><string>x</string></plist>").ok());
    EXPECT_FALSE(target.replaceWith("garbage").ok());
    EXPECT_EQ(target.dictionary(), source.dictionary());
    EXPECT_EQ(fileBytes(target.path()), before);

    // A settings file brought from a Mac is often binary: {"vrn.backupFreq": 3, "vrn.lang": "de"}.
    const QByteArray binary = QByteArray::fromHex(
        "62706c6973743030d2010203045e76726e2e6261636b7570467265715876726e2e6c616e671003526465080d1c25270000000000"
        "00010100000000000000050000000000000000000000000000002a");
    ASSERT_TRUE(target.replaceWith(binary).ok());
    const QVariantMap expected{{QStringLiteral("vrn.backupFreq"), 3LL},
                               {QStringLiteral("vrn.lang"), QStringLiteral("de")}};
    EXPECT_EQ(target.dictionary(), expected);
    EXPECT_EQ(UserDefaults(target.path()).dictionary(), expected);
}

TEST_F(UserDefaultsTest, FailedFileWriteIsReportedAndTheValueStaysInMemory)
{
    // The settings folder cannot be created: a plain file stands where it should be.
    const QString blocker = m_folder.filePath(QStringLiteral("blocker"));
    ASSERT_TRUE(files::writeAtomically(blocker, "x").ok());
    UserDefaults store(blocker + QStringLiteral("/settings.plist"));

    const Result<void> written = store.setValue(QStringLiteral("vrn.lang"), QStringLiteral("de"));
    EXPECT_FALSE(written.ok());
    EXPECT_FALSE(written.errorMessage().isEmpty());
    EXPECT_EQ(store.value(QStringLiteral("vrn.lang")), QStringLiteral("de"));
    EXPECT_FALSE(store.synchronize().ok());
}

TEST_F(UserDefaultsTest, TheSameValueAlreadyOnDiskWritesNothingButOneNotYetWrittenIsWritten)
{
    {
        UserDefaults store(path());
        ASSERT_TRUE(store.setValue(QStringLiteral("vrn.seeded.v1"), true).ok());
    }
    UserDefaults store(path()); // as a new launch reads it
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(store.setValue(QStringLiteral("vrn.seeded.v1"), true).ok());
    EXPECT_FALSE(QFile::exists(path())) << "the same value of the same type: no write";
    // Another type, or another value, is a change.
    ASSERT_TRUE(store.setValue(QStringLiteral("vrn.seeded.v1"), 1LL).ok());
    EXPECT_EQ(UserDefaults(path()).value(QStringLiteral("vrn.seeded.v1")).metaType(), QMetaType::fromType<qint64>());
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(store.setValue(QStringLiteral("vrn.seeded.v1"), 2LL).ok());
    EXPECT_EQ(UserDefaults(path()).value(QStringLiteral("vrn.seeded.v1")), QVariant(2LL));

    // A value whose write failed is written by the next call with the same value.
    const QString blocker = m_folder.filePath(QStringLiteral("blocker"));
    ASSERT_TRUE(files::writeAtomically(blocker, "x").ok());
    const QString blocked = blocker + QStringLiteral("/settings.plist");
    UserDefaults later(blocked);
    EXPECT_FALSE(later.setValue(QStringLiteral("vrn.lang"), QStringLiteral("de")).ok());
    ASSERT_TRUE(QFile::remove(blocker));
    ASSERT_TRUE(later.setValue(QStringLiteral("vrn.lang"), QStringLiteral("de")).ok());
    EXPECT_EQ(UserDefaults(blocked).value(QStringLiteral("vrn.lang")), QStringLiteral("de"));
}
