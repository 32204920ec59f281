/*
 * Checks the detail-page card builders (response-time chart, check history, analytics and notes),
 * which turn plain values into content with no widgets involved. Samples either come from
 * SitesFixture, laid out one minute apart from a fixed start, or are built by hand to set raw
 * statuses. Inputs are always passed newest first, as recentSamples returns them. The tests pin
 * how each builder reorders, trims, tints and localizes that input.
 */
#include "sites/detail/SiteCardsContent.h"

#include "SitesFixture.h"
#include "analytics/GAReport.h"
#include "fakes/QtPrinters.h"
#include "model/sites/CheckSample.h"
#include "platform/ui/theme/Theme.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// A fixed start lets sample dates be compared exactly.
const QDateTime cardsStart(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
}

TEST(SiteCards, ChartTakesTheSixtyNewestOldestFirstAndHistoryTheFifteenNewest)
{
    SitesFixture fixture;
    Site& site = fixture.site();
    // 100 samples sit at minutes 0 to 99, and the one at minute k responds in k+1 ms; the sixty
    // newest are minutes 40 to 99.
    fixture.samples(site, 100, cardsStart);
    const QList<std::shared_ptr<CheckSample>> newest = site.recentSamples(chartSampleCount);
    ASSERT_EQ(newest.size(), 60);

    // The chart reverses to oldest first: minute 40 at 41 ms, ending at minute 99.
    const ChartCardContent chart = chartCard(newest, Language::fr);
    ASSERT_EQ(chart.points.size(), 60);
    EXPECT_TRUE(chart.emptyText.isEmpty());
    EXPECT_EQ(chart.points.first().date, cardsStart.addSecs(60 * 40));
    EXPECT_EQ(chart.points.first().responseMs, 41);
    EXPECT_EQ(chart.points.last().date, cardsStart.addSecs(60 * 99));

    // History keeps newest first and takes fifteen, so 100 ms down to 86 ms.
    const HistoryCardContent history = historyCard(newest, Language::fr);
    ASSERT_EQ(history.rows.size(), 15);
    EXPECT_EQ(history.rows.first().responseTime, u"100 ms"_s);
    EXPECT_EQ(history.rows.last().responseTime, u"86 ms"_s);
    EXPECT_TRUE(history.emptyText.isEmpty());
    EXPECT_EQ(history.title, u"Historique"_s);
}

TEST(SiteCards, OneSampleHasNoChartButOneHistoryRowAndNoneHasAnEmptyHistory)
{
    SitesFixture fixture;
    Site& site = fixture.site();
    // With no samples at all, the history shows its empty text.
    EXPECT_EQ(historyCard(site.recentSamples(chartSampleCount), Language::fr).emptyText,
              u"Aucune mesure pour l'instant."_s);
    fixture.samples(site, 1, cardsStart);
    const QList<std::shared_ptr<CheckSample>> newest = site.recentSamples(chartSampleCount);
    // A single sample gives no chart points, only the localized empty text, while the history
    // still lists that one check.
    const ChartCardContent chart = chartCard(newest, Language::fr);
    EXPECT_TRUE(chart.points.isEmpty());
    EXPECT_EQ(chart.emptyText, u"Aucune mesure pour l'instant."_s);
    EXPECT_EQ(chartCard(newest, Language::de).emptyText, u"Noch keine Messungen."_s);
    const HistoryCardContent history = historyCard(newest, Language::fr);
    EXPECT_EQ(history.rows.size(), 1);
    EXPECT_TRUE(history.emptyText.isEmpty());
}

TEST(SiteCards, DownChecksAreMarkedEvenAtZeroAndHistoryRowsShowWhatWasMeasured)
{
    // Builds each sample with unknown status and then overwrites the raw status, so raw values
    // outside the enum can be tried.
    const auto sample = [](qint64 status, qint64 code, qint64 ms, const QString& error, int minute) {
        auto made = std::make_shared<CheckSample>(cardsStart.addSecs(60 * minute),
                                                  SiteStatus::unknown,
                                                  code,
                                                  ms,
                                                  -1,
                                                  -1,
                                                  0,
                                                  error);
        made->statusRaw = status;
        return made;
    };
    // Passed newest first, minutes 4 down to 1. The history rows below show raw 3 as down and raw
    // 9 as unknown.
    const QList<std::shared_ptr<CheckSample>> newest{sample(3, 0, 0, u"timeout <b>"_s, 4),
                                                     sample(2, 404, 80, QString(), 3),
                                                     sample(9, 200, 12, QString(), 2),
                                                     sample(3, 503, 40, QString(), 1)};
    const ChartCardContent chart = chartCard(newest, Language::fr);
    ASSERT_EQ(chart.points.size(), 4);
    // The chart reverses to oldest first, and both raw-3 samples are marked down, the newest even
    // at 0 ms.
    EXPECT_EQ(chart.points.at(0), (ChartPoint{cardsStart.addSecs(60), 40, true}));
    EXPECT_FALSE(chart.points.at(1).down);
    EXPECT_EQ(chart.points.at(3), (ChartPoint{cardsStart.addSecs(240), 0, true}));

    const HistoryCardContent history = historyCard(newest, Language::fr);
    ASSERT_EQ(history.rows.size(), 4);
    EXPECT_EQ(history.rows.at(0).status, SiteStatus::down);
    // A down row with code 0 and 0 ms shows neither figure, and the error text is kept verbatim,
    // markup included.
    EXPECT_TRUE(history.rows.at(0).code.isEmpty());
    EXPECT_TRUE(history.rows.at(0).responseTime.isEmpty());
    EXPECT_EQ(history.rows.at(0).error, u"timeout <b>"_s);
    EXPECT_EQ(history.rows.at(1).code, u"404"_s);
    // 404 on a check that is not down takes secondary text; 503 on a down check takes the down
    // tint.
    EXPECT_EQ(history.rows.at(1).codeTint, Theme::secondaryText());
    EXPECT_EQ(history.rows.at(2).status, SiteStatus::unknown);
    EXPECT_EQ(history.rows.at(3).codeTint, Theme::down());
    EXPECT_EQ(history.rows.at(3).responseTime, u"40 ms"_s);
}

TEST(SiteCards, AnalyticsCardTitleBadgeAndFigures)
{
    SitesFixture fixture;
    Site& site = fixture.site();
    site.gaProperty = u"properties/1"_s;
    GAReport report;
    report.users = 1200;
    report.sessions = 1500;
    report.pageViews = 4000;
    const QMap<QString, GAReport> reports{{u"properties/1"_s, report}};
    const struct
    {
        const char* name;
        QString displayName;
        Language language;
        QMap<QString, GAReport> reports;
        QMap<QString, qint64> realtime;
        bool loading;
        GaCardContent expected;
    } cases[] = {
        {"header alone", QString(), Language::fr, {}, {}, false, {u"Analyse"_s, QString(), {}, false}},
        {"German title", QString(), Language::de, {}, {}, false, {u"Analyse"_s, QString(), {}, false}},
        {"loading", u"Blog"_s, Language::en, {}, {}, true, {u"Blog"_s, QString(), {}, true}},
        {"realtime 0",
         QString(),
         Language::fr,
         {},
         {{u"properties/1"_s, 0}},
         false,
         {u"Analyse"_s, u"Visiteurs en ce moment : 0"_s, {}, false}},
        {"figures",
         QString(),
         Language::es,
         reports,
         {{u"properties/2"_s, 5}},
         true,
         {u"Analítica"_s,
          QString(),
          {{u"Usuarios (28 d)"_s, u"1200"_s},
           {u"Sesiones (28 d)"_s, u"1500"_s},
           {u"Páginas vistas (28 d)"_s, u"4000"_s}},
          false}},
    };
    // The title is the property display name when set, else the localized word. The realtime badge
    // appears only when the site's own property has an entry, even at 0, and a count for another
    // property is ignored. Figures come from the report for the site's property. When a report is
    // there, loading reads false even though true was passed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same site serves every case, so the display name is reset each time.
        site.gaPropertyName = c.displayName;
        const GaCardContent content = gaCard(site, c.reports, c.realtime, c.loading, c.language);
        EXPECT_EQ(content.title, c.expected.title);
        EXPECT_EQ(content.realtimeBadge, c.expected.realtimeBadge);
        EXPECT_EQ(content.figures, c.expected.figures);
        EXPECT_EQ(content.loading, c.expected.loading);
    }
}

TEST(SiteCards, NotesAsStored)
{
    SitesFixture fixture;
    Site& site = fixture.site();
    // Leading spaces and the line break are kept as stored; the card does not trim.
    site.notes = u"  \nligne 2"_s;
    EXPECT_EQ(notesCard(site, Language::es).title, u"Notas"_s);
    EXPECT_EQ(notesCard(site, Language::fr).notes, u"  \nligne 2"_s);
}
