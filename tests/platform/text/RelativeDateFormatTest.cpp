/*
 * Checks relativeDateFormat::shortStyle against a fixed reference time, in English and in French.
 * Each case moves the reference by a number of seconds, and the amount in the chosen unit is cut
 * down rather than rounded: 3 h 0 min 59 s gives 3 hr., 90 s gives 1 min., 15 days gives 2 weeks
 * and 400 days gives 1 year.
 */
#include "platform/text/dates/RelativeDateFormat.h"

#include "fakes/QtPrinters.h"

#include <gtest/gtest.h>

TEST(RelativeDateFormat, ShortStyleTakesTheLargestUnitThatIsNotZero)
{
    const QDateTime reference(QDate(2025, 6, 3), QTime(12, 0), Qt::UTC);
    const struct
    {
        qint64 seconds;
        const char* en;
        const char16_t* fr; // ICU puts a no-break space between the amount and a short unit
    } cases[] = {
        {-3 * 3600 - 59, "3 hr. ago", u"il y a 3\u00a0h"},
        {2 * 86400, "in 2 days", u"dans 2\u00a0j"},
        {-45, "45 sec. ago", u"il y a 45\u00a0s"},
        {0, "in 0 sec.", u"dans 0\u00a0s"},
        {-90, "1 min. ago", u"il y a 1\u00a0min"},
        {-15 * 86400, "2 wk. ago", u"il y a 2 sem."},
        {-400 * 86400, "1 yr. ago", u"il y a 1 a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // A negative offset is in the past ("ago"). A positive or zero offset uses the future form
        // ("in").
        const QDateTime date = reference.addSecs(c.seconds);
        EXPECT_EQ(relativeDateFormat::shortStyle(date, reference, QStringLiteral("en")), QString::fromUtf8(c.en));
        EXPECT_EQ(relativeDateFormat::shortStyle(date, reference, QStringLiteral("fr")), QString::fromUtf16(c.fr));
    }
    // An invalid date gives empty text. Here no locale is passed.
    EXPECT_EQ(relativeDateFormat::shortStyle(QDateTime(), reference), QString());
}
