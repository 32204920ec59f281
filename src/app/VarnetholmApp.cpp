/*
 * Owns the app's run. It opens the store: in memory for a test host, otherwise from the app folder
 * after any staged restore is applied. It then runs the plugged-in startup steps in their fixed
 * order and hands out the main context, the monitor, the tray extra, the settings window and the
 * main windows. When the open fails, the error is kept and content is replaced by the open-error
 * view, whose restore action goes through the services. The monitor, the tray extra and the
 * settings window are made on first use.
 */
#include "app/VarnetholmApp.h"

#include "app/AppLog.h"
#include "app/AppMonitor.h"
#include "app/AppSchema.h"
#include "app/MainContent.h"
#include "app/MainWindow.h"
#include "app/MenuBarExtra.h"
#include "app/RootView.h"
#include "app/SplitRoot.h"
#include "app/UnavailablePage.h"
#include "model/AppSettings.h"
#include "model/BandeauEchecEnregistrement.h"
#include "model/BaseLog.h"
#include "model/ErreurOuvertureBaseView.h"
#include "model/EtatBase.h"
#include "model/Notifier.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/Files.h"
#include "platform/notify/DBusNotificationCentre.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Theme.h"
#include "platform/ui/WindowAppearance.h"

#include <QCoreApplication>
#include <QDir>
#include <QVBoxLayout>

namespace
{
// The store's file name inside the app folder; demarrer joins it to the folder to get
// m_cheminBase.
const QString storeFileName = QStringLiteral("Varnetholm.store");
const QString seededKey = QStringLiteral("vrn.seeded.v1");
constexpr QSize settingsMinimum(560, 700);
constexpr QSize settingsIdeal(640, 900);

// When the settings hold no scheme the result is nullopt, and the desktop's appearance applies.
// Dark maps to dark; any other scheme maps to light.
std::optional<Appearance> appearanceOf(const AppSettings& settings)
{
    const std::optional<AppSettings::ColorScheme> scheme = settings.schema();
    if (!scheme) {
        return std::nullopt;
    }
    return *scheme == AppSettings::ColorScheme::dark ? Appearance::dark : Appearance::light;
}

// The window takes the appearance chosen in the settings (or the desktop's) and the app's accent, now and at
// every change of the choice.
void followAppearance(QWidget& window)
{
    AppSettings& settings = AppSettings::shared();
    windowappearance::apply(window, appearanceOf(settings), Theme::sky());
    // The window is the connection's context object, so the link ends when the window is
    // destroyed. Only the appearance setting triggers it.
    QObject::connect(&settings, &AppSettings::changed, &window, [&window](AppSettings::Setting setting) {
        if (setting == AppSettings::Setting::apparenceChoix) {
            windowappearance::apply(window, appearanceOf(AppSettings::shared()), Theme::sky());
        }
    });
}
} // namespace

VarnetholmApp::Host VarnetholmApp::detectedHost()
{
    // Any non-empty value of the variable selects the unit-test host; an unset or empty variable
    // means a normal run.
    return qEnvironmentVariableIsEmpty("VARNETHOLM_TEST_HOST") ? Host::application : Host::unitTest;
}

VarnetholmApp::Environment VarnetholmApp::defaultEnvironment()
{
    Environment environment;
    environment.host = detectedHost();
    environment.dossier = files::appFolder();
    environment.defaults = &UserDefaults::standard();
    // demarrer calls this only after the store has opened. The static makes a single centre per
    // process, parented to the application object.
    environment.installerNotifications = [] {
        // The D-Bus service shows notices whether or not the app is in front: handing the centre over is all.
        static DBusNotificationCentre* centre =
            new DBusNotificationCentre(QDBusConnection::sessionBus(), QCoreApplication::instance());
        Notifier::setCentre(centre);
    };
    return environment;
}

VarnetholmApp::VarnetholmApp(AppServices services, Environment environment, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_environment(std::move(environment))
{
    demarrer();
}

VarnetholmApp::~VarnetholmApp()
{
    // Every window holds the main context: they go before the store.
    for (const QPointer<MainWindow>& window : std::as_const(m_windows)) {
        // QPointer gives null for windows already deleted on close, and deleting null does
        // nothing.
        delete window.data();
    }
    // These members are released after the windows, in this order. The container, being a member,
    // is destroyed only after this body has run.
    m_settingsWindow.reset();
    m_menuBarExtra.reset();
    m_monitor.reset();
}

void VarnetholmApp::demarrer()
{
    m_cheminBase = QDir(m_environment.dossier).filePath(storeFileName);

    if (m_environment.host == Host::unitTest) {
        // A test host gets a fresh in-memory store with the same schema. It skips the restore, the
        // notifications, the defaults write and the startup steps.
        auto opened = store::Store::open(store::Store::inMemory(), appSchema());
        if (!opened) {
            qFatal("The in-memory store of a test host cannot be made: %s", qPrintable(opened.errorMessage()));
        }
        m_container = std::move(*opened);
        return;
    }

    files::ensureFolder(m_environment.dossier); // a failure shows at the open below

    // It may replace the store file, so it comes before the open.
    if (m_services.appliquerRestaurationEnAttente) {
        const QDir dossier(m_environment.dossier);
        // Example for folder /a: base /a/Varnetholm.store, staged
        // /a/restauration-en-attente.store, archives /a/Archives, report
        // /a/restauration-rapport.txt.
        m_services.appliquerRestaurationEnAttente({m_cheminBase,
                                                   dossier.filePath(QStringLiteral("restauration-en-attente.store")),
                                                   dossier.filePath(QStringLiteral("Archives")),
                                                   dossier.filePath(QStringLiteral("restauration-rapport.txt"))});
    }

    auto opened = store::Store::open(m_cheminBase, appSchema());
    // On failure the container stays empty, so context() returns null. The message is kept for the
    // open-error view, and no startup step runs.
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
        if (auto written = m_environment.defaults->setValue(seededKey, true); !written) {
            qCWarning(lcApp).noquote() << QStringLiteral("%1 not written: %2").arg(seededKey, written.errorMessage());
        }
    }
    store::ModelContext& contexte = m_container->mainContext();
    // Steps run in startupOrder. A step absent from the map, or mapped to an empty function, is
    // skipped.
    for (const StartupStep step : startupOrder) {
        const auto found = m_services.startupSteps.find(step);
        if (found != m_services.startupSteps.end() && found->second) {
            found->second(contexte);
        }
    }
}

store::ModelContext* VarnetholmApp::context() const
{
    // Null when the store did not open; callers use this to choose between content and the
    // open-error view.
    return m_container ? &m_container->mainContext() : nullptr;
}

AppMonitor& VarnetholmApp::monitor()
{
    if (!m_monitor) {
        // A missing factory and a factory that returns null both fall back to NoMonitor, so a
        // monitor exists after the first call.
        m_monitor = m_services.makeMonitor ? m_services.makeMonitor() : nullptr;
        if (!m_monitor) {
            m_monitor = std::make_unique<NoMonitor>();
        }
    }
    return *m_monitor;
}

void VarnetholmApp::start()
{
    openMainWindow();
    menuBarExtra().show();
}

MainWindow* VarnetholmApp::openMainWindow()
{
    auto* window = new MainWindow(*this);
    // Closing deletes the window; m_windows holds QPointers, which become null then.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (m_container) {
        followAppearance(*window);
    }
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
        // The extra gets the context as it is at this moment; it is null when the store failed,
        // and the menu then shows the no-store line.
        m_menuBarExtra = std::make_unique<MenuBarExtra>(m_services, context(), monitor());
    }
    return *m_menuBarExtra;
}

QWidget& VarnetholmApp::settingsWindow()
{
    // Built once: later calls return the same window, whose content depends on the store state at
    // the first call.
    if (!m_settingsWindow) {
        m_settingsWindow = std::make_unique<QWidget>();
        m_settingsWindow->setObjectName(QStringLiteral("settingsWindow"));
        m_settingsWindow->setWindowTitle(appsection::title(AppSection::settings));
        auto* layout = new QVBoxLayout(m_settingsWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        if (store::ModelContext* contexte = context()) {
            // No monitor in this window: the settings page does not need it.
            const PageArguments arguments{*contexte, monitor(), {}};
            // A missing factory, or a null page, falls back to the unavailable page titled with
            // the settings section's name.
            QWidget* page =
                m_services.settingsView ? m_services.settingsView(arguments, m_settingsWindow.get()) : nullptr;
            layout->addWidget(page ? page : new UnavailablePage(appsection::title(AppSection::settings)));
            followAppearance(*m_settingsWindow);
            m_settingsWindow->setMinimumSize(settingsMinimum);
            m_settingsWindow->resize(settingsIdeal);
        } else {
            // Without a store the window shows only the open-error view, with no size limits and
            // no appearance following.
            layout->addWidget(makeErreurOuverture(m_settingsWindow.get()));
        }
    }
    return *m_settingsWindow;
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
    const PageArguments arguments{*contexte, monitor(), {}};
    auto* root = new RootView(AppSettings::shared(), m_services, arguments);
    // The save-failure banner watches the main context and the shared base state; MainContent
    // receives it together with the root view.
    auto* banner = new BandeauEchecEnregistrement(*contexte, EtatBase::shared());
    return new MainContent(root, banner, parent);
}

QWidget* VarnetholmApp::makeErreurOuverture(QWidget* parent)
{
    ErreurOuvertureBaseView::Actions actions;
    // The action captures parent, so the not-available message appears over it when no restore
    // service is plugged in.
    actions.restore = [this, parent] {
        restaurerUneSauvegarde(parent);
    };
    return new ErreurOuvertureBaseView(m_cheminBase, m_erreurOuverture.value_or(QStringLiteral("?")), actions, parent);
}

void VarnetholmApp::windowAppeared(MainWindow&)
{
    if (store::ModelContext* contexte = context()) {
        monitor().startAuto(*contexte);
    }
}

void VarnetholmApp::sauvegarderMaintenant(QWidget* parent)
{
    store::ModelContext* contexte = context();
    if (!contexte) {
        return; // the command is disabled without a store; a shortcut must not reach past that
    }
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
    // The restore service is reached with or without a store, so it gets the context, which may be
    // null.
    m_services.restaurerDepuisMenu(context());
}

void VarnetholmApp::indisponible(QWidget* parent)
{
    Presenter::message(parent,
                       QMessageBox::Information,
                       QStringLiteral("Varnetholm"),
                       indisponibleTexte(AppSettings::shared().language()));
}
