/*
 * Builds a main window's File menu with empty texts, which retranslate() then fills from
 * fileMenuContent, so a language change only redoes texts, shortcuts and enabled states. The
 * central widget comes from the app. A status bar for the running work of TravailEnCours is built
 * only once some work has run. The first paint, or a timer started at the first show, calls
 * appear(), which tells the app once that the window is up.
 */
#include "app/window/MainWindow.h"

#include "app/startup/FileMenuContent.h"
#include "app/startup/VarnetholmApp.h"
#include "model/AppSettings.h"
#include "platform/ui/TravailEnCours.h"
#include "platform/ui/controls/BusyIndicator.h"

#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

#include <chrono>
#include <utility>

namespace
{
// The longest wait for the first frame before the launch goes on without it.
constexpr std::chrono::milliseconds appearanceDeadline(2000);
} // namespace

MainWindow::MainWindow(VarnetholmApp& app, QWidget* parent)
    : QMainWindow(parent)
    , m_app(app)
    , m_fileMenu(menuBar()->addMenu(QString()))
    , m_nouvelleFenetre(m_fileMenu->addAction(QString()))
    , m_sauvegarder(nullptr)
    , m_restaurer(nullptr)
    , m_reglages(nullptr)
    , m_quitter(nullptr)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Varnetholm"));
    resize(1100, 720);

    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    m_fileMenu->addSeparator();
    m_sauvegarder = m_fileMenu->addAction(QString());
    m_restaurer = m_fileMenu->addAction(QString());
    m_fileMenu->addSeparator();
    m_reglages = m_fileMenu->addAction(QString());
    m_fileMenu->addSeparator();
    m_quitter = m_fileMenu->addAction(QString());
    m_nouvelleFenetre->setObjectName(QStringLiteral("nouvelleFenetreAction"));
    m_sauvegarder->setObjectName(QStringLiteral("sauvegarderAction"));
    m_restaurer->setObjectName(QStringLiteral("restaurerAction"));
    m_reglages->setObjectName(QStringLiteral("reglagesAction"));
    m_quitter->setObjectName(QStringLiteral("quitterAction"));
    m_reglages->setShortcut(QKeySequence::Preferences);
    m_quitter->setShortcut(QKeySequence::Quit);

    connect(m_nouvelleFenetre, &QAction::triggered, this, [this] { m_app.openMainWindow(); });
    connect(m_sauvegarder, &QAction::triggered, this, [this] { m_app.sauvegarderMaintenant(this); });
    connect(m_restaurer, &QAction::triggered, this, [this] { m_app.restaurerUneSauvegarde(this); });
    connect(m_reglages, &QAction::triggered, this, [this] { m_app.showSettingsWindow(); });
    connect(m_quitter, &QAction::triggered, this, [] { QCoreApplication::quit(); });
    // Only the language choice changes the menu, so every other setting is ignored here.
    connect(&AppSettings::shared(), &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        if (setting == AppSettings::Setting::languageChoice) {
            retranslate();
        }
    });
    // Run once here so the menu has its texts before the first show; Save and Restore are enabled
    // by whether the app has a container at this moment, and this is recomputed only on a language
    // change.
    retranslate();
    setCentralWidget(m_app.makeMainContent(this));
    // Called at construction so work already running when the window opens shows at once.
    montrerTravail();
    connect(&TravailEnCours::shared(), &TravailEnCours::changed, this, [this] { montrerTravail(); });
}

void MainWindow::montrerTravail()
{
    // Built at the first work, so that a window that never shows any keeps its whole height.
    const QString nom = TravailEnCours::shared().nom();
    // Nothing runs and no bar was built: return without creating a status bar, which would take
    // height.
    if (!m_travail && nom.isEmpty()) {
        return;
    }
    if (!m_travail) {
        statusBar()->setObjectName(QStringLiteral("travailBarre"));
        statusBar()->setSizeGripEnabled(false);
        m_travail = new QLabel(statusBar());
        m_travail->setObjectName(QStringLiteral("travailNom"));
        m_travail->setTextFormat(Qt::PlainText);
        QProgressBar* indicateur = busy::indicator(QSize(120, 12));
        indicateur->setObjectName(QStringLiteral("travailIndicateur"));
        statusBar()->addWidget(indicateur);
        statusBar()->addWidget(m_travail, 1);
    }
    m_travail->setText(nom);
    // Once built, the bar is hidden rather than removed when the work's name becomes empty.
    statusBar()->setVisible(!nom.isEmpty());
}

void MainWindow::retranslate()
{
    const FileMenuContent content = fileMenuContent(AppSettings::shared().language(), m_app.container() != nullptr);
    m_fileMenu->setTitle(content.titre);
    m_nouvelleFenetre->setText(content.nouvelleFenetre);
    m_nouvelleFenetre->setShortcut(content.nouvelleFenetreShortcut);
    m_sauvegarder->setText(content.sauvegarder.title);
    m_sauvegarder->setShortcut(content.sauvegarder.shortcut);
    m_sauvegarder->setEnabled(content.sauvegarder.enabled);
    m_restaurer->setText(content.restaurer.title);
    m_restaurer->setEnabled(content.restaurer.enabled);
    m_reglages->setText(content.reglages);
    m_quitter->setText(content.quitter);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Each show before the first frame starts another timer; appear() turns every call after the
    // first into nothing, so the extra timers do no harm.
    if (!m_appeared) {
        // A window the desktop keeps out of sight (on another workspace) draws no frame: the launch goes on
        // anyway after a while.
        QTimer::singleShot(appearanceDeadline, this, &MainWindow::appear);
    }
}

void MainWindow::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    if (!m_appeared) {
        // Queued: the rest of this first frame is drawn before any work of the app's launch starts.
        QMetaObject::invokeMethod(this, &MainWindow::appear, Qt::QueuedConnection);
    }
}

void MainWindow::appear()
{
    // std::exchange returns the old flag and sets it, so of the queued paint calls and the timers
    // only the first reaches the app.
    if (!std::exchange(m_appeared, true)) {
        m_app.windowAppeared(*this);
    }
}

void MainWindow::bringToFront()
{
    // A minimised window needs showNormal(); show() alone would leave it minimised.
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
}
