/*
 * Parses the old text property-list form and picks among the binary, XML and text readers for a
 * document of unknown form. The bytes are first decoded to a QString (UTF-16 when a byte order
 * mark says so, else UTF-8). TextPlistReader then walks that string with one cursor, `m_at`, in
 * recursive descent: value() dispatches on the first character to dictionary, array, data or text.
 * Each parse step returns false on failure and records only the first message, which failure()
 * turns into an error naming the line.
 */
#include "platform/defaults/TextPropertyList.h"

#include "platform/defaults/BinaryPropertyList.h"
#include "platform/defaults/PropertyList.h"

#include <QStringDecoder>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace propertylist
{
namespace
{
// Deeper nesting than any real file has; the limit keeps a crafted file from exhausting the stack.
constexpr int textPlistMaxDepth = 512;

// The characters an unquoted text may contain. A run of them forms one text, so "a.b-c" is one
// value and "a b" is not.
bool textPlistBareCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'$'
           || u == u'+' || u == u'/' || u == u':' || u == u'.' || u == u'-';
}

// Used both for data bytes and for \U escapes. Returns -1 for a non-hex character, which each
// caller treats as the end or as an error.
int textPlistHexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

class TextPlistReader
{
public:
    explicit TextPlistReader(QString text)
        : m_text(std::move(text))
    { }

    // A whole document is one value, optionally surrounded by blanks and comments. Anything else
    // after it fails, so "a b" is rejected.
    Result<QVariant> document()
    {
        QVariant root;
        if (!skipBlank() || !value(0, &root)) {
            return failure();
        }
        if (!skipBlank()) {
            return failure();
        }
        if (m_at < m_text.size()) {
            fail(QStringLiteral("text after the value"));
            return failure();
        }
        return root;
    }

private:
    Error failure() const
    {
        qsizetype line = 1;
        for (qsizetype i = 0; i < m_at && i < m_text.size(); ++i) {
            if (m_text.at(i) == u'\n') {
                ++line;
            }
        }
        return Error{QStringLiteral("line %1: %2").arg(line).arg(m_error)};
    }

    // Only the first message is kept. The callers higher up return false without a message of
    // their own, so the innermost, most specific reason survives.
    bool fail(const QString& message)
    {
        if (m_error.isEmpty()) {
            m_error = message;
        }
        return false;
    }

    bool atEnd() const
    {
        return m_at >= m_text.size();
    }

    QChar current() const
    {
        return m_text.at(m_at);
    }

    // Skips white space and comments; fails only on a comment left open.
    bool skipBlank()
    {
        while (!atEnd()) {
            const QChar c = current();
            if (c.isSpace()) {
                ++m_at;
            } else if (c == u'/' && m_at + 1 < m_text.size() && m_text.at(m_at + 1) == u'/') {
                while (!atEnd() && current() != u'\n' && current() != u'\r') {
                    ++m_at;
                }
            } else if (c == u'/' && m_at + 1 < m_text.size() && m_text.at(m_at + 1) == u'*') {
                const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_at + 2);
                if (end < 0) {
                    // The cursor is moved to the end, so the line reported is the last one.
                    m_at = m_text.size();
                    return fail(QStringLiteral("a comment without its end"));
                }
                m_at = end + 2;
            } else {
                return true;
            }
        }
        return true;
    }

    // Blanks are skipped before the character is checked, so "key  =" and "key=" both match '='.
    bool expect(QChar c)
    {
        if (!skipBlank()) {
            return false;
        }
        if (atEnd() || current() != c) {
            return fail(QStringLiteral("expected \"%1\"").arg(c));
        }
        ++m_at;
        return true;
    }

    // value() does not skip blanks itself. Every caller calls skipBlank() first, so the cursor is
    // already on the value's first character.
    bool value(int depth, QVariant* out)
    {
        if (depth > textPlistMaxDepth) {
            return fail(QStringLiteral("nested too deeply"));
        }
        if (atEnd()) {
            return fail(QStringLiteral("a value is missing"));
        }
        const QChar c = current();
        if (c == u'{') {
            return dictionary(depth, out);
        }
        if (c == u'(') {
            return array(depth, out);
        }
        if (c == u'<') {
            return data(out);
        }
        // Any other start is a text, quoted or bare. Numbers and Booleans also come back as
        // QString, since the form has no other scalar type.
        QString text;
        if (!string(&text)) {
            return false;
        }
        *out = text;
        return true;
    }

    bool string(QString* out)
    {
        if (atEnd()) {
            return fail(QStringLiteral("a text is missing"));
        }
        const QChar c = current();
        if (c == u'"' || c == u'\'') {
            return quoted(c, out);
        }
        const qsizetype start = m_at;
        while (!atEnd() && textPlistBareCharacter(current())) {
            ++m_at;
        }
        if (m_at == start) {
            return fail(QStringLiteral("unexpected character \"%1\"").arg(c));
        }
        *out = m_text.mid(start, m_at - start);
        return true;
    }

    // Either quote character can open a text, and only the same character closes it, so "it's" can
    // be written as "it's" inside double quotes.
    bool quoted(QChar quote, QString* out)
    {
        ++m_at;
        QString text;
        while (!atEnd() && current() != quote) {
            if (current() != u'\\') {
                text.append(current());
                ++m_at;
                continue;
            }
            ++m_at;
            // A backslash as the last character leaves the cursor at the end. The check below then
            // reports the text as unterminated.
            if (atEnd()) {
                break;
            }
            if (!escape(&text)) {
                return false;
            }
        }
        if (atEnd()) {
            return fail(QStringLiteral("a quoted text without its end"));
        }
        ++m_at;
        *out = text;
        return true;
    }

    // The escape after a backslash.
    bool escape(QString* text)
    {
        const QChar c = current();
        ++m_at;
        switch (c.unicode()) {
        case u'a':
            text->append(u'\a');
            return true;
        case u'b':
            text->append(u'\b');
            return true;
        case u'f':
            text->append(u'\f');
            return true;
        case u'n':
            text->append(u'\n');
            return true;
        case u'r':
            text->append(u'\r');
            return true;
        case u't':
            text->append(u'\t');
            return true;
        case u'v':
            text->append(u'\v');
            return true;
        // Takes one to four hex digits and stops early at a non-hex character. "\U00e9" gives
        // U+00E9 and "\U41z" gives U+0041 followed by 'z'.
        case u'U': {
            int code = 0;
            int digits = 0;
            while (digits < 4 && !atEnd() && textPlistHexValue(current()) >= 0) {
                code = code * 16 + textPlistHexValue(current());
                ++m_at;
                ++digits;
            }
            if (digits == 0) {
                return fail(QStringLiteral("\\U without hexadecimal digits"));
            }
            text->append(QChar(char16_t(code)));
            return true;
        }
        default:
            break;
        }
        // Takes one to three octal digits. Only the low eight bits are kept, so "\101" gives 'A'
        // and "\777" (511) gives U+00FF.
        if (c >= u'0' && c <= u'7') {
            int code = c.unicode() - u'0';
            for (int digits = 1; digits < 3 && !atEnd() && current() >= u'0' && current() <= u'7'; ++digits) {
                code = code * 8 + (current().unicode() - u'0');
                ++m_at;
            }
            text->append(QChar(char16_t(code & 0xFF)));
            return true;
        }
        text->append(c); // \" \' \\ and any other character stand for themselves
        return true;
    }

    // Hex digits are paired into bytes, and white space is ignored anywhere, even between the two
    // digits of a byte. "<0fbd 7721>" gives four bytes, while "<0fb>" fails because one digit is
    // left over.
    bool data(QVariant* out)
    {
        ++m_at;
        QByteArray bytes;
        int high = -1;
        while (!atEnd() && current() != u'>') {
            const QChar c = current();
            ++m_at;
            if (c.isSpace()) {
                continue;
            }
            const int nibble = textPlistHexValue(c);
            if (nibble < 0) {
                return fail(QStringLiteral("bad data"));
            }
            if (high < 0) {
                high = nibble;
            } else {
                bytes.append(char(high * 16 + nibble));
                high = -1;
            }
        }
        if (atEnd() || high >= 0) {
            return fail(QStringLiteral("bad data"));
        }
        ++m_at;
        *out = bytes;
        return true;
    }

    // Items are separated by commas, and a comma before ')' is allowed. "( a, b, )" gives two
    // items and "()" an empty list.
    bool array(int depth, QVariant* out)
    {
        ++m_at;
        QVariantList items;
        if (!skipBlank()) {
            return false;
        }
        while (!atEnd() && current() != u')') {
            QVariant item;
            if (!value(depth + 1, &item) || !skipBlank()) {
                return false;
            }
            items.append(item);
            if (!atEnd() && current() == u',') {
                ++m_at;
                if (!skipBlank()) {
                    return false;
                }
            } else if (!atEnd() && current() != u')') {
                return fail(QStringLiteral("expected \",\" or \")\""));
            }
        }
        if (atEnd()) {
            return fail(QStringLiteral("an array without its end"));
        }
        ++m_at;
        *out = items;
        return true;
    }

    // Each entry is a text key, '=', a value and ';', with the ';' required after the last entry
    // too. A key that appears twice keeps its last value, since insert() replaces it.
    bool dictionary(int depth, QVariant* out)
    {
        ++m_at;
        QVariantMap entries;
        if (!skipBlank()) {
            return false;
        }
        while (!atEnd() && current() != u'}') {
            QString key;
            QVariant item;
            if (!string(&key) || !expect(u'=') || !skipBlank() || !value(depth + 1, &item) || !expect(u';')
                || !skipBlank()) {
                return false;
            }
            entries.insert(key, item);
        }
        if (atEnd()) {
            return fail(QStringLiteral("a dictionary without its end"));
        }
        ++m_at;
        *out = entries;
        return true;
    }

    QString m_text;
    qsizetype m_at = 0;
    QString m_error;
};

// Only a UTF-16 document with a byte order mark is read as UTF-16. A document without one is taken
// as UTF-8, and invalid bytes in either encoding make it unreadable.
std::optional<QString> textPlistDecoded(const QByteArray& document)
{
    if (document.startsWith("\xFE\xFF") || document.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(document.startsWith("\xFE\xFF") ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
        const QString text = decoder.decode(document.mid(2));
        return decoder.hasError() ? std::nullopt : std::optional<QString>(text);
    }
    QStringDecoder decoder(QStringConverter::Utf8); // a leading byte order mark is dropped
    const QString text = decoder.decode(document);
    return decoder.hasError() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

Result<QVariant> readText(const QByteArray& document)
{
    std::optional<QString> text = textPlistDecoded(document);
    if (!text) {
        return Error{QStringLiteral("the text is neither UTF-8 nor UTF-16")};
    }
    return TextPlistReader(std::move(*text)).document();
}

// The binary form is recognised by its signature. The other two are simply tried in turn, XML
// first, so a text document costs one failed XML parse.
Result<QVariant> readAny(const QByteArray& document)
{
    if (isBinary(document)) {
        return readBinary(document);
    }
    Result<QVariant> xml = read(document);
    if (xml) {
        return xml;
    }
    Result<QVariant> text = readText(document);
    if (text) {
        return text;
    }
    // An XML document that failed says more about its fault than the text reader's attempt at it.
    const bool looksLikeXml = document.trimmed().startsWith("<?xml") || document.trimmed().startsWith("<!DOCTYPE")
                              || document.trimmed().startsWith("<plist");
    // For example, a document starting with "<plist" that fails both readers reports the XML
    // reader's error.
    return looksLikeXml ? xml : text;
}
} // namespace propertylist
