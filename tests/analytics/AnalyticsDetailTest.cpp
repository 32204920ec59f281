/*
 * Checks the analyticsDetail functions that turn an AnalyticsStore and a GAReport into display
 * models. These cover the figure tiles with their change against the previous period, durations,
 * the technical sheet, the per-host table, the breakdown cards, the live panel with its minute
 * bars, the daily chart points and the whole page. Each test fills a store through its setters and
 * calls one builder with a language, plus a QLocale where numbers are grouped. It then compares
 * the texts, tints, dividers and states that come back. Some tests change the C and Qt locales or
 * the TZ variable; the fixture and a guard object restore them.
 */
#include "analytics/ecran/AnalyticsDetail.h"

#include "analytics/AnalyticsStore.h"
#include "platform/ui/controls/SymbolIcons.h"

#include <QTimeZone>

#include <clocale>
#include <cmath>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{
// A property path; the technical sheet shows its trailing number, 987, as the id.
const QString analyticsDetailShop = u"properties/987"_s;

// Sets only the four count fields; every other field keeps GAReport's defaults.
GAReport analyticsDetailReport(qint64 users, qint64 sessions = 0, qint64 pageViews = 0, qint64 newUsers = 0)
{
    GAReport report;
    report.users = users;
    report.sessions = sessions;
    report.pageViews = pageViews;
    report.newUsers = newUsers;
    return report;
}

// Rows /page-0, /page-1 and so on, with users falling by one from 100 per row and fixed values of
// 50 and 70 for the other two figures.
QList<GABreak> analyticsDetailBreaks(int count)
{
    QList<GABreak> rows;
    for (int index = 0; index < count; ++index) {
        rows.append({u"/page-%1"_s.arg(index), 100 - index, 50, 70});
    }
    return rows;
}

// Sets the process's time zone for the life of the object.
class AnalyticsDetailZone
{
public:
    // Keeps the earlier TZ value and whether it was set, so the destructor can tell an empty value
    // from an absent one.
    explicit AnalyticsDetailZone(const char* zone)
        : m_before(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // tzset makes the C library reread TZ, so local-time conversions in this process follow
        // the new zone.
        tzset();
    }
    ~AnalyticsDetailZone()
    {
        // Restores the earlier value, or removes TZ when it had none, and then rereads it.
        if (m_had) {
            qputenv("TZ", m_before);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    QByteArray m_before;
    bool m_had;
};
} // namespace

class AnalyticsDetailTest : public ::testing::Test
{
protected:
    // Tests switch both the Qt default locale and the C locale; resetting both to C keeps later
    // tests unaffected.
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, "C");
    }

    AnalyticsStore store;
};

TEST_F(AnalyticsDetailTest, TilesShowPlainFiguresAndTheirChangeWhateverTheLocale)
{
    // Worked changes: 150 against 100 is +50 %, and 1 against 3 is −66.7 %, shown as 67 % down.
    // Equal counts show ▲ 0 %, while a previous value of 0 or no previous report gives no change.
    // Values are not grouped, so 1234567 stays whole and a negative count keeps its sign.
    const struct
    {
        GAReport report;
        std::optional<GAReport> previous;
        int tile;
        QString value;
        std::optional<analyticsDetail::Changement> change;
    } rows[] = {
        {analyticsDetailReport(150), analyticsDetailReport(100), 0, u"150"_s, {{u"▲ 50 %"_s, true, {}}}},
        {analyticsDetailReport(0, 10), analyticsDetailReport(0, 0), 1, u"10"_s, std::nullopt},
        {analyticsDetailReport(0, 0, 1), analyticsDetailReport(0, 0, 3), 2, u"1"_s, {{u"▼ 67 %"_s, false, {}}}},
        {analyticsDetailReport(0, 0, 0, 7), analyticsDetailReport(0, 0, 0, 7), 3, u"7"_s, {{u"▲ 0 %"_s, true, {}}}},
        {analyticsDetailReport(1234567), std::nullopt, 0, u"1234567"_s, std::nullopt},
        {analyticsDetailReport(-5), std::nullopt, 0, u"-5"_s, std::nullopt},
    };
    // Each row runs under the C locale and under a German one, whose decimal comma and grouping
    // the tile texts must not pick up.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        std::setlocale(LC_ALL, locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const auto& row : rows) {
            // A fresh store per row keeps one row's previous report from reaching the next row.
            AnalyticsStore fresh;
            if (row.previous) {
                fresh.setPrevious(analyticsDetailShop, *row.previous);
            }
            const analyticsDetail::Tuiles tiles =
                analyticsDetail::tuiles(fresh, row.report, analyticsDetailShop, Language::en);
            // Tiles 0 to 3 hold users, sessions, page views and new users, matching the field each
            // row sets.
            const analyticsDetail::Tuile& tile = tiles.tuiles[size_t(row.tile)];
            EXPECT_EQ(tile.valeur, row.value) << locale;
            ASSERT_EQ(tile.changement.has_value(), row.change.has_value()) << row.value.toStdString();
            if (row.change) {
                EXPECT_EQ(tile.changement->texte, row.change->texte) << locale;
                EXPECT_EQ(tile.changement->hausse, row.change->hausse);
                EXPECT_EQ(tile.changement->aide, u"versus the previous 28 days"_s);
            }
        }

        GAReport rates;
        // Engagement shows as a whole percent, so 0.6789 gives 68 %, and views per session show
        // one decimal. Durations round to whole seconds before splitting: 59.5 reads 1 min 0 s,
        // and minutes never carry into hours, so 3600 reads 60 min 0 s. NaN shows a dash.
        const struct
        {
            double engagement;
            double perSession;
            double duration;
            QString shownEngagement;
            QString shownPerSession;
            QString shownDuration;
        } figures[] = {
            {0.6789, 2.34, 42, u"68 %"_s, u"2.3"_s, u"42 s"_s},
            {0.004, 3, 59.4, u"0 %"_s, u"3.0"_s, u"59 s"_s},
            {0, 0, 59.5, u"0 %"_s, u"0.0"_s, u"1 min 0 s"_s},
            {1, 0, 125, u"100 %"_s, u"0.0"_s, u"2 min 5 s"_s},
            {0, 0, 3600, u"0 %"_s, u"0.0"_s, u"60 min 0 s"_s},
            {0, 0, std::nan(""), u"0 %"_s, u"0.0"_s, u"—"_s},
        };
        for (const auto& figure : figures) {
            rates.engagementRate = figure.engagement;
            rates.viewsPerSession = figure.perSession;
            rates.avgDuration = figure.duration;
            const analyticsDetail::Tuiles tiles =
                analyticsDetail::tuiles(store, rates, analyticsDetailShop, Language::fr);
            // Tile 4 is engagement, tile 8 is views per session and tile 5 is average duration.
            EXPECT_EQ(tiles.tuiles[4].valeur, figure.shownEngagement) << locale;
            EXPECT_EQ(tiles.tuiles[8].valeur, figure.shownPerSession) << locale;
            EXPECT_EQ(tiles.tuiles[5].valeur, figure.shownDuration) << locale;
        }
    }
}

TEST_F(AnalyticsDetailTest, DurationsWithoutWholeSecondsShowADash)
{
    // Values too large for whole seconds, such as the infinities and 1e300, give a dash; 3725
    // seconds is 62 minutes and 5 seconds.
    EXPECT_EQ(analyticsDetail::duree(std::numeric_limits<double>::infinity()), u"—"_s);
    EXPECT_EQ(analyticsDetail::duree(-std::numeric_limits<double>::infinity()), u"—"_s);
    EXPECT_EQ(analyticsDetail::duree(1e300), u"—"_s);
    EXPECT_EQ(analyticsDetail::duree(0), u"0 s"_s);
    EXPECT_EQ(analyticsDetail::duree(3725), u"62 min 5 s"_s);
}

TEST_F(AnalyticsDetailTest, OnlyTheFirstFourTilesChangeAndTheVisitorsTileReadsItsKey)
{
    GAReport full = analyticsDetailReport(10, 10, 10, 10);
    full.events = 10;
    full.engagementRate = 0.5;
    GAReport before = analyticsDetailReport(5, 5, 5, 5);
    before.events = 5;
    before.engagementRate = 0.25;
    const QString hostKey = AnalyticsStore::hostKey(analyticsDetailShop, u"shop.example"_s);
    // The previous report is stored under the host key, while the property holds a live count of 9
    // that the host must not pick up.
    store.setPrevious(hostKey, before);
    store.setRealtime(analyticsDetailShop, 9);
    analyticsDetail::Tuiles tiles = analyticsDetail::tuiles(store, full, hostKey, Language::fr);
    for (size_t index = 0; index < tiles.tuiles.size(); ++index) {
        // Only the four count tiles compare against the previous period; the rate, duration and
        // live tiles carry no change.
        EXPECT_EQ(tiles.tuiles[index].changement.has_value(), index < 4) << index;
    }
    EXPECT_EQ(tiles.tuiles[9].valeur, u"0"_s) << "the host key has no realtime entry";
    EXPECT_EQ(tiles.tuiles[0].titre, u"Utilisateurs (28 j)"_s);
    EXPECT_EQ(tiles.tuiles[0].changement->aide, u"par rapport aux 28 jours précédents"_s);
    // Once the host key has its own live count, tile 9 shows it; the language changes only the
    // titles.
    store.setRealtime(hostKey, 4);
    tiles = analyticsDetail::tuiles(store, full, hostKey, Language::de);
    EXPECT_EQ(tiles.tuiles[9].valeur, u"4"_s);
    EXPECT_EQ(tiles.tuiles[9].titre, u"Besucher gerade jetzt"_s);

    for (const analyticsDetail::Tuile& tile : tiles.tuiles) {
        // Each tile's symbol name must resolve to a glyph of the icon font.
        EXPECT_TRUE(symbols::glyph(tile.symbole).has_value()) << tile.symbole.toStdString();
    }
}

TEST_F(AnalyticsDetailTest, TheEmptyPeriodMessageNeedsNoUsersAndNoPageViews)
{
    // The empty-period message appears only when both users and page views are zero; 3 page views
    // or 1 user suppress it.
    EXPECT_FALSE(analyticsDetail::tuiles(store, analyticsDetailReport(0), analyticsDetailShop, Language::fr)
                     .messageVide.isEmpty());
    EXPECT_TRUE(analyticsDetail::tuiles(store, analyticsDetailReport(0, 0, 3), analyticsDetailShop, Language::fr)
                    .messageVide.isEmpty());
    EXPECT_TRUE(analyticsDetail::tuiles(store, analyticsDetailReport(1), analyticsDetailShop, Language::fr)
                    .messageVide.isEmpty());
}

TEST_F(AnalyticsDetailTest, TheTechnicalSheetShowsWhatTheStoreKnows)
{
    // With only a name known, the sheet has a single row holding the name and the number after
    // properties/.
    store.setProperties({{analyticsDetailShop, u"Shop"_s}});
    using Row = analyticsDetail::LigneInfo;
    EXPECT_EQ(analyticsDetail::ficheTechnique(store, analyticsDetailShop, QString(), Language::fr).lignes,
              QList<Row>({{u"Propriété"_s, u"Shop · 987"_s}}));

    // The empty currency leaves out its row, while the account, time zone and creation date each
    // get one.
    store.setInfo(analyticsDetailShop, {u"Europe/Paris"_s, QString(), u"42"_s, u"2021-03-04"_s});
    store.setStreams(analyticsDetailShop,
                     {{u"111"_s, u"shop.example"_s, QString()}, {u"222"_s, u"blog.example"_s, u"Blog"_s}});
    const analyticsDetail::Fiche sheet =
        analyticsDetail::ficheTechnique(store, analyticsDetailShop, QString(), Language::en);
    EXPECT_EQ(sheet.titre, u"Technical details"_s);
    EXPECT_EQ(sheet.lignes,
              QList<Row>({{u"Property"_s, u"Shop · 987"_s},
                          {u"Account"_s, u"42"_s},
                          {u"Time zone"_s, u"Europe/Paris"_s},
                          {u"Created on"_s, u"2021-03-04"_s}}))
        << "no currency row, and no stream has an empty host";

    // With a host given, rows 5 and 6 describe that host's stream; a stream with an empty
    // measurement id shows its host in that place.
    EXPECT_EQ(
        analyticsDetail::ficheTechnique(store, analyticsDetailShop, u"shop.example"_s, Language::fr).lignes.mid(4),
        QList<Row>({{u"ID de mesure"_s, u"shop.example"_s}, {u"ID de flux"_s, u"111"_s}}));
    EXPECT_EQ(
        analyticsDetail::ficheTechnique(store, analyticsDetailShop, u"blog.example"_s, Language::de).lignes.mid(4),
        QList<Row>({{u"Mess-ID"_s, u"Blog"_s}, {u"Stream-ID"_s, u"222"_s}}));
    EXPECT_EQ(
        analyticsDetail::ficheTechnique(store, analyticsDetailShop, u"Shop.example"_s, Language::fr).lignes.size(),
        4)
        << "hosts match exactly";

    // A property the store does not name falls back to its path as the name.
    EXPECT_EQ(analyticsDetail::ficheTechnique(store, u"properties/123"_s, QString(), Language::fr).lignes,
              QList<Row>({{u"Propriété"_s, u"properties/123 · 123"_s}}));
}

TEST_F(AnalyticsDetailTest, TheHostTableFollowsTheStoreWithItsDotsAndDividers)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // With no stored host rows, no table is built at all.
    EXPECT_FALSE(analyticsDetail::parSite(store, analyticsDetailShop, Language::fr, english));
    store.setHosts(analyticsDetailShop, {{u"shop.example"_s, 1234567, 20, 30, 4}});
    std::optional<analyticsDetail::ParSite> table =
        analyticsDetail::parSite(store, analyticsDetailShop, Language::en, english);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->lignes.size(), 1);
    EXPECT_FALSE(table->lignes[0].separateur);
    // A host with no stored state shows as unknown.
    EXPECT_EQ(table->lignes[0].etat, SiteStatus::unknown);
    EXPECT_EQ(table->lignes[0].nombres[0].texte, u"1,234,567"_s) << "the table groups, unlike the tiles";
    // A nonzero live count in the fourth number is tinted ok.
    EXPECT_EQ(table->lignes[0].nombres[3].teinte, analyticsPage::Teinte::ok);
    EXPECT_EQ(table->titre, u"By site"_s);

    store.setHosts(analyticsDetailShop, {{u"shop.example"_s, 20, 2, 3, 0}, {u"blog.example"_s, 10, 1, 1, 0}});
    store.setEtat(AnalyticsStore::hostKey(analyticsDetailShop, u"blog.example"_s), SiteStatus::down);
    store.setEtat(AnalyticsStore::hostKey(analyticsDetailShop, u"shop.example"_s), SiteStatus::ok);
    table = analyticsDetail::parSite(store, analyticsDetailShop, Language::en, english);
    ASSERT_EQ(table->lignes.size(), 2);
    // Every row but the last carries a divider.
    EXPECT_TRUE(table->lignes[0].separateur);
    EXPECT_FALSE(table->lignes[1].separateur);
    // Rows keep the stored order, and each row reads its state under its own host key.
    EXPECT_EQ(table->lignes[0].etat, SiteStatus::ok);
    EXPECT_EQ(table->lignes[1].etat, SiteStatus::down);
}

TEST_F(AnalyticsDetailTest, BreakdownCardsKeepTheirOrderAndSkipEmptyDimensions)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // An empty store gives no cards.
    EXPECT_TRUE(analyticsDetail::repartitions(store, analyticsDetailShop, Language::fr, english).cartes.isEmpty());

    // The builder fixes the card order, not the stored map. The empty landingPage and the unlisted
    // unknownDimension give no card.
    store.setRepartitions(analyticsDetailShop,
                          {{u"pagePath"_s, analyticsDetailBreaks(10)},
                           {u"sessionSource"_s, analyticsDetailBreaks(1)},
                           {u"landingPage"_s, {}},
                           {u"sessionDefaultChannelGroup"_s, {{u"Organic Search"_s, 1234567, 2, 3}}},
                           {u"unknownDimension"_s, analyticsDetailBreaks(2)}});
    const analyticsDetail::Repartitions section =
        analyticsDetail::repartitions(store, analyticsDetailShop, Language::en, english);
    EXPECT_FALSE(section.tempsReel);
    QStringList order;
    for (const analyticsDetail::Repartition& card : section.cartes) {
        order.append(card.dimension);
        // Each card leaves its first column header empty and labels the second one Users.
        EXPECT_TRUE(card.colonnes[0].isEmpty());
        EXPECT_EQ(card.colonnes[1], u"Users"_s);
    }
    EXPECT_EQ(order, QStringList({u"sessionDefaultChannelGroup"_s, u"sessionSource"_s, u"pagePath"_s}));
    EXPECT_EQ(section.cartes[0].titre, u"Acquisition channels"_s);
    EXPECT_EQ(section.cartes[0].symbole, u"arrow.triangle.branch"_s);
    EXPECT_EQ(section.cartes[0].lignes[0].nombres[0].texte, u"1,234,567"_s);
    EXPECT_EQ(section.cartes[1].lignes.size(), 1);
    EXPECT_FALSE(section.cartes[1].lignes[0].separateur);
    int dividers = 0;
    for (const analyticsDetail::LigneRepartition& row : section.cartes[2].lignes) {
        dividers += row.separateur ? 1 : 0;
    }
    // Ten rows give nine dividers, with none after the last row.
    EXPECT_EQ(dividers, 9);
    EXPECT_FALSE(section.cartes[2].lignes.last().separateur);

    // Every card's symbol is drawn from the icon font.
    for (const analyticsDetail::Dimension& dimension : analyticsDetail::dimensions) {
        EXPECT_TRUE(symbols::glyph(QLatin1String(dimension.symbole)).has_value()) << dimension.symbole;
    }
    EXPECT_TRUE(symbols::glyph(u"dot.radiowaves.left.and.right"_s).has_value());
    EXPECT_TRUE(symbols::glyph(u"globe"_s).has_value());
}

TEST_F(AnalyticsDetailTest, TheRealtimePanelShowsWhatItHas)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // With neither live minutes nor live pages, no panel is built.
    EXPECT_FALSE(analyticsDetail::tempsReel(store, analyticsDetailShop, Language::fr, english));

    store.setRealtimeMinutes(analyticsDetailShop, {{0, 3}});
    std::optional<analyticsDetail::TempsReel> panel =
        analyticsDetail::tempsReel(store, analyticsDetailShop, Language::fr, english);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->titre, u"Trente dernières minutes"_s);
    EXPECT_EQ(panel->minutes, QList<GAMinute>({{0, 3}}));
    // Without pages, the subtitle and the page list stay empty.
    EXPECT_TRUE(panel->sousTitre.isEmpty());
    EXPECT_TRUE(panel->pages.isEmpty());

    const QString hostKey = AnalyticsStore::hostKey(analyticsDetailShop, u"shop.example"_s);
    // Pages are read under the host key only; the property's minutes do not appear on the host
    // panel.
    store.setRealtimePages(hostKey, {{u"/checkout"_s, 2345, 0, 0}});
    panel = analyticsDetail::tempsReel(store, hostKey, Language::en, english);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->minutes.isEmpty());
    EXPECT_EQ(panel->sousTitre, u"Pages being viewed now"_s);
    ASSERT_EQ(panel->pages.size(), 1);
    EXPECT_EQ(panel->pages[0].label, u"/checkout"_s);
    // Live page counts are grouped by the given locale.
    EXPECT_EQ(panel->pages[0].utilisateurs.texte, u"2,345"_s);
    EXPECT_EQ(panel->pages[0].utilisateurs.teinte, analyticsPage::Teinte::ok);
}

namespace analyticsDetail
{
// Lets GoogleTest print bars by place and users when a comparison of bar lists fails.
void PrintTo(const BarreMinute& barre, std::ostream* out)
{
    *out << "BarreMinute{" << barre.place << ", " << barre.utilisateurs << '}';
}
} // namespace analyticsDetail

// The chart shows the last hour: a minute outside 0 to 59 minutes ago is left out before any bar is made, so
// an answer of millions of minutes ago makes no bar per minute in between, and the lowest 64-bit value is
// never negated.
TEST_F(AnalyticsDetailTest, TheMinutesChartKeepsOnlyTheLastHour)
{
    using Barres = QList<analyticsDetail::BarreMinute>;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    constexpr qint64 plusBas = std::numeric_limits<qint64>::min();
    constexpr qint64 plusHaut = std::numeric_limits<qint64>::max();
    // Bars run from the oldest kept minute to the newest, each placed at minus its minutes ago,
    // with zero bars in the gaps and duplicates summed. Minutes 2 and 0 give bars at -2, -1 (with
    // 0) and 0, and minute 3 given twice with 1 and 2 gives one bar of 3. The kept list is the
    // input without the minutes outside the hour, duplicates included.
    const struct
    {
        const char* nom;
        QList<GAMinute> minutes;
        QList<GAMinute> gardees;
        Barres barres;
    } cas[] = {
        {"five million minutes ago", {{5'000'000, 9}, {1, 2}}, {{1, 2}}, {{-1, 2}}},
        {"a minute to come", {{2, 4}, {-1, 7}, {0, 1}}, {{2, 4}, {0, 1}}, {{-2, 4}, {-1, 0}, {0, 1}}},
        {"the lowest 64-bit value", {{plusBas, 3}, {0, 5}}, {{0, 5}}, {{0, 5}}},
        {"the highest 64-bit value", {{plusHaut, 3}, {59, 5}}, {{59, 5}}, {{-59, 5}}},
        {"the hour's bounds",
         {{60, 1}, {59, 2}, {0, 3}},
         {{59, 2}, {0, 3}},
         [] {
             Barres barres;
             for (qint64 place = -59; place <= 0; ++place) {
                 barres.append({place, place == -59 ? 2.0 : place == 0 ? 3.0 : 0.0});
             }
             return barres;
         }()},
        {"a minute twice", {{3, 1}, {3, 2}}, {{3, 1}, {3, 2}}, {{-3, 3}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        store.setRealtimeMinutes(analyticsDetailShop, c.minutes);
        const std::optional<analyticsDetail::TempsReel> panel =
            analyticsDetail::tempsReel(store, analyticsDetailShop, Language::fr, english);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->minutes, c.gardees);
        EXPECT_EQ(panel->barres, c.barres);
    }

    // Nothing of the last hour and no page: no panel; with pages, the list without a chart.
    for (const qint64 ilYA : {plusBas, qint64(-1), qint64(60), qint64(5'000'000), plusHaut}) {
        SCOPED_TRACE(ilYA);
        store.setRealtimeMinutes(analyticsDetailShop, {{ilYA, 4}});
        store.setRealtimePages(analyticsDetailShop, {});
        EXPECT_FALSE(analyticsDetail::tempsReel(store, analyticsDetailShop, Language::fr, english));
        store.setRealtimePages(analyticsDetailShop, {{u"/"_s, 1, 0, 0}});
        const std::optional<analyticsDetail::TempsReel> panel =
            analyticsDetail::tempsReel(store, analyticsDetailShop, Language::fr, english);
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->barres.isEmpty());
        EXPECT_EQ(panel->pages.size(), 1);
    }
}

TEST_F(AnalyticsDetailTest, DailyPointsStayOnTheirUtcDayInEveryTimeZone)
{
    GAReport report;
    for (int day = 1; day <= 3; ++day) {
        report.daily.append({QDateTime(QDate(2024, 3, day), QTime(0, 0), Qt::UTC), day * 10});
    }
    for (const char* zone : {"America/New_York", "Pacific/Kiritimati", "UTC"}) {
        // Sets TZ for this iteration only; the guard restores it before the next zone.
        const AnalyticsDetailZone shifted(zone);
        // Points at UTC midnight keep their UTC date both in a zone behind UTC and in one far
        // ahead of it.
        EXPECT_EQ(
            analyticsDetail::jours(report),
            QList<analyticsDetail::Jour>({{QDate(2024, 3, 1), 10}, {QDate(2024, 3, 2), 20}, {QDate(2024, 3, 3), 30}}))
            << zone;
    }
}

TEST_F(AnalyticsDetailTest, PagesShowTheirContentOnceTheirReportIsStored)
{
    store.setProperties({{analyticsDetailShop, u"Shop"_s}});
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Without a report, the page has no report content, and with the store idle it is not loading.
    analyticsDetail::Detail page =
        analyticsDetail::detail(store, analyticsDetailShop, QString(), Language::fr, english);
    EXPECT_FALSE(page.rapport);
    EXPECT_FALSE(page.chargement);
    // The loading flag follows the store, and its text follows the language, here Spanish.
    store.setLoading(true);
    page = analyticsDetail::detail(store, analyticsDetailShop, u"shop.example"_s, Language::es, english);
    EXPECT_TRUE(page.chargement);
    EXPECT_EQ(page.texteChargement, u"Cargando…"_s);

    // A property report and a host row now exist, but the host page needs a report under its own
    // host key.
    store.setReport(analyticsDetailShop, analyticsDetailReport(5));
    store.setHosts(analyticsDetailShop, {{u"shop.example"_s, 5, 5, 5, 0}});
    page = analyticsDetail::detail(store, analyticsDetailShop, u"shop.example"_s, Language::fr, english);
    EXPECT_FALSE(page.rapport) << "the host page reads its own report only";

    store.setHostReport(AnalyticsStore::hostKey(analyticsDetailShop, u"shop.example"_s), analyticsDetailReport(2));
    page = analyticsDetail::detail(store, analyticsDetailShop, u"shop.example"_s, Language::fr, english);
    EXPECT_TRUE(page.rapport);
    // A host page's subtitle names the property and the period, while the property page has none.
    EXPECT_EQ(page.sousTitre, u"Shop · 28 derniers jours"_s);
    // The per-host table appears only on the property page, which has stored host rows.
    EXPECT_FALSE(page.parSite);
    EXPECT_EQ(page.tuiles.tuiles[0].valeur, u"2"_s);

    page = analyticsDetail::detail(store, analyticsDetailShop, QString(), Language::en, english);
    EXPECT_TRUE(page.rapport);
    EXPECT_TRUE(page.sousTitre.isEmpty());
    EXPECT_TRUE(page.parSite);
    EXPECT_EQ(page.graphique.titre, u"Users per day"_s);
    EXPECT_EQ(page.tuiles.tuiles[0].valeur, u"5"_s);
}
