/*
 * Checks the XML property list writer and reader. readBack puts a value into a one-key dictionary,
 * writes it and reads it back, so each case proves that write and read agree on both the value and
 * the QVariant type. Other tests feed in documents laid out as other tools write them, documents
 * that must fail as a whole, and values that write must refuse. The last test pins a nesting limit
 * of 513 levels.
 */
#include "platform/defaults/PropertyList.h"

#include "platform/defaults/TextPropertyList.h"

#include <QDateTime>
#include <QPoint>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
// A failed write or read is recorded as a test failure and yields an invalid QVariant, which then
// also fails the caller's comparison. When read fails, the written document is printed to help
// find the bad element.
QVariant readBack(const QVariant& value)
{
    const Result<QByteArray> document = propertylist::write(QVariantMap{{QStringLiteral("k"), value}});
    EXPECT_TRUE(document.ok()) << document.errorMessage().toStdString();
    if (!document) {
        return {};
    }
    const Result<QVariant> root = propertylist::read(*document);
    EXPECT_TRUE(root.ok()) << root.errorMessage().toStdString() << "\n" << document->toStdString();
    return root ? root->toMap().value(QStringLiteral("k")) : QVariant();
}
} // namespace

// Both the metatype and the value must match. The text 30 stays a QString, 30.0 stays a double,
// the qulonglong maximum keeps its unsigned type, and an empty QString stays a string.
TEST(PropertyList, EveryValueReadsBackWithItsType)
{
    const QDateTime date(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC);
    // The text rows hold characters that XML must escape, the sequence ]]>, CR LF, a lone CR and
    // spaces at the edges, and each must come back unchanged.
    const std::pair<const char*, QVariant> cases[] = {
        {"text with markup", QStringLiteral("<a href=\"x\">&amp;</a> ]]>")},
        {"text with line breaks and edge spaces", QStringLiteral("  a\r\nb\rc\n\t ")},
        {"empty text", QString()},
        {"text outside the BMP", QStringLiteral("é 日本 \U0001F600")},
        {"digits stay text", QStringLiteral("30")},
        {"negative integer", qlonglong(-42)},
        {"largest signed integer", std::numeric_limits<qlonglong>::max()},
        {"smallest signed integer", std::numeric_limits<qlonglong>::min()},
        {"unsigned above the signed range", std::numeric_limits<qulonglong>::max()},
        {"real", 0.1},
        {"whole real stays real", 30.0},
        {"tiny real", 5e-324},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"negative infinity", -std::numeric_limits<double>::infinity()},
        {"true", true},
        {"false", false},
        {"date", date},
        {"data with a zero byte", QByteArray("\x00\xff secret-free bytes", 21)},
        {"empty data", QByteArray()},
        {"array", QVariantList{1LL, QStringLiteral("x"), QVariantList{}, QVariantMap{}}},
        {"dictionary", QVariantMap{{QStringLiteral("Z"), false}, {QStringLiteral("a"), QVariantList{2.5}}}},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        const QVariant back = readBack(value);
        EXPECT_EQ(back.metaType(), value.metaType());
        EXPECT_EQ(back, value);
    }
}

// NaN never equals itself, so the type and isnan are checked instead of EXPECT_EQ.
TEST(PropertyList, NotANumberReadsBackAsNotANumber)
{
    const QVariant back = readBack(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(back.metaType().id(), QMetaType::Double);
    EXPECT_TRUE(std::isnan(back.toDouble()));
}

// write fails for values the format has no element for or that XML cannot carry: an invalid
// QVariant, a QPoint, a control character, a lone surrogate and an invalid date. It also fails for
// a null nested in an array and for a control character in a key.
TEST(PropertyList, RefusesWhatTheFormatCannotHold)
{
    const std::pair<const char*, QVariant> cases[] = {
        {"null", QVariant()},
        {"unknown type", QPoint(1, 2)},
        {"control character", QStringLiteral("a\x01z")},
        {"lone surrogate", QString(QChar(0xD800))},
        {"invalid date", QDateTime()},
        {"null inside an array", QVariantList{1LL, QVariant()}},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(propertylist::write(QVariantMap{{QStringLiteral("k"), value}}).ok());
    }
    EXPECT_FALSE(propertylist::write(QVariantMap{{QStringLiteral("bad\x02key"), 1LL}}).ok());
}

// The reader accepts a DOCTYPE and tab indentation, spaces and a + around an integer, a real in
// exponent form, base64 data split over several lines, an empty <string/> and an empty <dict/>.
TEST(PropertyList, ReadsDocumentsOfOtherToolsWithTheirLayout)
{
    const QByteArray document = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>vrn.lang</key>
	<string>de</string>
	<key>empty</key>
	<string/>
	<key>n</key>
	<integer> +12 </integer>
	<key>r</key>
	<real>1e3</real>
	<key>d</key>
	<data>
	AAEC
	AwQ=
	</data>
	<key>when</key>
	<date>2001-01-01T00:00:00Z</date>
	<key>nothing</key>
	<dict/>
	<key>ok</key>
	<true/>
</dict>
</plist>
)";
    const Result<QVariant> root = propertylist::read(document);
    ASSERT_TRUE(root.ok()) << root.errorMessage().toStdString();
    const QVariantMap expected{
        {QStringLiteral("vrn.lang"), QStringLiteral("de")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("n"), 12LL},
        {QStringLiteral("r"), 1000.0},
        {QStringLiteral("d"), QByteArray("\x00\x01\x02\x03\x04", 5)},
        {QStringLiteral("when"), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)},
        {QStringLiteral("nothing"), QVariantMap{}},
        {QStringLiteral("ok"), true},
    };
    EXPECT_EQ(root->toMap(), expected);
    // QVariant equality compares numbers across integer types, so the LongLong metatype is checked
    // directly.
    EXPECT_EQ(root->toMap().value(QStringLiteral("n")).metaType().id(), QMetaType::LongLong);
}

// A single error, from one bad element to a truncated end, makes the whole read fail instead of
// returning part of the tree.
TEST(PropertyList, MalformedDocumentsFailWhole)
{
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"not XML", "reglages"},
        {"other root", "<dict><key>a</key><true/></dict>"},
        {"no value", "<plist version=\"1.0\"></plist>"},
        {"two values", "<plist><true/><false/></plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without key", "<plist><dict><string>x</string></dict></plist>"},
        {"bad integer", "<plist><integer>12abc</integer></plist>"},
        {"integer beyond 64 bits", "<plist><integer>18446744073709551616</integer></plist>"},
        {"bad real", "<plist><real>one</real></plist>"},
        {"bad date", "<plist><date>yesterday</date></plist>"},
        {"bad data", "<plist><data>@@@</data></plist>"},
        {"Boolean with text", "<plist><true>no</true></plist>"},
        {"unknown element", "<plist><set/></plist>"},
        {"nested element in a string", "<plist><string>a<b/></string></plist>"},
        {"truncated", "<plist><dict><key>a</key><string>x</string>"},
    };
    for (const auto& [name, document] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(propertylist::read(document).ok());
    }
}

TEST(PropertyList, NestingDeeperThanAnyRealFileIsRefusedInsteadOfExhaustingTheStack)
{
    // Builds a plist of `depth` nested arrays, with nothing in the innermost one.
    const auto nested = [](int depth) {
        return QByteArray("<plist version=\"1.0\">") + QByteArray("<array>").repeated(depth)
               + QByteArray("</array>").repeated(depth) + QByteArray("</plist>");
    };
    // 513 levels (the root and 512 below it), as the binary and text readers allow.
    const Result<QVariant> deepest = propertylist::read(nested(513));
    ASSERT_TRUE(deepest.ok()) << deepest.errorMessage().toStdString();
    // Walks down through first elements. The root counts as 1, and the empty innermost array ends
    // the loop, so 513 arrays give a depth of 513.
    QVariant level = *deepest;
    int depth = 1;
    while (!level.toList().isEmpty()) {
        level = level.toList().constFirst();
        ++depth;
    }
    EXPECT_EQ(depth, 513);

    // A crafted settings file of 200,000 levels (3 MB), and one level too many.
    for (const int tooDeep : {514, 200000}) {
        SCOPED_TRACE(tooDeep);
        const Result<QVariant> refused = propertylist::read(nested(tooDeep));
        ASSERT_FALSE(refused.ok());
        EXPECT_TRUE(refused.errorMessage().endsWith(QStringLiteral("nested too deeply")))
            << refused.errorMessage().toStdString();
        EXPECT_FALSE(propertylist::readAny(nested(tooDeep)).ok());
    }
}
