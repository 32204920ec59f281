/*
 * Tests the menu-bar menu built over a model context and a monitor, and the ouvrirApp function
 * that raises main windows. A fixture opens an in-memory store, sets French, turns off the backup
 * frequency and inserts sites with a given status. A recording web handler and a recording monitor
 * capture what menu actions do. Tests trigger actions and read back opened addresses or requested
 * checks. They watch the menu follow saves, the monitor's running state, aboutToShow and language
 * changes, then create real main windows to see which ones ouvrirApp brings forward.
 */
#include "app/menubar/MenuBarExtra.h"

#include "app/AppServices.h"
#include "app/startup/VarnetholmApp.h"
#include "app/window/MainWindow.h"
#include "app/window/OuvrirApp.h"
#include "fakes/MemoryStore.h"
#include "fakes/RecordingMonitor.h"
#include "fakes/net/RecordingWebHandler.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/store/ModelContext.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
struct MenuBarFixture
{
    // The store is declared before the context because members are initialised in declaration
    // order and the context is a reference into the store.
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    store::ModelContext& context = store->mainContext();
    AppServices services;
    RecordingMonitor monitor;
    RecordingWebHandler browser;

    MenuBarFixture()
    {
        // The shared settings persist between tests, so each fixture resets them; a frequency of 0
        // means no reference frequency, so no overdue line unless a test sets one.
        AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
        AppSettings::shared().setBackupFrequencyDays(0);
    }

    Site* addSite(const QString& name, const QString& url, qint64 raw)
    {
        // The site is only inserted, not saved, so nothing announces it to the menu until a save
        // or an explicit refresh.
        Site* site =
            context.insert(std::make_unique<Site>(name, url, QString(), QString(), QString(), 0, 200, nullptr));
        // The raw status decides whether the site gets an outage row, a warning row or none.
        site->lastStatusRaw = raw;
        return site;
    }
};

// Flattens the menu's actions into strings, with --- for separators, so a whole menu compares as
// one list.
QStringList texts(const QMenu& menu)
{
    QStringList out;
    const QList<QAction*> actions = menu.actions();
    for (QAction* action : actions) {
        out.append(action->isSeparator() ? QStringLiteral("---") : action->text());
    }
    return out;
}

// Returns the first action whose text matches exactly, or nullptr, which the tests assert against
// before triggering.
QAction* actionNamed(const QMenu& menu, const QString& text)
{
    const QList<QAction*> actions = menu.actions();
    for (QAction* action : actions) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}
} // namespace

TEST(MenuBarExtra, ChoosingASiteHandsItsAddressToTheBrowser)
{
    MenuBarFixture fixture;
    fixture.addSite(QStringLiteral("Boutique"), QStringLiteral("https://shop.example/admin?x=1"), 3);
    // A file address with a warning status is still listed, with its whole address as the row
    // text.
    fixture.addSite(QStringLiteral("Local"), QStringLiteral("file:///etc/hosts"), 2);
    MenuBarExtra extra(fixture.services, &fixture.context, fixture.monitor);
    extra.refreshMenu(); // the inserts are not saved: nothing announced them

    // The row text is the name, an em dash and the host only; the path and query are not shown but
    // are still opened below.
    QAction* shop = actionNamed(extra.menu(), QStringLiteral("Boutique — shop.example"));
    ASSERT_NE(shop, nullptr);
    shop->trigger();
    EXPECT_EQ(fixture.browser.openedTexts(), QStringList{QStringLiteral("https://shop.example/admin?x=1")});

    // An address that is not a web address is never handed over.
    QAction* local = actionNamed(extra.menu(), QStringLiteral("Local — file:///etc/hosts"));
    ASSERT_NE(local, nullptr);
    local->trigger();
    // Still one opened address: triggering the file row handed nothing to the browser.
    EXPECT_EQ(fixture.browser.opened.size(), 1);
}

TEST(MenuBarExtra, CheckNowStartsACheckAndIsDisabledWhileOneRuns)
{
    MenuBarFixture fixture;
    MenuBarExtra extra(fixture.services, &fixture.context, fixture.monitor);
    // The check action is found by object name, and looked up again after each running change so
    // the test reads the action the menu holds at that moment.
    QAction* verifier = extra.menu().findChild<QAction*>(QStringLiteral("verifierAction"));
    ASSERT_NE(verifier, nullptr);
    EXPECT_TRUE(verifier->isEnabled());
    verifier->trigger();
    // Triggering asks the monitor for one check on the fixture's context.
    EXPECT_EQ(fixture.monitor.checks, QList<store::ModelContext*>{&fixture.context});

    fixture.monitor.setRunning(true); // started elsewhere: by the timer or another screen
    verifier = extra.menu().findChild<QAction*>(QStringLiteral("verifierAction"));
    ASSERT_NE(verifier, nullptr);
    EXPECT_FALSE(verifier->isEnabled());
    fixture.monitor.setRunning(false);
    EXPECT_TRUE(extra.menu().findChild<QAction*>(QStringLiteral("verifierAction"))->isEnabled());
}

TEST(MenuBarExtra, TheMenuFollowsSavedSitesPendingUpdatesAndTheBackupSettings)
{
    MenuBarFixture fixture;
    QList<Site*> counted;
    // The pending-update hook sees the sites and returns twice their number, so one site shows as
    // (2) in the menu.
    fixture.services.misesAJourEnAttente = [&counted](const QList<Site*>& sites) {
        counted = sites;
        return qsizetype(2 * sites.size());
    };
    MenuBarExtra extra(fixture.services, &fixture.context, fixture.monitor);
    // With no site and no updates, the first entry is the all-good line.
    EXPECT_EQ(texts(extra.menu()).constFirst(), QStringLiteral("Tout va bien"));

    Site* down = fixture.addSite(QStringLiteral("Blog"), QStringLiteral("https://blog.example"), 3);
    ASSERT_TRUE(fixture.context.save().ok()); // a save announces the change: the menu is built again
    // Only the saved site reaches the hook, and it is the outage row's site.
    EXPECT_EQ(counted, QList<Site*>{down});
    EXPECT_EQ(texts(extra.menu()),
              (QStringList{QStringLiteral("Blog — blog.example"),
                           QStringLiteral("---"),
                           QStringLiteral("Tout mettre à jour (2)"),
                           QStringLiteral("---"),
                           QStringLiteral("Vérifier maintenant"),
                           QStringLiteral("Ouvrir Varnetholm"),
                           QStringLiteral("---"),
                           QStringLiteral("Quitter")}));

    const double now = double(QDateTime::currentSecsSinceEpoch());
    struct Case
    {
        const char* name;
        qint64 frequency;
        double lastBackup;
        bool overdue;
    };
    // With a 7-day frequency, eight days ago is 691200 seconds, beyond 604800, so overdue; an hour
    // ago, 3600 seconds, is not. A last backup of 0 with a frequency counts as never backed up.
    const Case cases[] = {
        {"no reference frequency", 0, 0, false},
        {"never backed up", 7, 0, true},
        {"eight days ago, every seven days", 7, now - 8 * 86400, true},
        {"backed up an hour ago", 7, now - 3600, false},
    };
    const QString overdue = QStringLiteral("Sauvegarde en retard");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings::shared().setBackupFrequencyDays(c.frequency);
        AppSettings::shared().setLastBackupAt(c.lastBackup);
        Q_EMIT extra.menu().aboutToShow(); // read again each time the menu opens
        EXPECT_EQ(texts(extra.menu()).contains(overdue), c.overdue);
    }

    // A language change rebuilds the menu without waiting for aboutToShow.
    AppSettings::shared().setLanguageChoice(QStringLiteral("de"));
    EXPECT_EQ(texts(extra.menu()).constLast(), QStringLiteral("Beenden"));
}

TEST(MenuBarExtra, OpeningTheAppBringsOnlyOpenMainWindowsForward)
{
    // A temporary home keeps the defaults file and the data folder out of the real user
    // directories.
    QTemporaryDir home;
    UserDefaults defaults(home.filePath(QStringLiteral("defaults.plist")));
    VarnetholmApp::Environment environment;
    environment.host = VarnetholmApp::Host::unitTest;
    environment.dossier = home.filePath(QStringLiteral("Varnetholm"));
    environment.defaults = &defaults;
    // Empty services are enough here, since only window handling is exercised.
    VarnetholmApp app(AppServices{}, environment);
    // Main windows are deleted once closed: hold them through guards.
    QPointer<MainWindow> first = app.openMainWindow();
    QPointer<MainWindow> closed = app.openMainWindow();
    QPointer<MainWindow> last = app.openMainWindow();
    QWidget other; // not a main window
    other.show();
    closed->close();
    last->showMinimized();

    // Of the three main windows and the plain widget, only the still-open main windows are
    // treated: the visible first one and the minimised last one.
    const QList<QWidget*> treated = ouvrirApp();
    EXPECT_EQ(treated.size(), 2);
    EXPECT_TRUE(treated.contains(first.data()));
    EXPECT_TRUE(treated.contains(last.data()));
    EXPECT_FALSE(last->isMinimized());
    // The closed window may already be deleted, leaving the guard null, or at least stays hidden.
    EXPECT_TRUE(!closed || !closed->isVisible());

    first->close();
    last->close();
    EXPECT_TRUE(ouvrirApp().isEmpty()); // it opens nothing again
}
