/*
 * Checks the five metric tiles metricsGrid builds from a site's last check: HTTP code, response
 * time, certificate days, security headers and redirects, in that order. Each case sets one or two
 * fields on a fresh site and reads a single tile's text and tint. Values are chosen on both sides
 * of each threshold, so the tint boundaries are pinned exactly. Small helpers project the tile
 * list onto its values or tints so a whole list can be compared in one assertion.
 */
#include "sites/detail/MetricsGridContent.h"

#include "SitesFixture.h"
#include "fakes/QtPrinters.h"
#include "platform/ui/theme/Theme.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Keeps tile order, so comparing the lists also checks that the tiles come in the expected order.
QStringList values(const QList<MetricTile>& tiles)
{
    QStringList texts;
    for (const MetricTile& tile : tiles) {
        texts.append(tile.value);
    }
    return texts;
}

QList<ThemeColor> tints(const QList<MetricTile>& tiles)
{
    QList<ThemeColor> colours;
    for (const MetricTile& tile : tiles) {
        colours.append(tile.tint);
    }
    return colours;
}
} // namespace

// A site never checked shows a dash on every tile, yet each tile keeps its own resting tint.
TEST(MetricsGrid, NeverCheckedShowsFiveDashesEachInItsOwnTint)
{
    SitesFixture fixture;
    const QList<MetricTile> tiles = metricsGrid(fixture.site(), Language::fr);
    EXPECT_EQ(values(tiles), QStringList(5, u"—"_s));
    EXPECT_EQ(tints(tiles),
              (QList<ThemeColor>{Theme::sky(), Theme::sky(), Theme::horizon(), Theme::secondaryText(), Theme::sky()}));
    QStringList symbols;
    for (const MetricTile& tile : tiles) {
        symbols.append(tile.symbol);
    }
    EXPECT_EQ(symbols,
              (QStringList{u"number"_s,
                           u"speedometer"_s,
                           u"lock.shield"_s,
                           u"shield.lefthalf.filled"_s,
                           u"arrow.triangle.branch"_s}));
}

TEST(MetricsGrid, EachFigureHasItsValueAndThresholds)
{
    struct Case
    {
        const char* name;
        std::function<void(Site&)> set;
        int tile;
        QString value;
        ThemeColor tint;
    };
    // Boundaries: 4000 ms stays sky and 4001 turns amber; 30 days or fewer, down to 0, is amber
    // and 31 is horizon; 5 or 6 of 6 headers is ok and 4 or fewer is secondary text. Raw status 3
    // without a code gives a dash in the down tint, while an unmonitored site with a code stays
    // sky.
    const Case cases[] = {
        {"code", [](Site& s) { s.lastCode = 503; }, 0, u"503"_s, Theme::sky()},
        {"down, no code", [](Site& s) { s.lastStatusRaw = 3; }, 0, u"—"_s, Theme::down()},
        {"down but unmonitored",
         [](Site& s) {
             s.lastStatusRaw = 3;
             s.lastCode = 500;
             s.isMonitored = false;
         },
         0,
         u"500"_s,
         Theme::sky()},
        {"4000 ms", [](Site& s) { s.lastResponseMs = 4000; }, 1, u"4000 ms"_s, Theme::sky()},
        {"4001 ms", [](Site& s) { s.lastResponseMs = 4001; }, 1, u"4001 ms"_s, Theme::amber()},
        {"30 days", [](Site& s) { s.lastCertDays = 30; }, 2, u"30 j"_s, Theme::amber()},
        {"31 days", [](Site& s) { s.lastCertDays = 31; }, 2, u"31 j"_s, Theme::horizon()},
        {"0 days", [](Site& s) { s.lastCertDays = 0; }, 2, u"0 j"_s, Theme::amber()},
        {"6 headers", [](Site& s) { s.lastHeaders = 6; }, 3, u"6 / 6"_s, Theme::ok()},
        {"5 headers", [](Site& s) { s.lastHeaders = 5; }, 3, u"5 / 6"_s, Theme::ok()},
        {"4 headers", [](Site& s) { s.lastHeaders = 4; }, 3, u"4 / 6"_s, Theme::secondaryText()},
        {"0 headers", [](Site& s) { s.lastHeaders = 0; }, 3, u"0 / 6"_s, Theme::secondaryText()},
        {"checked, not redirected",
         [](Site& s) { s.lastCheckedAt = QDateTime::currentDateTimeUtc(); },
         4,
         u"0"_s,
         Theme::sky()},
        {"redirected twice",
         [](Site& s) {
             // Setting lastCheckedAt turns the redirect tile from a dash into a count, which reads
             // 0 when nothing redirected.
             s.lastCheckedAt = QDateTime::currentDateTimeUtc();
             s.lastRedirects = 2;
         },
         4,
         u"2"_s,
         Theme::sky()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture per case keeps one case's fields from leaking into the next.
        SitesFixture fixture;
        Site& site = fixture.site();
        c.set(site);
        const MetricTile tile = metricsGrid(site, Language::fr).at(c.tile);
        EXPECT_EQ(tile.value, c.value);
        EXPECT_EQ(tile.tint, c.tint);
    }
}

TEST(MetricsGrid, TitlesAndDayLetterFollowTheLanguage)
{
    SitesFixture fixture;
    Site& site = fixture.site();
    // Twelve days shows with the language's day letter: T in German, d in English, where French
    // uses j.
    site.lastCertDays = 12;
    const QList<MetricTile> german = metricsGrid(site, Language::de);
    EXPECT_EQ(german.at(2).value, u"12 T"_s);
    QStringList titles;
    for (const MetricTile& tile : german) {
        titles.append(tile.title);
    }
    EXPECT_EQ(titles,
              (QStringList{u"HTTP-Code"_s,
                           u"Antwortzeit"_s,
                           u"TLS-Zertifikat"_s,
                           u"Sicherheits-Header"_s,
                           u"Weiterleitungen"_s}));
    EXPECT_EQ(metricsGrid(site, Language::es).at(0).title, u"Código HTTP"_s);
    EXPECT_EQ(metricsGrid(site, Language::en).at(2).value, u"12 d"_s);
}
