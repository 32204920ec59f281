/*
 * Tests json::Writer, which builds JSON text in a QByteArray as value, key and begin/end calls
 * arrive in order; take() returns the text and resets the writer. The tests fix string escaping,
 * match number and date output against QJsonDocument, and check that members keep their written
 * order in both compact and indented style.
 */
#include "platform/text/json/JsonWriter.h"

#include "platform/text/json/Json.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

TEST(JsonWriter, TextsAreEscapedAsJsonRequiresAndReadBackWhole)
{
    const struct
    {
        QString text;
        QByteArray written;
    } cases[] = {
        {u""_s, "\"\""},
        {u"plain / text + 42 = ok~"_s, "\"plain / text + 42 = ok~\""},
        {u"quote \" and reverse solidus \\"_s, "\"quote \\\" and reverse solidus \\\\\""},
        {u"line\nreturn\rtab\tbell\bfeed\f"_s, "\"line\\nreturn\\rtab\\tbell\\bfeed\\f\""},
        {QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f), "\"\\u0001\\u001f\x7f\""},
        {u"café ü € 🔐 中"_s, "\"caf\xC3\xA9 \xC3\xBC \xE2\x82\xAC \xF0\x9F\x94\x90 \xE4\xB8\xAD\""},
        {u"é\"é"_s, "\"\xC3\xA9\\\"\xC3\xA9\""},
        {u"\u00a0ÿ\u0080"_s, "\"\xC2\xA0\xC3\xBF\xC2\x80\""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text.toStdString());
        json::Writer writer;
        writer.value(each.text);
        const QByteArray written = writer.take();
        EXPECT_EQ(written, each.written);
        const Result<QJsonValue> read = json::parse(written);
        ASSERT_TRUE(read.ok()) << read.errorMessage().toStdString();
        // Parsing the output must give back the exact original text.
        EXPECT_EQ(json::toString(*read), each.text);
        // A text that Latin-1 holds is written the same from its Latin-1 bytes.
        const QByteArray latin1 = each.text.toLatin1();
        // Only texts that survive a Latin-1 round trip take this path; the €, emoji and CJK case
        // is skipped.
        if (QString::fromLatin1(latin1) == each.text) {
            json::Writer fromLatin1;
            fromLatin1.value(QLatin1StringView(latin1));
            EXPECT_EQ(fromLatin1.take(), each.written) << "from Latin-1";
        }
    }
}

TEST(JsonWriter, NumbersAndDatesAreWrittenAsQtWritesThem)
{
    const QDateTime withMilliseconds(QDate(2024, 5, 1), QTime(12, 0, 0, 500), QTimeZone::utc());
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime before(QDate(1999, 12, 31), QTime(23, 59, 59, 250), QTimeZone::utc());
    for (const QDateTime& date : {withMilliseconds, reference, before, QDateTime()}) {
        SCOPED_TRACE(date.toString(Qt::ISODateWithMs).toStdString());
        json::Writer writer;
        writer.referenceDate(date);
        // The expected bytes come from QJsonDocument writing a one-element array, with its
        // brackets stripped by mid(1).chopped(1). This covers the invalid date as well.
        EXPECT_EQ(
            writer.take(),
            QJsonDocument(QJsonArray{json::fromReferenceDate(date)}).toJson(QJsonDocument::Compact).mid(1).chopped(1));
    }
    // Non-finite doubles have no JSON form and are written as null; large values use exponent
    // form, like 1e+21.
    const std::pair<double, QByteArray> doubles[] = {
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e21, "1e+21"},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const auto& [number, written] : doubles) {
        json::Writer writer;
        writer.value(number);
        EXPECT_EQ(writer.take(), written);
    }
    json::Writer writer;
    writer.beginArray();
    writer.value(std::numeric_limits<qint64>::min());
    // Both 64-bit integers, including 2^53 + 1, are written as exact digits.
    writer.value(qint64(9007199254740993));
    writer.value(true);
    writer.value(false);
    writer.null();
    writer.endArray();
    EXPECT_EQ(writer.take(), "[-9223372036854775808,9007199254740993,true,false,null]");
}

TEST(JsonWriter, MembersComeInTheOrderWrittenCompactOrIndented)
{
    // One write sequence feeds both styles, so only the layout differs; "zeta" before "alpha"
    // shows that keys are not sorted.
    const auto write = [](json::Writer& writer) {
        writer.beginObject();
        writer.key(u"zeta");
        writer.value(1);
        writer.key(u"alpha");
        writer.beginArray();
        writer.beginObject();
        writer.endObject();
        writer.beginArray();
        writer.endArray();
        writer.value(u"x"_s);
        writer.endArray();
        writer.key(u"m\"id");
        writer.beginObject();
        writer.key(u"k");
        writer.null();
        writer.endObject();
        writer.endObject();
    };
    json::Writer compact;
    write(compact);
    EXPECT_EQ(compact.take(), R"({"zeta":1,"alpha":[{},[],"x"],"m\"id":{"k":null}})");

    json::Writer indented(json::Writer::Style::indented);
    write(indented);
    const QByteArray text = indented.take();
    // Indented style uses four spaces per level and ": " after keys, keeps empty containers as {}
    // and [], and ends with a newline.
    EXPECT_EQ(text,
              "{\n"
              "    \"zeta\": 1,\n"
              "    \"alpha\": [\n"
              "        {},\n"
              "        [],\n"
              "        \"x\"\n"
              "    ],\n"
              "    \"m\\\"id\": {\n"
              "        \"k\": null\n"
              "    }\n"
              "}\n");
    // The indented text must still parse as an object.
    EXPECT_TRUE(json::parseObject(text).ok());

    // The writer starts anew after take().
    compact.beginArray();
    compact.endArray();
    EXPECT_EQ(compact.take(), "[]");
}
