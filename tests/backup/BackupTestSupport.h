#pragma once

// Shared by the backup tests: a private temporary folder and home, the real age tools, a keychain that fails on
// purpose and the crafted files of a damaged backup folder.

#include "fakes/RelayKeychain.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace backupTest
{
/// Points TMPDIR and HOME at folders of this test alone, for the life of the object: the files a run leaves
/// in the temporary folder can be counted, and no user git configuration applies.
class PrivateFolders
{
    Q_DISABLE_COPY_MOVE(PrivateFolders)

public:
    PrivateFolders()
        : m_oldTmp(qgetenv("TMPDIR"))
        , m_oldHome(qgetenv("HOME"))
    {
        QDir(m_root.path()).mkpath(QStringLiteral("tmp"));
        QDir(m_root.path()).mkpath(QStringLiteral("home"));
        qputenv("TMPDIR", temp().toLocal8Bit());
        qputenv("HOME", home().toLocal8Bit());
    }
    ~PrivateFolders()
    {
        qputenv("TMPDIR", m_oldTmp);
        qputenv("HOME", m_oldHome);
    }

    QString temp() const
    {
        return m_root.filePath(QStringLiteral("tmp"));
    }
    QString home() const
    {
        return m_root.filePath(QStringLiteral("home"));
    }
    QString path(const QString& name) const
    {
        return m_root.filePath(name);
    }
    /// The names in the temporary folder matching `pattern` ("age-*.key").
    QStringList leftInTemp(const QString& pattern) const
    {
        return QDir(temp()).entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System);
    }

private:
    QTemporaryDir m_root;
    QByteArray m_oldTmp;
    QByteArray m_oldHome;
};

inline void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
}

/// The app's keychain as a locked or damaged service answers: a listing that fails, or items it lists but
/// cannot read. Everything else goes to a keychain in memory.
class UnreliableKeychain final : public RelayKeychain
{
public:
    bool listingFails = false;
    QStringList unreadable;

    std::optional<QByteArray> load(const QString& account) override
    {
        return unreadable.contains(account) ? std::nullopt : RelayKeychain::load(account);
    }
    Result<QStringList> tousLesComptes() override
    {
        if (listingFails) {
            return Error{QStringLiteral("the collection is locked")};
        }
        return RelayKeychain::tousLesComptes();
    }
};

// What a damaged or crafted backup folder may hold in place of one of its files.

/// A link to /dev/zero, which would never end if read.
inline void linkToDevZero(const QString& path)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
}

/// A FIFO without a writer, which would block whoever opens it to read.
inline void makeFifo(const QString& path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

/// A file of `size` bytes that takes no room on the disk (sparse).
inline std::function<void(const QString&)> sparseFile(qint64 size)
{
    return [size](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    };
}

/// The permission bits of a file as chmod shows them (owner, group, others).
inline QFileDevice::Permissions rights(const QString& path)
{
    return QFile::permissions(path)
           & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
              | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
              | QFileDevice::ExeOther);
}

/// A fresh age key pair made by age-keygen: the secret key text and its public key.
struct AgeKeys
{
    QString secret;
    QString recipient;
};

inline AgeKeys newAgeKeys()
{
    QProcess keygen;
    keygen.start(QStringLiteral("age-keygen"), {});
    keygen.waitForFinished(-1);
    AgeKeys keys;
    const QStringList lines = QString::fromUtf8(keygen.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("AGE-SECRET-KEY-"))) {
            keys.secret = line;
        } else if (line.startsWith(QStringLiteral("# public key: "))) {
            keys.recipient = line.mid(14);
        }
    }
    return keys;
}

/// Runs /usr/bin/python3 with `script`, feeding `input`; its standard output, and its exit status in `status`.
inline QByteArray python(const QString& script, const QStringList& arguments, const QByteArray& input, int& status)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}
} // namespace backupTest
