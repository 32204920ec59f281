/*
 * Tests calendar reminders: RecordingPendingNotices on its own, then CalendarNotices with a list
 * saved to a JSON file, a RecordingNotificationCentre that records posted notices, and a virtual
 * clock. The fixture builds a wall clock from the virtual clock's elapsed time plus a manual
 * shift, so time can pass or jump. It then checks that the list survives a restart, that each
 * request posts exactly once at its moment or at the next start if it fell due while closed, and
 * that a jumped wall clock is followed. A file it cannot read leaves the list empty.
 */
#include "platform/notify/CalendarNotices.h"

#include "platform/async/VirtualClock.h"
#include "platform/notify/RecordingNotificationCentre.h"
#include "platform/notify/RecordingPendingNotices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Wall time that moves with the virtual clock, from 10 March 2026 07:30 local time, plus a shift the test
// can give it (a wall clock set forward).
class CalendarNoticesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The zone is fixed so local times such as 07:30 and 09:00 mean the same instant on every
        // machine.
        qputenv("TZ", "Europe/Paris");
        ASSERT_TRUE(m_folder.isValid());
    }

    // Each call builds a fresh CalendarNotices on the same file, centre and clock, so closing and
    // reopening can be simulated; `start()` must run before the object is used.
    std::unique_ptr<CalendarNotices> open()
    {
        auto notices = std::make_unique<CalendarNotices>(m_folder.filePath(u"rappels-en-attente.json"_s),
                                                         m_centre,
                                                         m_clock,
                                                         [this] { return wallNow(); });
        notices->start();
        return notices;
    }
    QDateTime wallNow() const
    {
        // Virtual time elapsed since the clock's zero instant, which stands for 10 March 07:30.
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.now() - Clock::Instant());
        // For example, after 89 minutes with no shift the wall clock reads 08:59 local time.
        return m_start.addMSecs(elapsed.count() + m_shift);
    }

    static CalendarRequest request(const QString& identifier, int day, int hour)
    {
        // Every request falls in March 2026 with the title "Échéance : " plus its identifier.
        // Arguments are identifier, title, body, year, month, day and hour.
        return {identifier, u"Échéance : "_s + identifier, u"corps"_s, 2026, 3, day, hour};
    }

    QTemporaryDir m_folder;
    VirtualClock m_clock;
    RecordingNotificationCentre m_centre;
    const QDateTime m_start{QDate(2026, 3, 10), QTime(7, 30), Qt::LocalTime};
    qint64 m_shift = 0; // milliseconds the wall clock is moved by
};
} // namespace

TEST(PendingNotices, AChangeRemovesThenAddsReplacingByIdentifierAndKeepsOnlyRealMoments)
{
    RecordingPendingNotices notices;
    // Removals are applied before additions within one change: "a" goes, "absent" is ignored, and
    // "b" is replaced by its new body. Feb 30 and hour 24 are dropped because they name no moment.
    notices.change({}, {{u"a"_s, u"A"_s, u"1"_s, 2026, 3, 1, 9}, {u"b"_s, u"B"_s, u"1"_s, 2026, 3, 2, 9}});
    notices.change({u"a"_s, u"absent"_s},
                   {{u"b"_s, u"B"_s, u"2"_s, 2026, 3, 3, 9},
                    {u"c"_s, u"C"_s, u"1"_s, 2026, 2, 30, 9}, // no such day
                    {u"d"_s, u"D"_s, u"1"_s, 2026, 3, 4, 24}, // no such hour
                    {u"e"_s, u"E"_s, u"1"_s, 2026, 3, 4, 23}});
    EXPECT_EQ(notices.identifiers(), (QStringList{u"b"_s, u"e"_s}));
    EXPECT_EQ(notices.pending().constFirst().body, u"2"_s);
    // Two `change` calls count as two changes, whatever number of items each one touched.
    EXPECT_EQ(notices.changes(), 2);
    // `moment()` gives local time from the request fields: 3 March 09:00 for the replacing "b".
    EXPECT_EQ(notices.pending().constFirst().moment(), QDateTime(QDate(2026, 3, 3), QTime(9, 0), Qt::LocalTime));
}

TEST_F(CalendarNoticesTest, TheListSurvivesARestart)
{
    {
        auto notices = open();
        notices->add(request(u"echeance.a.j7"_s, 20, 9));
        notices->change({}, {request(u"echeance.b.j1"_s, 21, 9), request(u"autre"_s, 22, 0)});
        notices->remove({u"autre"_s});
    }
    auto reopened = open();
    EXPECT_EQ(reopened->pending(),
              (QList<CalendarRequest>{request(u"echeance.a.j7"_s, 20, 9), request(u"echeance.b.j1"_s, 21, 9)}));
    // All these dates are after 10 March 07:30, so nothing may post at either start.
    EXPECT_TRUE(m_centre.posted().isEmpty());
}

TEST_F(CalendarNoticesTest, ARequestIsShownOnceAtItsMoment)
{
    auto notices = open();
    notices->change({}, {request(u"plus-tard"_s, 11, 9), request(u"ce-matin"_s, 10, 9)});

    // 89 minutes after 07:30 is 08:59, one minute before "ce-matin" falls due.
    m_clock.advance(89min); // 08:59
    EXPECT_TRUE(m_centre.posted().isEmpty());
    m_clock.advance(1min); // 09:00
    ASSERT_EQ(m_centre.postedIdentifiers(), QStringList{u"ce-matin"_s});
    EXPECT_EQ(m_centre.posted()[0].title, u"Échéance : ce-matin"_s);
    EXPECT_EQ(m_centre.posted()[0].body, u"corps"_s);
    EXPECT_EQ(notices->pending(), QList<CalendarRequest>{request(u"plus-tard"_s, 11, 9)});

    // 48 hours later the wall clock reads 12 March 07:30, past "plus-tard" on 11 March at 09:00.
    m_clock.advance(48h);
    EXPECT_EQ(m_centre.postedIdentifiers(), (QStringList{u"ce-matin"_s, u"plus-tard"_s}));
    EXPECT_TRUE(notices->pending().isEmpty());
    notices.reset();
    // The shown request is gone from the file too; reopening must not post it a second time.
    auto reopened = open();
    EXPECT_TRUE(reopened->pending().isEmpty());
    EXPECT_EQ(m_centre.posted().size(), 2);
}

TEST_F(CalendarNoticesTest, OneThatFellDueWhileClosedIsShownOnceAtTheNextStart)
{
    // The temporary is destroyed at the end of this statement, which stands for closing the app
    // with the list saved.
    open()->change({}, {request(u"pendant-la-fermeture"_s, 10, 9), request(u"demain"_s, 11, 9)});
    m_shift = 3 * 3600 * 1000; // the app comes back at 10:30
    auto notices = open();
    EXPECT_EQ(m_centre.postedIdentifiers(), QStringList{u"pendant-la-fermeture"_s});
    EXPECT_EQ(notices->pending(), QList<CalendarRequest>{request(u"demain"_s, 11, 9)});
    notices.reset();
    // Another start after the missed notice was shown must not post it again.
    open();
    EXPECT_EQ(m_centre.posted().size(), 1);
}

TEST_F(CalendarNoticesTest, AWallClockThatMovedIsFollowedOnWakeAndWithinAQuarterOfAnHour)
{
    auto notices = open();
    notices->add(request(u"a"_s, 10, 12));
    // The wall clock jumps 4 h 25 ahead of 07:30 with no virtual time passing.
    m_shift = (4 * 60 + 25) * 60 * 1000; // 11:55 by the wall clock; the timer waits a quarter of an hour
    notices->rearm();                    // the machine woke
    EXPECT_TRUE(m_centre.posted().isEmpty());
    // Five more minutes make 12:00 by the wall clock, so "a" shows.
    m_clock.advance(5min);
    EXPECT_EQ(m_centre.postedIdentifiers(), QStringList{u"a"_s});

    // "b" falls due at 14:00 while the wall clock reads 12:00.
    notices->add(request(u"b"_s, 10, 14));
    m_shift += 90 * 60 * 1000; // now 13:30: "b" is half an hour away, unknown to the armed timer
    // After the shift, the quarter-hour check at 13:45 by the wall clock finds "b" not yet due,
    // and the next check at 14:00 shows it.
    m_clock.advance(15min);
    EXPECT_FALSE(m_centre.postedIdentifiers().contains(u"b"_s));
    m_clock.advance(15min);
    EXPECT_EQ(m_centre.postedIdentifiers(), (QStringList{u"a"_s, u"b"_s}));
}

TEST_F(CalendarNoticesTest, AnUnreadableFileLeavesTheListEmpty)
{
    QFile file(m_folder.filePath(u"rappels-en-attente.json"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The year is a string and fields are missing; this one bad request leaves the whole list
    // empty rather than partly read.
    file.write(R"({"requests":[{"identifier":"a","title":"t","body":"b","year":"2026"}]})");
    file.close();
    auto notices = open();
    EXPECT_TRUE(notices->pending().isEmpty());
    EXPECT_TRUE(m_centre.posted().isEmpty());
}
