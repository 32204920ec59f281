#pragma once

#include "app/AppServices.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppAppearance;
class AppMonitor;
class DesktopColorScheme;
class MainWindow;
class MenuBarExtra;
class QWidget;
class UserDefaults;

namespace store
{
class ModelContext;
class Store;
} // namespace store

// The app: where its one database lives, the start-up sequence that opens it and runs the other
// subsystems' one-shot steps, and its three scenes: the main windows, the menu-bar extra and the settings
// window. When the store cannot be opened, every scene shows its store-error content instead, so the rest
// of the app may assume an open store. Main thread.
class VarnetholmApp : public QObject
{
    Q_OBJECT

public:
    /// Under a unit-test host the app opens an in-memory store and has no start-up side effects.
    enum class Host {
        application,
        unitTest,
    };
    /// unitTest when the environment variable VARNETHOLM_TEST_HOST is set (the test runner sets it).
    static Host detectedHost();

    /// What the start-up sequence touches outside the store.
    struct Environment
    {
        Host host = Host::application;
        QString dossier;                              // the app folder
        UserDefaults* defaults = nullptr;             // where "vrn.seeded.v1" goes
        std::function<void()> installerNotifications; // lets notices show while the app is in front
        DesktopColorScheme* desktop = nullptr;        // the desktop's preferred scheme, for "auto"; none: unknown
    };
    /// The host detected, the app folder, the standard user defaults, and the desktop's notification centre
    /// handed to the Notifier.
    static Environment defaultEnvironment();

    /// Runs the start-up sequence; never fails (a store that cannot be opened is a state of the app).
    VarnetholmApp(AppServices services, Environment environment, QObject* parent = nullptr);
    ~VarnetholmApp() override;

    /// The store file, "Varnetholm.store" in the app folder (also under a test host).
    const QString& cheminBase() const
    {
        return m_cheminBase;
    }
    /// Why the store did not open; nothing when it is open.
    const std::optional<QString>& erreurOuverture() const
    {
        return m_erreurOuverture;
    }
    /// The open store, or null.
    store::Store* container() const
    {
        return m_container.get();
    }
    store::ModelContext* context() const;
    const AppServices& services() const
    {
        return m_services;
    }
    /// The appearance of the windows while the store is open, made on first use.
    AppAppearance& appearance();
    /// The run's one monitor, made on first use.
    AppMonitor& monitor();

    /// Opens the first main window; the menu-bar extra shows once that window has drawn its first frame.
    void start();
    /// Opens a new main window (the app allows several) and shows it.
    MainWindow* openMainWindow();
    QList<MainWindow*> mainWindows() const;
    MenuBarExtra& menuBarExtra();
    /// The settings window, made on first use; showSettingsWindow() brings it up.
    QWidget& settingsWindow();
    void showSettingsWindow();
    /// The page the settings window shows now (null when the store did not open); a window closed and
    /// opened again shows a new one.
    QWidget* settingsPage() const
    {
        return m_settingsPage;
    }

    /// The content of a main window: the root view under the save-failure banner, or the store-error screen.
    QWidget* makeMainContent(QWidget* parent);
    /// Called by a main window once it has drawn its first frame: starts the monitor's loop, and shows the
    /// menu-bar extra that start() left for then.
    void windowAppeared(MainWindow& window);

    /// The File-menu commands.
    void sauvegarderMaintenant(QWidget* parent);
    void restaurerUneSauvegarde(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Qt's own texts in the interface language.
    static void suivreLangueDeQt();
    void demarrer();
    void installerPageReglages();
    QWidget* makeErreurOuverture(QWidget* parent);
    void indisponible(QWidget* parent);

    AppServices m_services;
    Environment m_environment;
    QString m_cheminBase;
    std::unique_ptr<store::Store> m_container;
    std::optional<QString> m_erreurOuverture;
    std::unique_ptr<AppMonitor> m_monitor;
    std::unique_ptr<AppAppearance> m_appearance;
    QList<QPointer<MainWindow>> m_windows;
    std::unique_ptr<MenuBarExtra> m_menuBarExtra;
    bool m_menuBarExtraAttendu = false; // start() asked for it; the first window's first frame shows it
    std::unique_ptr<QWidget> m_settingsWindow;
    QPointer<QWidget> m_settingsPage;
};
