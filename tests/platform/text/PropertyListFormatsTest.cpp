/*
 * Checks the binary and text property list readers, and readAny, which picks one of them by the
 * form of the document. Each reader returns a Result holding either a QVariant tree or an error
 * message. Binary fixtures are hex bytes made by another tool. Small hand-built documents, closed
 * with trailer, probe the error paths. Integers come back as 64-bit values, strings as QString,
 * data as QByteArray and dates as UTC QDateTime.
 */
#include "fakes/QtPrinters.h"
#include "platform/defaults/BinaryPropertyList.h"
#include "platform/defaults/PropertyList.h"
#include "platform/defaults/TextPropertyList.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{
// Written by Python's plistlib (FMT_BINARY): {"CFBundleShortVersionString": "3.4", "CFBundleVersion": 7}.
const QByteArray binaryInfoPlist = QByteArray::fromHex(
    "62706c6973743030d2010203045f101a434642756e646c6553686f727456657273696f6e537472696e675f100f434642756e646c"
    "6556657273696f6e53332e341007080d2a3c400000000000000101000000000000000500000000000000000000000000000042");

// Written by Python's plistlib (FMT_BINARY): {"s": "é€", "i": -5, "big": 2**63 + 1, "r": 1.5, "t": True,
// "f": False, "d": b"\x00\x01", "a": [1, "x"], "date": 2001-01-02 00:00:01 UTC}.
const QByteArray binaryEveryType = QByteArray::fromHex(
    "62706c6973743030d90102030405060708090a0d0e0f10111213145161536269675164546461746551665169517251735174a20b"
    "0c1001517814000000000000000080000000000000014200013340f51810000000000813fffffffffffffffb233ff80000000000"
    "006200e920ac09081b1d2123282a2c2e30323537394a4d565760696e000000000000010100000000000000150000000000000000"
    "000000000000006f");

// The trailer of a one-byte-offset, one-byte-reference document of `count` objects, rooted at `top`, whose
// offset table starts at `table`.
QByteArray trailer(int count, int top, int table)
{
    // The 32-byte trailer starts with six unused bytes, then one byte each for the size of an
    // offset and the size of an object reference, both 1 here.
    QByteArray bytes(6, '\0');
    bytes += '\x01';
    bytes += '\x01';
    // The object count, the root object index and the position of the offset table each take 8
    // big-endian bytes. Only the last byte is set, so each value must fit in that one byte.
    bytes += QByteArray(7, '\0') + char(count);
    bytes += QByteArray(7, '\0') + char(top);
    bytes += QByteArray(7, '\0') + char(table);
    return bytes;
}
} // namespace

TEST(PropertyListFormatsTest, BinaryDocumentsReadIntoTheTypedValues)
{
    // The version string stays text, and the build number comes back as a qint64 rather than an
    // int.
    const Result<QVariant> info = propertylist::readBinary(binaryInfoPlist);
    ASSERT_TRUE(info.ok()) << info.errorMessage().toStdString();
    EXPECT_EQ(info->toMap(), (QVariantMap{{u"CFBundleShortVersionString"_s, u"3.4"_s}, {u"CFBundleVersion"_s, 7LL}}));

    const Result<QVariant> every = propertylist::readBinary(binaryEveryType);
    ASSERT_TRUE(every.ok()) << every.errorMessage().toStdString();
    const QVariantMap map = every->toMap();
    EXPECT_EQ(map.value(u"s"_s), QVariant(u"é€"_s));
    EXPECT_EQ(map.value(u"i"_s), QVariant(qint64(-5)));
    // 2^63 + 1 is above the qint64 range, so the reader keeps it as a quint64. The expected value
    // is built as the qint64 maximum plus 2 so that it has the same type.
    EXPECT_EQ(map.value(u"big"_s), QVariant(quint64(std::numeric_limits<qint64>::max()) + 2));
    EXPECT_EQ(map.value(u"r"_s), QVariant(1.5));
    EXPECT_EQ(map.value(u"t"_s), QVariant(true));
    EXPECT_EQ(map.value(u"f"_s), QVariant(false));
    // Data is read byte for byte, including a zero byte.
    EXPECT_EQ(map.value(u"d"_s), QVariant(QByteArray("\x00\x01", 2)));
    EXPECT_EQ(map.value(u"a"_s), QVariant(QVariantList{1LL, u"x"_s}));
    EXPECT_EQ(map.value(u"date"_s).toDateTime(), QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1), Qt::UTC));
}

TEST(PropertyListFormatsTest, MalformedBinaryDocumentsFailWithoutReadingOutOfBounds)
{
    // The offset table uses one byte per entry and ends right before the 32-byte trailer, so size
    // - 33 is the last object's offset.
    QByteArray badOffset = binaryInfoPlist;
    badOffset[badOffset.size() - 32 - 1] = '\x7f'; // the last object's offset points into the table
    QByteArray badReference = binaryInfoPlist;
    badReference[9] = '\x09'; // the root's first key names an object that does not exist
    // Each row holds a label, the bytes to read, and a piece of text the error message must
    // contain.
    const struct
    {
        const char* what;
        QByteArray document;
        const char* says;
    } cases[] = {
        {"empty", QByteArray(), "not a binary property list"},
        {"signature only", QByteArrayLiteral("bplist00"), "not a binary property list"},
        {"cut short", binaryInfoPlist.left(binaryInfoPlist.size() - 10), ""},
        {"offset out of range", badOffset, "offset out of range"},
        {"reference out of range", badReference, "reference out of range"},
        // An array whose only element is itself.
        {"a container holding itself", QByteArray("bplist00\xa1\x00\x08", 11) + trailer(1, 0, 10), "holds itself"},
        // A dictionary whose key is an integer.
        {"a key that is not text",
         QByteArray("bplist00\xd1\x01\x01\x10\x05\x08\x0b", 15) + trailer(2, 0, 13),
         "not text"},
        // A null object, which no typed value holds.
        {"null", QByteArray("bplist00\x00\x08", 10) + trailer(1, 0, 9), "null"},
    };
    // ASSERT_FALSE stops at the first row that reads successfully, because checking its error
    // message would then mean nothing.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const Result<QVariant> root = propertylist::readBinary(row.document);
        ASSERT_FALSE(root.ok());
        EXPECT_TRUE(root.errorMessage().contains(QLatin1String(row.says))) << root.errorMessage().toStdString();
    }
}

// Uses the old text format: quoted keys, single quotes with \" and \U escapes, a trailing comma in
// a list, hex data with spaces, both comment styles, and bare words holding - _ / $ : + and dots.
// Every scalar, even 5.6, stays text.
TEST(PropertyListFormatsTest, TextDocumentsReadAsTextsContainersAndData)
{
    const QByteArray document = R"(// written by hand
{
    CFBundleShortVersionString = "5.6";
    "quoted key" = 'single \"quoted\"\n\U00e9';
    list = (one, "two", ( nested ), );
    bytes = <0fbd 77>; /* a comment */
    empty = {};
    path = a-b_c/$x:y+z.plist;
})";
    const Result<QVariant> root = propertylist::readText(document);
    ASSERT_TRUE(root.ok()) << root.errorMessage().toStdString();
    EXPECT_EQ(root->toMap(),
              (QVariantMap{
                  {u"CFBundleShortVersionString"_s, u"5.6"_s},
                  {u"quoted key"_s, u"single \"quoted\"\né"_s},
                  {u"list"_s, QVariantList{u"one"_s, u"two"_s, QVariantList{u"nested"_s}}},
                  {u"bytes"_s, QByteArray("\x0f\xbd\x77")},
                  {u"empty"_s, QVariantMap{}},
                  {u"path"_s, u"a-b_c/$x:y+z.plist"_s},
              }));
}

// Each document breaks one rule of the text syntax. Only the failure is checked, not the message.
TEST(PropertyListFormatsTest, MalformedTextDocumentsFail)
{
    const char* cases[] = {
        "",
        "{ a = b }",             // no ";"
        "{ a = b; ",             // no end
        "( a b )",               // no ","
        "<0fb>",                 // half a byte
        "\"open",                // quoted text without its end
        "a b",                   // two values
        "{ a = b; } /* ",        // comment without its end
        "{ a = \"\xc3\x28\"; }", // not UTF-8
        "{ a = $(X); }",         // "(" cannot be part of a bare text
    };
    for (const char* document : cases) {
        SCOPED_TRACE(document);
        EXPECT_FALSE(propertylist::readText(QByteArray(document)).ok());
    }
}

// readAny must give the same value from all three forms. The XML document is produced by write, so
// it needs no fixture.
TEST(PropertyListFormatsTest, AnyFormatPicksTheReaderOfTheDocument)
{
    const QVariantMap expected{{u"CFBundleShortVersionString"_s, u"3.4"_s}};
    const Result<QByteArray> xml = propertylist::write(expected);
    ASSERT_TRUE(xml.ok());
    const struct
    {
        const char* what;
        QByteArray document;
    } cases[] = {
        {"xml", *xml},
        {"binary", binaryInfoPlist},
        {"text", QByteArrayLiteral("{ CFBundleShortVersionString = 3.4; }")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const Result<QVariant> root = propertylist::readAny(row.document);
        ASSERT_TRUE(root.ok()) << root.errorMessage().toStdString();
        EXPECT_EQ(root->toMap().value(u"CFBundleShortVersionString"_s), QVariant(u"3.4"_s));
    }
    // An XML document cut off inside its dict must fail under readAny as well.
    EXPECT_FALSE(propertylist::readAny(QByteArrayLiteral("<?xml version=\"1.0\"?><plist><dict>")).ok());
}
