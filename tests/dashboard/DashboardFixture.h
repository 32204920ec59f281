/*
 * Builds one dashboard page per test on top of loopback servers, a memory store and a virtual
 * clock, and tears it down so that no test leaks work or environment into the next. The
 * constructor points the Google and App Store endpoint variables at the fakes and gives each a
 * default answer. Tests then seed sites, call page() to show the view, and call settle() to wait
 * for the work that showing starts. The members are built in declaration order, so the folder
 * comes before the defaults and the Xcode path, and the saved Google tokens come before
 * GoogleAuth. The destructor waits for every load before it unsets the variables.
 */
#pragma once

#include "analytics/AnalyticsStore.h"
#include "analytics/GoogleAuth.h"
#include "console/Console.h"
#include "dashboard/DashboardView.h"
#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/RecordingMonitor.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/FakeWebSignInSession.h"
#include "fakes/net/PublicVersionsFake.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "monitor/versions/DernieresVersions.h"
#include "platform/async/VirtualClock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/net/Endpoints.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/controls/AppBadge.h"
#include "xcodeapps/XcodeAppsStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

// The dashboard page over a memory store, with every service it starts on loopback fakes: the monitor
// records its checks, the public versions, the Google Analytics APIs (signed in, no property unless a test
// serves some) and the App Store lookup (nothing on sale unless a test says otherwise) answer from this
// process, and the Xcode folder is a temporary one that holds no project until a test makes some.
struct DashboardFixture
{
    DashboardFixture()
    {
        // The constructor body runs after every member is built, so the settings already exist
        // here.
        settings.setLanguageChoice(QStringLiteral("fr"));
        settings.setXcodeDir(xcodeRoot());
        // Each server must be listening before pointAt, which reads its baseUrl.
        EXPECT_TRUE(admin.listen() && data.listen() && tokens.listen() && appStore.listen());
        pointAt(QStringLiteral("VARNETHOLM_ENDPOINT_GOOGLE_ANALYTICS_ADMIN"), admin);
        pointAt(QStringLiteral("VARNETHOLM_ENDPOINT_GOOGLE_ANALYTICS_DATA"), data);
        pointAt(QStringLiteral("VARNETHOLM_ENDPOINT_GOOGLE_TOKEN"), tokens);
        pointAt(endpoints::environmentVariable(Endpoint::appStoreLookup), appStore);
        // An empty account list stands as the default; tests that need properties serve another
        // answer on the same route.
        admin.on("GET", QStringLiteral("/v1beta/accountSummaries"), FakeResponse::ok(R"({"accountSummaries":[]})"));
        appStore.on("GET", QStringLiteral("/lookup"), FakeResponse::ok(R"({"resultCount":0,"results":[]})"));
    }
    ~DashboardFixture()
    {
        // Answers that arrive after the store or the servers are gone would have nothing to land
        // on, so the fixture waits until no Google or Xcode load runs and no admin or data request
        // is pending.
        EXPECT_TRUE(processEventsUntil([this] {
            return !analytics.isLoading() && !xcode.isLoading() && admin.inFlight() == 0 && data.inFlight() == 0;
        }));
        // One more turn delivers whatever those last answers queued.
        QCoreApplication::processEvents();
        // The variables are unset so that the next fixture's endpoints do not inherit these
        // servers' ports.
        for (const QByteArray& name : std::as_const(m_variables)) {
            qunsetenv(name.constData());
        }
    }
    DashboardFixture(const DashboardFixture&) = delete;
    DashboardFixture& operator=(const DashboardFixture&) = delete;

    Site* site(const QString& name, SiteStatus status, bool checked = false)
    {
        Site* site = context().insert(std::make_unique<Site>(name,
                                                             QStringLiteral("https://%1.example/").arg(name),
                                                             QString(),
                                                             QString(),
                                                             QString(),
                                                             0,
                                                             200,
                                                             nullptr));
        // The status is stored as its raw integer, the form the model keeps.
        site->lastStatusRaw = qint64(status);
        if (checked) {
            // Only checked sites get a last-check instant, set from the wall clock and not from
            // the virtual clock.
            site->lastCheckedAt = QDateTime::currentDateTimeUtc();
        }
        return site;
    }

    store::ModelContext& context()
    {
        return store->mainContext();
    }

    /// The page, in the window, shown: showing it starts its work.
    DashboardView* page(int height = 600)
    {
        // The first callback reports zero for any list of sites. The other two record what the
        // page pushes, so tests can read pushed and pushedSites.
        auto* view = new DashboardView({context(),
                                        monitor,
                                        settings,
                                        analytics,
                                        versions,
                                        xcode,
                                        console,
                                        boites,
                                        clock,
                                        [](const QList<Site*>&) { return qsizetype(0); },
                                        [this](const SidebarItem& item) { pushed.append(item); },
                                        [this](Site& site) {
                                            pushedSites.append(&site);
                                        }},
                                       &window);
        // The first call gives the window a margin-free vertical layout. Later calls stack further
        // views in that same layout.
        if (!window.layout()) {
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        window.layout()->addWidget(view);
        window.resize(900, height);
        // The view is parented to the window, so the window owns it and deletes it last.
        window.show();
        return view;
    }

    // Lets the work started by showing the page end, and its redraws happen.
    void settle()
    {
        // WordPress having a latest version shows that the public versions fetch has ended.
        EXPECT_TRUE(processEventsUntil([this] {
            return versions.derniere(QStringLiteral("WordPress")).has_value() && !analytics.isLoading()
                   && !xcode.isLoading();
        }));
        QCoreApplication::processEvents();
    }

    qsizetype versionChecks() const
    {
        qsizetype count = 0;
        for (const FakeRequest& request : publicServices.server.requests()) {
            // The bool adds 1 for each request under the WordPress path and 0 for the rest.
            count += request.target.startsWith(PublicVersionsFake::wordPressPath);
        }
        return count;
    }

    /// The Xcode folder of the settings; it exists once a project is made in it.
    QString xcodeRoot() const
    {
        // folder is declared first, so it exists before the defaults and the constructor use this
        // path.
        return folder.filePath(QStringLiteral("xcode"));
    }

    /// The instant the Google services take for now: tokens' expiries and reports' ages.
    static QDateTime googleNow()
    {
        // A fixed instant keeps token expiries and report ages the same on every run, whatever the
        // wall clock says.
        return QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc());
    }

    QTemporaryDir folder;
    MemoryKeychain keychain;
    KeychainGuard keychainGuard{&keychain};
    // The saved access token expires one hour after googleNow, so GoogleAuth, which is built
    // later, finds a valid sign-in.
    bool googleSignedIn =
        keychain
            .save(QStringLiteral("google.tokens"),
                  GoogleTokens{QStringLiteral("A1"), QStringLiteral("R1"), googleNow().addSecs(3600)}.toJson())
            .ok();
    PublicVersionsFake publicServices;
    FakeHttpServer admin;
    FakeHttpServer data;
    FakeHttpServer tokens;
    FakeHttpServer appStore;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.plist"))};
    AppSettings settings{defaults};
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    RecordingMonitor monitor;
    VirtualClock clock;
    // clock is declared above gauth, so the reference given here is already built.
    GoogleAuth gauth{googleEnvironment(clock)};
    AnalyticsStore analytics{AnalyticsStore::Environment{&gauth, &clock, &DashboardFixture::googleNow}};
    DernieresVersions versions{DernieresVersions::Environment{}};
    XcodeAppsStore xcode{XcodeAppsStore::Environment{&clock, &settings}};
    Console console;
    AppBadge badge{QDBusConnection(QStringLiteral("no-bus"))};
    MailboxStore boites{badge};
    QWidget window;
    QList<SidebarItem> pushed;
    QList<Site*> pushedSites;

private:
    static GoogleAuth::Environment googleEnvironment(Clock& clock)
    {
        GoogleAuth::Environment environment;
        // The sign-in session runs an empty script. The saved tokens stand for the signed-in
        // state.
        environment.session = std::make_unique<FakeWebSignInSession>(std::make_shared<FakeWebSignInSession::Script>());
        environment.now = &DashboardFixture::googleNow;
        environment.clock = &clock;
        return environment;
    }

    void pointAt(const QString& variable, const FakeHttpServer& server)
    {
        // The name is kept so that the destructor can unset it.
        m_variables.append(variable.toLatin1());
        qputenv(m_variables.last().constData(), server.baseUrl().toEncoded());
    }

    QList<QByteArray> m_variables;
};
