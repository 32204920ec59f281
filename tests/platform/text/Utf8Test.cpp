#include "platform/text/Utf8.h"

#include "fakes/QtPrinters.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace
{
QString units(std::initializer_list<char16_t> list)
{
    QString text;
    for (const char16_t unit : list) {
        text.append(QChar(unit));
    }
    return text;
}

constexpr char16_t R = 0xFFFD;
} // namespace

TEST(Utf8, EachIllFormedPartBecomesOneReplacementCharacterOrFailsTheStrictReading)
{
    const struct
    {
        const char* what;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"empty", "", QString()},
        {"ASCII", "abc", QStringLiteral("abc")},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", units({0xE9, 0x20AC, 0xD83D, 0xDE00})},
        {"byte order mark kept",
         "\xEF\xBB\xBF"
         "a",
         units({0xFEFF, 'a'})},
        {"four-byte sequence cut at the end", "a\xF0\x9F\x98", units({'a', R})},
        {"three-byte sequence cut before ASCII",
         "a\xE1\x80"
         "A",
         units({'a', R, 'A'})},
        {"two lone continuation bytes",
         "a\x80\x80"
         "b",
         units({'a', R, R, 'b'})},
        {"overlong two-byte form",
         "a\xC0\xAF"
         "b",
         units({'a', R, R, 'b'})},
        {"overlong three-byte form", "\xE0\x80\xAF", units({R, R, R})},
        {"surrogate encoded",
         "a\xED\xA0\x80"
         "b",
         units({'a', R, R, R, 'b'})},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", units({R, R, R, R})},
        {"highest code point", "\xF4\x8F\xBF\xBF", units({0xDBFF, 0xDFFF})},
        {"bytes that never start anything", "\xF5\xFF\xFE", units({R, R, R})},
        {"lead followed by a lead", "\xC3\xC3\xA9", units({R, 0xE9})},
        {"NUL kept", QByteArray("a\0b", 3), units({'a', 0, 'b'})},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(utf8::decodeLeniently(row.bytes), row.text);
        // The strict reading takes the same text, or nothing as soon as one part is ill-formed.
        const std::optional<QString> strict =
            row.text.contains(QChar(R)) ? std::nullopt : std::optional<QString>(row.text);
        EXPECT_EQ(utf8::decodeStrictly(row.bytes), strict);
    }
}

TEST(Utf8, WellFormedTextDecodesAsQtDecodesIt)
{
    QRandomGenerator random(20240611);
    for (int round = 0; round < 200; ++round) {
        QString original;
        const int length = random.bounded(1, 60);
        for (int i = 0; i < length; ++i) {
            // Across every length of encoding, surrogates left out.
            char32_t codePoint = random.bounded(0x110000);
            if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
                codePoint = 0x20;
            }
            original.append(QString::fromUcs4(&codePoint, 1));
        }
        original.remove(QChar(0xFEFF)); // Qt drops a leading one
        const QByteArray bytes = original.toUtf8();
        EXPECT_EQ(utf8::decodeLeniently(bytes), QString::fromUtf8(bytes));
        EXPECT_EQ(utf8::decodeLeniently(bytes), original);
    }
}
