/*
 * Tests how a site's content card is assembled for each content kind and language: the per-counter
 * text with its signed change and colour, the latest post and comment blocks, the discussion list,
 * and the error line. Each test fills fields of a fixture site, calls contentCard or contentStat,
 * and compares the returned plain values, so no widget is built.
 */
#include "sites/detail/ContentCardContent.h"

#include "SitesFixture.h"
#include "fakes/QtPrinters.h"
#include "model/sites/RecentItem.h"
#include "platform/ui/theme/Theme.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ContentCard, CounterShowsDashForUnmeasuredAndItsSignedChange)
{
    // Each case pairs a raw counter and its change with the expected stat. A value of -1 shows the
    // dash, zero shows "0", a zero change gives an empty change text, and only a negative change
    // turns the colour to amber.
    const struct
    {
        qint64 value;
        qint64 delta;
        ContentStat stat;
    } cases[] = {
        {-1, 0, {u"A"_s, u"—"_s, QString(), Theme::ok()}},
        {-1, 4, {u"A"_s, u"—"_s, u"+4"_s, Theme::ok()}},
        {120, 3, {u"A"_s, u"120"_s, u"+3"_s, Theme::ok()}},
        {120, -2, {u"A"_s, u"120"_s, u"-2"_s, Theme::amber()}},
        {0, 0, {u"A"_s, u"0"_s, QString(), Theme::ok()}},
    };
    for (const auto& c : cases) {
        // The trace names the failing case by its change, so the two rows with the same change of
        // 0 are told apart only by their values.
        SCOPED_TRACE(c.delta);
        EXPECT_EQ(contentStat(u"A"_s, c.value, c.delta), c.stat);
    }
}

TEST(ContentCard, WordPressBlockShowsCountersPostAndComment)
{
    SitesFixture fixture;
    Site& site = fixture.site();
    // Raw kind 1 selects the block with four counters and the latest post and comment, drawn with
    // the doc.richtext symbol.
    site.contentKindRaw = 1;
    site.cPosts = 120;
    site.dPosts = 3;
    site.cComments = 8;
    site.dComments = -2;
    site.cPages = 4;
    site.latestPostDate = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    ContentCardContent content = contentCard(site, Language::fr);
    EXPECT_EQ(content.symbol, u"doc.richtext"_s);
    ASSERT_EQ(content.stats.size(), 4);
    EXPECT_EQ(content.stats.at(0).delta, u"+3"_s);
    EXPECT_EQ(content.stats.at(1).delta, u"-2"_s);
    // The image count is never set on the site, and the card shows it as unmeasured: a dash with
    // no change.
    EXPECT_EQ(content.stats.at(2), (ContentStat{u"Images"_s, u"—"_s, QString(), Theme::ok()}));
    EXPECT_EQ(content.stats.at(3).label, u"Pages"_s);
    EXPECT_TRUE(content.stats.at(3).delta.isEmpty());
    // Only a date is set here, and both blocks stay absent until a title or comment date is given
    // below.
    EXPECT_FALSE(content.latestPost) << "a date without a title shows no block";
    EXPECT_FALSE(content.latestComment);
    EXPECT_TRUE(content.checkedAt.isEmpty());

    // The title keeps its markup in latestPostTitle, so escaping or rendering is left to whoever
    // draws it.
    site.latestPostTitle = u"<i>Bonjour</i>"_s;
    site.latestCommentDate = site.latestPostDate;
    site.contentCheckedAt = site.latestPostDate;
    content = contentCard(site, Language::en);
    ASSERT_TRUE(content.latestPost);
    EXPECT_EQ(content.latestPost->label, u"Latest post"_s);
    EXPECT_EQ(content.latestPostTitle, u"<i>Bonjour</i>"_s);
    EXPECT_FALSE(content.latestPost->date.isEmpty());
    ASSERT_TRUE(content.latestComment);
    EXPECT_EQ(content.latestComment->label, u"Latest comment"_s);
    EXPECT_FALSE(content.checkedAt.isEmpty());
    EXPECT_TRUE(content.discussions.isEmpty());
}

TEST(ContentCard, FlarumBlockListsDiscussionsWhetherOrNotTheyHaveAnAddress)
{
    SitesFixture fixture;
    Site& site = fixture.site();
    // Raw kind 2 gives the discussion block with no counters; with no activity date and no items,
    // it has no heading either.
    site.contentKindRaw = 2;
    ContentCardContent content = contentCard(site, Language::fr);
    EXPECT_EQ(content.symbol, u"bubble.left.and.bubble.right"_s);
    EXPECT_TRUE(content.stats.isEmpty());
    EXPECT_FALSE(content.lastActivity);
    EXPECT_TRUE(content.discussionsHeading.isEmpty());

    site.forumLastActivity = QDateTime::currentDateTimeUtc();
    // The three items cover no date and no address, an address that is not a URL, and a complete
    // entry. Only the item without an address is disabled, and the invalid text is kept verbatim
    // as its url.
    site.recentJSON = RecentItem::encode({{u"Sans adresse"_s, std::nullopt, 2, std::nullopt},
                                          {u"Invalide"_s, std::nullopt, 0, u"not a url"_s},
                                          {u"Bonne"_s, QDateTime::currentDateTimeUtc(), 12, u"https://f.test/d/1"_s}});
    content = contentCard(site, Language::de);
    ASSERT_TRUE(content.lastActivity);
    EXPECT_EQ(content.lastActivity->label, u"Letzte Aktivität"_s);
    EXPECT_EQ(content.discussionsHeading, u"Neueste Diskussionen"_s);
    ASSERT_EQ(content.discussions.size(), 3);
    EXPECT_FALSE(content.discussions.at(0).enabled);
    // The reply count is localized with its noun, here German for 2 replies.
    EXPECT_EQ(content.discussions.at(0).messages, u"2 Antworten"_s);
    EXPECT_TRUE(content.discussions.at(0).date.isEmpty());
    EXPECT_TRUE(content.discussions.at(1).enabled);
    EXPECT_EQ(content.discussions.at(1).url, u"not a url"_s);
    EXPECT_FALSE(content.discussions.at(2).date.isEmpty());
}

TEST(ContentCard, ErrorLineAndNoBlockForOtherKinds)
{
    // For kinds other than the two with blocks, including 0 and 7, the card shows only the error
    // line. The stored error text is prefixed with a localized label and kept unchanged, markup
    // included.
    const struct
    {
        qint64 kind;
        Language language;
        QString error;
    } cases[] = {
        {3, Language::fr, u"API de contenu injoignable — HTTP 500 <html>"_s},
        {0, Language::en, u"Content API unreachable — HTTP 500 <html>"_s},
        {7, Language::es, u"API de contenido inaccesible — HTTP 500 <html>"_s},
    };
    SitesFixture fixture;
    Site& site = fixture.site();
    site.contentError = u"HTTP 500 <html>"_s;
    site.cPosts = 5;
    // Posts and activity are set so the test shows they are dropped for these kinds, not merely
    // missing.
    site.forumLastActivity = QDateTime::currentDateTimeUtc();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        site.contentKindRaw = c.kind;
        const ContentCardContent content = contentCard(site, c.language);
        EXPECT_EQ(content.error, c.error);
        EXPECT_TRUE(content.stats.isEmpty());
        EXPECT_FALSE(content.lastActivity);
        // Kinds without their own block fall back to the doc.richtext symbol.
        EXPECT_EQ(content.symbol, u"doc.richtext"_s);
    }
}
