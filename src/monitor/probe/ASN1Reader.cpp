/*
 * Walks DER tag-length-value elements one at a time over a private copy of the bytes, and turns
 * time elements into UTC dates with a strict fixed-pattern parser. readTime reads through next, so
 * a failed time read still moves the position as next does.
 */
#include "monitor/probe/ASN1Reader.h"

#include "platform/text/dates/DateFormat.h"

#include <QTimeZone>

namespace
{
constexpr quint8 s_utcTime = 0x17;
constexpr quint8 s_generalizedTime = 0x18;
} // namespace

ASN1Reader::ASN1Reader(QByteArrayView bytes)
    : m_bytes(bytes.toByteArray())
{ }

std::optional<ASN1Reader::Element> ASN1Reader::next()
{
    const qsizetype size = m_bytes.size();
    if (m_position + 2 > size) {
        return std::nullopt;
    }
    const auto tag = quint8(m_bytes[m_position]);
    const auto first = quint8(m_bytes[m_position + 1]);
    m_position += 2; // not moved back if what follows fails
    qint64 length = first;
    if (first >= 0x80) {
        // In long form, the low seven bits count the big-endian length bytes that follow. For
        // example, 0x82 0x01 0xF4 gives count 2 and length 500.
        const int count = first & 0x7F;
        if (count == 0 || count > 4) {
            return std::nullopt; // the indefinite form, or a length DER never needs
        }
        if (m_position + count > size) {
            return std::nullopt;
        }
        length = 0;
        for (int i = 0; i < count; ++i) {
            length = (length << 8) | quint8(m_bytes[m_position + i]);
        }
        m_position += count;
    }
    // The element's content must fit in the bytes that remain after the length.
    if (length > size - m_position) {
        return std::nullopt;
    }
    Element element{tag, m_bytes.mid(m_position, qsizetype(length))};
    m_position += qsizetype(length);
    return element;
}

std::optional<QDateTime> ASN1Reader::readTime()
{
    const std::optional<Element> element = next();
    if (!element) {
        return std::nullopt;
    }
    // The content must be ASCII before fromLatin1 turns it into text, so the parser sees exactly
    // the bytes.
    for (const char byte : element->content) {
        if (quint8(byte) >= 0x80) {
            return std::nullopt;
        }
    }
    QString pattern;
    if (element->tag == s_generalizedTime) {
        pattern = QStringLiteral("yyyyMMddHHmmss'Z'");
    } else if (element->tag == s_utcTime) {
        pattern = QStringLiteral("yyMMddHHmmss'Z'");
    } else {
        return std::nullopt;
    }
    // A parser made for each time read, with the locale "en_US_POSIX" and the zone "UTC", reading strictly.
    const DateFormat format = DateFormat::fixed(pattern, QTimeZone(QByteArrayLiteral("UTC")));
    return format.parse(QString::fromLatin1(element->content));
}

qsizetype ASN1Reader::position() const
{
    return m_position;
}
