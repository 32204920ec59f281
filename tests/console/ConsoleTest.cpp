/*
 * Tests when Console counts as configured: it needs a console address from the shared settings
 * that is not blank, and a keychain token under "console.token" that is present, non-empty and
 * valid UTF-8. The token is read once, by the lireJeton coroutine, and the tests run the event
 * loop until that read finishes. After the read, Console follows the app's own Keychain writes
 * instead of loading the store again, and a save made while the read is still pending wins over
 * what the read returns. The last test checks when the helpdesk and directory caches emit changed.
 */
#include "console/Console.h"

#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "platform/secrets/MemoryKeychain.h"

#include <QSignalSpy>

#include <functional>
#include <gtest/gtest.h>

namespace
{
// The launch read of the token, to its end (it runs on a worker thread).
void lireJeton(Console& console)
{
    // The task is kept in a local so the loop can poll isReady. If it never becomes ready,
    // ASSERT_TRUE ends only this helper, which gtest allows for fatal assertions in a void
    // function.
    QCoro::Task<> lecture = console.lireJeton();
    ASSERT_TRUE(processEventsUntil([&] { return lecture.isReady(); }));
}

// Only the conversation count varies, so two calls with the same count compare equal and two with
// different counts differ in that one field alone.
Helpdesk boite(qint64 conversations)
{
    return Helpdesk{QStringLiteral("shop"),
                    3,
                    QStringLiteral("Support"),
                    QStringLiteral("aide@example.org"),
                    QStringLiteral("example.org"),
                    conversations};
}
} // namespace

TEST(Console, ConfiguredNeedsAnAddressAndAReadableToken)
{
    // Each row stores an address and an optional token, runs the launch read, and expects
    // configuree(). The rows show that spaces, tabs and line breaks are trimmed from the address
    // before it is checked for emptiness. The token only has to be present, non-empty and valid
    // UTF-8, so a single space counts.
    const struct
    {
        const char* name;
        QString url;
        std::optional<QByteArray> jeton;
        bool expected;
    } cases[] = {
        {"both", QStringLiteral("https://console.example.org/api.php"), QByteArray("s3cret"), true},
        {"address in spaces and tabs", QStringLiteral(" \thttps://c.example.org\t "), QByteArray("s3cret"), true},
        {"blank address", QStringLiteral(" \t "), QByteArray("s3cret"), false},
        {"empty address", QString(), QByteArray("s3cret"), false},
        {"a line break alone is no address", QStringLiteral(" \n"), QByteArray("s3cret"), false},
        {"address stored with a line break", QStringLiteral("https://c.example.org\r\n"), QByteArray("s3cret"), true},
        {"no token", QStringLiteral("https://c.example.org"), std::nullopt, false},
        {"empty token", QStringLiteral("https://c.example.org"), QByteArray(), false},
        {"token of invalid UTF-8", QStringLiteral("https://c.example.org"), QByteArray("ab\xff"), false},
        {"token of spaces", QStringLiteral("https://c.example.org"), QByteArray(" "), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh store and guard, so no token from an earlier row carries over.
        MemoryKeychain memory;
        KeychainGuard guard(&memory);
        // A nullopt row stores nothing, which is not the same as the row that stores an empty
        // token.
        if (c.jeton) {
            ASSERT_TRUE(memory.save(QStringLiteral("console.token"), *c.jeton).ok());
        }
        // The settings object is shared and outlives the row, so every row sets the address before
        // building its Console.
        AppSettings::shared().setConsoleURL(c.url);
        Console console;
        lireJeton(console);
        EXPECT_EQ(console.configuree(), c.expected);
    }
}

TEST(Console, TheTokenIsReadOnceThenFollowsTheAppsOwnWrites)
{
    MemoryKeychain memory;
    KeychainGuard guard(&memory);
    AppSettings::shared().setConsoleURL(QStringLiteral("https://console.example.org"));
    ASSERT_TRUE(memory.save(QStringLiteral("console.token"), "s3cret").ok());
    Console console;
    EXPECT_FALSE(console.configuree()); // nothing is asked before the launch read
    // The spy is attached before the launch read, so the read's own change is the first signal
    // counted.
    QSignalSpy changed(&console, &Console::changed);
    lireJeton(console);
    EXPECT_TRUE(console.configuree());
    EXPECT_EQ(changed.count(), 1);

    // Each step writes through Keychain rather than to the memory store, and the expected answer
    // carries over from the step before. Removed goes true→false, saved →true, saved empty →false,
    // invalid UTF-8 and another account both leave it false, and saved again →true. That is four
    // changes after the launch read, which gives the 5 checked below.
    const struct
    {
        const char* name;
        std::function<bool()> write;
        bool expected;
    } steps[] = {
        {"removed", [] { return Keychain::delete_(QStringLiteral("console.token")); }, false},
        {"saved", [] { return Keychain::save(QStringLiteral("console.token"), "autre"); }, true},
        {"saved empty", [] { return Keychain::save(QStringLiteral("console.token"), QByteArray()); }, false},
        {"saved as invalid UTF-8", [] { return Keychain::save(QStringLiteral("console.token"), "\xfe"); }, false},
        {"another account", [] { return Keychain::save(QStringLiteral("openai.apikey"), "k"); }, false},
        {"saved again", [] { return Keychain::save(QStringLiteral("console.token"), "t"); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.write());
        EXPECT_EQ(console.configuree(), step.expected);
    }
    // One load in total shows the steps are followed from the writes themselves, never by reading
    // the store again.
    EXPECT_EQ(memory.loads(), 1);
    EXPECT_EQ(changed.count(), 5); // the launch read, then each step that changed the answer
}

TEST(Console, ASaveDuringTheLaunchReadWinsOverWhatTheReadReturns)
{
    MemoryKeychain memory;
    KeychainGuard guard(&memory);
    AppSettings::shared().setConsoleURL(QStringLiteral("https://console.example.org"));
    Console console;
    QCoro::Task<> lecture = console.lireJeton(); // finds no item
    // The save happens before the event loop runs, so the read's empty result only arrives
    // afterwards. configuree() staying true shows that late result does not overwrite the save.
    ASSERT_TRUE(Keychain::save(QStringLiteral("console.token"), "s3cret"));
    ASSERT_TRUE(processEventsUntil([&] { return lecture.isReady(); }));
    EXPECT_TRUE(console.configuree());
}

TEST(Console, HelpdesksNotifyOnARealChangeTheDirectoryOnEveryWrite)
{
    // setHelpdesksCache emits changed only when the list differs. setAnnuaireCache emits on every
    // call, even with an equal list, which is why the count goes from 2 to 4 after two identical
    // writes.
    Console console;
    QSignalSpy changed(&console, &Console::changed);
    console.setHelpdesksCache({boite(4)});
    console.setHelpdesksCache({boite(4)});
    EXPECT_EQ(changed.count(), 1);
    console.setHelpdesksCache({boite(5)}); // differs only in conversations
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(console.helpdesksCache(), QList<Helpdesk>{boite(5)});

    // A Personne with only its site set is enough, because the check is equality against
    // annuaireCache.
    Personne p;
    p.site = QStringLiteral("a");
    console.setAnnuaireCache({p});
    console.setAnnuaireCache({p});
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(console.annuaireCache(), QList<Personne>{p});
}
