/*
 * Tests of xcodeScan. Each test builds a throwaway folder of project folders with XcodeTree, then
 * runs xcodeScan::scan, xcodeScan::git or xcodeScan::iconeLocale on it and checks the records or
 * text that come back. Together the tests fix the scan's rules: which subfolders count as projects
 * and in what order, where the version and bundle identifier come from and which source wins, how
 * git state is summed up, how the icon picture is chosen, and what an unreadable root or malformed
 * input gives. Helpers in the anonymous namespace build Info.plist bytes, collect names, take the
 * single record of a one-project tree, and set an environment variable only for one scope.
 */
#include "xcodeapps/XcodeScan.h"

#include "XcodeTree.h"
#include "fakes/QtPrinters.h"
#include "platform/defaults/PropertyList.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// The version text a record carries when neither the project file nor Info.plist yields one. The
// tests compare against this placeholder, not an empty string.
const QString noVersion = u"\u2014"_s;

// Written by Python's plistlib (FMT_BINARY): {"CFBundleShortVersionString": "3.4", "CFBundleVersion": 7}.
const QByteArray binaryInfoPlist = QByteArray::fromHex(
    "62706c6973743030d2010203045f101a434642756e646c6553686f727456657273696f6e537472696e675f100f434642756e646c"
    "6556657273696f6e53332e341007080d2a3c400000000000000101000000000000000500000000000000000000000000000042");

// Builds an Info.plist holding only the short version key. A non-text QVariant such as 34LL
// therefore gives a plist whose version is a number. A failed write fails the test and returns
// empty bytes.
QByteArray xmlInfoPlist(const QVariant& version)
{
    const Result<QByteArray> document = propertylist::write(QVariantMap{{u"CFBundleShortVersionString"_s, version}});
    EXPECT_TRUE(document.ok());
    return document.valueOr({});
}

// Reduces scan records to their names, so order and membership are checked in one assertion.
QStringList namesOf(const QList<XcodeAppInfo>& apps)
{
    QStringList names;
    for (const XcodeAppInfo& app : apps) {
        names.append(app.name);
    }
    return names;
}

// The one record of a tree holding a single project folder.
XcodeAppInfo onlyApp(const XcodeTree& tree)
{
    // The test fails unless exactly one record comes back. value(0) still returns a default record
    // on an empty list, instead of reading past the end.
    const QList<XcodeAppInfo> apps = xcodeScan::scan(tree.root());
    EXPECT_EQ(apps.size(), 1);
    return apps.value(0);
}

// Restores an environment variable when the test ends.
class EnvironmentOverride
{
public:
    // Records whether the variable existed, and its old bytes, before overwriting it. This lets
    // the destructor tell an unset variable from one set to empty.
    EnvironmentOverride(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentOverride()
    {
        // Unsetting instead of writing back an empty value keeps a variable that was absent before
        // absent afterwards.
        if (m_had) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};
} // namespace

TEST(XcodeScanTest, ProjectFoldersComeInCaseInsensitiveOrderWithTheirFirstProject)
{
    XcodeTree tree;
    tree.project(u"beta"_s);
    tree.project(u"Alpha"_s);
    tree.project(u"gamma"_s);
    // A plain file, an empty folder and a folder with no .xcodeproj bundle must each give no
    // record.
    tree.write(u"notes.txt"_s, "not a project");
    tree.folder(u"empty"_s);
    tree.write(u"no-project/readme.md"_s, "nothing");
    // Two bundles in one folder still give a single record for "two". Which version it carries is
    // checked below.
    tree.project(u"two"_s, "MARKETING_VERSION = 1.0;", u"A.xcodeproj"_s);
    tree.project(u"two"_s, "MARKETING_VERSION = 2.0;", u"B.xcodeproj"_s);

    const QList<XcodeAppInfo> apps = xcodeScan::scan(tree.root());
    // Only the four folders that hold a .xcodeproj bundle appear, each once.
    EXPECT_EQ(namesOf(apps), (QStringList{u"Alpha"_s, u"beta"_s, u"gamma"_s, u"two"_s}));

    // A project with an empty project file, no Info.plist and no git gets the defaults: the
    // placeholder version, empty identifier and icon, no git, a dirty count of -1 and an unknown
    // store state.
    const XcodeAppInfo& alpha = apps.value(0);
    EXPECT_EQ(alpha.path, tree.root() + u"/Alpha"_s);
    EXPECT_EQ(alpha.version, noVersion);
    EXPECT_EQ(alpha.bundleID, QString());
    EXPECT_FALSE(alpha.hasGit);
    EXPECT_EQ(alpha.dirty, -1);
    EXPECT_EQ(alpha.iconPath, QString());
    EXPECT_EQ(alpha.store, StoreState::unknown());

    // The bundle the file system lists first is the one read, whichever it is.
    QDirIterator listing(tree.path(u"two"_s), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    ASSERT_TRUE(listing.hasNext());
    listing.next();
    // The first entry the file system lists in "two" decides whether 1.0 or 2.0 is expected, so
    // the test holds whatever the listing order.
    EXPECT_EQ(apps.value(3).version, listing.fileName() == u"A.xcodeproj"_s ? u"1.0"_s : u"2.0"_s);
}

TEST(XcodeScanTest, ARootThatCannotBeListedGivesNoRecord)
{
    XcodeTree tree;
    tree.project(u"App"_s);
    const QString file = tree.write(u"file.txt"_s, "x");
    // An empty path, a path that does not exist and a regular file must each give an empty list,
    // even with a valid project nearby.
    for (const QString& root : {QString(), tree.path(u"missing"_s), file}) {
        SCOPED_TRACE(root.toStdString());
        EXPECT_TRUE(xcodeScan::scan(root).isEmpty());
    }
}

TEST(XcodeScanTest, VersionAndBundleIdentifierComeFromTheProjectFileThenInfoPlist)
{
    const struct
    {
        const char* what;
        QByteArray pbxproj;
        std::optional<QByteArray> infoPlist;
        QString version;
        QString bundleID;
    } cases[] = {
        {"bare", "MARKETING_VERSION = 2.1;", std::nullopt, u"2.1"_s, QString()},
        {"quoted", "MARKETING_VERSION = \"2.1\";", std::nullopt, u"2.1"_s, QString()},
        {"spaces and tabs trimmed", "MARKETING_VERSION = 2.1 \t;", std::nullopt, u"2.1"_s, QString()},
        {"first setting wins", "MARKETING_VERSION = 1.0;\nMARKETING_VERSION = 9.9;", std::nullopt, u"1.0"_s, QString()},
        {"project file wins over Info.plist", "MARKETING_VERSION = 2.1;", xmlInfoPlist(u"3.4"_s), u"2.1"_s, QString()},
        {"XML Info.plist", "", xmlInfoPlist(u"3.4"_s), u"3.4"_s, QString()},
        {"binary Info.plist", "", binaryInfoPlist, u"3.4"_s, QString()},
        {"text Info.plist", "", "{ CFBundleShortVersionString = \"3.4\"; }", u"3.4"_s, QString()},
        {"version that is not text", "", xmlInfoPlist(34LL), noVersion, QString()},
        {"unreadable Info.plist", "", "garbage", noVersion, QString()},
        {"neither", "", std::nullopt, noVersion, QString()},
        {"identifier",
         "PRODUCT_BUNDLE_IDENTIFIER = \"com.example.$(PRODUCT_NAME:rfc1034identifier)\";\n"
         "PRODUCT_BUNDLE_IDENTIFIER = com.example.app;",
         std::nullopt,
         noVersion,
         u"com.example.app"_s},
        {"quoted identifier",
         "PRODUCT_BUNDLE_IDENTIFIER = \"com.example.app\";",
         std::nullopt,
         noVersion,
         u"com.example.app"_s},
        {"only variables",
         "PRODUCT_BUNDLE_IDENTIFIER = $(ID);\nPRODUCT_BUNDLE_IDENTIFIER = \"a.$(B)\";",
         std::nullopt,
         noVersion,
         QString()},
        {"project file not UTF-8",
         "MARKETING_VERSION = 2.1;\nPRODUCT_BUNDLE_IDENTIFIER = a.b;\xff",
         std::nullopt,
         noVersion,
         QString()},
    };
    // The rows fix these rules. The project file is read first, and its first MARKETING_VERSION
    // wins. Info.plist, in XML, binary or text form, is used only when the project file has no
    // version. A numeric or unreadable version gives the placeholder. An identifier containing $(
    // is skipped for a later setting. A project file that is not valid UTF-8 yields neither value.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        XcodeTree tree;
        // Each row gets a fresh tree whose one project folder App holds the row's project file,
        // plus App/Info.plist beside the bundle when the row gives one.
        tree.project(u"App"_s, row.pbxproj);
        if (row.infoPlist) {
            tree.write(u"App/Info.plist"_s, *row.infoPlist);
        }
        const XcodeAppInfo app = onlyApp(tree);
        EXPECT_EQ(app.version, row.version);
        EXPECT_EQ(app.bundleID, row.bundleID);
    }
}

TEST(XcodeScanTest, GitGivesBranchLastCommitAndUncommittedChanges)
{
    XcodeTree tree;
    const QString clean = tree.project(u"Clean"_s);
    XcodeTree::commitAll(clean);

    const QString modified = tree.project(u"Modified"_s);
    // Three tracked files changed after the commit must give a dirty count of 3.
    for (const QString& name : {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s}) {
        tree.write(u"Modified/"_s + name, "one");
    }
    XcodeTree::commitAll(modified);
    for (const QString& name : {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s}) {
        tree.write(u"Modified/"_s + name, "two");
    }

    const QString untracked = tree.project(u"Untracked"_s);
    XcodeTree::commitAll(untracked);
    // The expected count of 1 for this folder shows that a new folder holding two files counts as
    // one change.
    tree.write(u"Untracked/new/one.txt"_s, "1");
    tree.write(u"Untracked/new/two.txt"_s, "2");

    tree.project(u"NoGit"_s);

    // init without a commit leaves HEAD unborn. Branch, subject and date stay empty, while the
    // untracked bundle counts as one change.
    const QString unborn = tree.project(u"Unborn"_s);
    XcodeTree::git(unborn, {u"init"_s, u"-q"_s, u"-b"_s, u"main"_s});

    tree.project(u"Dangling"_s);
    // A .git file pointing to a missing directory still sets hasGit. Every git query then fails,
    // which leaves empty fields and a dirty count of 0.
    tree.write(u"Dangling/.git"_s, "gitdir: /nonexistent/repository\n");

    // Equals the fixed author and committer date XcodeTree::git passes to every commit, so
    // commitDate compares exactly.
    const QDateTime committed = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const struct
    {
        const char* name;
        bool hasGit;
        QString branch;
        QString subject;
        std::optional<QDateTime> date;
        qint64 dirty;
    } cases[] = {
        {"Clean", true, u"main"_s, u"Initial"_s, committed, 0},
        {"Dangling", true, QString(), QString(), std::nullopt, 0},
        {"Modified", true, u"main"_s, u"Initial"_s, committed, 3},
        {"NoGit", false, QString(), QString(), std::nullopt, -1},
        {"Unborn", true, QString(), QString(), std::nullopt, 1}, // the project bundle is untracked
        {"Untracked", true, u"main"_s, u"Initial"_s, committed, 1},
    };

    // Variables that would point git elsewhere are the owner's business, not the scan's.
    const XcodeTree otherTree;
    const QString other = otherTree.root();
    XcodeTree::git(other, {u"init"_s, u"-q"_s});
    // The scan runs twice, the second time with GIT_DIR, GIT_WORK_TREE and GIT_INDEX_FILE pointing
    // at another repository. Identical results show that those variables do not redirect the
    // scan's git calls.
    for (const bool foreignGitDir : {false, true}) {
        SCOPED_TRACE(foreignGitDir ? "with GIT_DIR set" : "plain environment");
        // std::optional lets the overrides exist only in the second pass. They are destroyed at
        // the end of that iteration, restoring the environment.
        std::optional<EnvironmentOverride> gitDir, workTree, index;
        if (foreignGitDir) {
            gitDir.emplace("GIT_DIR", QFile::encodeName(other + u"/.git"_s));
            workTree.emplace("GIT_WORK_TREE", QFile::encodeName(other));
            index.emplace("GIT_INDEX_FILE", QFile::encodeName(other + u"/.git/index"_s));
        }
        const QList<XcodeAppInfo> apps = xcodeScan::scan(tree.root());
        // Rows are listed in name order, so the i-th record is checked against the i-th row.
        ASSERT_EQ(apps.size(), qsizetype(std::size(cases)));
        for (qsizetype i = 0; i < apps.size(); ++i) {
            const auto& row = cases[i];
            const XcodeAppInfo& app = apps.at(i);
            SCOPED_TRACE(row.name);
            EXPECT_EQ(app.name, QString::fromLatin1(row.name));
            EXPECT_EQ(app.hasGit, row.hasGit);
            EXPECT_EQ(app.branch, row.branch);
            EXPECT_EQ(app.commitSubject, row.subject);
            EXPECT_EQ(app.commitDate, row.date);
            EXPECT_EQ(app.dirty, row.dirty);
        }
    }
}

TEST(XcodeScanTest, GitRunnerKeepsOnlyASuccessfulUtf8Output)
{
    XcodeTree tree;
    const QString repository = tree.project(u"Repo"_s);
    // Latin-1 bytes that are not valid UTF-8, committed so that git show can print them below.
    tree.write(u"Repo/latin1.txt"_s, "\xe9t\xe9");
    XcodeTree::commitAll(repository);
    EXPECT_EQ(xcodeScan::git({u"rev-parse"_s, u"--abbrev-ref"_s, u"HEAD"_s}, repository), u"main"_s);
    EXPECT_EQ(xcodeScan::git({u"rev-parse"_s, u"no-such-revision"_s}, repository), std::nullopt)
        << "a non-zero status gives nothing, whatever was printed";
    EXPECT_EQ(xcodeScan::git({u"status"_s}, tree.path(u"missing"_s)), std::nullopt);
    EXPECT_EQ(xcodeScan::git({u"show"_s, u"HEAD:latin1.txt"_s}, repository), std::nullopt)
        << "an output that is not UTF-8 gives nothing";
    // The project file that project() writes is empty, so cat-file succeeds with no output. That
    // must come back as an empty string, not as nullopt.
    EXPECT_EQ(xcodeScan::git({u"cat-file"_s, u"-p"_s, u"HEAD:P.xcodeproj/project.pbxproj"_s}, repository), QString())
        << "an empty output is an empty text";
    EXPECT_EQ(xcodeScan::git({u"checkout"_s, u"-b"_s, u"side"_s}, repository), QString())
        << "what git writes to its standard error (\"Switched to a new branch\") is no part of the output";
}

TEST(XcodeScanTest, IconIsTheFirstSetsPictureNamed128ElseItsLargest)
{
    const struct
    {
        const char* what;
        QList<std::pair<QString, qsizetype>> files; // relative to the project folder, with their sizes
        QString expected;                           // relative to the project folder; empty: none
    } cases[] = {
        {"named 128",
         {{u"Assets.xcassets/AppIcon.appiconset/icon_16x16.png"_s, 10},
          {u"Assets.xcassets/AppIcon.appiconset/icon_128x128.png"_s, 10},
          {u"Assets.xcassets/AppIcon.appiconset/icon_512x512.png"_s, 90}},
         u"Assets.xcassets/AppIcon.appiconset/icon_128x128.png"_s},
        {"largest, any letter case",
         {{u"Assets.xcassets/AppIcon.appiconset/A.PNG"_s, 20'000},
          {u"Assets.xcassets/AppIcon.appiconset/b.png"_s, 40'000},
          {u"Assets.xcassets/AppIcon.appiconset/huge.jpg"_s, 90'000}},
         u"Assets.xcassets/AppIcon.appiconset/b.png"_s},
        {"only in skipped folders",
         {{u"Pods/Lib/Assets.xcassets/AppIcon.appiconset/icon_128.png"_s, 10},
          {u"build/Assets.xcassets/AppIcon.appiconset/icon_128.png"_s, 10},
          {u"node_modules/x/AppIcon.appiconset/icon.png"_s, 10},
          {u"DerivedData/AppIcon.appiconset/icon.png"_s, 10},
          {u"vendor/AppIcon.appiconset/icon.png"_s, 10}},
         QString()},
        {"only in hidden folders", {{u".hidden/AppIcon.appiconset/icon.png"_s, 10}}, QString()},
        {"a set without pictures is passed over",
         {{u"A/Empty.appiconset/Contents.json"_s, 10}, {u"A/Sub/Full.appiconset/icon.png"_s, 10}},
         u"A/Sub/Full.appiconset/icon.png"_s},
        {"nested deeper", {{u"a/b/c/d/App.appiconset/x.png"_s, 10}}, u"a/b/c/d/App.appiconset/x.png"_s},
    };
    // The rows fix these rules. A picture whose name holds 128 beats a larger one. Otherwise the
    // largest .png of any letter case wins and other formats are ignored. Sets under Pods, build,
    // node_modules, DerivedData, vendor or hidden folders are never found. A set without pictures
    // is passed over for a later one.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        XcodeTree tree;
        const QString folder = tree.project(u"App"_s);
        for (const auto& [relative, size] : row.files) {
            tree.write(u"App/"_s + relative, QByteArray(size, 'x'));
        }
        // An empty expectation means no icon, compared against an empty QString rather than the
        // bare folder path.
        EXPECT_EQ(xcodeScan::iconeLocale(folder), row.expected.isEmpty() ? QString() : folder + u'/' + row.expected);
        EXPECT_EQ(onlyApp(tree).iconPath, row.expected.isEmpty() ? QString() : folder + u'/' + row.expected);
    }
}

TEST(XcodeScanTest, IconSearchEntersNoSymbolicLink)
{
    XcodeTree tree;
    const QString folder = tree.project(u"App"_s);
    tree.write(u"Elsewhere/AppIcon.appiconset/icon_128.png"_s, "x");
    // loop points back at the project folder, so following it would never end. linked leads to a
    // set that would otherwise be found.
    ASSERT_TRUE(QFile::link(folder, folder + u"/loop"_s));
    ASSERT_TRUE(QFile::link(tree.path(u"Elsewhere"_s), folder + u"/linked"_s));
    EXPECT_EQ(xcodeScan::iconeLocale(folder), QString()) << "the walk ended without following either link";
    // A folder that does not exist gives no icon.
    EXPECT_EQ(xcodeScan::iconeLocale(tree.path(u"missing"_s)), QString());
}
