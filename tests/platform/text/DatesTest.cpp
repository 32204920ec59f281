/*
 * Tests the date helpers: conversion between QDateTime and seconds counted from 2001-01-01 UTC or
 * from 1970, strict reading and writing of internet date-time text, and DateFormat's fixed
 * patterns and localized styles. Each test fills a table of cases and loops over it under
 * SCOPED_TRACE, so a failure names the case that broke. Expected values are built in UTC by the
 * utc helper. The +02:00 case below only passes if QDateTime equality compares instants rather
 * than zones.
 */
#include "platform/text/dates/Dates.h"

#include "platform/TestHelpers.h"
#include "platform/text/dates/DateFormat.h"

#include <QTimeZone>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
// Builds an instant in UTC; the defaulted fields let a case give just a date, or a time without
// milliseconds.
QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc());
}
} // namespace

TEST(Dates, ReferenceDateIsTheStartOf2001InUtc)
{
    EXPECT_EQ(dates::referenceDate(), utc(2001, 1, 1));
    EXPECT_EQ(dates::referenceDate().offsetFromUtc(), 0);
    EXPECT_EQ(dates::referenceDate().date(), QDate(2001, 1, 1));
    EXPECT_EQ(dates::referenceDate().time(), QTime(0, 0));
    // Ties the exported constant to the computed date, so the two cannot drift apart; the first
    // case of the next test fixes it at 978307200.
    EXPECT_DOUBLE_EQ(dates::secondsSince1970(dates::referenceDate()), dates::referenceDateSince1970);
}

TEST(Dates, SecondsRoundTripToTheMillisecond)
{
    struct Case
    {
        QDateTime date;
        double since2001;
        double since1970;
    };
    // Every row keeps since1970 - since2001 = 978307200. Example: 1999-12-31 23:59:59.999 is 0.001
    // s before 2000-01-01, which is 366 days (a leap year, 31622400 s) before 2001, so
    // -31622400.001.
    const Case cases[] = {
        {utc(2001, 1, 1), 0.0, 978307200.0},
        {utc(2025, 1, 1, 0, 0, 0, 250), 757382400.25, 1735689600.25},
        {utc(1970, 1, 1), -978307200.0, 0.0},
        {utc(1999, 12, 31, 23, 59, 59, 999), -31622400.001, 946684799.999},
        // The same instant written in another zone gives the same seconds.
        {QDateTime(QDate(2025, 1, 1), QTime(2, 0), QTimeZone(7200)), 757382400.0, 1735689600.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODateWithMs).toStdString());
        // The 1e-6 tolerance absorbs double rounding of fractional seconds, while the exact date
        // equalities below need conversion back to the same millisecond.
        EXPECT_NEAR(dates::secondsSinceReferenceDate(c.date), c.since2001, 1e-6);
        EXPECT_NEAR(dates::secondsSince1970(c.date), c.since1970, 1e-6);
        EXPECT_EQ(dates::fromSecondsSinceReferenceDate(c.since2001), c.date);
        EXPECT_EQ(dates::fromSecondsSince1970(c.since1970), c.date);
        // A round trip through seconds must return the same instant, not just a nearby one.
        EXPECT_EQ(dates::fromSecondsSinceReferenceDate(dates::secondsSinceReferenceDate(c.date)), c.date);
    }
    // Below the millisecond, the nearest millisecond is kept.
    EXPECT_EQ(dates::fromSecondsSinceReferenceDate(0.0006), utc(2001, 1, 1, 0, 0, 0, 1));
    // Rounding, not truncation: 0.6 ms becomes 1 ms and 0.4 ms becomes 0.
    EXPECT_EQ(dates::fromSecondsSinceReferenceDate(0.0004), utc(2001, 1, 1));
}

TEST(Dates, SecondsThatAreNoDateGiveAnInvalidDate)
{
    // Not-a-number, the infinities and magnitudes like 1e300 seconds, far past any millisecond
    // count a QDateTime holds, must each give an invalid date in both directions rather than a
    // wrapped or clamped one.
    const double cases[] = {
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        1e300,
        -1e300,
    };
    for (const double seconds : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_FALSE(dates::fromSecondsSinceReferenceDate(seconds).isValid());
        EXPECT_FALSE(dates::fromSecondsSince1970(seconds).isValid());
    }
    // The reverse rule: a default-constructed, invalid date gives NaN seconds, not zero.
    EXPECT_TRUE(std::isnan(dates::secondsSinceReferenceDate(QDateTime())));
    EXPECT_TRUE(std::isnan(dates::secondsSince1970(QDateTime())));
}

TEST(Dates, InternetDateTimeNeedsDateTimeWithSecondsAndZone)
{
    // Only the exact form yyyy-MM-ddTHH:mm:ss followed by Z or a ±hh:mm offset is accepted.
    // Fractions, missing seconds or zone, a space or lowercase separator, impossible days or
    // hours, unpadded fields, trailing text and the empty string all give nullopt. Offsets are
    // folded into the instant: 09:15:30-05:30 is 14:45:30Z.
    const std::pair<QString, std::optional<QDateTime>> cases[] = {
        {s(u"2025-03-07T09:15:30Z"), utc(2025, 3, 7, 9, 15, 30)},
        {s(u"2025-03-07T09:15:30+02:00"), utc(2025, 3, 7, 7, 15, 30)},
        {s(u"2025-03-07T09:15:30-05:30"), utc(2025, 3, 7, 14, 45, 30)},
        {s(u"2024-02-29T23:59:59Z"), utc(2024, 2, 29, 23, 59, 59)},
        {s(u"2025-03-07T09:15:30.123Z"), std::nullopt},
        {s(u"2025-03-07T09:15Z"), std::nullopt},
        {s(u"2025-03-07T09:15:30"), std::nullopt},
        {s(u"2025-03-07"), std::nullopt},
        {s(u"2025-03-07 09:15:30Z"), std::nullopt},
        {s(u"2025-03-07t09:15:30z"), std::nullopt},
        {s(u"2025-02-30T00:00:00Z"), std::nullopt},
        {s(u"2025-03-07T25:00:00Z"), std::nullopt},
        {s(u"2025-3-7T09:15:30Z"), std::nullopt},
        {s(u"2025-03-07T09:15:30Zjunk"), std::nullopt},
        {s(u""), std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(dates::parseInternetDateTime(text), expected);
    }
    // Output is written in UTC with Z: 10:15:30 at +01:00 comes out as 09:15:30Z.
    EXPECT_EQ(dates::internetDateTime(QDateTime(QDate(2025, 3, 7), QTime(10, 15, 30), QTimeZone(3600))),
              s(u"2025-03-07T09:15:30Z"));
}

// A fixed pattern only matches text it spells out in full; any extra fraction, zone or separator
// fails. When the pattern has no zone field, the given zone supplies the offset: noon in Paris is
// 10:00 UTC in July (+02:00) but 11:00 UTC in January (+01:00).
TEST(DateFormat, FixedPatternsReadOnlyTextsTheyWholeSpell)
{
    struct Case
    {
        QString pattern;
        QTimeZone zone;
        QString text;
        std::optional<QDateTime> expected;
    };
    const QTimeZone paris("Europe/Paris");
    const Case cases[] = {
        {s(u"yyyy-MM-dd'T'HH:mm:ss"), QTimeZone::utc(), s(u"2025-03-07T09:15:30"), utc(2025, 3, 7, 9, 15, 30)},
        {s(u"yyyy-MM-dd'T'HH:mm:ss"), QTimeZone::utc(), s(u"2025-03-07T09:15:30.5"), std::nullopt},
        {s(u"yyyy-MM-dd'T'HH:mm:ss"), QTimeZone::utc(), s(u"2025-03-07T09:15:30Z"), std::nullopt},
        {s(u"yyyy-MM-dd'T'HH:mm:ss"), paris, s(u"2025-07-01T12:00:00"), utc(2025, 7, 1, 10)},
        {s(u"yyyy-MM-dd'T'HH:mm:ss"), paris, s(u"2025-01-15T12:00:00"), utc(2025, 1, 15, 11)},
        {s(u"yyyy-MM-dd'T'HH:mm:ss"), QTimeZone(7200), s(u"2025-07-01T12:00:00"), utc(2025, 7, 1, 10)},
        {s(u"yyyyMMddHHmmss'Z'"), QTimeZone::utc(), s(u"20500101000000Z"), utc(2050, 1, 1)},
        {s(u"yyyyMMddHHmmss'Z'"), QTimeZone::utc(), s(u"20500101000000+0100"), std::nullopt},
        // Two-digit years: 50 to 99 are the 1900s, 00 to 49 the 2000s.
        {s(u"yyMMddHHmmss'Z'"), QTimeZone::utc(), s(u"490101000000Z"), utc(2049, 1, 1)},
        {s(u"yyMMddHHmmss'Z'"), QTimeZone::utc(), s(u"500101000000Z"), utc(1950, 1, 1)},
        {s(u"yyMMddHHmmss'Z'"), QTimeZone::utc(), s(u"2501010000Z"), std::nullopt},
        {s(u"yyyyMMdd"), QTimeZone::utc(), s(u"20250307"), utc(2025, 3, 7)},
        {s(u"yyyyMMdd"), QTimeZone::utc(), s(u"2025-03-07"), std::nullopt},
        {s(u"EEE, d MMM yyyy HH:mm:ss Z"),
         QTimeZone::utc(),
         s(u"Tue, 3 Jun 2025 09:05:07 +0200"),
         utc(2025, 6, 3, 7, 5, 7)},
        {s(u"EEE, d MMM yyyy HH:mm:ss Z"), QTimeZone::utc(), s(u"Tue, 3 Jun 2025 09:05:07 +0200 (CEST)"), std::nullopt},
        {s(u"d MMM yyyy HH:mm:ss Z"), QTimeZone::utc(), s(u"3 Jun 2025 09:05:07 -0000"), utc(2025, 6, 3, 9, 5, 7)},
        {s(u"d MMM yyyy HH:mm:ss Z"), QTimeZone::utc(), s(u"3 juin 2025 09:05:07 +0200"), std::nullopt},
    };
    // The Z field reads numeric offsets such as +0200 and -0000; a trailing "(CEST)" and the
    // French month name "juin" both fail, so fixed patterns only read English names.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString() + " / " + c.text.toStdString());
        EXPECT_EQ(DateFormat::fixed(c.pattern, c.zone).parse(c.text), c.expected);
    }
}

TEST(DateFormat, FixedPatternsWriteEnglishNamesInTheirZone)
{
    // Example: 07:05:07 UTC is 09:05 in Paris in June, and at -12600 s (-3:30) it is 03:35:07,
    // written -0330.
    const QDateTime when = utc(2025, 6, 3, 7, 5, 7);
    const std::tuple<QString, QTimeZone, QString> cases[] = {
        {s(u"yyyy-MM-dd_HHmm"), QTimeZone("Europe/Paris"), s(u"2025-06-03_0905")},
        {s(u"yyyy-MM-dd_HHmmss"), QTimeZone::utc(), s(u"2025-06-03_070507")},
        {s(u"EEE, d MMM yyyy HH:mm:ss Z"), QTimeZone(7200), s(u"Tue, 3 Jun 2025 09:05:07 +0200")},
        {s(u"EEE, d MMM yyyy HH:mm:ss Z"), QTimeZone(-12600), s(u"Tue, 3 Jun 2025 03:35:07 -0330")},
    };
    for (const auto& [pattern, zone, expected] : cases) {
        SCOPED_TRACE(pattern.toStdString() + " in " + zone.id().toStdString());
        const DateFormat format = DateFormat::fixed(pattern, zone);
        EXPECT_EQ(format.format(when), expected);
        // Patterns without seconds lose them, so reading back gives 07:05:00 UTC. The Paris text
        // also reads back in Paris time, giving the same instant.
        EXPECT_EQ(format.parse(expected),
                  pattern.contains(QLatin1String("ss")) ? std::optional(when) : std::optional(utc(2025, 6, 3, 7, 5)));
    }
    // An invalid date formats as an empty string rather than as placeholder digits.
    EXPECT_EQ(DateFormat::fixed(s(u"yyyy"), QTimeZone::utc()).format(QDateTime()), QString());
}

TEST(DateFormat, StylesFollowTheLanguageAndLeaveOutTheMissingHalf)
{
    const QDateTime when = utc(2025, 3, 7, 9, 15);
    struct Case
    {
        QString locale;
        QString month; // how the medium or long date names March
    };
    const Case cases[] = {
        {s(u"fr"), s(u"mars")},
        {s(u"en"), s(u"Mar")},
        {s(u"es"), s(u"mar")},
        {s(u"de"), s(u"März")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.toStdString());
        // Only substrings are checked (month name, year, hour and minute), so the test does not
        // pin down each locale's punctuation or word order.
        const QString both =
            DateFormat::styled(DateFormat::Style::long_, DateFormat::Style::short_, c.locale, QTimeZone::utc())
                .format(when);
        EXPECT_TRUE(both.contains(c.month)) << both.toStdString();
        EXPECT_TRUE(both.contains(QLatin1String("2025"))) << both.toStdString();
        EXPECT_TRUE(both.contains(QLatin1String("9:15"))) << both.toStdString();

        const QString dateOnly =
            DateFormat::styled(DateFormat::Style::medium, DateFormat::Style::none, c.locale, QTimeZone::utc())
                .format(when);
        EXPECT_TRUE(dateOnly.contains(QLatin1String("2025"))) << dateOnly.toStdString();
        // Style::none for the time must drop the time entirely, and below the date half is dropped
        // in the same way.
        EXPECT_FALSE(dateOnly.contains(QLatin1String("9:15"))) << dateOnly.toStdString();

        const QString timeOnly =
            DateFormat::styled(DateFormat::Style::none, DateFormat::Style::short_, c.locale, QTimeZone::utc())
                .format(when);
        EXPECT_TRUE(timeOnly.contains(QLatin1String("9:15"))) << timeOnly.toStdString();
        EXPECT_FALSE(timeOnly.contains(QLatin1String("2025"))) << timeOnly.toStdString();
    }
    // The zone decides the hour shown.
    const QString paris =
        DateFormat::styled(DateFormat::Style::none, DateFormat::Style::short_, s(u"fr"), QTimeZone("Europe/Paris"))
            .format(when);
    // 09:15 UTC on 7 March falls before summer time, so Paris is at +01:00. The exact match also
    // fixes that the French short time has no seconds or suffix.
    EXPECT_EQ(paris, s(u"10:15"));
}
