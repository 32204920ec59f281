#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary Xcode folder for the store's tests: project folders, files and git repositories made on disk.
class XcodeTree
{
public:
    XcodeTree();

    /// The root folder.
    QString root() const;
    /// root + "/" + relative.
    QString path(const QString& relative) const;

    /// Writes `bytes` to root + "/" + relative, creating the folders on the way; returns the absolute path.
    QString write(const QString& relative, const QByteArray& bytes) const;
    /// Creates the folder root + "/" + relative and the folders on the way; returns its absolute path.
    QString folder(const QString& relative) const;
    /// A project folder `name` holding `project` (a ".xcodeproj" bundle) with `pbxproj` as its project file.
    QString project(const QString& name,
                    const QByteArray& pbxproj = {},
                    const QString& project = QStringLiteral("P.xcodeproj")) const;

    /// Runs /usr/bin/git in `folder` with a fixed identity and the dates of @1700000000, the app's git
    /// variables cleared; fails the test when it does not exit with 0.
    static void git(const QString& folder, const QStringList& arguments);
    /// A repository on "main" in `folder` whose one commit "Initial" holds everything already there.
    static void commitAll(const QString& folder);

private:
    QTemporaryDir m_dir;
};
