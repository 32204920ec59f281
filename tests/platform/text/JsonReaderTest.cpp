/*
 * Tests JsonReader, which reads typed members of a QJsonObject and remembers only the first
 * failure, as a message prefixed by the member's path: nested readers add "billing.", element
 * readers add "orders[1]". Reads still return a value after a failure, so a whole record can be
 * read in one expression, and finish(value) then yields either that value or the stored message.
 * Nothing is converted between JSON types, and absent or null optional members are not failures.
 */
#include "platform/text/json/JsonReader.h"

#include "platform/TestHelpers.h"
#include "platform/text/json/Json.h"

#include <QTimeZone>

#include <functional>
#include <gtest/gtest.h>

namespace
{
// Parses the test's own JSON; a parse error marks the test failed but returns an empty object so
// the test can continue.
QJsonObject object(const QByteArray& text)
{
    Result<QJsonObject> parsed = json::parseObject(text);
    EXPECT_TRUE(parsed.ok()) << parsed.errorMessage().toStdString();
    return parsed.valueOr(QJsonObject());
}

// The record under test; the defaulted operator== lets one comparison check every field.
struct Order
{
    qint64 id = 0;
    QString customer;
    double total = 0;
    bool paid = false;
    std::optional<QString> note;
    std::optional<qint64> number;
    QStringList tags;
    QString email;
    QDateTime created;

    bool operator==(const Order&) const = default;
};
} // namespace

TEST(JsonReader, ReadsARecordFromRequiredAndOptionalMembers)
{
    // "unknown" is never read and must not fail the record. "created" holds 757382400.5 seconds
    // since 2001, which is 2025-01-01 00:00:00.500 UTC.
    JsonReader reader(object(R"({"id": 7, "customer": "Léa", "total": 12.5, "paid": true, "note": null,
        "tags": ["a", "b"], "billing": {"email": "lea@example.com"}, "created": 757382400.5, "unknown": [1]})"));
    // Braced initialization evaluates its elements left to right, so the reads run in field order
    // and a failure would be reported for the first field that fails.
    Order order{
        reader.integer(u"id"),
        reader.string(u"customer"),
        reader.number(u"total"),
        reader.boolean(u"paid"),
        reader.optionalString(u"note"),
        reader.optionalInteger(u"number"),
        reader.strings(u"tags"),
        reader.nested(u"billing").string(u"email"),
        reader.referenceDate(u"created"),
    };
    // finish gives the record only because no read above failed.
    const Result<Order> result = reader.finish(order);
    ASSERT_TRUE(result.ok()) << result.errorMessage().toStdString();
    const Order expected{
        7,
        s(u"Léa"),
        12.5,
        true,
        std::nullopt,
        std::nullopt,
        {s(u"a"), s(u"b")},
        s(u"lea@example.com"),
        QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0, 500), QTimeZone::utc()),
    };
    EXPECT_EQ(*result, expected);
}

TEST(JsonReader, OneWrongMemberFailsTheWholeRecord)
{
    using Read = std::function<void(JsonReader&)>;
    // Messages take the form "path: expected X, found Y". The integer read rejects both "7" and
    // 1.5, key lookup is case-sensitive ("ID" is missing), and a required null has its own
    // message. Optional reads still fail on a present value of the wrong type.
    const std::tuple<QByteArray, Read, QString> cases[] = {
        {R"({"id": "7"})", [](JsonReader& r) { r.integer(u"id"); }, s(u"id: expected an integer, found a string")},
        {R"({"id": 1.5})", [](JsonReader& r) { r.integer(u"id"); }, s(u"id: expected an integer, found a number")},
        {R"({"price": 12})", [](JsonReader& r) { r.string(u"price"); }, s(u"price: expected a string, found a number")},
        {R"({"vu": 1})", [](JsonReader& r) { r.boolean(u"vu"); }, s(u"vu: expected a Boolean, found a number")},
        {R"({"total": "12"})",
         [](JsonReader& r) { r.number(u"total"); },
         s(u"total: expected a number, found a string")},
        {R"({})", [](JsonReader& r) { r.string(u"service"); }, s(u"service: missing")},
        {R"({"id": 1})", [](JsonReader& r) { r.integer(u"ID"); }, s(u"ID: missing")},
        {R"({"id": null})", [](JsonReader& r) { r.integer(u"id"); }, s(u"id: null where a value is required")},
        {R"({"note": 3})",
         [](JsonReader& r) { r.optionalString(u"note"); },
         s(u"note: expected a string, found a number")},
        {R"({"tags": ["a", 2]})",
         [](JsonReader& r) { r.optionalStrings(u"tags"); },
         s(u"tags: expected an array of strings, found an array")},
        {R"({"when": "2025-01-01"})",
         [](JsonReader& r) { r.optionalReferenceDate(u"when"); },
         s(u"when: expected a date (seconds since 2001), found a string")},
        {R"({"billing": {"email": 5}})",
         [](JsonReader& r) { r.nested(u"billing").string(u"email"); },
         s(u"billing.email: expected a string, found a number")},
        {R"({"billing": []})",
         [](JsonReader& r) { r.nested(u"billing").string(u"email"); },
         s(u"billing: expected an object, found an array")},
        {R"({"orders": [{"total": 1}, {"total": "x"}]})",
         [](JsonReader& r) {
             // Each element reader carries the index into the path, so the failure at index 1
             // reads orders[1].total.
             const QJsonArray orders = r.array(u"orders");
             for (qsizetype i = 0; i < orders.size(); ++i) {
                 r.element(u"orders", i, orders.at(i)).number(u"total");
             }
         },
         s(u"orders[1].total: expected a number, found a string")},
        {R"({"orders": [3]})",
         [](JsonReader& r) { r.element(u"orders", 0, r.array(u"orders").at(0)).number(u"total"); },
         s(u"orders[0]: expected an object, found a number")},
        // The first failure is the one reported.
        {R"({"a": "x", "b": "y"})",
         [](JsonReader& r) {
             r.integer(u"a");
             // This second failure does not replace the first message.
             r.integer(u"b");
         },
         s(u"a: expected an integer, found a string")},
    };
    for (const auto& [text, read, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        JsonReader reader(object(text));
        read(reader);
        EXPECT_FALSE(reader.ok());
        EXPECT_EQ(reader.error(), expected);
        // finish fails with the stored message, whatever value it is given.
        const Result<int> result = reader.finish(1);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.errorMessage(), expected);
    }
}

TEST(JsonReader, OptionalMembersMayBeAbsentOrNull)
{
    JsonReader reader(object(R"({"a": null, "n": 0, "b": false, "s": ""})"));
    EXPECT_EQ(reader.optionalString(u"a"), std::nullopt);
    EXPECT_EQ(reader.optionalInteger(u"missing"), std::nullopt);
    EXPECT_EQ(reader.optionalObject(u"a"), std::nullopt);
    EXPECT_EQ(reader.optionalArray(u"missing"), std::nullopt);
    // Present falsy values (0, false, "") are returned as values, not as absent.
    EXPECT_EQ(reader.optionalNumber(u"n"), 0.0);
    EXPECT_EQ(reader.optionalBoolean(u"b"), false);
    EXPECT_EQ(reader.optionalString(u"s"), s(u""));
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(reader.error(), QString());
}

TEST(JsonReader, ReaderOfAValueNeedsAnObject)
{
    // A reader made from a non-object fails at once; with no member involved, the message has no
    // path prefix.
    const JsonReader fromNumber = JsonReader::forValue(QJsonValue(3));
    EXPECT_FALSE(fromNumber.ok());
    EXPECT_EQ(fromNumber.error(), s(u"expected an object, found a number"));

    JsonReader fromObject = JsonReader::forValue(QJsonObject{{s(u"k"), s(u"v")}});
    EXPECT_EQ(fromObject.string(u"k"), s(u"v"));
    EXPECT_TRUE(fromObject.ok());
}
