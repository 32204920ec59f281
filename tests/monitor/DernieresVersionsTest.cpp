/*
 * Exercises DernieresVersions, which fetches five products' latest versions from a fake
 * public-versions server and exposes them by accessor or by exact name. It also checks the static
 * version comparison plusAncienne. The fixture injects a virtual clock and a wall-clock lambda
 * reading its own now member, so tests move time by assigning now. Those tests show that a success
 * within the last hour skips fetching, that failing sources keep earlier values, and that a
 * lower-case "v" prefix is stripped.
 */
#include "monitor/versions/DernieresVersions.h"

#include "fakes/QtPrinters.h"
#include "fakes/net/PublicVersionsFake.h"
#include "platform/async/VirtualClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// The latest versions on a virtual clock, with a wall-clock time the test moves by hand.
class DernieresVersionsTest : public testing::Test
{
protected:
    void refresh()
    {
        QCoro::waitFor(versions.recuperer());
    }

    PublicVersionsFake fake;
    VirtualClock clock;
    QDateTime now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    // Declared after clock and now so both exist before the lambda captures this.
    DernieresVersions versions{{&clock, [this] {
                                    return now;
                                }}};
};

// Absent versions are nullopt. The defaulted equality lets EXPECT_EQ compare all five at once.
struct Snapshot
{
    std::optional<QString> wordpress, flarum, moodle, freescout, woocommerce;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const DernieresVersions& versions)
{
    return {versions.wordpress(), versions.flarum(), versions.moodle(), versions.freescout(), versions.woocommerce()};
}

// Found by googletest through argument lookup in this namespace, so failure messages show the five
// values.
void PrintTo(const Snapshot& s, std::ostream* out)
{
    const auto text = [](const std::optional<QString>& v) {
        return v ? v->toStdString() : std::string("(absent)");
    };
    *out << "{" << text(s.wordpress) << ", " << text(s.flarum) << ", " << text(s.moodle) << ", " << text(s.freescout)
         << ", " << text(s.woocommerce) << "}";
}
} // namespace

TEST_F(DernieresVersionsTest, FetchesTheFiveVersionsFromTheirServicesAndStripsALowerCaseV)
{
    QSignalSpy wordpressSeen(&versions, &DernieresVersions::wordpressChanged);
    // Each answer waits a little, so the five can only overlap if they were sent together.
    fake.answer(PublicVersionsFake::wordPressPath, PublicVersionsFake::wordPress(u"6.5.2"_s).after(100ms));
    fake.answer(PublicVersionsFake::flarumPath, PublicVersionsFake::release(u"v1.8.5"_s).after(100ms));
    // Only the first tag's name is used, and its "v" is stripped to give 4.3.2.
    fake.answer(PublicVersionsFake::moodlePath,
                FakeResponse::ok(R"([{"name":"v4.3.2"},{"name":"v4.3.1"}])").after(100ms));
    fake.answer(PublicVersionsFake::freeScoutPath, PublicVersionsFake::release(u"1.8.150"_s).after(100ms));
    fake.answer(PublicVersionsFake::wooCommercePath, PublicVersionsFake::plugin(u"8.9.1"_s).after(100ms));
    refresh();

    EXPECT_EQ(snapshot(versions), (Snapshot{u"6.5.2"_s, u"1.8.5"_s, u"4.3.2"_s, u"1.8.150"_s, u"8.9.1"_s}));
    EXPECT_EQ(versions.recupereeA(), now);
    EXPECT_EQ(wordpressSeen.count(), 1);
    QStringList targets;
    for (const FakeRequest& request : fake.server.requests()) {
        targets.append(QString::fromLatin1(request.target));
        // The GitHub-style Accept header is checked only on /repos/ paths.
        if (request.path().startsWith("/repos/")) {
            EXPECT_EQ(request.header("Accept"), "application/vnd.github+json") << request.target.constData();
        }
    }
    // Sorted because concurrent requests arrive in no fixed order.
    targets.sort();
    EXPECT_EQ(targets,
              (QStringList{u"/core/version-check/1.7/"_s,
                           u"/plugins/info/1.0/woocommerce.json"_s,
                           u"/repos/flarum/framework/releases/latest"_s,
                           u"/repos/freescout-helpdesk/freescout/releases/latest"_s,
                           u"/repos/moodle/moodle/tags?per_page=1"_s}));
    EXPECT_EQ(fake.server.maxInFlight(), 5); // all five at once
}

TEST_F(DernieresVersionsTest, ACallWithinTheHourAfterASuccessFetchesNothing)
{
    refresh();
    const qsizetype first = fake.server.requestCount();
    // At 3599 s after the success nothing is fetched, but at 3600 s all five are fetched again and
    // the stamp moves.
    now = now.addSecs(3599);
    refresh();
    EXPECT_EQ(fake.server.requestCount(), first);
    now = now.addSecs(1);
    refresh();
    EXPECT_EQ(fake.server.requestCount(), 2 * first);
    EXPECT_EQ(versions.recupereeA(), now);
}

TEST_F(DernieresVersionsTest, AFailingSourceKeepsItsEarlierVersionAndLeavesTheOthersSet)
{
    refresh();
    struct Case
    {
        const char* what;
        const char* path;
        FakeResponse response;
        Snapshot expected;
    };
    const Snapshot before = snapshot(versions);
    const Case cases[] = {
        {"Flarum answers 500 with HTML",
         PublicVersionsFake::flarumPath,
         FakeResponse::withStatus(500, "<html>"),
         before},
        {"Moodle tags are an empty array", PublicVersionsFake::moodlePath, FakeResponse::ok("[]"), before},
        {"upper-case V stays",
         PublicVersionsFake::freeScoutPath,
         PublicVersionsFake::release(u"V2.0.0"_s),
         {u"6.5.2"_s, u"1.8.5"_s, u"4.3.2"_s, u"V2.0.0"_s, u"8.9.1"_s}},
        {"a version that is a number",
         PublicVersionsFake::wooCommercePath,
         FakeResponse::ok(R"({"version":9})"),
         {u"6.5.2"_s, u"1.8.5"_s, u"4.3.2"_s, u"V2.0.0"_s, u"8.9.1"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.answer(c.path, c.response);
        // Each case moves an hour ahead so the cache no longer applies.
        now = now.addSecs(3600);
        refresh();
        EXPECT_EQ(snapshot(versions), c.expected);
        EXPECT_EQ(versions.recupereeA(), now);
    }
}

TEST_F(DernieresVersionsTest, AFirstRefreshWithoutWordPressSetsTheOthersAndTheNextCallFetchesAgain)
{
    // An empty offers list leaves WordPress absent. The next call fetches everything again only a
    // second later, ignoring the hour.
    fake.answer(PublicVersionsFake::wordPressPath, FakeResponse::ok(R"({"offers":[]})"));
    refresh();
    EXPECT_EQ(snapshot(versions), (Snapshot{std::nullopt, u"1.8.5"_s, u"4.3.2"_s, u"1.8.150"_s, u"8.9.1"_s}));
    EXPECT_EQ(versions.recupereeA(), now);

    fake.answer(PublicVersionsFake::wordPressPath, PublicVersionsFake::wordPress(u"6.6"_s));
    const qsizetype first = fake.server.requestCount();
    now = now.addSecs(1);
    refresh();
    EXPECT_EQ(fake.server.requestCount(), 2 * first);
    EXPECT_EQ(versions.wordpress(), u"6.6"_s);
}

TEST_F(DernieresVersionsTest, AnUnreachableServiceLeavesEveryVersionAbsentButStampsTheRefresh)
{
    fake.server.close();
    refresh();
    EXPECT_EQ(snapshot(versions), Snapshot{});
    EXPECT_EQ(versions.recupereeA(), now);
}

TEST(DernieresVersions, NamesMatchExactlyCaseIncluded)
{
    PublicVersionsFake fake;
    VirtualClock clock;
    // An empty time function is passed, and the fake's default answers supply the versions.
    DernieresVersions versions{{&clock, {}}};
    QCoro::waitFor(versions.recuperer());
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"WordPress", u"6.5.2"_s},
        {"WooCommerce", u"8.9.1"_s},
        {"Flarum", u"1.8.5"_s},
        {"FreeScout", u"1.8.150"_s},
        {"Moodle", u"4.3.2"_s},
        {"wordpress", std::nullopt},
        {"PHP", std::nullopt},
        {"server", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(versions.derniere(QString::fromLatin1(name)), expected);
    }
}

TEST(DernieresVersions, OlderComparesNumbersOverTheShorterList)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool older;
    };
    // Numeric parts are compared only up to the shorter list's length, so "6.4" against "6.4.1" is
    // equal and not older. A non-numeric or overflowing part counts 0, e.g. "2.0-beta" gives 2,0
    // against 2,1, which is older. Empty parts are dropped, so an empty string has no parts and is
    // never older.
    const Case cases[] = {
        {"6.3.2", "6.4", true},
        {"6.10", "6.9", false},
        {"6.9", "6.10", true},
        {"1.2", "1.2", false},
        {"6.4", "6.4.1", false}, // equal over the shorter length
        {"6.4.1", "6.4", false},
        {"6.5", "6.5.0", false},
        {"6.5.0", "6.5", false},
        {"6.5", "6.5.2", false},
        {"6.4.2", "6.5", true},
        {"2.0-beta", "2.1", true},  // the suffixed part counts 0
        {"..6..4.", "6.5.1", true}, // empty parts dropped
        {"+6.4", "6.4", false},
        {"-1", "0", true},
        {"99999999999999999999.1", "0.2", true}, // out of range counts 0
        {"", "", false},
        {"", "0.0", false},
        {"", "1", false},
        {"1", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(DernieresVersions::plusAncienne(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.older);
    }
}
