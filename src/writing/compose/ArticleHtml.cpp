#include "writing/compose/ArticleHtml.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <span>
#include <utility>

namespace
{
// Dropped with what they hold; "embed" has no content and goes alone.
constexpr QStringView articleHtmlRemoved[] = {u"script", u"style", u"iframe", u"object", u"embed"};
// Their content is text for a browser, up to their end tag.
constexpr QStringView articleHtmlTextOnly[] = {u"textarea", u"title", u"xmp", u"noembed", u"noframes", u"noscript"};

struct ArticleHtmlAttribute
{
    qsizetype start = 0;
    qsizetype end = 0; // after the value
    QString name;      // in small letters
    QString value;
};

struct ArticleHtmlTag
{
    qsizetype end = -1; // after its ">"; -1 when the text ends first
    bool closing = false;
    QString name; // in small letters
    QList<ArticleHtmlAttribute> attributes;
};

bool articleHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool articleHtmlLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Small ASCII letters only, as a browser folds tag and attribute names.
QString articleHtmlLower(QStringView text)
{
    QString lower = text.toString();
    for (QChar& c : lower) {
        if (c >= u'A' && c <= u'Z') {
            c = QChar(c.unicode() + (u'a' - u'A'));
        }
    }
    return lower;
}

bool articleHtmlAmong(const QString& name, std::span<const QStringView> names)
{
    return std::any_of(names.begin(), names.end(), [&name](QStringView each) { return QStringView(name) == each; });
}

// The tag opening at `start` ("<" or "</" then a letter), read as a browser's tokenizer reads it: the name up
// to a blank, "/" or ">"; attributes whose quoted values may hold ">"; "/" between them ignored.
ArticleHtmlTag articleHtmlTag(QStringView html, qsizetype start)
{
    ArticleHtmlTag tag;
    const qsizetype n = html.size();
    qsizetype i = start + 1;
    if (html[i] == u'/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < n && !articleHtmlSpace(html[i]) && html[i] != u'/' && html[i] != u'>') {
        ++i;
    }
    tag.name = articleHtmlLower(html.mid(nameStart, i - nameStart));
    for (;;) {
        while (i < n && (articleHtmlSpace(html[i]) || html[i] == u'/')) {
            ++i;
        }
        if (i >= n) {
            return tag;
        }
        if (html[i] == u'>') {
            tag.end = i + 1;
            return tag;
        }
        ArticleHtmlAttribute attribute;
        attribute.start = i;
        ++i; // the first character is part of the name, even "="
        while (i < n && !articleHtmlSpace(html[i]) && html[i] != u'/' && html[i] != u'>' && html[i] != u'=') {
            ++i;
        }
        attribute.name = articleHtmlLower(html.mid(attribute.start, i - attribute.start));
        qsizetype j = i;
        while (j < n && articleHtmlSpace(html[j])) {
            ++j;
        }
        if (j < n && html[j] == u'=') {
            ++j;
            while (j < n && articleHtmlSpace(html[j])) {
                ++j;
            }
            if (j < n && (html[j] == u'"' || html[j] == u'\'')) {
                const qsizetype close = html.indexOf(html[j], j + 1);
                if (close < 0) {
                    return tag;
                }
                attribute.value = html.mid(j + 1, close - j - 1).toString();
                i = close + 1;
            } else {
                const qsizetype valueStart = j;
                while (j < n && !articleHtmlSpace(html[j]) && html[j] != u'>') {
                    ++j;
                }
                attribute.value = html.mid(valueStart, j - valueStart).toString();
                i = j;
            }
        }
        attribute.end = i;
        tag.attributes.append(attribute);
    }
}

// Where the comment opening at `start` with "<!--" ends: after "-->" or "--!>", or at once for "<!-->" and
// "<!--->"; at the end of the text when it never ends.
qsizetype articleHtmlCommentEnd(QStringView html, qsizetype start)
{
    const QStringView rest = html.mid(start + 4);
    if (rest.startsWith(u">")) {
        return start + 5;
    }
    if (rest.startsWith(u"->")) {
        return start + 6;
    }
    qsizetype end = html.size();
    for (const QStringView closing : {QStringView(u"-->"), QStringView(u"--!>")}) {
        const qsizetype at = rest.indexOf(closing);
        if (at >= 0) {
            end = std::min(end, start + 4 + at + closing.size());
        }
    }
    return end;
}

// Where the first end tag of `name` from `from` starts ("</name" then a blank, "/" or ">"); the text's end
// when there is none.
qsizetype articleHtmlEndTag(QStringView html, qsizetype from, const QString& name)
{
    const qsizetype n = html.size();
    for (qsizetype at = html.indexOf(u"</", from); at >= 0; at = html.indexOf(u"</", at + 1)) {
        const qsizetype after = at + 2 + name.size();
        if (after < n && articleHtmlLower(html.mid(at + 2, name.size())) == name
            && (articleHtmlSpace(html[after]) || html[after] == u'/' || html[after] == u'>')) {
            return at;
        }
    }
    return n;
}

// The value of a digit in base 10 or 16; -1 for any other character.
int articleHtmlDigit(QChar c, bool hex)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (hex && u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (hex && u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

// The value with its character references decoded as far as a scheme could hide in them ("&#106;",
// "&#x6A", "&colon;", "&Tab;", "&NewLine;").
QString articleHtmlDecoded(const QString& value)
{
    QString decoded;
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n;) {
        if (value[i] != u'&') {
            decoded.append(value[i++]);
            continue;
        }
        bool replaced = false;
        for (const auto& [written, character] : {std::pair{QStringView(u"&colon;"), u':'},
                                                 std::pair{QStringView(u"&Tab;"), u'\t'},
                                                 std::pair{QStringView(u"&NewLine;"), u'\n'}}) {
            if (QStringView(value).mid(i).startsWith(written)) {
                decoded.append(QChar(character));
                i += written.size();
                replaced = true;
                break;
            }
        }
        if (replaced) {
            continue;
        }
        if (i + 1 < n && value[i + 1] == u'#') {
            const bool hex = i + 2 < n && (value[i + 2] == u'x' || value[i + 2] == u'X');
            const qsizetype digits = i + (hex ? 3 : 2);
            qsizetype j = digits;
            char32_t code = 0;
            for (int digit = 0; j < n && (digit = articleHtmlDigit(value[j], hex)) >= 0; ++j) {
                code = std::min<char32_t>(code * (hex ? 16 : 10) + char32_t(digit), 0x110000);
            }
            if (j > digits) {
                decoded.append(code > 0 && code < 0x110000 ? QString::fromUcs4(&code, 1) : QString(QChar(0xFFFD)));
                i = j < n && value[j] == u';' ? j + 1 : j;
                continue;
            }
        }
        decoded.append(value[i++]);
    }
    return decoded;
}

bool articleHtmlJavascript(const QString& value)
{
    // A browser takes blanks and control characters out of an address before it reads its scheme.
    QString compact;
    for (const QChar c : articleHtmlDecoded(value)) {
        if (c.unicode() > 0x20) {
            compact.append(c);
        }
    }
    return compact.startsWith(u"javascript:", Qt::CaseInsensitive);
}

// The tag as written, less its event handlers and its javascript: addresses.
QString articleHtmlKept(QStringView html, qsizetype start, const ArticleHtmlTag& tag)
{
    QString kept;
    qsizetype from = start;
    for (const ArticleHtmlAttribute& attribute : tag.attributes) {
        if (attribute.name.startsWith(u"on") || articleHtmlJavascript(attribute.value)) {
            kept.append(html.mid(from, attribute.start - from));
            from = attribute.end;
        }
    }
    kept.append(html.mid(from, tag.end - from));
    return kept;
}

QString articleHtmlSanitized(QStringView html)
{
    QString out;
    out.reserve(html.size());
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = html.indexOf(u'<', i);
        if (lt < 0) {
            out.append(html.mid(i));
            break;
        }
        out.append(html.mid(i, lt - i));
        const QChar next = lt + 1 < n ? html[lt + 1] : QChar();
        const QChar after = lt + 2 < n ? html[lt + 2] : QChar();
        // Comments and the other "<!", "<?" and "</" forms that are no tag stay as written: a browser reads
        // nothing in them, and ends them where this does.
        qsizetype inert = -1;
        if (html.mid(lt).startsWith(u"<!--")) {
            inert = articleHtmlCommentEnd(html, lt);
        } else if (next == u'!' || next == u'?' || (next == u'/' && !articleHtmlLetter(after) && !after.isNull())) {
            const qsizetype close = html.indexOf(u'>', lt + 1);
            inert = close < 0 ? n : close + 1;
        } else if (!articleHtmlLetter(next) && !(next == u'/' && articleHtmlLetter(after))) {
            inert = lt + 1; // a "<" in the text
        }
        if (inert >= 0) {
            out.append(html.mid(lt, inert - lt));
            i = inert;
            continue;
        }
        const ArticleHtmlTag tag = articleHtmlTag(html, lt);
        if (tag.end < 0) {
            break; // a tag the text ends in: dropped, as a browser drops it
        }
        if (articleHtmlAmong(tag.name, articleHtmlRemoved)) {
            i = tag.end;
            if (!tag.closing && tag.name != QLatin1String("embed")) {
                const qsizetype endTag = articleHtmlEndTag(html, tag.end, tag.name);
                const ArticleHtmlTag closing = endTag < n ? articleHtmlTag(html, endTag) : ArticleHtmlTag{};
                i = closing.end < 0 ? n : closing.end;
            }
            continue;
        }
        out.append(articleHtmlKept(html, lt, tag));
        i = tag.end;
        if (!tag.closing && articleHtmlAmong(tag.name, articleHtmlTextOnly)) {
            // Text for a browser, unless inside an SVG or MathML block where it is markup again: it is
            // cleaned as markup, up to its end tag, which a quoted value cannot hide.
            const qsizetype endTag = articleHtmlEndTag(html, tag.end, tag.name);
            out.append(articleHtmlSanitized(html.mid(tag.end, endTag - tag.end)));
            i = endTag;
        }
    }
    return out;
}
} // namespace

namespace articleHtml
{
QString sanitized(const QString& html)
{
    return articleHtmlSanitized(html);
}
} // namespace articleHtml
