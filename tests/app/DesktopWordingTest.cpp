// The texts speak of this desktop: no text written in the sources names the Mac, its Finder, Touch ID, Dock
// or macOS. The texts are read where they are written, as C++ string literals, so a text added tomorrow
// anywhere is checked too.
#include "fakes/DesktopWording.h"

#include "app/help/Aide.h"
#include "settings/SettingsContent.h"
#include "sites/domains/SiteAccessDomainContent.h"
#include "vault/VaultContent.h"
#include "writing/WriterBackend.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
struct Literal
{
    int line = 0;
    QString text;
};

bool identifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The text of a literal's body: the escapes that stand for one character become it, so "…\nMac" still
// shows the word.
QString unescaped(QStringView body)
{
    QString text;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != u'\\' || i + 1 == body.size()) {
            text.append(body[i]);
            continue;
        }
        const QChar next = body[++i];
        switch (next.unicode()) {
        case u'n':
        case u't':
        case u'r':
            text.append(u' ');
            break;
        default:
            text.append(next);
        }
    }
    return text;
}

// The string literals of C++ code, in order, with the line each starts on. Pieces that only spaces or
// comments separate ("a" "b") make one text, as the compiler joins them. Comments, character literals
// and the statements of Qt's logging macros hold no text shown to anyone and are left out.
QList<Literal> stringLiterals(const QString& code)
{
    static const QRegularExpression logging(u"\\bq(?:C)?(?:Debug|Info|Warning|Critical|Fatal)\\s*\\("_s);
    static const QSet<QString> prefixes{u"u8"_s, u"u"_s, u"U"_s, u"L"_s, u"R"_s, u"u8R"_s, u"uR"_s, u"UR"_s, u"LR"_s};
    QList<Literal> literals;
    QString statement;   // the code of the statement read so far, without its literals and comments
    bool joins = false;  // whether a literal here continues the previous one
    bool logged = false; // whether the previous literal was left out as part of a log line
    int line = 1;
    const qsizetype n = code.size();
    const auto at = [&code, n](qsizetype k) {
        return k < n ? code[k] : QChar();
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = code[i];
        if (c == u'/' && at(i + 1) == u'/') {
            while (i < n && code[i] != u'\n') {
                ++i;
            }
            continue;
        }
        if (c == u'/' && at(i + 1) == u'*') {
            const qsizetype end = code.indexOf(u"*/"_s, i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            line += int(QStringView(code).sliced(i, stop - i).count(u'\n'));
            i = stop;
            continue;
        }
        bool raw = false;
        if (c.isDigit()) { // a number, digit separators included (30'000)
            while (i < n
                   && (identifierChar(code[i]) || code[i] == u'.' || (code[i] == u'\'' && identifierChar(at(i + 1))))) {
                statement.append(code[i++]);
            }
            joins = false;
            continue;
        }
        if (identifierChar(c)) {
            qsizetype end = i;
            while (end < n && identifierChar(code[end])) {
                ++end;
            }
            const QString word = code.sliced(i, end - i);
            if (!prefixes.contains(word) || (at(end) != u'"' && at(end) != u'\'')) {
                statement.append(word);
                joins = false;
                i = end;
                continue;
            }
            raw = word.endsWith(u'R');
            i = end; // the literal's prefix: the literal follows
        }
        const QChar quote = code[i];
        if (quote == u'\'') {
            for (++i; i < n && code[i] != u'\''; ++i) {
                i += code[i] == u'\\' ? 1 : 0;
            }
            ++i;
            joins = false;
            continue;
        }
        if (quote == u'"') {
            const int first = line;
            qsizetype bodyStart = i + 1;
            qsizetype bodyEnd = n;
            qsizetype next = n;
            if (raw) {
                const qsizetype open = code.indexOf(u'(', bodyStart);
                if (open >= 0) {
                    const QString closing = u')' + code.sliced(bodyStart, open - bodyStart) + u'"';
                    bodyStart = open + 1;
                    const qsizetype end = code.indexOf(closing, bodyStart);
                    bodyEnd = end < 0 ? n : end;
                    next = end < 0 ? n : end + closing.size();
                }
            } else {
                qsizetype k = bodyStart;
                while (k < n && code[k] != u'"') {
                    k += code[k] == u'\\' ? 2 : 1;
                }
                bodyEnd = std::min(k, n);
                next = bodyEnd + 1;
            }
            const QStringView body = QStringView(code).sliced(bodyStart, bodyEnd - bodyStart);
            line += int(body.count(u'\n'));
            const QString text = raw ? body.toString() : unescaped(body);
            if (joins) {
                if (!logged) {
                    literals.last().text += text;
                }
            } else {
                logged = logging.match(statement).hasMatch();
                if (!logged) {
                    literals.append({first, text});
                }
            }
            joins = true;
            i = next;
            continue;
        }
        if (c == u'\n') {
            ++line;
        } else if (!c.isSpace()) {
            joins = false;
            if (c == u';' || c == u'{' || c == u'}') {
                statement.clear();
            } else {
                statement.append(c);
            }
        }
        ++i;
    }
    return literals;
}

QString sourceRoot()
{
    return QStringLiteral(VARNETHOLM_SOURCE_ROOT);
}
} // namespace

TEST(DesktopWording, MacWordsAreFoundAsWordsOnly)
{
    const struct
    {
        const char16_t* text;
        QStringList words;
    } cases[] = {
        {u"Les rappels d'échéance sont programmés dans macOS : ils arrivent", {u"macOS"_s}},
        {u"Passwörter liegen im macOS-Schlüsselbund", {u"macOS"_s}},
        {u"keep a copy away from this Mac.", {u"Mac"_s}},
        {u"bewahren Sie eine Kopie außerhalb dieses Macs auf", {u"Macs"_s}},
        {u"CLI claude (Mac)", {u"Mac"_s}},
        {u"Show in Finder", {u"Finder"_s}},
        {u"Mostrar en el Finder", {u"Finder"_s}},
        {u"Viewing them requires Touch ID, valid", {u"Touch ID"_s}},
        {u"the badge of the Dock", {u"Dock"_s}},
        {u"Finder, Dock et ce Mac", {u"Finder"_s, u"Dock"_s, u"Mac"_s}},
        // What this desktop has, and the names of features, which are no words of the Mac.
        {u"Afficher dans le gestionnaire de fichiers", {}},
        {u"the desktop's keyring (Secret Service)", {}},
        {u"Xcode projects, their App Store listing, pCloud Drive and Draw Things", {}},
        {u"an OAuth client of type “iOS”", {}},
        {u"Mozilla/5.0 (Macintosh; Intel", {}},
        {u"externaldrive.badge.timemachine", {}},
        {u"QTextBoundaryFinder, actualiserBadgeDock, macro, Macé, ÜberMac", {}},
        {u"Touch IDs", {}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(fakes::macWords(text), c.words);
    }
}

TEST(DesktopWording, LiteralsAreReadAsTheCompilerJoinsThem)
{
    const struct
    {
        const char16_t* code;
        QStringList texts;
        QList<int> lines;
    } cases[] = {
        {u"return pick(l, QStringLiteral(\"sur ce Mac\"), u\"on this Mac\"_s);",
         {u"sur ce Mac"_s, u"on this Mac"_s},
         {1, 1}},
        {u"{u8\"Nothing leaves \"\n   u8\"this Mac\", u8\"Nada\"}", {u"Nothing leaves this Mac"_s, u"Nada"_s}, {1, 2}},
        {u"f(\"Rien \" /* between */ \"ici\");", {u"Rien ici"_s}, {1}},
        {u"// Reveal in Finder\nx(\"a\"); /* \"Touch ID\" */ y(\"b\");", {u"a"_s, u"b"_s}, {2, 2}},
        {u"c = '\"'; d = u'\\''; e(\"après\");", {u"après"_s}, {1}},
        {u"t{30'000}; u(\"x\");", {u"x"_s}, {1}},
        {u"s = R\"(a \"quoted\" Mac)\" \"!\";", {u"a \"quoted\" Mac!"_s}, {1}},
        {u"m(\"ligne\\nMac \\\"cité\\\"\");", {u"ligne Mac \"cité\""_s}, {1}},
        {u"qCWarning(lcApp) << \"Finder\" \" gone\" << path;\nshow(\"kept\");", {u"kept"_s}, {2}},
        {u"qCInfo(lc) << x;\n f(\"after the log\");", {u"after the log"_s}, {2}},
        {u"a(\"one\")\n b(\"two\");", {u"one"_s, u"two"_s}, {1, 2}},
    };
    for (const auto& c : cases) {
        const QString code = QString::fromUtf16(c.code);
        SCOPED_TRACE(code.toStdString());
        QStringList texts;
        QList<int> lines;
        for (const Literal& literal : stringLiterals(code)) {
            texts.append(literal.text);
            lines.append(literal.line);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(DesktopWording, NoTextOfTheSourcesNamesTheMac)
{
    // Literals that name the Mac but are shown to no one, each with its reason.
    const std::pair<QString, const char*> notShown[] = {
        {u"Mozilla/5.0 (Macintosh; Intel Mac OS X"_s, "the browser identity the social networks' pages are read with"},
    };
    const QDir root(sourceRoot());
    QSet<QString> seen;
    QStringList named;
    qsizetype files = 0;
    QDirIterator sources(root.filePath(u"src"_s), {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        const QString path = sources.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        for (const Literal& literal : stringLiterals(QString::fromUtf8(file.readAll()))) {
            seen.insert(literal.text);
            const QStringList words = fakes::macWords(literal.text);
            const bool allowed =
                std::any_of(std::begin(notShown), std::end(notShown), [&literal](const auto& allowance) {
                    return literal.text.startsWith(allowance.first);
                });
            if (!words.isEmpty() && !allowed) {
                named.append(u"%1:%2: %3 — %4"_s.arg(root.relativeFilePath(path))
                                 .arg(literal.line)
                                 .arg(literal.text, words.join(u", "_s)));
            }
        }
    }
    // What the desktop itself shows of the app: its launcher entry and the authentication prompt.
    QDirIterator resources(root.filePath(u"resources"_s),
                           {u"*.desktop"_s, u"*.policy"_s},
                           QDir::Files,
                           QDirIterator::Subdirectories);
    qsizetype desktopFiles = 0;
    while (resources.hasNext()) {
        const QString path = resources.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++desktopFiles;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QStringList words = fakes::macWords(lines[i]);
            if (!words.isEmpty()) {
                named.append(
                    u"%1:%2: %3 — %4"_s.arg(root.relativeFilePath(path)).arg(i + 1).arg(lines[i], words.join(u", "_s)));
            }
        }
    }
    EXPECT_GT(files, 500);
    EXPECT_GE(desktopFiles, 2); // the launcher entry and the polkit action at least
    EXPECT_TRUE(named.isEmpty()) << named.join(u'\n').toStdString();

    // The scan reads the texts the screens show, whole, in every language: help points written in pieces,
    // bubbles of the settings table, the vault's and the lock screen's explanations, the engine names.
    for (const Language language : language::allCases) {
        SCOPED_TRACE(language::rawValue(language).toStdString());
        const QString shown[] = {
            Aide::securite().points.at(0).titre.in(language),
            Aide::securite().points.at(0).texte.in(language),
            Aide::coffre().points.at(2).texte.in(language),
            reglages::section(u"notifications"_s).info.in(language),
            reglages::section(u"sauvegarde"_s).info.in(language),
            reglages::reglagesSysteme().in(language),
            reglages::ouvrirFinder().in(language),
            vaultContent::info({}, language),
            siteAccess::explication(language),
        };
        for (const QString& text : shown) {
            EXPECT_TRUE(seen.contains(text)) << text.toStdString();
        }
    }
    EXPECT_TRUE(seen.contains(writerBackend::label(WriterBackend::claudeCLI)));
    EXPECT_TRUE(seen.contains(writerBackend::label(WriterBackend::codexCLI)));
}
