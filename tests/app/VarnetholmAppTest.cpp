/*
 * Tests how VarnetholmApp starts up and what its windows show. Harness provides a temporary home
 * with a data folder and a defaults file, plus services whose start-up steps, staged-restore swap,
 * notifications, monitor factory and menu backup and restore commands record what they are asked.
 * Each event is tagged with whether the store file and the seeded key existed at that moment. The
 * tests check the start-up order, behaviour on an unreadable store, file rights, the unit-test
 * host, sharing of one monitor, the menu commands and their translations, the settings window, the
 * banner, the appearance and the language of Qt's own dialogs. Language and appearance are set on
 * shared AppSettings, and later tests see whatever value was last set.
 */
#include "app/startup/VarnetholmApp.h"

#include "app/menubar/MenuBarExtra.h"
#include "app/window/ErreurOuvertureBaseView.h"
#include "app/window/MainContent.h"
#include "app/window/MainWindow.h"
#include "app/window/RootView.h"
#include "fakes/LogRecorder.h"
#include "fakes/QtPrinters.h"
#include "fakes/RecordingMonitor.h"
#include "model/AppSettings.h"
#include "model/EtatBase.h"
#include "navigation/UnavailablePage.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/Files.h"
#include "platform/store/Store.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/theme/Theme.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace
{
// The first-launch test shows that this default is written between the notifications and the first
// start-up step.
const QString seededKey = QStringLiteral("vrn.seeded.v1");

// Gives each step a readable name for the event list, and "?" for any value outside the listed
// ones.
const char* stepName(StartupStep step)
{
    switch (step) {
    case StartupStep::amorcerFournisseurs:
        return "amorcerFournisseurs";
    case StartupStep::reimporterTrousseau:
        return "reimporterTrousseau";
    case StartupStep::importerSites:
        return "importerSites";
    case StartupStep::importerFiches:
        return "importerFiches";
    case StartupStep::amorcerCleImages:
        return "amorcerCleImages";
    case StartupStep::importerReglages:
        return "importerReglages";
    case StartupStep::separerBasesEtComptes:
        return "separerBasesEtComptes";
    case StartupStep::restaurerChantiers:
        return "restaurerChantiers";
    case StartupStep::importerChantiers:
        return "importerChantiers";
    }
    return "?";
}

// Plugs a recorder into every service the start-up sequence and the scenes call, and notes for each call
// what had happened before it (store file there, "vrn.seeded.v1" written).
struct Harness
{
    // QTemporaryDir deletes its folder with the harness. dossier, storePath and defaults are
    // declared after home, so they are built from its path.
    QTemporaryDir home;
    QString dossier = home.filePath(QStringLiteral("data/Varnetholm"));
    QString storePath = dossier + QStringLiteral("/Varnetholm.store");
    UserDefaults defaults{home.filePath(QStringLiteral("config/defaults.plist"))};
    QStringList events;
    std::optional<RestaurationEnAttente> restauration;
    QList<store::ModelContext*> restaurations;
    QList<store::ModelContext*> sauvegardes;
    RecordingMonitor* monitor = nullptr;
    int monitorsMade = 0;

    // For example, "(store=yes, seeded=no)" when the store file exists but the seeded key has not
    // been written yet.
    QString state() const
    {
        return QStringLiteral("(store=%1, seeded=%2)")
            .arg(QFile::exists(storePath) ? QStringLiteral("yes") : QStringLiteral("no"),
                 defaults.contains(seededKey) ? QStringLiteral("yes") : QStringLiteral("no"));
    }

    // Passing false leaves sauvegarderDepuisMenu and restaurerDepuisMenu unset, which is the case
    // where the menu commands must say they are not available.
    AppServices services(bool withMenuActions = true)
    {
        AppServices services;
        services.appliquerRestaurationEnAttente = [this](const RestaurationEnAttente& files) {
            restauration = files;
            events.append(QStringLiteral("restauration") + state());
        };
        // Every step in startupOrder records its name and the state at the time it runs, so the
        // event list shows both the order and what preceded each step.
        for (const StartupStep step : startupOrder) {
            services.startupSteps[step] = [this, step](store::ModelContext&) {
                events.append(QString::fromLatin1(stepName(step)) + state());
            };
        }
        // The app owns each monitor it gets. The harness keeps a raw pointer to the last one made
        // and counts how many were asked for.
        services.makeMonitor = [this] {
            ++monitorsMade;
            auto made = std::make_unique<RecordingMonitor>();
            monitor = made.get();
            return made;
        };
        if (withMenuActions) {
            services.sauvegarderDepuisMenu = [this](store::ModelContext& context) {
                sauvegardes.append(&context);
            };
            services.restaurerDepuisMenu = [this](store::ModelContext* context) {
                restaurations.append(context);
            };
        }
        return services;
    }

    // The host defaults to application, so real files are created under dossier.
    VarnetholmApp::Environment environment(VarnetholmApp::Host host = VarnetholmApp::Host::application)
    {
        VarnetholmApp::Environment environment;
        environment.host = host;
        environment.dossier = dossier;
        environment.defaults = &defaults;
        environment.installerNotifications = [this] {
            events.append(QStringLiteral("notifications") + state());
        };
        return environment;
    }

    // The fixed seed 7 gives the same 4096 bytes on every run. fillRange counts in quint32 words,
    // so 4096 / 4 = 1024 words fill the buffer, which is returned so the test can compare the file
    // later.
    QByteArray writeGarbageStore()
    {
        EXPECT_TRUE(QDir().mkpath(dossier));
        QByteArray bytes(4096, Qt::Uninitialized);
        QRandomGenerator random(7);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile file(storePath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return bytes;
    }
};

// Returns an empty array when the file cannot be opened.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rights of a file or folder, as "path 0600" (relative to `root`).
QString modeLine(const QString& root, const QString& path)
{
    // st_mode & 07777 keeps the rights plus the setuid, setgid and sticky bits, and -1 marks a
    // failed stat. The mode is printed in octal after " 0": 0600 is 384 in decimal and prints as
    // "600", giving "Varnetholm.store 0600". The folder itself is written as ".".
    struct stat info
    { };
    const int mode = ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    return QDir(root).relativeFilePath(path) + QStringLiteral(" 0") + QString::number(mode, 8);
}

// Every file and folder under `folder` (itself included) with its rights, in name order.
QStringList modesUnder(const QString& folder)
{
    QStringList lines{modeLine(folder, folder)};
    // Hidden entries are included and subfolders are walked. Sorting gives a stable order in which
    // "." comes before names starting with a letter.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        lines.append(modeLine(folder, it.next()));
    }
    lines.sort();
    return lines;
}

// umask returns the previous mask, so the destructor restores the process mask the test found.
struct AppUmask
{
    explicit AppUmask(mode_t mask)
        : previous(::umask(mask))
    { }
    ~AppUmask()
    {
        ::umask(previous);
    }
    mode_t previous;
};

QStringList tablesOf(store::Store& store)
{
    // GLOB 'Z[A-Z]*' keeps tables whose names are Z followed by an uppercase letter, listed by
    // rowid in sqlite_master. A failed query yields an empty list through valueOr.
    auto rows = store.select(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name GLOB 'Z[A-Z]*' ORDER BY rowid"));
    QStringList names;
    for (const QVariantList& row : rows.valueOr({})) {
        names.append(row.value(0).toString());
    }
    return names;
}
} // namespace

TEST(VarnetholmApp, FirstLaunchCreatesTheFolderAndStoreThenRunsTheStepsInOrder)
{
    Harness harness;
    ASSERT_FALSE(QFile::exists(harness.dossier));
    VarnetholmApp app(harness.services(), harness.environment());

    EXPECT_EQ(app.cheminBase(), harness.storePath);
    ASSERT_NE(app.container(), nullptr);
    EXPECT_EQ(app.erreurOuverture(), std::nullopt);
    EXPECT_TRUE(QFile::exists(harness.storePath));
    // The restore swap runs before the store file exists. The notifications are installed once it
    // is open but before seeding. The seeded key is written before the first step, and the steps
    // then run in startupOrder.
    EXPECT_EQ(harness.events,
              (QStringList{
                  QStringLiteral("restauration(store=no, seeded=no)"), // before the store opens
                  QStringLiteral("notifications(store=yes, seeded=no)"),
                  QStringLiteral("amorcerFournisseurs(store=yes, seeded=yes)"),
                  QStringLiteral("reimporterTrousseau(store=yes, seeded=yes)"),
                  QStringLiteral("importerSites(store=yes, seeded=yes)"),
                  QStringLiteral("importerFiches(store=yes, seeded=yes)"),
                  QStringLiteral("amorcerCleImages(store=yes, seeded=yes)"),
                  QStringLiteral("importerReglages(store=yes, seeded=yes)"),
                  QStringLiteral("separerBasesEtComptes(store=yes, seeded=yes)"),
                  QStringLiteral("restaurerChantiers(store=yes, seeded=yes)"),
                  QStringLiteral("importerChantiers(store=yes, seeded=yes)"),
              }));
    ASSERT_TRUE(harness.restauration.has_value());
    EXPECT_EQ(harness.restauration->base, harness.storePath);
    EXPECT_EQ(harness.restauration->attente, harness.dossier + QStringLiteral("/restauration-en-attente.store"));
    EXPECT_EQ(harness.restauration->archives, harness.dossier + QStringLiteral("/Archives"));
    EXPECT_EQ(harness.restauration->rapport, harness.dossier + QStringLiteral("/restauration-rapport.txt"));
    // The seeded default holds true after a first launch.
    EXPECT_EQ(harness.defaults.value(seededKey), QVariant(true));
    EXPECT_EQ(tablesOf(*app.container()),
              (QStringList{QStringLiteral("ZSITEGROUP"),
                           QStringLiteral("ZSITE"),
                           QStringLiteral("ZCHECKSAMPLE"),
                           QStringLiteral("ZCREDENTIAL"),
                           QStringLiteral("ZMESURESOCIALE"),
                           QStringLiteral("ZDEVSITE"),
                           QStringLiteral("ZDEVDOMAINE"),
                           QStringLiteral("ZDOMAINEGERE"),
                           QStringLiteral("ZFOURNISSEUR")}));

    // The main window shows the root view under the banner and, once drawn, starts the monitor.
    app.start();
    ASSERT_EQ(app.mainWindows().size(), 1);
    MainWindow* window = app.mainWindows().constFirst();
    EXPECT_TRUE(window->isVisible());
    auto* content = qobject_cast<MainContent*>(window->centralWidget());
    ASSERT_NE(content, nullptr);
    EXPECT_NE(qobject_cast<RootView*>(content->root()), nullptr);
    ASSERT_NE(harness.monitor, nullptr);
    // The monitor is made but not started while the window has not drawn yet. The wait then checks
    // that it is started once, with the app's context.
    EXPECT_TRUE(harness.monitor->starts.isEmpty()) << "the window draws its first frame first";
    ASSERT_TRUE(QTest::qWaitFor([&harness] { return !harness.monitor->starts.isEmpty(); }));
    EXPECT_EQ(harness.monitor->starts, QList<store::ModelContext*>{app.context()});
    EXPECT_TRUE(window->sauvegarderAction()->isEnabled());
    EXPECT_TRUE(window->restaurerAction()->isEnabled());
}

TEST(VarnetholmApp, AnUnreadableStoreIsLeftIntactAndEverySceneShowsTheError)
{
    // German is chosen on the shared settings so the error-state tray line and the menu titles can
    // be checked in that language.
    AppSettings::shared().setLanguageChoice(QStringLiteral("de"));
    Harness harness;
    const QByteArray garbage = harness.writeGarbageStore();
    const LogRecorder log;
    std::optional<VarnetholmApp> app;
    app.emplace(harness.services(), harness.environment());

    EXPECT_EQ(app->container(), nullptr);
    ASSERT_TRUE(app->erreurOuverture().has_value());
    const QString error = *app->erreurOuverture();
    // The error text comes from the store and names the file as "not a database".
    EXPECT_TRUE(error.contains(QStringLiteral("not a database"))) << error.toStdString();
    // The "base" category logs exactly one line, built from the store path and that error, and at
    // least one "base" message is critical.
    EXPECT_EQ(log.messages(QStringLiteral("base")),
              QStringList{QStringLiteral("Base illisible %1 : %2").arg(harness.storePath, error)});
    bool critical = false;
    for (const LogRecorder::Line& line : log.lines()) {
        critical = critical || (line.category == QStringLiteral("base") && line.type == QtCriticalMsg);
    }
    EXPECT_TRUE(critical);
    // Only the staged-restore swap ran: no notifications, no default, no step.
    EXPECT_EQ(harness.events, QStringList{QStringLiteral("restauration(store=yes, seeded=no)")});
    EXPECT_FALSE(harness.defaults.contains(seededKey));

    // Both windows show the error screen with the path and the error.
    MainWindow* window = app->openMainWindow();
    // The main window and the settings window both show the error screen and no RootView.
    for (QWidget* scene : {static_cast<QWidget*>(window), &app->settingsWindow()}) {
        SCOPED_TRACE(scene->objectName().toStdString());
        auto* screen = scene->findChild<ErreurOuvertureBaseView*>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("pathLabel"))->text(), harness.storePath);
        EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("errorLabel"))->text(), error);
        EXPECT_EQ(scene->findChild<RootView*>(), nullptr);
    }
    // The tray shows the one line in the chosen language, under the symbol of a monitor that never started.
    const QList<QAction*> line = app->menuBarExtra().menu().actions();
    ASSERT_EQ(line.size(), 1);
    EXPECT_EQ(line.constFirst()->text(), QStringLiteral("Die Varnetholm-Datenbank lässt sich nicht öffnen"));
    EXPECT_EQ(app->menuBarExtra().symbol(), QStringLiteral("gauge.with.needle"));
    ASSERT_NE(harness.monitor, nullptr);
    EXPECT_TRUE(harness.monitor->starts.isEmpty());

    // Back up is disabled (and does nothing if reached anyway); restore works without a context.
    EXPECT_FALSE(window->sauvegarderAction()->isEnabled());
    EXPECT_EQ(window->sauvegarderAction()->text(), QStringLiteral("Jetzt sichern"));
    EXPECT_TRUE(window->restaurerAction()->isEnabled());
    EXPECT_EQ(window->restaurerAction()->text(), QStringLiteral("Backup wiederherstellen…"));
    // Calling the backup directly while the action is disabled records nothing.
    app->sauvegarderMaintenant(window);
    EXPECT_TRUE(harness.sauvegardes.isEmpty());
    window->restaurerAction()->trigger();
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("restoreButton")), Qt::LeftButton);
    // The menu action and the window's restoreButton each reach the restore service with a null
    // context, giving two entries.
    EXPECT_EQ(harness.restaurations, (QList<store::ModelContext*>{nullptr, nullptr}));

    // Once the app is destroyed, the file holds the same bytes as before, no -wal file was left
    // beside it and the key was never written.
    app.reset();
    EXPECT_EQ(contentsOf(harness.storePath), garbage);
    EXPECT_FALSE(QFile::exists(harness.storePath + QStringLiteral("-wal")));
    EXPECT_FALSE(harness.defaults.contains(seededKey));
}

TEST(VarnetholmApp, AFreshProfileIsTheUsersAloneWhateverTheUmask)
{
    // With umask 022 files would normally come out as 0644 and folders as 0755. The expected 0600
    // and 0700 cover the store, its -shm and -wal files and the config folder.
    const AppUmask umask(022);
    Harness harness;
    VarnetholmApp app(harness.services(), harness.environment());
    ASSERT_NE(app.container(), nullptr);
    EXPECT_EQ(modesUnder(harness.dossier),
              (QStringList{QStringLiteral(". 0700"),
                           QStringLiteral("Varnetholm.store 0600"),
                           QStringLiteral("Varnetholm.store-shm 0600"),
                           QStringLiteral("Varnetholm.store-wal 0600")}));
    EXPECT_EQ(modesUnder(harness.home.filePath(QStringLiteral("config"))),
              (QStringList{QStringLiteral(". 0700"), QStringLiteral("defaults.plist 0600")}));
}

TEST(VarnetholmApp, ALaunchClosesAnOpenProfileAndLoosensNothing)
{
    // Each case reopens a profile whose folder and store were loosened to the given rights. The
    // launch must bring them back to 0700 and 0600, and the already-strict case stays the same.
    const struct
    {
        mode_t folder;
        mode_t store;
        QStringList expected;
    } cases[] = {
        {0755, 0644, {QStringLiteral(". 0700"), QStringLiteral("Varnetholm.store 0600")}},
        {0750, 0640, {QStringLiteral(". 0700"), QStringLiteral("Varnetholm.store 0600")}},
        {0700, 0600, {QStringLiteral(". 0700"), QStringLiteral("Varnetholm.store 0600")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::number(c.folder, 8).toStdString());
        const AppUmask umask(022);
        Harness harness;
        std::optional<VarnetholmApp> app;
        // This first run only creates the profile; it is destroyed before the rights are changed.
        app.emplace(harness.services(), harness.environment()); // an earlier run made the profile
        app.reset();
        ASSERT_EQ(::chmod(QFile::encodeName(harness.storePath).constData(), c.store), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(harness.dossier).constData(), c.folder), 0);

        app.emplace(harness.services(), harness.environment());
        ASSERT_NE(app->container(), nullptr);
        QStringList modes = modesUnder(harness.dossier);
        // The -wal and -shm lines are removed before the comparison, and the -wal file is checked
        // on its own below.
        modes.removeIf([](const QString& line) {
            return line.contains(QStringLiteral("-wal ")) || line.contains(QStringLiteral("-shm "));
        });
        EXPECT_EQ(modes, c.expected);
        EXPECT_EQ(modeLine(harness.dossier, harness.storePath + QStringLiteral("-wal")),
                  QStringLiteral("Varnetholm.store-wal 0600")); // made by this run, with the store's rights
    }
}

TEST(VarnetholmApp, UnderATestHostTheStoreIsInMemoryAndNothingRuns)
{
    Harness harness;
    VarnetholmApp app(harness.services(), harness.environment(VarnetholmApp::Host::unitTest));

    ASSERT_NE(app.container(), nullptr);
    // Under the unit-test host the store lives in memory, yet cheminBase() still reports the
    // on-disk path.
    EXPECT_EQ(app.container()->path(), store::Store::inMemory());
    EXPECT_EQ(app.cheminBase(), harness.storePath);
    // No step, restore swap or notification runs, and no folder or default is written.
    EXPECT_TRUE(harness.events.isEmpty());
    EXPECT_FALSE(QFile::exists(harness.dossier));
    EXPECT_FALSE(harness.defaults.contains(seededKey));
}

TEST(VarnetholmApp, TheTestRunnerIsDetectedAsATestHost)
{
    // The gtest runner itself is detected as a unit-test host, and the default environment places
    // the data in files::appFolder().
    EXPECT_EQ(VarnetholmApp::detectedHost(), VarnetholmApp::Host::unitTest);
    const VarnetholmApp::Environment environment = VarnetholmApp::defaultEnvironment();
    EXPECT_EQ(environment.host, VarnetholmApp::Host::unitTest);
    EXPECT_EQ(environment.dossier, files::appFolder());
}

TEST(VarnetholmApp, OneMonitorServesEveryWindowAndTheTrayFollowsItsSymbol)
{
    Harness harness;
    VarnetholmApp app(harness.services(), harness.environment());
    app.start();
    MainWindow* second = app.openMainWindow();
    ASSERT_EQ(app.mainWindows().size(), 2);
    EXPECT_NE(qobject_cast<MainContent*>(second->centralWidget()), nullptr);

    // Two windows share one monitor, made once.
    EXPECT_EQ(harness.monitorsMade, 1);
    // Each window asks once, when drawn; the monitor itself starts its loop only the first time.
    ASSERT_TRUE(QTest::qWaitFor([&harness] { return harness.monitor->starts.size() == 2; }));
    EXPECT_EQ(harness.monitor->starts, (QList<store::ModelContext*>{app.context(), app.context()}));
    second->hide();
    second->show();
    // A few event turns give the re-shown window a chance to draw again. The count stays at 2, so
    // showing a window again does not ask again.
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::processEvents(); // the window draws again
    }
    EXPECT_EQ(harness.monitor->starts.size(), 2);

    EXPECT_EQ(app.menuBarExtra().symbol(), QStringLiteral("gauge.with.needle"));
    // The icon's cacheKey changes when the monitor's symbol does, which shows the tray icon was
    // redrawn and not only its symbol name changed.
    const qint64 before = app.menuBarExtra().icon().icon().cacheKey();
    harness.monitor->setSymbol(QStringLiteral("exclamationmark.octagon.fill"));
    EXPECT_EQ(app.menuBarExtra().symbol(), QStringLiteral("exclamationmark.octagon.fill"));
    EXPECT_NE(app.menuBarExtra().icon().icon().cacheKey(), before);
}

TEST(VarnetholmApp, BackupShortcutAndCommandsReachTheirServicesOrSayTheyAreNotAvailable)
{
    AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
    // Presenter::reset clears the messages recorded by earlier tests, so the emptiness check below
    // concerns only this block.
    Presenter::reset();
    {
        Harness harness;
        VarnetholmApp app(harness.services(), harness.environment());
        MainWindow* window = app.openMainWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        EXPECT_EQ(window->sauvegarderAction()->text(), QStringLiteral("Sauvegarder maintenant"));
        // Ctrl+Alt+S reaches the backup service with the app's context, just as the restore action
        // does.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(harness.sauvegardes, QList<store::ModelContext*>{app.context()});
        window->restaurerAction()->trigger();
        EXPECT_EQ(harness.restaurations, QList<store::ModelContext*>{app.context()});
    }
    EXPECT_TRUE(Presenter::messages().isEmpty());

    Harness harness;
    VarnetholmApp app(harness.services(false), harness.environment());
    MainWindow* window = app.openMainWindow();
    // One answer is queued for each of the two message boxes that the unregistered commands show.
    Presenter::setNextAnswer(QMessageBox::Ok);
    Presenter::setNextAnswer(QMessageBox::Ok);
    window->sauvegarderAction()->trigger();
    window->restaurerAction()->trigger();
    const QList<Presenter::Message> said = Presenter::messages();
    ASSERT_EQ(said.size(), 2);
    for (const Presenter::Message& message : said) {
        EXPECT_EQ(message.text, QStringLiteral("Cette fonction n'est pas encore disponible."));
    }
}

TEST(VarnetholmApp, SettingsWindowShowsTheRegisteredPageAtItsMinimumSize)
{
    Harness harness;
    AppServices services = harness.services();
    QList<store::ModelContext*> asked;
    // The settings page receives PageArguments whose context is the app's own.
    services.settingsView = [&asked](const PageArguments& arguments, QWidget* parent) {
        asked.append(&arguments.context);
        auto* page = new QLabel(QStringLiteral("réglages"), parent);
        page->setObjectName(QStringLiteral("settingsPage"));
        return page;
    };
    VarnetholmApp app(services, harness.environment());
    QWidget& settings = app.settingsWindow();
    // settingsWindow() returns the same window each time it is called.
    EXPECT_EQ(&settings, &app.settingsWindow()); // one window
    EXPECT_NE(settings.findChild<QLabel*>(QStringLiteral("settingsPage")), nullptr);
    EXPECT_EQ(asked, QList<store::ModelContext*>{app.context()});
    EXPECT_EQ(settings.minimumSize(), QSize(560, 700));

    Harness bare;
    VarnetholmApp without(bare.services(), bare.environment());
    // Without a registered settings view, the window shows an UnavailablePage.
    EXPECT_NE(without.settingsWindow().findChild<UnavailablePage*>(), nullptr);
}

TEST(VarnetholmApp, PagesOfTheMainWindowCanBringUpTheSettingsWindow)
{
    Harness harness;
    AppServices services = harness.services();
    std::function<void()> showSettings;
    for (int i = 0; i < Destination::pageCount; ++i) {
        services.pages[Destination::Page(i)] =
            [&showSettings](const Destination&, const PageArguments& arguments, QWidget* parent) {
                // Every page receives showSettingsWindow in its arguments, and any of them can
                // bring up the one settings window.
                showSettings = arguments.showSettingsWindow;
                return new QWidget(parent);
            };
    }
    VarnetholmApp app(services, harness.environment());
    app.openMainWindow();
    ASSERT_TRUE(showSettings);
    EXPECT_FALSE(app.settingsWindow().isVisible());
    showSettings();
    EXPECT_TRUE(app.settingsWindow().isVisible());
    app.settingsWindow().close();
}

TEST(VarnetholmApp, TheBannerLiesOverTheTopOfTheContent)
{
    Harness harness;
    VarnetholmApp app(harness.services(), harness.environment());
    MainWindow* window = app.openMainWindow();
    auto* content = qobject_cast<MainContent*>(window->centralWidget());
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->banner()->isHidden());

    // A reported storage error shows the banner at the top of the content, full width and over 40
    // pixels tall.
    EtatBase::shared().signaler(QStringLiteral("disk I/O error"), QStringLiteral("x.cpp:1"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(content->banner()->isHidden());
    EXPECT_EQ(content->banner()->geometry().top(), 0);
    EXPECT_EQ(content->banner()->width(), content->width());
    EXPECT_GT(content->banner()->height(), 40);
    // The root keeps the whole content rectangle, so the banner lies over it and does not push it
    // down.
    EXPECT_EQ(content->root()->geometry(), content->rect()); // covered, not pushed down

    // Opening the details makes the banner taller, still over the top edge.
    const int closed = content->banner()->height();
    // The details button makes the banner taller, still anchored at the top edge and still not
    // moving the root.
    QTest::mouseClick(content->banner()->findChild<QPushButton*>(QStringLiteral("detailsButton")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_GT(content->banner()->height(), closed);
    EXPECT_EQ(content->banner()->width(), content->width());
    EXPECT_EQ(content->root()->geometry(), content->rect());
    EtatBase::shared().reussite();
}

TEST(VarnetholmApp, WindowsFollowTheChosenAppearanceWithTheAppsAccent)
{
    // The choice "sombre" gives the dark appearance and "clair" the light one. Both windows follow
    // the change, and their Highlight colour is Theme::sky resolved for that appearance.
    AppSettings::shared().setApparenceChoix(QStringLiteral("sombre"));
    Harness harness;
    VarnetholmApp app(harness.services(), harness.environment());
    MainWindow* window = app.openMainWindow();
    QWidget& settings = app.settingsWindow();
    for (QWidget* scene : {static_cast<QWidget*>(window), &settings}) {
        SCOPED_TRACE(scene->objectName().toStdString());
        EXPECT_EQ(appearanceOf(scene), Appearance::dark);
        EXPECT_EQ(scene->palette().color(QPalette::Highlight), Theme::sky().resolved(Appearance::dark));
    }
    AppSettings::shared().setApparenceChoix(QStringLiteral("clair"));
    for (QWidget* scene : {static_cast<QWidget*>(window), &settings}) {
        SCOPED_TRACE(scene->objectName().toStdString());
        EXPECT_EQ(appearanceOf(scene), Appearance::light);
        EXPECT_EQ(scene->palette().color(QPalette::Highlight), Theme::sky().resolved(Appearance::light));
    }
}

TEST(VarnetholmApp, MenuTitlesFollowTheResolvedLanguageAsItChanges)
{
    // choice is the language setting and system goes into LANGUAGE. An explicit choice wins over
    // the system language. "auto" follows the system language, so es_ES.UTF-8 gives Spanish. An
    // unknown choice or an unsupported system language comes out in English.
    const struct
    {
        const char* choice;
        const char* system;
        QString sauvegarder;
        QString restaurer;
    } cases[] = {
        {"de", "fr", QStringLiteral("Jetzt sichern"), QStringLiteral("Backup wiederherstellen…")},
        {"auto", "es_ES.UTF-8", QStringLiteral("Guardar ahora"), QStringLiteral("Restaurar una copia…")},
        {"xx", "en", QStringLiteral("Back up now"), QStringLiteral("Restore a backup…")},
        {"auto", "it", QStringLiteral("Back up now"), QStringLiteral("Restore a backup…")}, // English otherwise
        {"fr", "de", QStringLiteral("Sauvegarder maintenant"), QStringLiteral("Restaurer une sauvegarde…")},
    };
    AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
    Harness harness;
    VarnetholmApp app(harness.services(), harness.environment());
    MainWindow* window = app.openMainWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // The "auto" cases show that LANGUAGE is where the system language is read from.
        qputenv("LANGUAGE", c.system);
        AppSettings::shared().setLanguageChoice(QStringLiteral("-")); // any change of the choice retranslates
        AppSettings::shared().setLanguageChoice(QString::fromLatin1(c.choice));
        EXPECT_EQ(window->sauvegarderAction()->text(), c.sauvegarder);
        EXPECT_EQ(window->restaurerAction()->text(), c.restaurer);
    }
}

namespace
{
// The cancel button's text of the next modal box or dialog the app shows, read as it opens; it is then
// cancelled.
QString cancelTextOfTheNextModal(const std::function<void()>& show)
{
    // The zero-delay timer is queued before show() opens the modal and fires inside the modal's
    // own event loop. There it reads the Cancel button's text and rejects, which lets show()
    // return. If no modal opens, the text stays "(no modal)". The '&' shortcut markers are
    // removed, so "&Cancel" becomes "Cancel".
    QString text = QStringLiteral("(no modal)");
    QTimer::singleShot(0, qApp, [&text] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            text = box->button(QMessageBox::Cancel)->text();
            box->reject();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            text = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text();
            dialog->reject();
        }
    });
    show();
    return text.remove(QLatin1Char('&'));
}
} // namespace

TEST(VarnetholmApp, QtsOwnButtonsAndDialogsSpeakTheInterfaceLanguageAndFollowItsChanges)
{
    AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
    Harness harness;
    // The unit-test host keeps the store in memory; only Qt's translations matter here.
    VarnetholmApp app(harness.services(), harness.environment(VarnetholmApp::Host::unitTest));
    // The confirmation offers only the app's own "Supprimer" button besides Cancel, and a
    // cancelled box gives nullopt.
    const auto confirmation = [] {
        EXPECT_EQ(Presenter::choose(nullptr, QMessageBox::Warning, u"Supprimer"_s, u"Sûr ?"_s, {u"Supprimer"_s}),
                  std::nullopt);
    };
    const auto picker = [] {
        // The app's own word for the confirm button stays; the cancel button is Qt's.
        EXPECT_EQ(Presenter::chooseItem(nullptr, u"Restaurer"_s, u"Choisir"_s, QDir::tempPath(), u"Restaurer"_s),
                  std::nullopt);
    };
    // The language moves through French, German, Spanish and English and back to French, so the
    // Cancel text is checked as it changes in both directions.
    const struct
    {
        const char* choice;
        QString cancel;
    } cases[] = {
        {"fr", u"Annuler"_s},
        {"de", u"Abbrechen"_s},
        {"es", u"Cancelar"_s},
        {"en", u"Cancel"_s},
        {"fr", u"Annuler"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        AppSettings::shared().setLanguageChoice(QString::fromLatin1(c.choice));
        EXPECT_EQ(cancelTextOfTheNextModal(confirmation), c.cancel);
        EXPECT_EQ(cancelTextOfTheNextModal(picker), c.cancel);
    }
}
