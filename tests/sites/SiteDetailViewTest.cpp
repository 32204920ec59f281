/*
 * Drives a real SiteDetailView widget against recording collaborators. PageFixture builds the
 * stores, Google sign-in and analytics, and hands the view an Environment whose callbacks append
 * to lists that the tests inspect. The tests cover which card widgets are visible, label texts,
 * and button clicks reaching the browser handler, the monitor or the callbacks. They also cover
 * live updates from the monitor and sign-in state, a deleted site, and a full check against a
 * loopback HTTP server through the real Monitor engine. Finally the page is painted in light and
 * dark appearances.
 */
#include "sites/detail/SiteDetailView.h"

#include "SitesFixture.h"
#include "analytics/AnalyticsStore.h"
#include "analytics/GoogleAuth.h"
#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "fakes/RecordingMonitor.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/FakeWebSignInSession.h"
#include "fakes/net/RecordingWebHandler.h"
#include "model/AppSettings.h"
#include "model/Notifier.h"
#include "model/sites/CheckSample.h"
#include "monitor/AppMonitor.h"
#include "monitor/Monitor.h"
#include "platform/async/VirtualClock.h"
#include "platform/notify/RecordingNotificationCentre.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/KPITile.h"
#include "platform/ui/theme/Theme.h"
#include "sites/detail/SiteEditView.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// The stores and callbacks of one page, recorded.
struct PageFixture
{
    /// `googleTokens`: a Google account is connected from the start.
    explicit PageFixture(bool googleTokens = false)
        : gauth(googleEnvironment(googleTokens))
        , analytics(AnalyticsStore::Environment{&gauth, nullptr, {}})
    {
        // French is forced so that expected labels such as "En ligne" and "Modifier" match
        // whatever the machine's language is.
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        // A page shown while signed in loads its report: the request finds nobody, and never leaves the machine.
        qputenv("VARNETHOLM_ENDPOINT_GOOGLE_ANALYTICS_DATA",
                u"http://127.0.0.1:%1"_s.arg(FakeHttpServer::unusedPort()).toUtf8());
    }
    // Events are pumped until analytics stops loading, so that a report request started by a
    // connected page finishes against the unused port before the stores are destroyed. If
    // processEventsUntil gives up, the test fails.
    ~PageFixture()
    {
        EXPECT_TRUE(processEventsUntil([this] { return !analytics.isLoading(); }));
    }

    GoogleAuth::Environment googleEnvironment(bool googleTokens)
    {
        // When googleTokens is set, tokens valid for one hour are saved under "google.tokens"
        // before GoogleAuth is built from this environment, so it starts connected.
        if (googleTokens) {
            const GoogleTokens tokens{u"access"_s, u"refresh"_s, QDateTime::currentDateTimeUtc().addSecs(3600)};
            EXPECT_TRUE(keychain.save(u"google.tokens"_s, tokens.toJson()).ok());
        }
        GoogleAuth::Environment environment;
        environment.session = std::make_unique<FakeWebSignInSession>(std::make_shared<FakeWebSignInSession::Script>());
        return environment;
    }

    // Positional order: context, monitor, analytics, auth, a latest-version table whose latest is
    // "6.5" (the source of the "6.5 disponible" pill), the version-refresh counter, builders for
    // the access and shop cards that return bare widgets named so cardNames can see them, and the
    // compose and new-access callbacks that record the site.
    SiteDetailView::Environment environment(AppMonitor& monitor)
    {
        return {fixture.context(),
                monitor,
                analytics,
                gauth,
                latest({{u"WordPress"_s, u"6.5"_s}}),
                [this] { ++versionRefreshes; },
                [](Site&, QWidget* parent) {
                    auto* card = new QWidget(parent);
                    card->setObjectName(u"accesCard"_s);
                    return card;
                },
                [](Site&, QWidget* parent) {
                    auto* card = new QWidget(parent);
                    card->setObjectName(u"boutiqueCard"_s);
                    return card;
                },
                [this](Site& site) { composed.append(&site); },
                [this](Site& site) {
                    newAccess.append(&site);
                }};
    }

    // Declaration order is initialisation order. The keychain and its guard must exist before
    // gauth, whose environment helper writes tokens into the keychain, and analytics is built
    // after gauth because it takes its address.
    MemoryKeychain keychain;
    KeychainGuard keychainGuard{&keychain};
    SitesFixture fixture;
    GoogleAuth gauth;
    AnalyticsStore analytics;
    int versionRefreshes = 0;
    QList<Site*> composed;
    QList<Site*> newAccess;
};

// Collects the names ending in "Card" of descendants visible relative to the page, in findChildren
// order, so the result can differ from cards().
QStringList cardNames(const SiteDetailView& page)
{
    QStringList names;
    for (const QWidget* child : page.findChildren<QWidget*>()) {
        if (child->isVisibleTo(&page) && child->objectName().endsWith(u"Card"_s)) {
            names.append(child->objectName());
        }
    }
    return names;
}

QString labelText(const QWidget& page, const QString& name)
{
    const auto* label = page.findChild<QLabel*>(name);
    return label ? label->text() : u"<none>"_s;
}

// Reads each KPITile's value in findChildren order; the loopback test expects five of them.
QStringList tileValues(const QWidget& page)
{
    QStringList values;
    for (const KPITile* tile : page.findChildren<KPITile*>()) {
        values.append(tile->fields().value);
    }
    return values;
}
} // namespace

TEST(SiteDetailView, CardsButtonsAndSheetsOfAPage)
{
    PageFixture page;
    RecordingMonitor monitor;
    RecordingWebHandler browser;
    // The name carries HTML markup so the test can confirm that the status label is plain text and
    // that the edit sheet shows the raw string.
    Site& site = page.fixture.site(u"https://x.org/blog"_s, u"<b>Blog</b>"_s);
    site.adminURLString = u"https://x.org/wp-admin"_s;
    site.contentKindRaw = 1;
    site.setVersions({{u"WordPress"_s, u"6.4.2"_s}});
    site.notes = u"Penser au thème"_s;
    site.lastStatusRaw = 1;
    site.lastCheckedAt = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(page.fixture.context().save().ok());

    SiteDetailView view(site, page.environment(monitor));
    view.resize(900, 1400);
    view.show();
    EXPECT_EQ(view.cards(),
              (QList<SiteCard>{SiteCard::status,
                               SiteCard::metrics,
                               SiteCard::versions,
                               SiteCard::content,
                               SiteCard::missingAccess,
                               SiteCard::chart,
                               SiteCard::history,
                               SiteCard::notes}));
    // metrics appears in cards() but no visible descendant with a "Card" name stands for it, so it
    // is missing from this list.
    EXPECT_EQ(cardNames(view),
              (QStringList{u"statusCard"_s,
                           u"versionsCard"_s,
                           u"contentCard"_s,
                           u"missingAccessCard"_s,
                           u"chartCard"_s,
                           u"historyCard"_s,
                           u"notesCard"_s}));
    // Building the page asks for exactly one version refresh.
    EXPECT_EQ(page.versionRefreshes, 1);
    EXPECT_EQ(labelText(view, u"statusLabel"_s), u"En ligne"_s);
    EXPECT_EQ(labelText(view, u"subtitleLabel"_s), u"x.org"_s);
    EXPECT_EQ(view.findChild<QLabel*>(u"statusLabel"_s)->textFormat(), Qt::PlainText);
    // Installed version 6.4.2 against latest 6.5 produces the pill text.
    EXPECT_EQ(labelText(view, u"pastilleLabel"_s), u"6.5 disponible"_s);

    QTest::mouseClick(view.findChild<QPushButton*>(u"openSiteButton"_s), Qt::LeftButton);
    QTest::mouseClick(view.findChild<QPushButton*>(u"openConsoleButton"_s), Qt::LeftButton);
    // The update button opens the site address plus "/wp-admin/update-core.php", keeping the
    // "/blog" path, not the admin URL.
    QTest::mouseClick(view.findChild<QPushButton*>(u"miseAJour_WordPress"_s), Qt::LeftButton);
    EXPECT_EQ(browser.openedTexts(),
              (QStringList{u"https://x.org/blog"_s,
                           u"https://x.org/wp-admin"_s,
                           u"https://x.org/blog/wp-admin/update-core.php"_s}));
    QTest::mouseClick(view.findChild<QPushButton*>(u"composeButton"_s), Qt::LeftButton);
    QTest::mouseClick(view.findChild<QPushButton*>(u"nouvelAccesButton"_s), Qt::LeftButton);
    EXPECT_EQ(page.composed, QList<Site*>{&site});
    EXPECT_EQ(page.newAccess, QList<Site*>{&site});

    // Two quick clicks both reach the monitor. Only the monitor's running flag disables the
    // button, as the toggles below show.
    QTest::mouseClick(view.findChild<QPushButton*>(u"checkButton"_s), Qt::LeftButton);
    QTest::mouseClick(view.findChild<QPushButton*>(u"checkButton"_s), Qt::LeftButton);
    EXPECT_EQ(monitor.sitesChecked, (QList<Site*>{&site, &site})) << "a single check never disables the button";
    monitor.setRunning(true);
    EXPECT_FALSE(view.findChild<QPushButton*>(u"checkButton"_s)->isEnabled());
    monitor.setRunning(false);
    EXPECT_TRUE(view.findChild<QPushButton*>(u"checkButton"_s)->isEnabled());

    // modifier opens the edit sheet; reject then closes it without saving.
    view.modifier();
    ASSERT_NE(view.editSheet(), nullptr);
    EXPECT_EQ(view.editSheet()->windowTitle(), u"Modifier"_s);
    EXPECT_EQ(view.editSheet()->findChild<QLineEdit*>(u"nameField"_s)->text(), u"<b>Blog</b>"_s);
    view.editSheet()->reject();
}

TEST(SiteDetailView, AnalyticsCardShowsWhileSignedInAndGoesWithTheSignOut)
{
    // Tokens are present, so a site with a property gets the analytics card.
    PageFixture page(true);
    RecordingMonitor monitor;
    Site& site = page.fixture.site();
    site.gaProperty = u"properties/1"_s;
    SiteDetailView view(site, page.environment(monitor));
    view.show();
    ASSERT_TRUE(view.cards().contains(SiteCard::analytics));
    EXPECT_EQ(labelText(view, u"gaTitle"_s), u"Analyse"_s);
    page.analytics.setLoading(true);
    EXPECT_NE(view.findChild<QWidget*>(u"gaProgress"_s), nullptr);
    // A realtime count of 0 still creates the badge.
    page.analytics.setRealtime(u"properties/1"_s, 0);
    ASSERT_NE(view.findChild<QWidget*>(u"realtimeBadge"_s), nullptr);
    // Signing out removes the analytics card without refresh being called.
    page.gauth.signOut();
    EXPECT_FALSE(view.cards().contains(SiteCard::analytics));
}

TEST(SiteDetailView, ADeletedSiteIsNotReadAgain)
{
    PageFixture page;
    RecordingMonitor monitor;
    Site& site = page.fixture.site();
    ASSERT_TRUE(page.fixture.context().save().ok());
    SiteDetailView view(site, page.environment(monitor));
    const QList<SiteCard> before = view.cards();
    // After the site is removed, refresh keeps the cards it had and modifier opens no sheet, so
    // the page never reads the deleted site again.
    page.fixture.context().remove(site);
    view.refresh();
    EXPECT_EQ(view.cards(), before);
    view.modifier();
    EXPECT_EQ(view.editSheet(), nullptr);
}

namespace
{
// The monitoring engine behind the shell's interface, as the app plugs it in.
class EngineMonitor final : public AppMonitor
{
public:
    explicit EngineMonitor(Monitor& monitor)
        : m_monitor(monitor)
    { }
    // Automatic runs are left out and the bar symbol is empty; only the running state and the two
    // check calls reach the engine.
    void startAuto(store::ModelContext&) override { }
    QString symboleBarre() const override
    {
        return QString();
    }
    bool isRunning() const override
    {
        return m_monitor.isRunning();
    }
    QCoro::Task<> checkAll(store::ModelContext& context) override
    {
        return m_monitor.checkAll(context);
    }
    QCoro::Task<> check(Site* site, store::ModelContext& context) override
    {
        return m_monitor.check(site, context);
    }

private:
    Monitor& m_monitor;
};
} // namespace

TEST(SiteDetailView, CheckingALoopbackSiteUpdatesStatusTilesChartAndHistory)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    // Every GET on "/" answers 200, so a check finds the site online.
    server.on("GET", u"/"_s, FakeResponse::ok("<html>ok</html>"));
    RecordingNotificationCentre centre;
    // Notifications raised by the check go to a recording centre, and the centre is cleared at the
    // end of the test.
    Notifier::setCentre(&centre);
    PageFixture page;
    VirtualClock clock;
    // The engine runs on virtual time, which is why pumpUntil must advance the clock as well as
    // process events.
    Monitor engine(Monitor::appEnvironment(clock));
    EngineMonitor monitor(engine);
    Site& site = page.fixture.site(server.url(u"/"_s).toString());
    site.contentKindRaw = 3;
    ASSERT_TRUE(page.fixture.context().save().ok());
    SiteDetailView view(site, page.environment(monitor));
    view.resize(900, 1200);
    view.show();
    EXPECT_EQ(labelText(view, u"statusLabel"_s), u"Pas encore vérifié"_s);
    // Before any check, all five tiles show "—" and the chart shows its empty label.
    EXPECT_EQ(tileValues(view), QStringList(5, u"—"_s));
    EXPECT_NE(view.findChild<QLabel*>(u"chartEmptyLabel"_s), nullptr);

    // Runs up to 300 rounds of processing events for up to 20 ms and then advancing virtual time
    // by 100 ms, which comes to at most about 6 s of real time and 30 s of virtual time, and then
    // returns the condition's final value.
    const auto pumpUntil = [&](const std::function<bool()>& condition) {
        for (int step = 0; step < 300 && !condition(); ++step) {
            processEventsUntil(condition, 20ms);
            clock.advance(100ms);
        }
        return condition();
    };
    // Each click has to add exactly one history row: one after the first check, two after the
    // second.
    for (int check = 1; check <= 2; ++check) {
        QTest::mouseClick(view.findChild<QPushButton*>(u"checkButton"_s), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return view.findChildren<QWidget*>(u"historyRow"_s).size() == check; }));
    }
    EXPECT_EQ(labelText(view, u"statusLabel"_s), u"En ligne"_s);
    // The first tile shows the HTTP code 200 returned by the server; the fifth must read "0".
    EXPECT_EQ(tileValues(view).at(0), u"200"_s);
    EXPECT_EQ(tileValues(view).at(4), u"0"_s);
    EXPECT_NE(view.findChild<QChartView*>(u"responseChart"_s), nullptr);
    EXPECT_FALSE(labelText(view, u"checkedAtLabel"_s).isEmpty());
    Notifier::setCentre(nullptr);
}

TEST(SiteDetailView, PageDrawsInBothAppearances)
{
    PageFixture page;
    RecordingMonitor monitor;
    Site& site = page.fixture.site(u"https://blog.example.org"_s, u"Blog du Val"_s);
    site.contentKindRaw = 1;
    site.adminURLString = u"https://blog.example.org/wp-admin"_s;
    site.setVersions({{u"WordPress"_s, u"6.4.2"_s}, {u"PHP"_s, u"8.2.12"_s}, {u"server"_s, u"nginx"_s}});
    site.lastStatusRaw = 1;
    site.lastCode = 200;
    site.lastResponseMs = 245;
    site.lastCertDays = 21;
    site.lastHeaders = 5;
    site.lastCheckedAt = QDateTime::currentDateTimeUtc();
    site.cPosts = 120;
    site.dPosts = 3;
    site.cComments = 48;
    site.dComments = -2;
    site.cMedia = 310;
    site.cPages = 12;
    site.latestPostTitle = u"Les fêtes du village"_s;
    site.latestPostDate = QDateTime::currentDateTimeUtc().addDays(-2);
    site.contentCheckedAt = QDateTime::currentDateTimeUtc();
    site.notes = u"Hébergé chez OVH.\nRenouveler le domaine en mars."_s;
    // Forty samples starting forty minutes back give the response chart something to draw.
    page.fixture.samples(site, 40, QDateTime::currentDateTimeUtc().addSecs(-40 * 60));
    SiteDetailView view(site, page.environment(monitor));
    view.resize(900, 1900);
    // When VARNETHOLM_SCREENSHOTS is set, both paintings are saved into that folder; when it is
    // unset, nothing is written.
    const QString folder = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    QColor backdrops[2];
    QColor chartGrids[2];
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const QImage image = fakes::paintedImage(view, appearance);
        // A pixel two in from the left and three up from the bottom is taken as the backdrop and
        // compared with the night colour resolved for that appearance.
        backdrops[int(appearance)] = image.pixelColor(2, image.height() - 3);
        // The grid colour is read after each painting, so the check at the end proves the chart's
        // colours change with the appearance.
        chartGrids[int(appearance)] =
            view.findChild<QChartView*>(u"responseChart"_s)->chart()->axes().first()->gridLineColor();
        if (!folder.isEmpty()) {
            image.save(
                QDir(folder).filePath(appearance == Appearance::dark ? u"site-dark.png"_s : u"site-light.png"_s));
        }
    }
    EXPECT_TRUE(fakes::near(backdrops[int(Appearance::light)], Theme::night().resolved(Appearance::light)));
    EXPECT_TRUE(fakes::near(backdrops[int(Appearance::dark)], Theme::night().resolved(Appearance::dark)));
    EXPECT_NE(chartGrids[int(Appearance::light)], chartGrids[int(Appearance::dark)]) << "the chart follows the window";

    // The edit sheet is painted on its own, and its light and dark images must differ.
    SiteEditView sheet(&site, nullptr, page.fixture.context(), page.analytics);
    sheet.resize(520, 760);
    QImage sheets[2];
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        sheets[int(appearance)] = fakes::paintedImage(sheet, appearance);
        if (!folder.isEmpty()) {
            sheets[int(appearance)].save(
                QDir(folder).filePath(appearance == Appearance::dark ? u"sheet-dark.png"_s : u"sheet-light.png"_s));
        }
    }
    EXPECT_NE(sheets[0], sheets[1]);
}
