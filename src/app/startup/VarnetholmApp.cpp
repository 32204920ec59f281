/*
 * Owns the application's lifetime. The constructor opens the store: in memory under a test host,
 * otherwise from the app folder, after any pending restore has been applied. It then installs
 * notifications and runs the startup steps in startupOrder. A failed open leaves m_container empty
 * and m_erreurOuverture set; context() then returns null, and the main content and settings window
 * show the open-error view instead of pages. Main windows, the settings window, the menu-bar
 * extra, the appearance and the monitor are made on demand. Services missing from AppServices fall
 * back to NoMonitor, UnavailablePage or an information message.
 */
#include "app/startup/VarnetholmApp.h"

#include "app/AppLog.h"
#include "app/menubar/MenuBarExtra.h"
#include "app/navigation/SplitRoot.h"
#include "app/startup/AppSchema.h"
#include "app/startup/NoMonitor.h"
#include "app/window/AppAppearance.h"
#include "app/window/BandeauEchecEnregistrement.h"
#include "app/window/ErreurOuvertureBaseView.h"
#include "app/window/MainContent.h"
#include "app/window/MainWindow.h"
#include "app/window/RootView.h"
#include "hosting/deadlines/Echeances.h"
#include "model/AppSettings.h"
#include "model/BaseLog.h"
#include "model/EtatBase.h"
#include "model/Notifier.h"
#include "navigation/UnavailablePage.h"
#include "platform/async/AppClock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/Files.h"
#include "platform/notify/CalendarNotices.h"
#include "platform/notify/DBusNotificationCentre.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/theme/DesktopColorScheme.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QVBoxLayout>

namespace
{
const QString storeFileName = QStringLiteral("Varnetholm.store");
const QString seededKey = QStringLiteral("vrn.seeded.v1");
// Minimum and first size of the settings window; both are applied only when a store is open.
constexpr QSize settingsMinimum(560, 700);
constexpr QSize settingsIdeal(640, 900);
} // namespace

VarnetholmApp::Host VarnetholmApp::detectedHost()
{
    // Any non-empty VARNETHOLM_TEST_HOST selects the unit-test host, whose store lives in memory
    // and runs no notifications or startup steps.
    return qEnvironmentVariableIsEmpty("VARNETHOLM_TEST_HOST") ? Host::application : Host::unitTest;
}

VarnetholmApp::Environment VarnetholmApp::defaultEnvironment()
{
    Environment environment;
    environment.host = detectedHost();
    environment.dossier = files::appFolder();
    environment.defaults = &UserDefaults::standard();
    environment.desktop = &DesktopColorScheme::shared();
    // Runs only after a successful open. The statics create the centre and the calendar once per
    // process, even if the lambda runs again; both are parented to the application instance.
    environment.installerNotifications = [] {
        // The D-Bus service shows notices whether or not the app is in front: handing the centre over is all.
        static DBusNotificationCentre* centre =
            new DBusNotificationCentre(QDBusConnection::sessionBus(), QCoreApplication::instance());
        Notifier::setCentre(centre);
        // The reminders wait in a saved list that the app's own timer shows; those that fell due while the
        // app was closed are shown here, before the launch tasks.
        static CalendarNotices* calendrier =
            new CalendarNotices(QDir(files::appFolder()).filePath(QStringLiteral("rappels-en-attente.json")),
                                *centre,
                                async::appClock(),
                                {},
                                QCoreApplication::instance());
        calendrier->start();
        calendrier->watchSystemSleep();
        Echeances::installer({calendrier, {}});
    };
    return environment;
}

VarnetholmApp::VarnetholmApp(AppServices services, Environment environment, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_environment(std::move(environment))
{
    // Qt's own buttons and dialogs speak the interface's language, and follow it before any window that
    // rebuilds itself on the change does.
    suivreLangueDeQt();
    connect(&AppSettings::shared(), &AppSettings::changed, this, [](AppSettings::Setting setting) {
        if (setting == AppSettings::Setting::languageChoice) {
            suivreLangueDeQt();
        }
    });
    // The store is opened in the constructor, so its state is settled before start() or any window
    // asks for context().
    demarrer();
}

void VarnetholmApp::suivreLangueDeQt()
{
    qttranslations::use(language::rawValue(AppSettings::shared().language()));
}

AppAppearance& VarnetholmApp::appearance()
{
    if (!m_appearance) {
        // Made on first use and only by callers that have an open store, so a store that failed to
        // open never builds an appearance.
        m_appearance = std::make_unique<AppAppearance>(AppSettings::shared(), m_environment.desktop);
    }
    return *m_appearance;
}

VarnetholmApp::~VarnetholmApp()
{
    // Every window holds the main context: they go before the store.
    for (const QPointer<MainWindow>& window : std::as_const(m_windows)) {
        // Closed windows deleted themselves (WA_DeleteOnClose), so their QPointer reads null, and
        // deleting null does nothing.
        delete window.data();
    }
    // These are reset here, in this order, while the store is still alive.
    m_settingsWindow.reset();
    m_menuBarExtra.reset();
    m_monitor.reset();
}

void VarnetholmApp::demarrer()
{
    // Set under every host: the open-error view shows this path.
    m_cheminBase = QDir(m_environment.dossier).filePath(storeFileName);

    if (m_environment.host == Host::unitTest) {
        auto opened = store::Store::open(store::Store::inMemory(), appSchema());
        if (!opened) {
            // A test host cannot run without a store, so the failure stops the process; the return
            // that follows skips notifications, the seeded key and the startup steps.
            qFatal("The in-memory store of a test host cannot be made: %s", qPrintable(opened.errorMessage()));
        }
        m_container = std::move(*opened);
        return;
    }

    // The folder call's result is ignored, because a folder that cannot be made shows up as a
    // failed open below.
    files::ensurePrivateFolder(m_environment.dossier); // a failure shows at the open below

    // It may replace the store file, so it comes before the open.
    if (m_services.appliquerRestaurationEnAttente) {
        const QDir dossier(m_environment.dossier);
        // The pending-restore service gets four paths: the store file, the pending restore file,
        // the Archives folder and the report file, all inside the app folder.
        m_services.appliquerRestaurationEnAttente({m_cheminBase,
                                                   dossier.filePath(QStringLiteral("restauration-en-attente.store")),
                                                   dossier.filePath(QStringLiteral("Archives")),
                                                   dossier.filePath(QStringLiteral("restauration-rapport.txt"))});
    }

    auto opened = store::Store::open(m_cheminBase, appSchema());
    // Failure: the message is logged and kept for the error view, and the container stays empty,
    // so context() returns null from here on.
    if (!opened) {
        qCCritical(lcBase).noquote()
            << QStringLiteral("Base illisible %1 : %2").arg(m_cheminBase, opened.errorMessage());
        m_erreurOuverture = opened.errorMessage();
        return;
    }
    m_container = std::move(*opened);

    if (m_environment.installerNotifications) {
        m_environment.installerNotifications();
    }
    if (m_environment.defaults) {
        // The seeded key is set to true after every successful open; a failed write is only
        // logged.
        if (auto written = m_environment.defaults->setValue(seededKey, true); !written) {
            qCWarning(lcApp).noquote() << QStringLiteral("%1 not written: %2").arg(seededKey, written.errorMessage());
        }
    }
    store::ModelContext& contexte = m_container->mainContext();
    for (const StartupStep step : startupOrder) {
        const auto found = m_services.startupSteps.find(step);
        // Steps are run in startupOrder; a step that is absent from the map, or registered with an
        // empty function, is skipped.
        if (found != m_services.startupSteps.end() && found->second) {
            found->second(contexte);
        }
    }
}

store::ModelContext* VarnetholmApp::context() const
{
    return m_container ? &m_container->mainContext() : nullptr;
}

AppMonitor& VarnetholmApp::monitor()
{
    if (!m_monitor) {
        // An empty makeMonitor, or one that returns null, leaves the app with NoMonitor; either
        // way the monitor is made only once.
        m_monitor = m_services.makeMonitor ? m_services.makeMonitor() : nullptr;
        if (!m_monitor) {
            m_monitor = std::make_unique<NoMonitor>();
        }
    }
    return *m_monitor;
}

void VarnetholmApp::start()
{
    // The menu-bar extra reads every site for its menu: the window draws first.
    m_menuBarExtraAttendu = true;
    openMainWindow();
}

MainWindow* VarnetholmApp::openMainWindow()
{
    auto* window = new MainWindow(*this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Without a store, the window keeps the default look, since the appearance is never built.
    if (m_container) {
        appearance().follow(*window);
    }
    // Closed windows stay in the list as null QPointers, and mainWindows skips them.
    m_windows.append(window);
    window->show();
    return window;
}

QList<MainWindow*> VarnetholmApp::mainWindows() const
{
    QList<MainWindow*> open;
    for (const QPointer<MainWindow>& window : m_windows) {
        if (window) {
            open.append(window);
        }
    }
    return open;
}

MenuBarExtra& VarnetholmApp::menuBarExtra()
{
    if (!m_menuBarExtra) {
        m_menuBarExtra = std::make_unique<MenuBarExtra>(m_services, context(), monitor());
    }
    return *m_menuBarExtra;
}

QWidget& VarnetholmApp::settingsWindow()
{
    if (!m_settingsWindow) {
        // Made once with no parent, so it is a top-level window owned by the unique_ptr and reset
        // in the destructor.
        m_settingsWindow = std::make_unique<QWidget>();
        m_settingsWindow->setObjectName(QStringLiteral("settingsWindow"));
        m_settingsWindow->setWindowTitle(appsection::title(AppSection::settings));
        auto* layout = new QVBoxLayout(m_settingsWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        if (context()) {
            installerPageReglages();
            appearance().follow(*m_settingsWindow);
            m_settingsWindow->setMinimumSize(settingsMinimum);
            m_settingsWindow->resize(settingsIdeal);
            m_settingsWindow->installEventFilter(this);
            // Made once, together with the window: the title follows a language change for as long
            // as the window exists.
            connect(&AppSettings::shared(), &AppSettings::changed, this, [this](AppSettings::Setting setting) {
                if (setting == AppSettings::Setting::languageChoice && m_settingsWindow) {
                    m_settingsWindow->setWindowTitle(appsection::title(AppSection::settings));
                }
            });
        } else {
            // No store: the window holds only the open-error view, and the branch below never adds
            // a page.
            layout->addWidget(makeErreurOuverture(m_settingsWindow.get()));
        }
    } else if (!m_settingsPage && context()) {
        // The page was deleted when the window last closed, so reopening builds a new page,
        // starting from scratch.
        installerPageReglages(); // closed since: a new page, its state made anew
    }
    return *m_settingsWindow;
}

void VarnetholmApp::installerPageReglages()
{
    // No monitor in this window: the settings page does not need it.
    const PageArguments arguments{*context(), monitor(), {}};
    // A missing settingsView, or one that returns null, gives an UnavailablePage in its place.
    QWidget* page = m_services.settingsView ? m_services.settingsView(arguments, m_settingsWindow.get()) : nullptr;
    m_settingsPage = page ? page : new UnavailablePage(appsection::title(AppSection::settings));
    m_settingsWindow->layout()->addWidget(m_settingsPage);
}

bool VarnetholmApp::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the settings window ends its page; the window itself stays for the next opening.
    if (m_settingsWindow && watched == m_settingsWindow.get() && event->type() == QEvent::Close && m_settingsPage) {
        QWidget* page = m_settingsPage;
        m_settingsPage = nullptr;
        page->hide();
        m_settingsWindow->layout()->removeWidget(page);
        page->deleteLater();
    }
    return QObject::eventFilter(watched, event);
}

void VarnetholmApp::showSettingsWindow()
{
    QWidget& window = settingsWindow();
    window.show();
    window.raise();
    window.activateWindow();
}

QWidget* VarnetholmApp::makeMainContent(QWidget* parent)
{
    store::ModelContext* contexte = context();
    if (!contexte) {
        return makeErreurOuverture(parent);
    }
    PageArguments arguments{*contexte, monitor(), {}};
    // The callback captures this: pages reach the settings window through it.
    arguments.showSettingsWindow = [this] {
        showSettingsWindow();
    };
    auto* root = new RootView(AppSettings::shared(), m_services, arguments);
    auto* banner = new BandeauEchecEnregistrement(*contexte, EtatBase::shared());
    return new MainContent(root, banner, parent);
}

QWidget* VarnetholmApp::makeErreurOuverture(QWidget* parent)
{
    ErreurOuvertureBaseView::Actions actions;
    actions.restore = [this, parent] {
        restaurerUneSauvegarde(parent);
    };
    // "?" stands in when no open error was recorded.
    return new ErreurOuvertureBaseView(m_cheminBase, m_erreurOuverture.value_or(QStringLiteral("?")), actions, parent);
}

void VarnetholmApp::windowAppeared(MainWindow&)
{
    if (store::ModelContext* contexte = context()) {
        monitor().startAuto(*contexte);
    }
    // exchange reads the flag and clears it, so only the first window to appear after start()
    // shows the menu-bar extra.
    if (std::exchange(m_menuBarExtraAttendu, false)) {
        menuBarExtra().show();
    }
}

void VarnetholmApp::sauvegarderMaintenant(QWidget* parent)
{
    store::ModelContext* contexte = context();
    if (!contexte) {
        return; // the command is disabled without a store; a shortcut must not reach past that
    }
    // Without a backup service, the user gets the information message instead of nothing.
    if (!m_services.sauvegarderDepuisMenu) {
        indisponible(parent);
        return;
    }
    m_services.sauvegarderDepuisMenu(*contexte);
}

void VarnetholmApp::restaurerUneSauvegarde(QWidget* parent)
{
    if (!m_services.restaurerDepuisMenu) {
        indisponible(parent);
        return;
    }
    // context() may be null here: restore runs without an open store.
    m_services.restaurerDepuisMenu(context());
}

void VarnetholmApp::indisponible(QWidget* parent)
{
    // The message's text follows the language currently chosen in the settings.
    Presenter::message(parent,
                       QMessageBox::Information,
                       QStringLiteral("Varnetholm"),
                       indisponibleTexte(AppSettings::shared().language()));
}
