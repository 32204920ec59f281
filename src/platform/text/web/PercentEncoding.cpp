/*
 * Percent-encodes and decodes text over its UTF-8 bytes. encode tests each byte against the Keep
 * set through kept() and writes any other byte as "%" and two upper-case digits. decode gathers
 * escaped bytes and the UTF-8 form of literal runs into one byte string and reads it as UTF-8 only
 * at the end, so a character escaped as several bytes is judged whole.
 */
#include "platform/text/web/PercentEncoding.h"

#include <QStringDecoder>

namespace percentEncoding
{
namespace
{
bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
           || c == '_' || c == '~';
}

bool isSubDelimiter(char c)
{
    switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

// A byte of 0x80 or above matches none of the ASCII tests below, so the bytes of a non-ASCII
// character are always encoded.
bool kept(char c, Keep keep)
{
    if (isUnreserved(c)) {
        return true;
    }
    switch (keep) {
    case Keep::unreserved:
        return false;
    case Keep::query:
        return isSubDelimiter(c) || c == ':' || c == '@' || c == '/' || c == '?';
    case Keep::queryItem:
        // Inside a query item "&" would end the item and "=" would end its name, so both are
        // escaped.
        return (isSubDelimiter(c) && c != '&' && c != '=') || c == ':' || c == '@' || c == '/' || c == '?';
    case Keep::path:
        return isSubDelimiter(c) || c == ':' || c == '@' || c == '/';
    }
    return false;
}

int hexValue(char16_t c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}
} // namespace

QString encode(const QString& text, Keep keep)
{
    constexpr char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString result;
    result.reserve(bytes.size());
    for (const char byte : bytes) {
        if (kept(byte, keep)) {
            result.append(QLatin1Char(byte));
        } else {
            // Example: "é" is the bytes C3 A9; 0xC3 >> 4 is 12 and 0xC3 & 0xF is 3, so the text
            // becomes "%C3%A9".
            const auto value = static_cast<unsigned char>(byte);
            result.append(QLatin1Char('%'));
            result.append(QLatin1Char(digits[value >> 4]));
            result.append(QLatin1Char(digits[value & 0xF]));
        }
    }
    return result;
}

std::optional<QString> decode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype runStart = 0; // start of the characters that need no decoding, copied as their UTF-8 form
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('%')) {
            continue;
        }
        bytes.append(QStringView(text).mid(runStart, i - runStart).toUtf8());
        // Example: in "ab%4" the "%" sits at 2 and 2 + 2 reaches the size 4, so the escape is cut
        // short and nothing is returned.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexValue(text.at(i + 1).unicode());
        const int low = hexValue(text.at(i + 2).unicode());
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.append(static_cast<char>(high * 16 + low));
        i += 2;
        runStart = i + 1;
    }
    bytes.append(QStringView(text).mid(runStart).toUtf8());
    // Stateless decoding followed by hasError() turns an incomplete sequence such as a lone "%C3"
    // into nothing instead of a replacement character.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return decoded;
}
} // namespace percentEncoding
