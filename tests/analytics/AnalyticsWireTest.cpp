/*
 * Table-driven checks of the analyticsWire parsers. count accepts only whole ASCII decimal
 * integers with an optional sign that fit in qint64, and gives 0 otherwise. rate also accepts
 * fractions and exponents, and gives 0.0 for spaces, letters or a decimal comma. isPropertyName
 * requires exactly lowercase "properties/" followed only by ASCII digits.
 */
#include "analytics/AnalyticsWire.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

TEST(AnalyticsWire, CountsAreWholeDecimalIntegersAndRatesWholeDecimalNumbers)
{
    // A failed parse gives 0, so "12.5" and "0" yield the same value; 9223372036854775808, one
    // past the largest qint64, also gives 0.
    const struct
    {
        QString text;
        qint64 count;
    } counts[] = {
        {u"10"_s, 10},
        {u"+7"_s, 7},
        {u"-3"_s, -3},
        {u"12.5"_s, 0},
        {u"1e3"_s, 0},
        {u""_s, 0},
        {u" 5"_s, 0},
        {u"5 "_s, 0},
        {u"9223372036854775807"_s, std::numeric_limits<qint64>::max()},
        {u"9223372036854775808"_s, 0},
        {u"٣"_s, 0},
    };
    for (const auto& row : counts) {
        // The quotes in the failure message make leading and trailing spaces visible.
        EXPECT_EQ(analyticsWire::count(row.text), row.count) << '"' << row.text.toStdString() << '"';
    }

    const struct
    {
        QString text;
        double rate;
    } rates[] = {
        {u"0.5"_s, 0.5},
        {u"0.6134"_s, 0.6134},
        {u"184.25"_s, 184.25},
        {u"3"_s, 3.0},
        {u"2.5e-1"_s, 0.25},
        {u" 0.5"_s, 0.0},
        {u"0.5 "_s, 0.0},
        {u"abc"_s, 0.0},
        {u""_s, 0.0},
        {u"0,5"_s, 0.0},
    };
    for (const auto& row : rates) {
        // Exact double comparison holds because each text parses to the same double as its
        // literal.
        EXPECT_EQ(analyticsWire::rate(row.text), row.rate) << '"' << row.text.toStdString() << '"';
    }
}

TEST(AnalyticsWire, OnlyPropertiesFollowedByDigitsAreNames)
{
    const struct
    {
        QString name;
        bool valid;
    } rows[] = {
        {u"properties/123"_s, true},
        {u"properties/0"_s, true},
        {u"123"_s, false},
        {u"properties/"_s, false},
        {u"properties/12a"_s, false},
        {u"properties/1/../x"_s, false},
        {u"properties/1?x=1"_s, false},
        {u" properties/1"_s, false},
        {u"Properties/1"_s, false},
        {u"properties/１"_s, false}, // a full-width digit
        {QString(), false},
    };
    // Full-width digits, path tricks, query strings, a capital letter and a null string are all
    // rejected.
    for (const auto& row : rows) {
        EXPECT_EQ(analyticsWire::isPropertyName(row.name), row.valid) << row.name.toStdString();
    }
}
