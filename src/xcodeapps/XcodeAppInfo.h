#pragma once

#include "xcodeapps/StoreState.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One scanned app project: a sub-folder of the Xcode folder with its project file, read from the disk and
// from git, and its App Store state. Identified by `path`.
struct XcodeAppInfo
{
    QString path;     // the project's sub-folder: root + "/" + name
    QString name;     // the sub-folder's name as listed
    QString version;  // the marketing version; "—" when none is found
    QString bundleID; // empty when none is found
    bool hasGit = false;
    QString branch;        // empty without git or when git fails
    QString commitSubject; // the last commit's subject line; empty without git
    std::optional<QDateTime> commitDate;
    qint64 dirty = -1; // uncommitted changes: -1 without a repository, 0 when git fails
    QString iconPath;  // the chosen icon picture; empty when none
    StoreState store;  // unknown until the lookup answers

    bool operator==(const XcodeAppInfo&) const = default;
};
