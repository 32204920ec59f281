#pragma once

#include "platform/text/dates/Dates.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <cmath>
#include <utility>

// JSON text written straight into UTF-8 bytes, member after member, for large documents whose members are
// known in advance: no QJsonObject is built (Qt's keeps its members sorted and copies every text into CBOR
// first). The members come out in the order written. Texts are escaped as RFC 8259 requires (quotation mark,
// reverse solidus, control characters); the rest is written as UTF-8. Numbers are written as QJsonDocument
// writes them. Not thread-safe; one writer per document.
namespace json
{
class Writer
{
public:
    enum class Style {
        compact,  // no white space between tokens
        indented, // one member or element per line, four spaces per level, a line break at the end
    };

    explicit Writer(Style style = Style::compact);

    /// Reserves room for about `bytes` of text.
    void reserve(qsizetype bytes);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    /// The name of the next member of the current object.
    void key(QStringView name);

    void value(const QString& text);
    /// A Latin-1 text (base64, say) written without being made a QString first.
    void value(QLatin1StringView text);
    void value(qint64 number);
    void value(int number)
    {
        value(qint64(number));
    }
    void value(double number); // null when not finite, as QJsonDocument writes it
    void value(bool flag);
    void null();
    /// The date as seconds since 2001-01-01T00:00:00Z with its milliseconds as the fraction (json::
    /// fromReferenceDate's form); null for an invalid date.
    void referenceDate(const QDateTime& date);

    /// The text written; the writer starts anew.
    QByteArray take();

private:
    void element(); // before a value or a key: the comma and the line break it needs
    void open(char bracket);
    void close(char bracket);
    void escaped(QStringView text);
    void escapedAscii(char16_t c); // a character below 0x80 that is not plain

    Style m_style;
    QByteArray m_text;
    QList<bool> m_empty; // per open container, whether nothing was written in it yet
    bool m_afterKey = false;
};

namespace writing
{
inline constexpr int indent = 4;
inline constexpr char hex[] = "0123456789abcdef";

// Printable ASCII that a JSON string holds as it is.
inline bool plain(char16_t c)
{
    return c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\';
}
} // namespace writing

inline Writer::Writer(Style style)
    : m_style(style)
{ }

inline void Writer::reserve(qsizetype bytes)
{
    m_text.reserve(bytes);
}

inline void Writer::element()
{
    if (m_afterKey) {
        m_afterKey = false; // a member's value follows its name on the same line
        return;
    }
    if (m_empty.isEmpty()) {
        return; // the top-level value
    }
    if (!m_empty.last()) {
        m_text.append(',');
    }
    m_empty.last() = false;
    if (m_style == Style::indented) {
        m_text.append('\n');
        m_text.append(QByteArray(writing::indent * m_empty.size(), ' '));
    }
}

inline void Writer::open(char bracket)
{
    element();
    m_text.append(bracket);
    m_empty.append(true);
}

inline void Writer::close(char bracket)
{
    const bool empty = m_empty.takeLast();
    if (m_style == Style::indented && !empty) {
        m_text.append('\n');
        m_text.append(QByteArray(writing::indent * m_empty.size(), ' '));
    }
    m_text.append(bracket);
    if (m_style == Style::indented && m_empty.isEmpty()) {
        m_text.append('\n');
    }
}

inline void Writer::beginObject()
{
    open('{');
}

inline void Writer::endObject()
{
    close('}');
}

inline void Writer::beginArray()
{
    open('[');
}

inline void Writer::endArray()
{
    close(']');
}

inline void Writer::key(QStringView name)
{
    element();
    escaped(name);
    m_text.append(m_style == Style::indented ? ": " : ":");
    m_afterKey = true;
}

inline void Writer::value(const QString& text)
{
    element();
    escaped(text);
}

inline void Writer::value(QLatin1StringView text)
{
    element();
    m_text.append('"');
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const char* plain = at;
        while (plain < end && writing::plain(uchar(*plain))) {
            ++plain;
        }
        m_text.append(at, plain - at);
        if (plain == end) {
            break;
        }
        const uchar c = uchar(*plain);
        if (c >= 0x80) {
            const char utf8[] = {char(0xc0 | (c >> 6)), char(0x80 | (c & 0x3f))};
            m_text.append(utf8, sizeof utf8);
        } else {
            escapedAscii(c);
        }
        at = plain + 1;
    }
    m_text.append('"');
}

inline void Writer::value(qint64 number)
{
    element();
    m_text.append(QByteArray::number(number));
}

inline void Writer::value(double number)
{
    element();
    if (!std::isfinite(number)) {
        m_text.append("null");
        return;
    }
    m_text.append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
}

inline void Writer::value(bool flag)
{
    element();
    m_text.append(flag ? "true" : "false");
}

inline void Writer::null()
{
    element();
    m_text.append("null");
}

inline void Writer::referenceDate(const QDateTime& date)
{
    if (!date.isValid()) {
        null();
        return;
    }
    value(dates::secondsSinceReferenceDate(date));
}

inline QByteArray Writer::take()
{
    m_empty.clear();
    m_afterKey = false;
    return std::exchange(m_text, QByteArray());
}

inline void Writer::escaped(QStringView text)
{
    m_text.append('"');
    qsizetype i = 0;
    while (i < text.size()) {
        // A run of printable ASCII is copied as it is, in one go.
        qsizetype plain = i;
        while (plain < text.size() && writing::plain(text[plain].unicode())) {
            ++plain;
        }
        if (plain > i) {
            const qsizetype at = m_text.size();
            m_text.resize(at + plain - i);
            char* out = m_text.data() + at;
            for (qsizetype k = i; k < plain; ++k) {
                *out++ = char(text[k].unicode());
            }
            i = plain;
            continue;
        }
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            // A run of other characters goes through the UTF-8 encoder at once, surrogate pairs kept whole.
            qsizetype end = i + 1;
            while (end < text.size() && text[end].unicode() >= 0x80) {
                ++end;
            }
            m_text.append(text.sliced(i, end - i).toUtf8());
            i = end;
            continue;
        }
        escapedAscii(c);
        ++i;
    }
    m_text.append('"');
}

inline void Writer::escapedAscii(char16_t c)
{
    switch (c) {
    case u'"':
        m_text.append("\\\"");
        break;
    case u'\\':
        m_text.append("\\\\");
        break;
    case u'\b':
        m_text.append("\\b");
        break;
    case u'\f':
        m_text.append("\\f");
        break;
    case u'\n':
        m_text.append("\\n");
        break;
    case u'\r':
        m_text.append("\\r");
        break;
    case u'\t':
        m_text.append("\\t");
        break;
    default: { // the other control characters
        const char escape[] = {'\\', 'u', '0', '0', writing::hex[(c >> 4) & 0xf], writing::hex[c & 0xf]};
        m_text.append(escape, sizeof escape);
    }
    }
}
} // namespace json
