#include "platform/text/Utf8.h"

#include <QStringDecoder>

namespace utf8
{
namespace
{
constexpr char16_t s_replacement = 0xFFFD;

// The range allowed for the second byte of a sequence, which depends on its lead byte (Unicode, table 3-7):
// it excludes overlong forms, surrogates and code points beyond U+10FFFF.
struct Lead
{
    int length = 0; // 0: the byte cannot start a sequence
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    char32_t bits = 0;
};

Lead leadOf(unsigned char byte)
{
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2, 0x80, 0xBF, char32_t(byte & 0x1F)};
    }
    if (byte == 0xE0) {
        return {3, 0xA0, 0xBF, 0};
    }
    if (byte == 0xED) {
        return {3, 0x80, 0x9F, 0xD};
    }
    if (byte >= 0xE1 && byte <= 0xEF) {
        return {3, 0x80, 0xBF, char32_t(byte & 0x0F)};
    }
    if (byte == 0xF0) {
        return {4, 0x90, 0xBF, 0};
    }
    if (byte >= 0xF1 && byte <= 0xF3) {
        return {4, 0x80, 0xBF, char32_t(byte & 0x07)};
    }
    if (byte == 0xF4) {
        return {4, 0x80, 0x8F, 4};
    }
    return {};
}

void appendCodePoint(QString& text, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        text.append(QChar(char16_t(codePoint)));
        return;
    }
    text.append(QChar(QChar::highSurrogate(codePoint)));
    text.append(QChar(QChar::lowSurrogate(codePoint)));
}
} // namespace

QString decodeLeniently(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char byte = data[i];
        if (byte < 0x80) {
            // A run of ASCII is widened in one append.
            qsizetype end = i + 1;
            while (end < size && data[end] < 0x80) {
                ++end;
            }
            text.append(QLatin1StringView(reinterpret_cast<const char*>(data + i), end - i));
            i = end;
            continue;
        }
        const Lead lead = leadOf(byte);
        if (lead.length == 0) {
            text.append(QChar(s_replacement));
            ++i;
            continue;
        }
        char32_t codePoint = lead.bits;
        qsizetype next = i + 1;
        bool complete = true;
        for (int k = 1; k < lead.length; ++k, ++next) {
            const unsigned char low = k == 1 ? lead.secondLow : 0x80;
            const unsigned char high = k == 1 ? lead.secondHigh : 0xBF;
            if (next >= size || data[next] < low || data[next] > high) {
                complete = false;
                break;
            }
            codePoint = (codePoint << 6) | char32_t(data[next] & 0x3F);
        }
        if (complete) {
            appendCodePoint(text, codePoint);
        } else {
            // The valid beginning read so far is one ill-formed part; the byte that broke it starts anew.
            text.append(QChar(s_replacement));
        }
        i = next;
    }
    return text;
}

std::optional<QString> decodeStrictly(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}
} // namespace utf8
