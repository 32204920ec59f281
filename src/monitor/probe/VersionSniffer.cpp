#include "monitor/probe/VersionSniffer.h"

#include "platform/text/Text.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <unicode/uchar.h>

namespace
{
// ICU's syntax and PCRE2's agree on every construct used here; Unicode properties make \s and case
// folding cover more than ASCII, as ICU does.
QRegularExpression pattern(const QString& text)
{
    QRegularExpression expression(text,
                                  QRegularExpression::CaseInsensitiveOption
                                      | QRegularExpression::UseUnicodePropertiesOption);
    expression.optimize();
    return expression;
}

// The patterns, compiled once per thread rather than at each call: compiling them took most of a call.
struct Patterns
{
    QRegularExpression generatorNameFirst =
        pattern(QStringLiteral(R"re(<meta[^>]+name=["']generator["'][^>]*content=["']([^"']+)["'])re"));
    QRegularExpression generatorContentFirst =
        pattern(QStringLiteral(R"re(<meta[^>]+content=["']([^"']+)["'][^>]*name=["']generator["'])re"));
    QRegularExpression php = pattern(QStringLiteral(R"re(PHP/?\s*([0-9]+(?:\.[0-9]+)+))re"));
    QRegularExpression wordPressCore =
        pattern(QStringLiteral(R"re(wp-includes/[^"']*\?ver=([0-9]+\.[0-9]+(?:\.[0-9]+)?)["'])re"));
    QRegularExpression freeScoutVersion =
        pattern(QStringLiteral(R"re((?i)freescout[^0-9]{0,40}?([0-9]+(?:\.[0-9]+)+))re"));
    QRegularExpression freeScout = pattern(QStringLiteral(R"re((?i)(freescout))re"));
    QRegularExpression moodleAttribute = pattern(QStringLiteral(R"re(content=["']moodle)re"));
};

const Patterns& patterns()
{
    thread_local const Patterns compiled;
    return compiled;
}

// Capture group 1 of the first match, when the pattern compiles, matches and the group took part.
std::optional<QString> firstCapture(const QRegularExpression& expression, const QString& subject)
{
    if (!expression.isValid()) {
        return std::nullopt;
    }
    const QRegularExpressionMatch match = expression.match(subject);
    if (!match.hasMatch() || !match.hasCaptured(1)) {
        return std::nullopt;
    }
    return match.captured(1);
}

// A header value as text: UTF-8 when it is valid UTF-8, else Latin-1, which reads any byte.
QString headerText(const QByteArray& value)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(value);
    return decoder.hasError() ? QString::fromLatin1(value) : text;
}

std::optional<QString> header(const HttpResponse& http, const QByteArray& name)
{
    const std::optional<QByteArray> value = http.headers.value(name);
    if (!value) {
        return std::nullopt;
    }
    return headerText(*value);
}

// A decimal digit or any other character with a numeric value (Unicode Numeric_Type), judged on its first
// code point.
bool startsWithNumericCharacter(const QString& word)
{
    if (word.isEmpty()) {
        return false;
    }
    const char32_t first = word.at(0).isHighSurrogate() && word.size() > 1
                               ? QChar::surrogateToUcs4(word.at(0), word.at(1))
                               : char32_t(word.at(0).unicode());
    return u_getIntPropertyValue(UChar32(first), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// Keys compare as texts do: a canonically equivalent spelling names the same key, whose first spelling
// stays.
QString keyIn(const QMap<QString, QString>& versions, const QString& key)
{
    if (versions.contains(key)) {
        return key;
    }
    for (auto it = versions.keyBegin(); it != versions.keyEnd(); ++it) {
        if (text::equal(*it, key)) {
            return *it;
        }
    }
    return key;
}

// Sets `key` to its present value, or to the empty text when it has none.
void markRecognised(QMap<QString, QString>& versions, const QString& key)
{
    versions.insert(key, versions.value(key));
}

void applyGenerators(QMap<QString, QString>& versions, const QStringList& generators)
{
    for (const QString& generator : generators) {
        const QStringList words = generator.split(u' ', Qt::SkipEmptyParts); // U+0020 only
        if (words.size() >= 2 && startsWithNumericCharacter(words.last())) {
            versions.insert(keyIn(versions, words.first(words.size() - 1).join(u' ')), words.last());
        } else if (!generator.isEmpty()) {
            markRecognised(versions, keyIn(versions, generator));
        }
    }
}

// Whether `html` holds `host` directly followed by `path`, the host standing on its own: "cdn.example.org"
// or "notexample.org" is not "example.org", though the text of one ends with the other.
bool holdsAddressOnHost(const QString& html, const QString& host, const QString& path)
{
    const QString needle = host + path;
    for (qsizetype at = html.indexOf(needle); at >= 0; at = html.indexOf(needle, at + 1)) {
        const QChar before = at > 0 ? html.at(at - 1) : QChar(u' ');
        if (!before.isLetterOrNumber() && before != u'.' && before != u'-' && before != u'_') {
            return true;
        }
    }
    return false;
}

void applyWordPressMarkers(QMap<QString, QString>& versions, const QString& html, const HttpResponse& http)
{
    if (!versions.value(QStringLiteral("WordPress")).isEmpty()) {
        return; // a generator gave the version
    }
    const QString host = http.finalUrl.host(QUrl::FullyEncoded);
    const QString content = QStringLiteral("/wp-content/");
    const QString includes = QStringLiteral("/wp-includes/");
    // Root-relative addresses in attribute values, or absolute ones on the site's own host.
    const bool marked =
        html.contains(u'"' + content) || html.contains(u'\'' + content) || html.contains(u'"' + includes)
        || html.contains(u'\'' + includes)
        || (!host.isEmpty() && (holdsAddressOnHost(html, host, content) || holdsAddressOnHost(html, host, includes)));
    if (!marked) {
        return;
    }
    const std::optional<QString> version = firstCapture(patterns().wordPressCore, html);
    if (version) {
        versions.insert(QStringLiteral("WordPress"), *version);
    } else {
        markRecognised(versions, QStringLiteral("WordPress"));
    }
}

void applyFreeScout(QMap<QString, QString>& versions, const QString& html)
{
    const std::optional<QString> version = firstCapture(patterns().freeScoutVersion, html);
    if (version) {
        versions.insert(QStringLiteral("FreeScout"), *version);
    } else if (firstCapture(patterns().freeScout, html)) {
        versions.insert(QStringLiteral("FreeScout"), QString());
    }
}

void applyMoodle(QMap<QString, QString>& versions, const QString& html)
{
    bool marked = html.contains(QStringLiteral("M.cfg"));
    if (!marked) {
        const QRegularExpression& attribute = patterns().moodleAttribute;
        marked = attribute.isValid() && attribute.match(html).hasMatch();
    }
    if (marked) {
        markRecognised(versions, QStringLiteral("Moodle"));
    }
}
} // namespace

namespace VersionSniffer
{
QStringList generators(const QString& html)
{
    QStringList found;
    for (const QRegularExpression* expression : {&patterns().generatorNameFirst, &patterns().generatorContentFirst}) {
        if (!expression->isValid()) {
            continue;
        }
        QRegularExpressionMatchIterator matches = expression->globalMatch(html);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            if (match.hasCaptured(1)) {
                found.append(match.captured(1));
            }
        }
    }
    return found;
}

QMap<QString, QString> sniff(const QString& html, const HttpResponse& http)
{
    QMap<QString, QString> versions;
    if (const std::optional<QString> poweredBy = header(http, "X-Powered-By")) {
        if (const std::optional<QString> php = firstCapture(patterns().php, *poweredBy)) {
            versions.insert(QStringLiteral("PHP"), *php);
        }
    }
    if (const std::optional<QString> server = header(http, "Server"); server && !server->isEmpty()) {
        versions.insert(QStringLiteral("server"), *server);
    }
    applyGenerators(versions, generators(html));
    applyWordPressMarkers(versions, html, http);
    if (html.contains(QStringLiteral(R"re(id="flarum-loading")re")) || html.contains(QStringLiteral("flarum/"))) {
        markRecognised(versions, QStringLiteral("Flarum"));
    }
    applyFreeScout(versions, html);
    applyMoodle(versions, html);
    return versions;
}
} // namespace VersionSniffer
