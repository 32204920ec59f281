/*
 * Drives the dashboard page through DashboardFixture and checks what the page starts, how it
 * redraws and where its tiles lead. Each test builds a fresh fixture and adds sites, saving them
 * through VRN_ENREGISTRER when the page must see the change. It then shows, hides or clicks the
 * page and pumps the event loop before reading what the fixture recorded: the monitor's checks,
 * the version lookups, and the pushed sites and sidebar items. The expectations fix an order: no
 * check starts before the page's first frame is drawn, and showing the page again never starts a
 * second one. The last test paints the page offscreen in both appearances and saves the images
 * when VARNETHOLM_SCREENSHOTS names a folder.
 */
#include "dashboard/DashboardView.h"

#include "DashboardFixture.h"
#include "fakes/EventLoop.h"
#include "fakes/WidgetImage.h"
#include "model/Enregistrer.h"
#include "platform/ui/controls/KPITile.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Lets the shown page draw its frame, after which its work starts.
void drawFrame()
{
    // A fixed three passes rather than one, so that work posted while an earlier pass ran also
    // gets to run. With fewer passes, the page's start-up work could still sit in the queue when a
    // test reads the monitor.
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::processEvents();
    }
}
} // namespace

// Three independent cases, each in its own scope with its own fixture, so no page or monitor state
// carries from one case to the next.
TEST(DashboardViewTest, FirstCheckOnlyWhileNoMonitoredSiteWasChecked)
{
    {
        DashboardFixture f;
        DashboardView* page = f.page();
        page->show();
        drawFrame();
        EXPECT_TRUE(f.monitor.checks.isEmpty()) << "no site: nothing to check";
    }
    {
        DashboardFixture f;
        f.site(u"a"_s, SiteStatus::unknown);
        f.site(u"b"_s, SiteStatus::unknown);
        // The third site is ok and already checked but not monitored, so it must not count as a
        // checked monitored site. With a and b still unknown, one check is expected.
        f.site(u"quiet"_s, SiteStatus::ok, true)->isMonitored = false;
        DashboardView* page = f.page();
        page->show();
        EXPECT_TRUE(f.monitor.checks.isEmpty()) << "nothing starts before the page is drawn";
        drawFrame();
        // One check covers both unknown monitored sites; the count is of checks, not sites.
        EXPECT_EQ(f.monitor.checks.size(), 1);
        // Marks the monitor busy before the page is shown again, so the second show has to notice
        // the running check and queue nothing.
        f.monitor.setRunning(true);
        page->hide();
        page->show();
        drawFrame();
        EXPECT_EQ(f.monitor.checks.size(), 1) << "a check already runs";
    }
    {
        DashboardFixture f;
        // One monitored site already has a known status, so no first check starts even though b is
        // still unknown.
        f.site(u"a"_s, SiteStatus::ok, true);
        f.site(u"b"_s, SiteStatus::unknown);
        f.page()->show();
        drawFrame();
        EXPECT_TRUE(f.monitor.checks.isEmpty());
    }
}

TEST(DashboardViewTest, VersionsLookupOnlyWhileWordPressIsUnknown)
{
    DashboardFixture f;
    DashboardView* page = f.page();
    page->show();
    // Waits until the first lookup has stored a latest WordPress version; only then is WordPress
    // known, and a second show must start no lookup.
    ASSERT_TRUE(processEventsUntil([&f] { return f.versions.derniere(u"WordPress"_s).has_value(); }));
    EXPECT_EQ(f.versionChecks(), 1);
    page->hide();
    page->show();
    // A single pass is enough to run any lookup that the second show would have queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.versionChecks(), 1);
}

TEST(DashboardViewTest, HeaderFollowsTheMonitorAndRedrawsOncePerTurn)
{
    DashboardFixture f;
    DashboardView* page = f.page();
    page->show();
    auto* lastCheck = page->findChild<QLabel*>(u"dashboard.lastCheck"_s);
    auto* button = page->findChild<QPushButton*>(u"dashboard.checkButton"_s);
    ASSERT_TRUE(lastCheck && button);
    EXPECT_EQ(lastCheck->text(), u"Dernière vérification : jamais"_s);
    EXPECT_EQ(button->text(), u"Vérifier maintenant"_s);
    // Settles the page's start-up work first, so the one check counted after the click comes from
    // the button.
    f.settle();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(f.monitor.checks.size(), 1);

    // Counts recomputes from here on: the running flag and the two saves below land in the same
    // turn and are expected to give exactly one recompute.
    const qint64 before = page->recomputeCount();
    f.monitor.setRunning(true);
    Site* site = f.site(u"a"_s, SiteStatus::ok, true);
    ASSERT_TRUE(VRN_ENREGISTRER(f.context()));
    site->name = u"b"_s;
    ASSERT_TRUE(VRN_ENREGISTRER(f.context()));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->recomputeCount(), before + 1);
    EXPECT_TRUE(button->isHidden());
    // While a check runs, the button hides and the progress label shows in its place.
    EXPECT_EQ(page->findChild<QLabel*>(u"dashboard.progress"_s)->text(), u"0 / 0"_s);
    EXPECT_NE(lastCheck->text(), u"Dernière vérification : jamais"_s);

    // The backup tiles follow the time: a tick each minute on the app's clock.
    f.clock.advance(61s);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->recomputeCount(), before + 2);
}

TEST(DashboardViewTest, TilesOpenTheirPagesOrScrollToIncidents)
{
    DashboardFixture f;
    Site* only = f.site(u"solo"_s, SiteStatus::down, true);
    ASSERT_TRUE(VRN_ENREGISTRER(f.context()));
    // Settles the start-up work before the test adds its filler, so the refresh below lays out the
    // final content.
    DashboardView* page = f.page(300);
    f.settle();
    // Every slot is empty until its card comes: give the incidents one some height to scroll to.
    QWidget* incidents = page->cardSlot(u"incidents"_s);
    // At 2000 pixels the filler is far taller than the page, which gives the scroll area a range
    // to scroll down to the incidents slot.
    auto* filler = new QWidget;
    filler->setMinimumHeight(2000);
    incidents->layout()->addWidget(filler);
    page->refresh();

    // With a single down site, the alerts tile opens that site's page directly.
    QTest::mouseClick(page->findChild<QWidget*>(u"dashboard.tile.alerts"_s), Qt::LeftButton);
    EXPECT_EQ(f.pushedSites, QList<Site*>{only});
    QTest::mouseClick(page->findChild<QWidget*>(u"dashboard.tile.vaultBackup"_s), Qt::LeftButton);
    ASSERT_EQ(f.pushed.size(), 1);
    EXPECT_EQ(f.pushed.first(), SidebarItem::section(AppSection::settings));

    // Two warnings plus the down site make three alerts. With more than one alert, the tile no
    // longer pushes a site and scrolls to the incidents card instead.
    f.site(u"w1"_s, SiteStatus::warn, true);
    f.site(u"w2"_s, SiteStatus::warn, true);
    ASSERT_TRUE(VRN_ENREGISTRER(f.context()));
    QCoreApplication::processEvents();
    auto* alerts = page->findChild<QWidget*>(u"dashboard.tile.alerts"_s);
    ASSERT_NE(alerts, nullptr);
    EXPECT_EQ(alerts->findChild<KPITile*>()->fields().value, u"3"_s);
    // Flushes pending layout requests so that the scroll range and the slot's position are final
    // before the click.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QTest::mouseClick(alerts, Qt::LeftButton);
    EXPECT_EQ(f.pushedSites.size(), 1) << "nothing pushed";
    EXPECT_EQ(f.pushed.size(), 1);
    EXPECT_GT(page->scrollArea()->verticalScrollBar()->value(), 0);
    // The expected position is the slot's top within the scroll area's content, clamped to the
    // bar's maximum when the slot sits too low to reach the top.
    EXPECT_EQ(page->scrollArea()->verticalScrollBar()->value(),
              std::min(incidents->mapTo(page->scrollArea()->widget(), QPoint(0, 0)).y(),
                       page->scrollArea()->verticalScrollBar()->maximum()));
}

TEST(DashboardViewTest, DrawsOnTheNightColourInBothAppearances)
{
    DashboardFixture f;
    f.site(u"Blog"_s, SiteStatus::ok, true)->lastResponseMs = 120;
    f.site(u"Shop"_s, SiteStatus::warn, true)->lastCertDays = 12;
    ASSERT_TRUE(VRN_ENREGISTRER(f.context()));
    DashboardView* page = f.page(1200); // room under the cards: the bottom shows the backdrop
    page->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Each listed symbol name must resolve to a glyph; the stream message names the failing one.
    for (const QString& symbol : {u"gauge.with.needle"_s,
                                  u"antenna.radiowaves.left.and.right"_s,
                                  u"exclamationmark.triangle"_s,
                                  u"lock.shield"_s,
                                  u"speedometer"_s,
                                  u"key.fill"_s,
                                  u"hammer.fill"_s,
                                  u"person.2.fill"_s,
                                  u"tray.full.fill"_s,
                                  u"checklist"_s,
                                  u"arrow.down.circle"_s,
                                  u"arrow.clockwise"_s,
                                  u"chevron.right"_s}) {
        EXPECT_TRUE(symbols::glyph(symbol).has_value()) << symbol.toStdString();
    }
    const QString shots = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const QImage image = fakes::paintedImage(*page, appearance);
        EXPECT_TRUE(
            fakes::near(image.pixelColor(page->width() / 2, page->height() - 4), Theme::night().resolved(appearance)));
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            // Each file is named after the appearance's integer value, so the two appearances
            // never overwrite each other.
            image.save(QDir(shots).filePath(u"dashboard-%1.png"_s.arg(int(appearance))));
        }
    }
}
