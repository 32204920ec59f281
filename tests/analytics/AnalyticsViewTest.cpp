/*
 * Tests the analytics page widget against the Google fakes, a scripted web sign-in and a keychain,
 * all supplied by the AnalyticsLoads fixture. Each test builds a GoogleAuth and an AnalyticsStore
 * through remake, opens a view over them with open, and then drives it by clicks, settings changes
 * or direct store setters. It then pumps the event loop until the page reflects the store. Widgets
 * are found by object name, and visibility is judged relative to the page. remake and TearDown
 * drop the view before the store and auth it was built on.
 */
#include "analytics/ecran/AnalyticsView.h"

#include "AnalyticsLoadsFixture.h"
#include "fakes/WidgetImage.h"
#include "kit/StatusDot.h"
#include "navigation/SidebarItem.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TitrePastille.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// The redirect URI that SetUp scripts uses this ID reversed as its scheme,
// com.googleusercontent.apps.123-abc.
const QString analyticsViewClientID = u"123-abc.apps.googleusercontent.com"_s;
// The same literal is repeated in the adminRequestsOn calls below, so a change here must be made
// there too.
const QString analyticsViewSummaries = u"/v1beta/accountSummaries?pageSize=200"_s;

// Token endpoint answer whose tokens A2 and R2 differ from the A1 and R1 that remake stores.
QByteArray analyticsViewTokenAnswer()
{
    return R"({"access_token":"A2","expires_in":3600,"token_type":"Bearer","refresh_token":"R2"})";
}

// Whether `widget` exists under `page` and would show with it.
bool analyticsShows(const QWidget& page, const QString& name)
{
    // findChild searches every descendant, so a widget nested in cards is still found; a missing
    // name gives false.
    const QWidget* widget = page.findChild<QWidget*>(name);
    // isVisibleTo answers for the page's own visibility, so a widget hidden by any ancestor below
    // the page counts as not shown.
    return widget && widget->isVisibleTo(&page);
}
} // namespace

// The page against the Google fakes, with a sign-in session whose outcome each test sets.
class AnalyticsViewTest : public AnalyticsLoads
{
protected:
    // Every test starts signed in, in English, with a sign-in that would succeed if started.
    void SetUp() override
    {
        AnalyticsLoads::SetUp();
        // Kept so TearDown can put back the user's choice in the shared settings.
        languageBefore = AppSettings::shared().languageChoice();
        AppSettings::shared().setLanguageChoice(u"en"_s);
        // The en-US locale groups thousands with commas and names days like "1 Mar", which the
        // "1,000", "1,234,567" and axis expectations depend on.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        script->outcome = WebSignInOutcome::callback(u"com.googleusercontent.apps.123-abc:/oauth2redirect?code=4/xy"_s);
        // Tests that need the connect card call remake(false) again.
        remake(true);
    }
    void TearDown() override
    {
        // The view goes first so it never outlives the store, auth and fakes that the base
        // TearDown removes.
        view.reset();
        AnalyticsLoads::TearDown();
        AppSettings::shared().setLanguageChoice(languageBefore);
        // The default locale goes back to C, not to whatever it was before SetUp.
        QLocale::setDefault(QLocale::c());
    }

    /// A new sign-in (signed in or not) and store, with this test's session.
    void remake(bool signedIn)
    {
        // The view's environment refers to *store and *auth, so it is dropped before either is
        // replaced.
        view.reset();
        store.reset();
        if (signedIn) {
            // Tokens valid for 3600 s from the fixture's now, so a fresh store starts signed in
            // without a token exchange.
            ASSERT_TRUE(
                keychain.save(u"google.tokens"_s, GoogleTokens{u"A1"_s, u"R1"_s, now.addSecs(3600)}.toJson()).ok());
        } else {
            ASSERT_TRUE(keychain.delete_(u"google.tokens"_s).ok());
        }
        GoogleAuth::Environment environment;
        environment.session = std::make_unique<FakeWebSignInSession>(script);
        // Both auth and store read the fixture's now through this lambda, so a test that advances
        // now moves both clocks together.
        environment.now = [this] {
            return now;
        };
        environment.clock = &clock;
        auth = std::make_unique<GoogleAuth>(std::move(environment));
        store = std::make_unique<AnalyticsStore>(AnalyticsStore::Environment{auth.get(), &clock, [this] {
                                                                                 return now;
                                                                             }});
    }

    // No property opens the overview, a property alone opens its page (Etat::property), and a
    // property with a host opens the host page (Etat::host); the two callbacks record sidebar
    // pushes and settings openings.
    AnalyticsView& open(const QString& property = {}, const QString& host = {})
    {
        view = std::make_unique<AnalyticsView>(
            property,
            host,
            AnalyticsView::Environment{*store,
                                       *auth,
                                       AppSettings::shared(),
                                       [this](const SidebarItem& item) { pushed.append(item); },
                                       [this] {
                                           ++settingsOpened;
                                       }});
        // A fixed size keeps the cell widths and screenshots the same from run to run.
        view->resize(760, 620);
        view->show();
        return *view;
    }

    /// The account lists these properties, and each answers its overview requests.
    void serveAccount(const QList<std::pair<int, QString>>& properties)
    {
        // Property n answers serveOverview(n, 1000 * n, n); for example, property 1 shows 1,000 in
        // the first cell.
        admin.on("GET", analyticsViewSummaries, FakeResponse::ok(summariesPage(properties)));
        for (const auto& [number, name] : properties) {
            serveOverview(number, 1000 * number, number);
        }
    }

    int dataRequests() const
    {
        // Counts only requests made to the Data API fake, not admin or token requests.
        return int(data.requests().size());
    }

    /// The dots of the table's rows, top to bottom.
    QList<SiteStatus> dots() const
    {
        QList<SiteStatus> result;
        for (const StatusDot* dot : view->findChildren<StatusDot*>(u"propertyDot"_s)) {
            result.append(dot->status());
        }
        return result;
    }

    /// Lets every queued redraw run.
    static void turn()
    {
        // The second pass handles events posted while the first ran, such as a redraw scheduled by
        // a queued store signal.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void screenshot(const QString& name)
    {
        // Without this variable set, screenshot does nothing.
        const QString folder = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
        if (folder.isEmpty()) {
            return;
        }
        QDir().mkpath(folder);
        // Each name gives two files, for example analytics-setup-light.png and
        // analytics-setup-dark.png.
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            fakes::paintedImage(*view, appearance)
                .save(QDir(folder).filePath(
                    u"analytics-%1-%2.png"_s.arg(name, appearance == Appearance::dark ? u"dark"_s : u"light"_s)));
        }
    }

    QString languageBefore;
    // Every session made by remake shares this script, so changing outcome affects the next
    // sign-in of an already open page.
    std::shared_ptr<FakeWebSignInSession::Script> script = std::make_shared<FakeWebSignInSession::Script>();
    QList<SidebarItem> pushed;
    int settingsOpened = 0;
    std::unique_ptr<AnalyticsView> view;
};

// Whitespace alone counts as no client ID, yet the stored tokens still let the store load the
// account behind the setup card.
TEST_F(AnalyticsViewTest, ABlankClientIdShowsTheSetupCardWhileTheSignedInPageStillLoads)
{
    serveAccount({{1, u"Alpha"_s}});
    AppSettings::shared().setGoogleClientID(u" \n"_s);
    AnalyticsView& page = open();
    EXPECT_EQ(page.content().etat, analyticsPage::Etat::setup);
    EXPECT_TRUE(analyticsShows(page, u"setupCard"_s));
    EXPECT_EQ(page.findChild<QPushButton*>(u"consoleLink"_s)->text(), u"console.cloud.google.com"_s);
    // A report for property 1 arrives while the setup card is up.
    EXPECT_TRUE(processEventsUntil([this] { return store->reports().contains(property(1)); }))
        << "the page load tests only the connection";

    // The settings button only calls the environment's callback.
    page.findChild<QPushButton*>(u"openSettingsButton"_s)->click();
    EXPECT_EQ(settingsOpened, 1);
    screenshot(u"setup"_s);

    // The page follows the settings live: after one turn a valid ID swaps the setup card for the
    // table, and clearing it swaps them back.
    AppSettings::shared().setGoogleClientID(analyticsViewClientID);
    turn();
    EXPECT_TRUE(analyticsShows(page, u"tableCard"_s));
    EXPECT_FALSE(analyticsShows(page, u"setupCard"_s));
    AppSettings::shared().setGoogleClientID(QString());
    turn();
    EXPECT_TRUE(analyticsShows(page, u"setupCard"_s)) << "clearing the client ID while signed in";
}

TEST_F(AnalyticsViewTest, TheConnectCardShowsTheSignInAndItsOutcome)
{
    // No tokens in the keychain, so the page opens on the connect card.
    remake(false);
    AnalyticsView& page = open();
    EXPECT_EQ(page.content().etat, analyticsPage::Etat::connect);
    EXPECT_TRUE(analyticsShows(page, u"signInButton"_s));
    EXPECT_FALSE(analyticsShows(page, u"signInError"_s));
    screenshot(u"connect"_s);

    // Closing the Google window: no text, the button is back.
    script->outcome = WebSignInOutcome::cancelled();
    page.findChild<QPushButton*>(u"signInButton"_s)->click();
    ASSERT_TRUE(processEventsUntil([&page] { return !page.busy(); }));
    turn();
    EXPECT_TRUE(page.errorText().isEmpty());
    EXPECT_TRUE(analyticsShows(page, u"signInButton"_s));
    EXPECT_FALSE(analyticsShows(page, u"signInError"_s));

    // A refused sign-in says why, in Google's own French, whatever the interface language.
    AppSettings::shared().setLanguageChoice(u"de"_s);
    // The error text then quotes the suffix a client ID is expected to end with.
    AppSettings::shared().setGoogleClientID(u"not-a-client-id"_s);
    turn();
    EXPECT_EQ(page.findChild<QPushButton*>(u"signInButton"_s)->text(), u"Mit Google anmelden"_s);
    page.findChild<QPushButton*>(u"signInButton"_s)->click();
    ASSERT_TRUE(processEventsUntil([&page] { return !page.busy(); }));
    turn();
    auto* error = page.findChild<QLabel*>(u"signInError"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), u"ID client invalide (attendu : « …apps.googleusercontent.com »)."_s);
    // The error label's text colour is the theme's down colour as resolved for that label.
    EXPECT_EQ(error->palette().color(QPalette::WindowText), Theme::down().resolved(error));
    EXPECT_TRUE(analyticsShows(page, u"signInButton"_s));
    screenshot(u"connect-failed"_s);

    // A sign-in that succeeds: a spinner while it runs, then the overview fills in by itself.
    AppSettings::shared().setLanguageChoice(u"en"_s);
    AppSettings::shared().setGoogleClientID(analyticsViewClientID);
    serveAccount({{1, u"Alpha"_s}, {2, u"Beta"_s}});
    script->outcome = WebSignInOutcome::callback(u"com.googleusercontent.apps.123-abc:/oauth2redirect?code=4/xy"_s);
    // The gate holds the token exchange open so the spinner state can be checked before the
    // sign-in finishes.
    FakeGate exchange;
    tokens.on("POST", u"/token"_s, FakeResponse::ok(analyticsViewTokenAnswer()).heldBy(exchange));
    turn();
    // outcome was set back to a successful callback above, so this sign-in reaches the token
    // exchange.
    page.findChild<QPushButton*>(u"signInButton"_s)->click();
    turn();
    EXPECT_TRUE(page.errorText().isEmpty()) << "a new sign-in clears the old text";
    EXPECT_TRUE(analyticsShows(page, u"signInProgress"_s));
    EXPECT_FALSE(analyticsShows(page, u"signInButton"_s));
    // Releasing the exchange lets the page load the account by itself; property 1's 1000 appears
    // as 1,000.
    exchange.open();
    ASSERT_TRUE(processEventsUntil([&page] {
        const QList<QLabel*> cells = page.findChildren<QLabel*>(u"nombre"_s);
        return !cells.isEmpty() && cells.first()->text() == u"1,000"_s;
    }));
    EXPECT_EQ(page.content().etat, analyticsPage::Etat::overview);
    EXPECT_TRUE(processEventsUntil([&page] { return !page.busy(); }));
}

TEST_F(AnalyticsViewTest, TheTableShowsEachPropertysStateFiguresAndTotals)
{
    // One gate holds all three properties' answers, so every dot starts as unknown.
    FakeGate hold;
    admin.on("GET",
             analyticsViewSummaries,
             FakeResponse::ok(summariesPage({{1, u"Alpha"_s}, {2, u"Beta"_s}, {3, u"Gamma"_s}})));
    serveOverview(1, 0, 0, &hold);
    serveOverview(3, 1234567, 2, &hold);
    // Property 2 fails both its report and its realtime request with 503, which gives a down dot,
    // dashes and the error card.
    data.on("POST", dataPath(2, "runReport"), FakeResponse::withStatus(503, "later").heldBy(hold));
    data.on("POST", dataPath(2, "runRealtimeReport"), FakeResponse::withStatus(503, "later").heldBy(hold));
    AnalyticsView& page = open();
    ASSERT_TRUE(processEventsUntil([this] { return dots().size() == 3; }));
    EXPECT_EQ(dots(), QList<SiteStatus>({SiteStatus::unknown, SiteStatus::unknown, SiteStatus::unknown}));
    EXPECT_FALSE(analyticsShows(page, u"errorCard"_s));

    hold.open();
    // The load has ended and recorded Beta's failure.
    ASSERT_TRUE(processEventsUntil([this] { return !store->isLoading() && !store->lastError().isEmpty(); }));
    turn();
    // Alpha is ok even with zero visits: a read report with no visit still counts as ok.
    EXPECT_EQ(dots(), QList<SiteStatus>({SiteStatus::ok, SiteStatus::down, SiteStatus::ok}));
    EXPECT_TRUE(analyticsShows(page, u"errorCard"_s));
    QStringList cells;
    for (const QLabel* cell : page.findChildren<QLabel*>(u"nombre"_s)) {
        cells.append(cell->text());
        // Every figure cell keeps its fixed width of 92 px.
        EXPECT_EQ(cell->width(), 92);
    }
    // Four figures per row. The totals add only the readable rows: 0 + 1,234,567 for the first
    // three figures and 0 + 2 for the last, with Beta's dashes left out.
    EXPECT_EQ(cells,
              QStringList({u"0"_s,
                           u"0"_s,
                           u"0"_s,
                           u"0"_s, // Alpha: read, no visit
                           u"—"_s,
                           u"—"_s,
                           u"—"_s,
                           u"—"_s, // Beta: failed
                           u"1,234,567"_s,
                           u"1,234,567"_s,
                           u"1,234,567"_s,
                           u"2"_s, // Gamma
                           u"1,234,567"_s,
                           u"1,234,567"_s,
                           u"1,234,567"_s,
                           u"2"_s})); // totals
    screenshot(u"overview"_s);
}

TEST_F(AnalyticsViewTest, ARowOpensItsPropertyAndKeepsItsColumns)
{
    const QString longName = u"A very long property name that cannot fit in the first column of the table"_s;
    // The store is filled directly, so the page has nothing to load before drawing.
    store->setProperties({{property(1), longName}, {property(2), u"Beta"_s}});
    // Reports seeded as read shortly before now count as fresh, which is why no Data API request
    // follows.
    store->setReports({{property(1), reportReadBefore(10, 5)}, {property(2), reportReadBefore(10, 6)}});
    AppSettings::shared().setLanguageChoice(u"de"_s);
    AnalyticsView& page = open();
    // The narrow width forces the long name to be cut.
    page.resize(520, 600);
    turn();
    EXPECT_EQ(page.findChild<QWidget*>(u"enTete"_s)->findChildren<QLabel*>().first()->text(), u"Property"_s);

    const QList<QWidget*> rows = page.findChildren<QWidget*>(u"propertyRow"_s);
    ASSERT_EQ(rows.size(), 2);
    QWidget* row = rows.first();
    const QList<QLabel*> cells = row->findChildren<QLabel*>(u"nombre"_s);
    ASSERT_EQ(cells.size(), 4);
    for (const QLabel* cell : cells) {
        EXPECT_EQ(cell->width(), 92);
    }
    // The space between two figures is part of the row.
    const QPoint gap((cells[0]->geometry().right() + cells[1]->geometry().left()) / 2, row->height() / 2);
    QTest::mouseClick(row, Qt::LeftButton, {}, gap);
    // Near the top-left corner of the second row.
    QTest::mouseClick(rows.last(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(pushed.size(), 2);
    EXPECT_EQ(pushed[0], SidebarItem::gaProperty(property(1)));
    EXPECT_EQ(pushed[1], SidebarItem::gaProperty(property(2)));

    QWidget* totals = page.findChild<QWidget*>(u"totalsRow"_s);
    EXPECT_EQ(totals->findChildren<QLabel*>().first()->text(), u"Gesamt"_s);
    // A click in the middle of the totals row must push nothing.
    QTest::mouseClick(totals, Qt::LeftButton, {}, QPoint(totals->width() / 2, totals->height() / 2));
    EXPECT_EQ(pushed.size(), 2) << "the totals row is not a link";

    auto* name = row->findChild<QWidget*>(u"propertyName"_s);
    ASSERT_NE(name, nullptr);
    // The name is narrower than its full text yet one line high, so it is cut rather than wrapped.
    EXPECT_LT(name->width(), name->fontMetrics().horizontalAdvance(longName));
    EXPECT_EQ(name->height(), name->fontMetrics().height());
    EXPECT_EQ(dataRequests(), 0) << "fresh reports are not read again";
}

TEST_F(AnalyticsViewTest, RefreshGivesWayToASpinnerAndReadsEveryPropertyAgain)
{
    serveAccount({{1, u"Alpha"_s}, {2, u"Beta"_s}});
    AnalyticsView& page = open();
    ASSERT_TRUE(processEventsUntil([this] { return store->reports().size() == 2 && !store->isLoading(); }));
    turn();
    settle();
    const int firstRead = dataRequests();
    // Two properties take six Data API requests, three per property.
    EXPECT_EQ(firstRead, 6);

    // A load started elsewhere also hides the button.
    FakeGate hold;
    serveOverview(2, 50, 1, &hold);
    // A load started on the store directly, not by the page, still swaps the refresh button for
    // the spinner.
    QCoro::Task<> elsewhere = store->loadReport(property(2));
    turn();
    EXPECT_TRUE(analyticsShows(page, u"refreshProgress"_s));
    EXPECT_FALSE(analyticsShows(page, u"refreshButton"_s));
    hold.open();
    // waitFor blocks until the held load has finished, so the button can come back.
    QCoro::waitFor(std::move(elsewhere));
    turn();
    ASSERT_TRUE(analyticsShows(page, u"refreshButton"_s));
    settle();
    const int beforeRefresh = dataRequests();

    now = now.addSecs(1); // every report is now older than the refresh's age limit of 0 s
    page.findChild<QPushButton*>(u"refreshButton"_s)->click();
    ASSERT_TRUE(processEventsUntil([&] { return dataRequests() == beforeRefresh + 6 && !store->isLoading(); }));
    // Refresh reads the account summaries a second time, not only the reports.
    EXPECT_EQ(adminRequestsOn("/v1beta/accountSummaries?pageSize=200"), 2);
    settle();

    // Coming back to the overview within 300 s reads nothing from the Data API.
    const int beforeReturn = dataRequests();
    // open replaces the view; the new page finds the reports read within 300 s and requests
    // nothing.
    open();
    turn();
    settle();
    EXPECT_EQ(dataRequests(), beforeReturn);
}

TEST_F(AnalyticsViewTest, SignOutEmptiesTheOverviewAndANewSignInReadsEverythingAgain)
{
    serveAccount({{1, u"Alpha"_s}, {2, u"Beta"_s}});
    AnalyticsView& page = open();
    ASSERT_TRUE(processEventsUntil([this] { return store->reports().size() == 2 && !store->isLoading(); }));
    settle();
    turn();
    // A host list for property 1 lets the test check that hosts survive sign-out.
    store->setHosts(property(1), {});
    const QMap<QString, SiteStatus> etats = store->etats();

    // Sign-out removes the tokens and empties properties, reports and realtime, but keeps etats
    // and hosts.
    page.findChild<QPushButton*>(u"signOutButton"_s)->click();
    EXPECT_FALSE(keychain.load(u"google.tokens"_s).has_value());
    EXPECT_TRUE(store->properties().isEmpty());
    EXPECT_TRUE(store->reports().isEmpty());
    EXPECT_TRUE(store->realtime().isEmpty());
    EXPECT_EQ(store->etats(), etats);
    EXPECT_TRUE(store->hosts().contains(property(1)));
    turn();
    EXPECT_TRUE(analyticsShows(page, u"connectCard"_s));

    const int before = dataRequests();
    // The sign-in script still holds SetUp's successful callback, so only the token endpoint needs
    // an answer.
    tokens.on("POST", u"/token"_s, FakeResponse::ok(analyticsViewTokenAnswer()));
    page.findChild<QPushButton*>(u"signInButton"_s)->click();
    ASSERT_TRUE(processEventsUntil([&] { return !page.busy() && store->reports().size() == 2; }));
    settle();
    // GE, not EQ: at least three requests per property, because sign-out left no report fresh.
    EXPECT_GE(dataRequests(), before + 6) << "no report is fresh any more";
    turn();
    EXPECT_EQ(page.findChildren<QWidget*>(u"propertyRow"_s).size(), 2);
}

TEST_F(AnalyticsViewTest, LeavingThePageLetsAStartedStoreLoadFinishAndDropsTheRest)
{
    FakeGate hold;
    // The summaries answer is held so the page can be destroyed while its first request is in
    // flight.
    admin.on("GET", analyticsViewSummaries, FakeResponse::ok(summariesPage({{1, u"Alpha"_s}})).heldBy(hold));
    serveOverview(1, 10, 1);
    open();
    ASSERT_TRUE(processEventsUntil([this] { return adminRequestsOn("/v1beta/accountSummaries?pageSize=200") == 1; }));
    // Destroying the view here leaves the store's request running.
    view.reset();
    hold.open();
    // The store's started request still completes and fills the properties.
    ASSERT_TRUE(processEventsUntil([this] { return !store->properties().isEmpty(); }));
    settle();
    EXPECT_TRUE(store->lastError().isEmpty()) << "leaving is no failure";
    // The property must not be marked down, since leaving is not a failure.
    EXPECT_NE(store->etats().value(property(1), SiteStatus::unknown), SiteStatus::down);
    EXPECT_TRUE(processEventsUntil([this] { return !store->isLoading(); }));
    settle();
    // The report reads that the page would have started next never happen.
    EXPECT_EQ(dataRequests(), 0) << "the page's next step is dropped";
}

TEST_F(AnalyticsViewTest, ManyStoreChangesInOneTurnDrawThePageOnce)
{
    store->setProperties({{property(1), u"Alpha"_s}});
    store->setReports({{property(1), reportReadBefore(10)}});
    AnalyticsView& page = open();
    turn();
    // Baseline count of redraws after the first draw has settled.
    const int drawn = page.redrawCount();
    // Four store changes in one turn must not redraw at once.
    store->setRealtime(property(1), 3);
    store->setEtat(property(1), SiteStatus::ok);
    store->setLastError(u"x"_s);
    store->setReport(property(1), reportReadBefore(5, 9));
    EXPECT_EQ(page.redrawCount(), drawn);
    turn();
    // They are merged into exactly one redraw on the next turn.
    EXPECT_EQ(page.redrawCount(), drawn + 1);
    EXPECT_TRUE(analyticsShows(page, u"errorCard"_s));
}

TEST_F(AnalyticsViewTest, PropertyAndHostPagesShowTheirTitleToolbarAndErrorOnly)
{
    store->setProperties({{property(1), u"Alpha"_s}});
    // On property and host pages only the title, the toolbar and this error are expected to show.
    store->setLastError(u"Google API 500 : x"_s);
    AnalyticsView& page = open(property(1));
    EXPECT_EQ(page.content().etat, analyticsPage::Etat::property);
    EXPECT_EQ(page.findChild<TitrePastille*>()->texte(), u"Alpha"_s);
    EXPECT_TRUE(analyticsShows(page, u"errorCard"_s));
    // The property page has no sign-out button and no table.
    EXPECT_FALSE(analyticsShows(page, u"signOutButton"_s));
    EXPECT_FALSE(analyticsShows(page, u"tableCard"_s));
    view.reset();
    // The host page takes the host as its title.
    AnalyticsView& hostPage = open(property(1), u"shop.example"_s);
    EXPECT_EQ(hostPage.content().etat, analyticsPage::Etat::host);
    EXPECT_EQ(hostPage.findChild<TitrePastille*>()->texte(), u"shop.example"_s);
    view.reset();
    // Loads started by either page keep running after the view is gone.
    EXPECT_TRUE(processEventsUntil([this] { return !store->isLoading(); })) << "the loads run to their end";
}

TEST_F(AnalyticsViewTest, AnAccountWithoutPropertiesShowsTheEmptyStateInsteadOfTheTable)
{
    // The account lists no property at all.
    admin.on("GET", analyticsViewSummaries, FakeResponse::ok(R"({"accountSummaries":[]})"));
    AnalyticsView& page = open();
    ASSERT_TRUE(processEventsUntil(
        [this] { return adminRequestsOn("/v1beta/accountSummaries?pageSize=200") == 1 && !store->isLoading(); }));
    turn();
    // The toolbar stays, and the empty card takes the table's place.
    EXPECT_TRUE(analyticsShows(page, u"barreOutils"_s));
    EXPECT_FALSE(analyticsShows(page, u"tableCard"_s));
    ASSERT_TRUE(analyticsShows(page, u"emptyCard"_s));
    const QLabel* text = page.findChild<QWidget*>(u"emptyCard"_s)->findChild<QLabel*>();
    EXPECT_EQ(text->text(),
              u"No Google Analytics property is readable by this account. Create one on analytics.google.com, or "
              u"ask for read access if it belongs to another account."_s);
}

namespace
{
// A full property in the store: its report with three days, the 28 days before, its sheet, two host rows,
// breakdowns and realtime figures.
void analyticsViewFillShop(AnalyticsStore& store, const QString& shop)
{
    // Fills the store directly so no request is needed to draw the property and host pages.
    store.setProperties({{shop, u"Shop"_s}});
    GAReport report;
    report.users = 150;
    report.sessions = 10;
    report.pageViews = 300;
    report.newUsers = 40;
    report.engagementRate = 0.6789;
    report.avgDuration = 125;
    report.viewsPerSession = 2.34;
    for (int day = 1; day <= 3; ++day) {
        // Three daily points at UTC midnight, 1 to 3 March, with values 10, 20 and 30.
        report.daily.append({QDateTime(QDate(2024, 3, day), QTime(0, 0), Qt::UTC), day * 10});
    }
    GAReport before;
    // The period before has 100 users against 150, which the first tile shows as ▲ 50 %.
    before.users = 100;
    store.setReport(shop, report);
    store.setPrevious(shop, before);
    store.setInfo(shop, {u"Europe/Paris"_s, u"EUR"_s, u"42"_s, u"2021-03-04"_s});
    // Two host rows, so the host table draws exactly one divider between them.
    store.setHosts(shop, {{u"shop.example"_s, 1234567, 20, 30, 4}, {u"blog.example"_s, 10, 1, 1, 0}});
    QList<GABreak> pages;
    // Ten pages with long paths give nine dividers and a label that must be cut.
    for (int index = 0; index < 10; ++index) {
        pages.append({u"/a-very-long-path/that-goes-on/and-on/for-a-while/until-it-can-no-longer-fit-%1"_s.arg(index),
                      100 - index,
                      50,
                      70});
    }
    store.setRepartitions(shop, {{u"pagePath"_s, pages}, {u"country"_s, {{u"France"_s, 12, 13, 14}}}});
    // The earliest entry is three minutes ago, so the minutes axis runs from -3 to 0.
    store.setRealtimeMinutes(shop, {{3, 1}, {0, 2}});
    store.setRealtimePages(shop, {{u"/checkout"_s, 2, 0, 0}});
}
} // namespace

TEST_F(AnalyticsViewTest, ThePropertyPageDrawsEveryPartAndItsHostRowsOpenTheHostPage)
{
    const QString shop = property(1);
    analyticsViewFillShop(*store, shop);
    AnalyticsView& page = open(shop);
    // The page's own load finds no answer: a failed load keeps every entry shown.
    ASSERT_TRUE(processEventsUntil([this] { return !store->isLoading(); }));
    // A tall size lays out every part before the checks.
    page.resize(900, 2400);
    turn();
    EXPECT_TRUE(analyticsShows(page, u"propertyPage"_s));
    EXPECT_EQ(page.findChildren<QWidget*>(u"tuile"_s).size(), 10);
    EXPECT_EQ(page.findChild<QLabel*>(u"tuileChangement"_s)->text(), u"▲ 50 %"_s);
    EXPECT_TRUE(analyticsShows(page, u"ficheTechnique"_s));
    // The host subtitle belongs only to host pages.
    EXPECT_FALSE(analyticsShows(page, u"hostSubtitle"_s));

    // The host table: a divider between its two rows, none after the last, and a click opens the host.
    auto* table = page.findChild<QWidget*>(u"hostsTable"_s);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->findChildren<QWidget*>(u"divider"_s).size(), 1);
    QList<QWidget*> rows = table->findChildren<QWidget*>(u"hostRow"_s);
    ASSERT_EQ(rows.size(), 2);
    // Clicked near the right edge, on the second row, which is blog.example.
    QTest::mouseClick(rows[1], Qt::LeftButton, {}, QPoint(rows[1]->width() - 5, rows[1]->height() / 2));
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed[0], SidebarItem::gaHost(shop, u"blog.example"_s));

    // The breakdowns: the realtime panel, then the cards in their fixed order.
    QList<QWidget*> cards = page.findChildren<QWidget*>(u"repartition"_s);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->accessibleName(), u"pagePath"_s);
    EXPECT_EQ(cards[1]->accessibleName(), u"country"_s);
    // Ten page rows leave nine dividers, none after the last.
    EXPECT_EQ(cards[0]->findChildren<QWidget*>(u"divider"_s).size(), 9);
    EXPECT_LT(cards[0]->y(), cards[1]->y());
    EXPECT_LT(page.findChild<QWidget*>(u"tempsReel"_s)->y(), cards[0]->y());

    // A long label keeps one line, cut in the middle; the figures keep their width.
    page.resize(700, 2400);
    turn();
    const QWidget* row = cards[0]->findChildren<QWidget*>(u"breakRow"_s).first();
    const QWidget* label = row->findChild<QWidget*>(u"breakLabel"_s);
    // The test cuts the full label, kept in accessibleName, at the label's width the same way and
    // checks the result.
    const QString shown = label->fontMetrics().elidedText(label->accessibleName(), Qt::ElideMiddle, label->width());
    EXPECT_LT(label->height(), 2 * label->fontMetrics().height()) << "one line";
    EXPECT_TRUE(shown.contains(u"…"_s)) << shown.toStdString();
    // The first row is index 0; a middle cut keeps the "-0" ending.
    EXPECT_TRUE(shown.endsWith(u"-0"_s)) << "cut in the middle: " << shown.toStdString();
    for (const QLabel* figure : row->findChildren<QLabel*>(u"nombre"_s)) {
        EXPECT_EQ(figure->width(), analyticsPage::largeurNombre);
    }

    // The minutes chart: one place per minute from three minutes ago to now; the days in UTC.
    auto* minutes = page.findChild<QChartView*>(u"minutesChart"_s);
    ASSERT_TRUE(minutes);
    auto* minuteAxis = qobject_cast<QBarCategoryAxis*>(minutes->chart()->axes(Qt::Horizontal).first());
    EXPECT_EQ(minuteAxis->categories(), QStringList({u"-3"_s, u"-2"_s, u"-1"_s, u"0"_s}));
    EXPECT_EQ(minutes->height(), 110);
    auto* days = page.findChild<QChartView*>(u"usersChart"_s);
    ASSERT_TRUE(days);
    EXPECT_EQ(days->height(), 200);
    // The day labels come from the UTC dates and the en-US locale set in SetUp.
    EXPECT_EQ(qobject_cast<QBarCategoryAxis*>(days->chart()->axes(Qt::Horizontal).first())->categories(),
              QStringList({u"1 Mar"_s, u"2 Mar"_s, u"3 Mar"_s}));
    // Back to the wider width before the screenshots.
    page.resize(900, 2400);
    turn();
    screenshot(u"property"_s);
}

TEST_F(AnalyticsViewTest, TheHostPageHasItsSubtitleAndNoHostTable)
{
    const QString shop = property(1);
    analyticsViewFillShop(*store, shop);
    AnalyticsView& page = open(shop, u"shop.example"_s);
    turn();
    // The loading row follows the store's loading flag while no host report exists yet.
    EXPECT_EQ(analyticsShows(page, u"loadingRow"_s), store->isLoading()) << "no host report yet";
    // Without a host report the page shows no tiles, before and after the load.
    EXPECT_FALSE(analyticsShows(page, u"tuiles"_s));
    ASSERT_TRUE(processEventsUntil([this] { return !store->isLoading(); }));
    turn();
    EXPECT_FALSE(analyticsShows(page, u"loadingRow"_s));
    EXPECT_FALSE(analyticsShows(page, u"tuiles"_s));

    // Host reports live under hostKey(property, host), apart from the property's own.
    const QString key = AnalyticsStore::hostKey(shop, u"shop.example"_s);
    store->setHostReport(key, store->reports().value(shop));
    // A stream for this host gives the id 111, which appears among the info values.
    store->setStreams(shop, {{u"111"_s, u"shop.example"_s, QString()}});
    // Realtime set under the host key only, so its chart has the single minute 0.
    store->setRealtimeMinutes(key, {{0, 1}});
    page.resize(900, 1800);
    turn();
    EXPECT_FALSE(analyticsShows(page, u"loadingRow"_s));
    EXPECT_EQ(page.findChild<QLabel*>(u"hostSubtitle"_s)->text(), u"Shop · Last 28 days"_s);
    EXPECT_FALSE(analyticsShows(page, u"parSite"_s));
    // The breakdowns were set under the property key, so the host page shows none.
    EXPECT_FALSE(analyticsShows(page, u"repartition"_s)) << "the breakdowns are the host key's";
    auto* minutes = page.findChild<QChartView*>(u"minutesChart"_s);
    ASSERT_TRUE(minutes);
    EXPECT_EQ(qobject_cast<QBarCategoryAxis*>(minutes->chart()->axes(Qt::Horizontal).first())->categories(),
              QStringList({u"0"_s}));
    QStringList values;
    for (const QLabel* each : page.findChildren<QLabel*>(u"ligneInfoValeur"_s)) {
        values.append(each->text());
    }
    EXPECT_TRUE(values.contains(u"111"_s));
    screenshot(u"host"_s);
}
