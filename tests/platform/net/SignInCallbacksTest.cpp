/*
 * Checks how sign-in callbacks given as program arguments are routed. Each wait registers interest
 * in a URL scheme and returns an id. handOver then sorts the arguments: a matching callback URL
 * goes to the oldest open wait and is reported through the received signal. A callback nobody
 * waits for is ignored, and anything else only asks for the window to be raised.
 */
#include "platform/auth/SignInCallbacks.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SignInCallbacks, ACallbackGoesToTheOldestWaitOfItsSchemeAndOtherArgumentsRaiseTheWindow)
{
    SignInCallbacks callbacks;
    QSignalSpy received(&callbacks, &SignInCallbacks::received);
    const quint64 first = callbacks.wait(u"com.example.app"_s);
    // Two waits on one scheme, taken in order, so the first callback must reach `first` and the
    // next one `second`.
    const quint64 second = callbacks.wait(u"com.example.app"_s);

    const struct
    {
        const char* name;
        QStringList arguments;
        int delivered;
        int ignored;
        bool raise;
    } cases[] = {
        {"plain start", {}, 0, 0, true},
        {"a file", {u"/home/me/notes.txt"_s}, 0, 0, true},
        {"a web address", {u"https://example.com/?code=1"_s}, 0, 0, true},
        {"nobody waits for this scheme", {u"org.other.app:/cb?code=1"_s}, 0, 1, false},
        {"callback, scheme in capitals", {u"COM.Example.App:/oauth2redirect?code=1"_s}, 1, 0, true},
        {"the second waits", {u"com.example.app:/oauth2redirect?code=2"_s}, 1, 0, true},
        {"nobody waits any more", {u"com.example.app:/oauth2redirect?code=3"_s}, 0, 1, false},
    };
    for (const auto& row : cases) {
        const SignInCallbacks::HandOver handOver = callbacks.handOver(row.arguments);
        EXPECT_EQ(handOver.delivered, row.delivered) << row.name;
        EXPECT_EQ(handOver.ignored, row.ignored) << row.name;
        EXPECT_EQ(handOver.raiseWindow, row.raise) << row.name;
    }
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.at(0).at(0).toULongLong(), first);
    EXPECT_EQ(received.at(0).at(1).toString(), u"COM.Example.App:/oauth2redirect?code=1"_s);
    EXPECT_EQ(received.at(1).at(0).toULongLong(), second);
    EXPECT_FALSE(callbacks.isWaiting(u"com.example.app"_s));

    const quint64 stopped = callbacks.wait(u"com.example.app"_s);
    // A stopped wait no longer takes callbacks, so one sent after stopWaiting is ignored.
    callbacks.stopWaiting(stopped);
    EXPECT_EQ(callbacks.handOver({u"com.example.app:/cb?code=4"_s}).ignored, 1);
}
