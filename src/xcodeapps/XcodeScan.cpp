#include "xcodeapps/XcodeScan.h"

#include "platform/defaults/TextPropertyList.h"
#include "platform/process/ChildProcess.h"
#include "platform/text/LocalizedText.h"
#include "platform/text/Numbers.h"
#include "platform/text/Text.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace xcodeScan
{
namespace
{
const QString xcodeGitProgram = QStringLiteral("/usr/bin/git");
const QString xcodeNoVersion = QStringLiteral("\u2014");

// Every entry of a folder (hidden ones included) in the order the file system lists them; none when it
// cannot be listed. An empty path lists nothing: QDir would take it for the current folder.
QStringList xcodeScanEntries(const QString& folder)
{
    QStringList names;
    if (folder.isEmpty()) {
        return names;
    }
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        names.append(entries.fileName());
    }
    return names;
}

// The locale the folder names are sorted in: the system's, or English when the system names none (C, POSIX).
QLocale xcodeScanSortLocale()
{
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::English) : system;
}

// The file's bytes as UTF-8 text; empty when it cannot be read or is not UTF-8.
QString xcodeScanUtf8File(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(file.readAll());
    return decoder.hasError() ? QString() : text;
}

// Group 1 of the first match of `pattern` in `text`, trimmed of spaces and tabs.
std::optional<QString> xcodeScanFirstSetting(const QRegularExpression& pattern, const QString& text)
{
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return text::trimmingWhiteSpace(match.captured(1));
}

// The app's environment without what would make git choose another repository than the one "-C" names,
// and without optional locks, so that a status never holds the index lock while the owner works in it.
QProcessEnvironment xcodeGitEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("GIT_DIR"));
    environment.remove(QStringLiteral("GIT_WORK_TREE"));
    environment.remove(QStringLiteral("GIT_INDEX_FILE"));
    environment.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    return environment;
}

// The subject and date of "log -1 --format=%s%n%ct": the output split at line feeds into at most two
// pieces, empty pieces dropped.
void xcodeScanLastCommit(const QString& output, XcodeAppInfo* app)
{
    qsizetype at = 0;
    while (at < output.size() && output.at(at) == u'\n') {
        ++at;
    }
    if (at == output.size()) {
        return;
    }
    qsizetype end = output.indexOf(u'\n', at);
    if (end < 0) {
        end = output.size();
    }
    app->commitSubject = output.mid(at, end - at);
    const QString rest = text::trimmingWhiteSpaceAndLineBreaks(output.mid(end + 1));
    if (end == output.size() || rest.isEmpty()) {
        return;
    }
    const std::optional<double> seconds = numbers::parseDouble(rest);
    // Beyond a few thousand years the number is no commit time; QDateTime would overflow on it.
    if (!seconds || !std::isfinite(*seconds) || std::fabs(*seconds) > 1e11) {
        return;
    }
    app->commitDate = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(*seconds * 1000.0)), Qt::UTC);
}

void xcodeScanGitState(const QString& folder, XcodeAppInfo* app)
{
    app->hasGit = true;
    app->branch = git({QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("HEAD")}, folder)
                      .value_or(QString());
    if (const auto log =
            git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s%n%ct")}, folder)) {
        xcodeScanLastCommit(*log, app);
    }
    const auto status = git({QStringLiteral("status"), QStringLiteral("--porcelain")}, folder);
    app->dirty = 0;
    if (status && !status->isEmpty()) {
        app->dirty = status->split(u'\n', Qt::SkipEmptyParts).size();
    }
}

bool xcodeIconSkippedFolder(const QString& name)
{
    static const QStringList skipped = {QStringLiteral("build"),
                                        QStringLiteral("Pods"),
                                        QStringLiteral("node_modules"),
                                        QStringLiteral("DerivedData"),
                                        QStringLiteral("vendor")};
    return skipped.contains(name);
}

// The extension as the design's platform reads it: after the last "." of the name, when that "." does not
// start it.
bool xcodeIconIsIconSet(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 && QStringView(name).mid(dot + 1) == QLatin1String("appiconset");
}

// The picture chosen in one icon set; empty when it holds none.
QString xcodeIconChoice(const QString& iconSet)
{
    QStringList pictures;
    const QStringList names = xcodeScanEntries(iconSet);
    for (const QString& name : names) {
        if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
            pictures.append(name);
        }
    }
    if (pictures.isEmpty()) {
        return {};
    }
    for (const QString& picture : pictures) {
        if (picture.contains(QLatin1String("128"))) {
            return iconSet + u'/' + picture;
        }
    }
    // taille: the byte size of one picture, 0 when it cannot be read.
    const auto taille = [&iconSet](const QString& name) -> qint64 {
        const QFileInfo info(iconSet + u'/' + name);
        return info.exists() ? info.size() : 0;
    };
    QString largest = pictures.first();
    qint64 largestSize = taille(largest);
    for (qsizetype i = 1; i < pictures.size(); ++i) {
        const qint64 size = taille(pictures.at(i));
        if (size > largestSize) {
            largest = pictures.at(i);
            largestSize = size;
        }
    }
    return iconSet + u'/' + largest;
}
} // namespace

QList<XcodeAppInfo> scan(const QString& root)
{
    // Compiled once per scan, in the scanning thread.
    const QRegularExpression versionPattern(QStringLiteral(R"re(MARKETING_VERSION = "?([^";]+)"?;)re"));
    const QRegularExpression bundlePattern(QStringLiteral(R"re(PRODUCT_BUNDLE_IDENTIFIER = "?([A-Za-z0-9.\-]+)"?;)re"));

    QStringList names = xcodeScanEntries(root);
    const QLocale locale = xcodeScanSortLocale();
    std::stable_sort(names.begin(), names.end(), [&locale](const QString& a, const QString& b) {
        return localizedText::caseInsensitiveCompare(a, b, locale) < 0;
    });

    QList<XcodeAppInfo> apps;
    for (const QString& name : std::as_const(names)) {
        const QString candidate = root + u'/' + name;
        if (!QFileInfo(candidate).isDir()) {
            continue;
        }
        const QStringList entries = xcodeScanEntries(candidate);
        const auto project = std::find_if(entries.begin(), entries.end(), [](const QString& entry) {
            return entry.endsWith(QLatin1String(".xcodeproj"));
        });
        if (project == entries.end()) {
            continue;
        }
        const QString projectText = xcodeScanUtf8File(candidate + u'/' + *project + QLatin1String("/project.pbxproj"));

        XcodeAppInfo app;
        app.path = candidate;
        app.name = name;
        if (auto version = xcodeScanFirstSetting(versionPattern, projectText)) {
            app.version = std::move(*version);
        } else {
            app.version = infoPlistVersion(candidate).value_or(xcodeNoVersion);
        }
        app.bundleID = xcodeScanFirstSetting(bundlePattern, projectText).value_or(QString());
        app.iconPath = iconeLocale(candidate);
        if (QFileInfo::exists(candidate + QLatin1String("/.git"))) {
            xcodeScanGitState(candidate, &app);
        }
        apps.append(std::move(app));
    }
    return apps;
}

std::optional<QString> git(const QStringList& arguments, const QString& folder)
{
    childProcess::Options options;
    options.environment = xcodeGitEnvironment();
    options.discardError = true;
    const childProcess::Outcome outcome =
        childProcess::run(xcodeGitProgram, QStringList{QStringLiteral("-C"), folder} + arguments, options);
    if (!outcome.started || outcome.crashed || outcome.exitCode != 0) {
        return std::nullopt;
    }
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString output = decoder.decode(outcome.output);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text::trimmingWhiteSpaceAndLineBreaks(output);
}

QString iconeLocale(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return {};
    }
    // A pre-order walk of our own: QDirIterator's recursion cannot leave a folder out. Symbolic links are
    // visited but never entered, so a link back up the tree cannot make the walk go round.
    std::vector<std::unique_ptr<QDirIterator>> levels;
    levels.push_back(
        std::make_unique<QDirIterator>(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    while (!levels.empty()) {
        QDirIterator& level = *levels.back();
        if (!level.hasNext()) {
            levels.pop_back();
            continue;
        }
        const QString path = level.next();
        const QFileInfo item = level.fileInfo();
        const QString name = item.fileName();
        if (name.startsWith(u'.') || xcodeIconSkippedFolder(name)) {
            continue;
        }
        if (xcodeIconIsIconSet(name)) {
            const QString choice = xcodeIconChoice(path);
            if (!choice.isEmpty()) {
                return choice;
            }
        }
        if (item.isDir() && !item.isSymLink()) {
            levels.push_back(
                std::make_unique<QDirIterator>(path,
                                               QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        }
    }
    return {};
}

std::optional<QString> infoPlistVersion(const QString& folder)
{
    QFile file(folder + QLatin1String("/Info.plist"));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const Result<QVariant> plist = propertylist::readAny(file.readAll());
    if (!plist || plist->typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    const QVariant version = plist->toMap().value(QStringLiteral("CFBundleShortVersionString"));
    if (version.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return version.toString();
}
} // namespace xcodeScan
