/*
 * Checks Pasteboard over the application's real QClipboard. The change count must move on every
 * change, whether Pasteboard or another writer makes it. copierPresse must clear a copy after
 * exactly 35 s on a VirtualClock, keep any text copied over it in the meantime, and restart the
 * delay when the same text is copied again.
 */
#include "platform/pasteboard/Pasteboard.h"

#include "platform/async/VirtualClock.h"

#include <QClipboard>
#include <QGuiApplication>

#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
class PasteboardTest : public testing::Test
{
protected:
    // Declared before m_pasteboard, since members are built in declaration order and the
    // pasteboard takes this reference.
    QClipboard& m_clipboard = *QGuiApplication::clipboard();
    Pasteboard m_pasteboard{m_clipboard};
    VirtualClock m_clock;
};
} // namespace

TEST_F(PasteboardTest, ChangeCountMovesWithEveryChangeWhoeverMakesIt)
{
    const qint64 start = m_pasteboard.changeCount();
    m_pasteboard.setString(QStringLiteral("a"));
    const qint64 afterOwn = m_pasteboard.changeCount();
    EXPECT_NE(afterOwn, start);
    m_clipboard.setText(QStringLiteral("b")); // as another application would
    EXPECT_NE(m_pasteboard.changeCount(), afterOwn);
    EXPECT_EQ(m_pasteboard.string(), QStringLiteral("b"));
}

TEST_F(PasteboardTest, CopyIsClearedAfterThirtyFiveSeconds)
{
    copierPresse(QStringLiteral("secret"), m_pasteboard, m_clock);
    EXPECT_EQ(m_clipboard.text(), QStringLiteral("secret"));
    // One nanosecond before 35 s, the text is still there.
    m_clock.advance(35s - 1ns);
    EXPECT_EQ(m_clipboard.text(), QStringLiteral("secret"));
    // At exactly 35 s the clipboard is emptied.
    m_clock.advance(1ns);
    EXPECT_EQ(m_clipboard.text(), QString());
}

TEST_F(PasteboardTest, ForeignCopyWithinTheDelayIsKept)
{
    copierPresse(QStringLiteral("secret"), m_pasteboard, m_clock);
    m_clock.advance(10s);
    // Another application's copy replaces the text before the 35 s pass, so the later clearing
    // must leave it alone.
    m_clipboard.setText(QStringLiteral("theirs"));
    m_clock.advance(60s);
    EXPECT_EQ(m_clipboard.text(), QStringLiteral("theirs"));
}

TEST_F(PasteboardTest, SecondCopyOfTheSameTextPushesTheClearingBack)
{
    // The second copy at 20 s moves the clearing from 35 s to 55 s.
    copierPresse(QStringLiteral("secret"), m_pasteboard, m_clock);
    m_clock.advance(20s);
    copierPresse(QStringLiteral("secret"), m_pasteboard, m_clock);
    m_clock.advance(15s); // 35 s after the first copy
    EXPECT_EQ(m_clipboard.text(), QStringLiteral("secret"));
    m_clock.advance(20s); // 55 s: 35 after the second
    EXPECT_EQ(m_clipboard.text(), QString());
}
