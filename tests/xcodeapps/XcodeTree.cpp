/*
 * Test helper that lays out files, project folders and git repositories inside a QTemporaryDir
 * owned by the tree. Every step reports failure through gtest EXPECT checks instead of returning
 * an error, so a failed step fails the running test but lets it go on. write and folder create
 * missing parent folders. project places a project file inside a .xcodeproj bundle. git runs the
 * git binary with a fixed identity, fixed dates and a cleaned environment, and commitAll chains
 * init, add and commit through it.
 */
#include "XcodeTree.h"

#include "platform/process/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

XcodeTree::XcodeTree()
{
    EXPECT_TRUE(m_dir.isValid());
}

QString XcodeTree::root() const
{
    return m_dir.path();
}

QString XcodeTree::path(const QString& relative) const
{
    return m_dir.path() + u'/' + relative;
}

QString XcodeTree::write(const QString& relative, const QByteArray& bytes) const
{
    const QString absolute = path(relative);
    // mkpath creates every missing parent, so callers can write a deep path such as
    // App/a/b/c/d/App.appiconset/x.png in one call.
    EXPECT_TRUE(QDir().mkpath(QFileInfo(absolute).path()));
    QFile file(absolute);
    // Truncate makes a second write to the same path replace its bytes, as the modified-files test
    // relies on.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << absolute.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size());
    return absolute;
}

QString XcodeTree::folder(const QString& relative) const
{
    const QString absolute = path(relative);
    EXPECT_TRUE(QDir().mkpath(absolute));
    return absolute;
}

QString XcodeTree::project(const QString& name, const QByteArray& pbxproj, const QString& project) const
{
    // With the defaults the file lands at App/P.xcodeproj/project.pbxproj. The returned path is
    // the project folder, not the file.
    write(name + u'/' + project + QLatin1String("/project.pbxproj"), pbxproj);
    return path(name);
}

void XcodeTree::git(const QString& folder, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing these variables keeps an active EnvironmentOverride from sending setup commands
    // into another repository.
    for (const char* name : {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE"}) {
        environment.remove(QString::fromLatin1(name));
    }
    // Fixed dates let tests compare a commit's date exactly.
    environment.insert(QStringLiteral("GIT_AUTHOR_DATE"), QStringLiteral("@1700000000"));
    environment.insert(QStringLiteral("GIT_COMMITTER_DATE"), QStringLiteral("@1700000000"));
    childProcess::Options options;
    options.environment = environment;
    options.mergeOutput = true;
    // The -c options set an identity without touching any git config, and -C makes git run inside
    // `folder`. The caller's arguments must come after them.
    const QStringList all = QStringList{QStringLiteral("-c"),
                                        QStringLiteral("user.name=t"),
                                        QStringLiteral("-c"),
                                        QStringLiteral("user.email=t"),
                                        QStringLiteral("-C"),
                                        folder}
                            + arguments;
    const childProcess::Outcome outcome = childProcess::run(QStringLiteral("/usr/bin/git"), all, options);
    EXPECT_TRUE(outcome.started && !outcome.crashed && outcome.exitCode == 0)
        << all.join(u' ').toStdString() << ": " << outcome.output.toStdString();
}

void XcodeTree::commitAll(const QString& folder)
{
    // -b main names the branch, so tests can expect "main" whatever the installed default is.
    git(folder, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    git(folder, {QStringLiteral("add"), QStringLiteral("-A")});
    git(folder, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Initial")});
}
