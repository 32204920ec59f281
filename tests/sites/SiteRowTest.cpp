/*
 * Checks siteRowContent, which turns a Site, a language and a latest-version lookup into the
 * badges, host and response time that a list row shows. It also checks SiteRow, which draws that
 * content and opens the site's address when its link is clicked. Each test reuses one fixture
 * site, or inserts one site per case, and rewrites its fields case by case, with SCOPED_TRACE
 * naming the failing case. The lookup comes from latest(), and an empty map means no release is
 * known for any software.
 */
#include "sites/list/SiteRow.h"

#include "SitesFixture.h"
#include "fakes/QtPrinters.h"
#include "fakes/net/RecordingWebHandler.h"
#include "platform/ui/theme/Theme.h"
#include "sites/list/SiteRowContent.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Keeps only the badge texts, so a case can compare what is written without caring about tints.
// Tints are checked separately.
QStringList badgeTexts(const SiteRowContent& content)
{
    QStringList texts;
    for (const SiteRowBadge& badge : content.badges) {
        texts.append(badge.text);
    }
    return texts;
}
} // namespace

// The TLS badge appears only for 0 to 30 days left, both ends included. Its unit follows the
// language passed in, so 30 days reads TLS 30 j in French and TLS 30 d in English, while 31 days
// and any negative count give no badge.
TEST(SiteRow, TlsBadgeOnlyWithinThirtyDaysInTheLanguageOfTheInterface)
{
    const struct
    {
        qint64 days;
        Language language;
        QStringList badges;
    } cases[] = {
        {30, Language::fr, {u"TLS 30 j"_s}},
        {30, Language::en, {u"TLS 30 d"_s}},
        {12, Language::de, {u"TLS 12 T"_s}},
        {31, Language::fr, {}},
        {0, Language::fr, {u"TLS 0 j"_s}},
        {-1, Language::fr, {}},
        {-5, Language::fr, {}},
    };
    SitesFixture fixture;
    Site& site = fixture.site();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        // Only lastCertDays changes between cases, and the expected lists hold nothing but the TLS
        // badge, so the fixture site adds no other badge.
        site.lastCertDays = c.days;
        const SiteRowContent content = siteRowContent(site, c.language, latest({}));
        EXPECT_EQ(badgeTexts(content), c.badges);
        for (const SiteRowBadge& badge : content.badges) {
            // Every TLS badge, in every language, is tinted amber.
            EXPECT_EQ(badge.tint, Theme::amber());
        }
    }
}

// A version gets an amber badge with an arrow only when it is behind the latest known release.
// Versions compare by numeric part, so 6.10 is ahead of 6.9. A version with fewer parts, such as
// 6.4 against 6.4.1, is not flagged, and one key is never flagged whatever the latest says. An
// empty version drops its badge, while a lone space still makes one.
TEST(SiteRow, VersionBadgesCompareWithTheLatestKnownRelease)
{
    const struct
    {
        const char* name;
        QMap<QString, QString> versions;
        QMap<QString, QString> latest;
        QList<SiteRowBadge> badges;
    } cases[] = {
        {"outdated WordPress",
         {{u"WordPress"_s, u"6.4.2"_s}},
         {{u"WordPress"_s, u"6.5"_s}},
         {{u"WP 6.4.2 → 6.5"_s, Theme::amber()}}},
        {"no latest known", {{u"WordPress"_s, u"6.4.2"_s}}, {}, {{u"WP 6.4.2"_s, Theme::horizon()}}},
        {"newer minor",
         {{u"WordPress"_s, u"6.10"_s}},
         {{u"WordPress"_s, u"6.9"_s}},
         {{u"WP 6.10"_s, Theme::horizon()}}},
        {"fewer parts",
         {{u"WordPress"_s, u"6.4"_s}},
         {{u"WordPress"_s, u"6.4.1"_s}},
         {{u"WP 6.4"_s, Theme::horizon()}}},
        {"Woo never compared",
         {{u"WooCommerce"_s, u"7.0"_s}},
         {{u"WooCommerce"_s, u"9.1"_s}},
         {{u"Woo 7.0"_s, Theme::horizon()}}},
        {"empty version: no badge", {{u"WordPress"_s, QString()}, {u"PHP"_s, u"8.2"_s}}, {}, {}},
        {"spaces are a version", {{u"Flarum"_s, u" "_s}}, {}, {{u"Flarum  "_s, Theme::horizon()}}},
        {"row order",
         {{u"FreeScout"_s, u"1.8"_s},
          {u"WooCommerce"_s, u"8"_s},
          {u"Moodle"_s, u"4.1"_s},
          {u"Flarum"_s, u"1.2"_s},
          {u"WordPress"_s, u"6.5"_s}},
         {{u"Moodle"_s, u"4.2"_s}},
         {{u"WP 6.5"_s, Theme::horizon()},
          {u"Flarum 1.2"_s, Theme::horizon()},
          {u"Moodle 4.1 → 4.2"_s, Theme::amber()},
          {u"FreeScout 1.8"_s, Theme::horizon()},
          {u"Woo 8"_s, Theme::horizon()}}},
    };
    SitesFixture fixture;
    Site& site = fixture.site();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // setVersions must replace the previous case's map, because each case expects only its own
        // badges. A key outside the row's set, such as the 8.2 entry, yields no badge.
        site.setVersions(c.versions);
        // QMap keeps its keys in alphabetical order, yet the row-order case expects a fixed order
        // of its own. The badges therefore do not follow the map's order.
        EXPECT_EQ(siteRowContent(site, Language::fr, latest(c.latest)).badges, c.badges);
    }
}

// The response time is shown only when it is above zero and the site is not down. In these cases a
// monitored site with status 3 counts as down, while an unmonitored site shows its time whatever
// its status. The technology badge always comes last, after TLS.
TEST(SiteRow, TechnologyLastAndResponseTimeHiddenWhenDownOrUnmeasured)
{
    const struct
    {
        qint64 ms;
        qint64 status;
        bool monitored;
        QString time;
    } cases[] = {
        {245, 1, true, u"245 ms"_s},
        {245, 3, true, QString()},
        {0, 1, true, QString()},
        {-3, 1, true, QString()},
        {1234, 3, false, u"1234 ms"_s}, // unmonitored: unknown, never down
    };
    SitesFixture fixture;
    Site& site = fixture.site();
    // The markup is expected back verbatim as badge text, so the row content neither strips nor
    // escapes it.
    site.technology = u"<b>Laravel</b>"_s;
    site.lastCertDays = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        site.lastResponseMs = c.ms;
        site.lastStatusRaw = c.status;
        site.isMonitored = c.monitored;
        const SiteRowContent content = siteRowContent(site, Language::fr, latest({}));
        EXPECT_EQ(content.responseTime, c.time);
        EXPECT_EQ(badgeTexts(content), (QStringList{u"TLS 5 j"_s, u"<b>Laravel</b>"_s}));
        // The technology badge uses the secondary text tint, unlike the amber TLS badge before it.
        EXPECT_EQ(content.badges.last().tint, Theme::secondaryText());
    }
}

// A click on the link opens the address only for http and https. The host keeps its case for
// display, while the browser receives QUrl's lower-cased form. An address without a scheme shows a
// host but opens nothing, and file and javascript addresses open nothing either.
TEST(SiteRow, TheAddressLinkOpensOnlyWebAddresses)
{
    const struct
    {
        QString url;
        QString host;
        QStringList opened;
    } cases[] = {
        {u"https://Blog.Example.org/x"_s,
         u"Blog.Example.org"_s,
         {u"https://blog.example.org/x"_s}}, // the browser gets QUrl's form
        {u"example.com"_s, u"example.com"_s, {}},
        {u"file:///etc/passwd"_s, QString(), {}},
        {u"javascript:alert(1)"_s, QString(), {}},
    };
    SitesFixture fixture;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // Each case inserts a fresh site with its own address into the same context.
        Site& site = fixture.site(c.url);
        // A new handler per case makes openedTexts list only this case's clicks.
        RecordingWebHandler browser;
        SiteRow row(siteRowContent(site, Language::fr, latest({})));
        // Cases with an empty expected host skip the host check and test only that nothing opens.
        if (!c.host.isEmpty()) {
            EXPECT_EQ(row.content().host, c.host);
        }
        // The row is sized before partsOf runs, so the link rectangle is computed at the same
        // geometry the row is drawn with.
        row.resize(600, SiteRow::rowHeight());
        row.show();
        const QRectF link = SiteRow::partsOf(row.content(), row.rect()).link;
        QTest::mouseClick(&row, Qt::LeftButton, {}, link.center().toPoint());
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(2, 2)); // the dot does nothing
        EXPECT_EQ(browser.openedTexts(), c.opened);
    }
}
