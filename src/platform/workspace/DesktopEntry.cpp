/*
 * Writes freedesktop desktop entries and registers the app as the default handler of a URL scheme.
 * desktopEntryText checks the entry's values and renders its text. writeDesktopEntry checks the
 * file name, then creates the folder and writes atomically. withDefaultApplication edits
 * mimeapps.list text without touching lines it does not own, and setDefaultApplication reads,
 * edits and rewrites that file. registerSchemeHandler chains the two writes, so the default is set
 * only after the entry exists.
 */
#include "platform/workspace/DesktopEntry.h"

#include "platform/files/Files.h"
#include "platform/workspace/WorkspaceLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace workspace
{
namespace
{
constexpr QLatin1String desktopDefaultsGroup("[Default Applications]");

// Any character below 0x20 or equal to 0x7F is rejected, including newline and tab. A newline in a
// value would start a new line, and so a new key, in the file.
bool desktopHasControlCharacter(const QString& value)
{
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return true;
        }
    }
    return false;
}

// A string value: backslashes doubled (the format's only escape that a value without control characters
// can need).
QString desktopEscaped(const QString& value)
{
    // For example, C:\x becomes C:\\x.
    QString escaped = value;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    return escaped;
}

// One argument of the Exec key, always in double quotes: inside them a quote, a back quote, a dollar and a
// backslash take a backslash; a percent is doubled so that it is not read as a field code.
QString desktopExecArgument(const QString& argument)
{
    // For example, /opt/a$b%c becomes "/opt/a\$b%%c". Each quote, back quote, dollar and backslash
    // gets a backslash before it, and each percent is doubled.
    QString quoted(u'"');
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        } else if (c == u'%') {
            quoted += u'%';
        }
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

bool desktopIsScheme(const QString& scheme)
{
    // The first character must be an ASCII letter, and the remaining characters may be ASCII
    // letters, digits, '+', '-' or '.'. So "my-app+x" passes, while "1abc", "" and "é" fail.
    if (scheme.isEmpty() || !(scheme.front().isLetter() && scheme.front().unicode() < 0x80)) {
        return false;
    }
    for (const QChar c : scheme) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                             || u == u'+' || u == u'-' || u == u'.';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// The key of a "key=value" line, without the blanks around it; empty for any other line.
QByteArray desktopKeyOf(const QByteArray& line)
{
    const qsizetype equals = line.indexOf('=');
    // "Foo = bar" gives "Foo". A line starting with '=' also gives an empty key, so it never
    // matches a real key.
    return equals < 0 ? QByteArray() : line.left(equals).trimmed();
}
} // namespace

Result<QByteArray> desktopEntryText(const DesktopEntry& entry)
{
    // Every check comes before any text is built, so an invalid entry yields an error and no text.
    if (!QDir::isAbsolutePath(entry.program)) {
        return Error{QStringLiteral("desktop entry: the program is not an absolute path")};
    }
    for (const QString& value : {entry.name, entry.comment, entry.icon, entry.program}) {
        if (desktopHasControlCharacter(value)) {
            return Error{QStringLiteral("desktop entry: a value holds a control character")};
        }
    }
    for (const QString& mimeType : entry.mimeTypes) {
        // ';' separates items in the MimeType list, so a type containing it would split into two.
        if (desktopHasControlCharacter(mimeType) || mimeType.contains(u';')) {
            return Error{QStringLiteral("desktop entry: invalid MIME type")};
        }
    }
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.5\n");
    text += QStringLiteral("Name=") + desktopEscaped(entry.name) + u'\n';
    if (!entry.comment.isEmpty()) {
        text += QStringLiteral("Comment=") + desktopEscaped(entry.comment) + u'\n';
    }
    if (!entry.icon.isEmpty()) {
        text += QStringLiteral("Icon=") + desktopEscaped(entry.icon) + u'\n';
    }
    // The quoted argument is escaped a second time as a string value. The quoting backslashes are
    // doubled, because the value's escapes are read before the Exec argument is split. For
    // example, a program "/opt/a$b" is written as "/opt/a\\$b". With takesUrl, %u is left
    // unescaped as the field code the launcher replaces with the URL.
    text += QStringLiteral("Exec=") + desktopEscaped(desktopExecArgument(entry.program))
            + (entry.takesUrl ? QStringLiteral(" %u") : QString()) + u'\n';
    if (!entry.mimeTypes.isEmpty()) {
        // The MimeType list always ends with ';', even for a single type.
        text += QStringLiteral("MimeType=") + entry.mimeTypes.join(u';') + QStringLiteral(";\n");
    }
    if (entry.noDisplay) {
        text += QStringLiteral("NoDisplay=true\n");
    }
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

QString applicationsFolder()
{
    return files::dataHome() + QStringLiteral("/applications");
}

Result<void> writeDesktopEntry(const QString& fileName, const DesktopEntry& entry)
{
    return writeDesktopEntry(applicationsFolder(), fileName, entry);
}

Result<void> writeDesktopEntry(const QString& folder, const QString& fileName, const DesktopEntry& entry)
{
    const std::optional<QString> path = files::childPath(folder, fileName);
    // The name is checked before anything else, so an invalid name or entry never creates the
    // folder.
    if (!path || !fileName.endsWith(QLatin1String(".desktop"))) {
        return Error{QStringLiteral("desktop entry: invalid file name")};
    }
    Result<QByteArray> text = desktopEntryText(entry);
    if (!text) {
        return text.error();
    }
    if (!files::ensureFolder(folder)) {
        return Error{QStringLiteral("desktop entry: cannot create %1").arg(folder)};
    }
    // The atomic write replaces any earlier entry of the same name whole.
    return files::writeAtomically(*path, *text);
}

QByteArray withDefaultApplication(const QByteArray& mimeApps, const QString& mimeType, const QString& desktopFile)
{
    const QByteArray key = mimeType.toUtf8();
    // The value is a single desktop file followed by ';'. A matching line is replaced, not
    // appended to, so other handlers listed for the type are dropped.
    const QByteArray line = key + '=' + desktopFile.toUtf8() + ';';
    QList<QByteArray> lines = mimeApps.split('\n');
    // split('\n') leaves an empty last piece after a final line break. For an empty input it
    // leaves a single empty piece. Dropping it keeps the join below from adding a blank line.
    const bool endedWithNewline = mimeApps.isEmpty() || mimeApps.endsWith('\n');
    if (endedWithNewline) {
        lines.removeLast(); // the empty piece after the last line break
    }

    qsizetype group = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only the first [Default Applications] group found is edited.
        if (lines.at(i).trimmed() == QByteArrayView(desktopDefaultsGroup)) {
            group = i;
            break;
        }
    }
    if (group < 0) {
        // A new group at the end is separated from the previous line by one blank line, unless the
        // file is empty or already ends with a blank line. For example, empty input gives
        // "[Default Applications]\nkey=file;\n".
        if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty()) {
            lines.append(QByteArray());
        }
        lines.append(QByteArray(desktopDefaultsGroup.data(), desktopDefaultsGroup.size()));
        lines.append(line);
    } else {
        qsizetype end = group + 1; // one past the group's last line
        // The group ends at the next line whose trimmed text starts with '[', or at the end of the
        // file.
        while (end < lines.size() && !lines.at(end).trimmed().startsWith('[')) {
            ++end;
        }
        qsizetype found = -1;
        qsizetype lastFilled = group;
        for (qsizetype i = group + 1; i < end; ++i) {
            if (desktopKeyOf(lines.at(i)) == key) {
                found = i;
                break;
            }
            if (!lines.at(i).trimmed().isEmpty()) {
                lastFilled = i;
            }
        }
        if (found >= 0) {
            // Only the first line with that exact key is rewritten. Any later duplicate is left as
            // it is.
            lines[found] = line;
        } else {
            // A new key is inserted just after the group's last non-blank line. Blank lines that
            // separate this group from the next one stay after it.
            lines.insert(lastFilled + 1, line);
        }
    }
    // The result always ends with exactly one line break, whatever the input ended with.
    return lines.join('\n') + '\n';
}

Result<void> setDefaultApplication(const QString& mimeType, const QString& desktopFile)
{
    const QString folder = files::configHome();
    const QString path = folder + QStringLiteral("/mimeapps.list");
    QByteArray current;
    // A file that does not exist is treated as empty and gets a new group. Only then is the folder
    // created, since an existing file implies its folder exists.
    if (QFileInfo::exists(path)) {
        Result<QByteArray> read = files::readAll(path);
        if (!read) {
            return read.error(); // never rewrite a file that could not be read: its lines would be lost
        }
        current = std::move(*read);
    } else if (!files::ensureFolder(folder)) {
        return Error{QStringLiteral("mimeapps.list: cannot create %1").arg(folder)};
    }
    return files::writeAtomically(path, withDefaultApplication(current, mimeType, desktopFile));
}

Result<void> registerSchemeHandler(const QString& scheme, const QString& fileName, const QString& name)
{
    // The scheme is validated first, so an invalid one writes nothing.
    if (!desktopIsScheme(scheme)) {
        return Error{QStringLiteral("not a URL scheme: %1").arg(scheme)};
    }
    DesktopEntry entry;
    entry.name = name;
    entry.program = QCoreApplication::applicationFilePath();
    entry.takesUrl = true;
    entry.mimeTypes = {QStringLiteral("x-scheme-handler/") + scheme};
    // NoDisplay keeps the entry out of application menus. It exists only so the desktop can open
    // URLs of the scheme.
    entry.noDisplay = true;
    if (Result<void> written = writeDesktopEntry(fileName, entry); !written) {
        return written;
    }
    // The default is set only after the entry is written, so mimeapps.list never names a file that
    // failed to be written.
    if (Result<void> defaulted = setDefaultApplication(entry.mimeTypes.constFirst(), fileName); !defaulted) {
        return defaulted;
    }
    qCInfo(lcWorkspace).noquote() << QStringLiteral("Registered %1 as handler of %2:").arg(fileName, scheme);
    return {};
}
} // namespace workspace
