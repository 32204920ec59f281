/*
 * Keeps a system-tray icon and its menu in step with the monitor, the store and the settings. The
 * menu is rebuilt whenever the store changes, a check starts or stops, the language changes, and
 * each time it is about to open, so the time-dependent backup state is read fresh. refreshMenu
 * asks content for the entries menuBarContent builds and turns each one into a QAction wired to
 * its command. Without a store, the menu holds one disabled line instead. The icon follows the
 * monitor's symbol through refreshIcon.
 */
#include "app/menubar/MenuBarExtra.h"

#include "app/AppServices.h"
#include "app/menubar/MenuBarContent.h"
#include "app/startup/FileMenuContent.h"
#include "app/window/OuvrirApp.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "monitor/AppMonitor.h"
#include "platform/async/Detach.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/workspace/WebOpener.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QSystemTrayIcon>

MenuBarExtra::MenuBarExtra(const AppServices& services,
                           store::ModelContext* context,
                           AppMonitor& monitor,
                           QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_context(context)
    , m_monitor(monitor)
    , m_menu(std::make_unique<QMenu>())
    , m_icon(new QSystemTrayIcon(this))
{
    m_menu->setObjectName(QStringLiteral("menuBarMenu"));
    m_icon->setContextMenu(m_menu.get());
    connect(&m_monitor, &AppMonitor::symboleBarreChanged, this, &MenuBarExtra::refreshIcon);
    // A check starting or stopping changes whether "check now" is enabled, so the menu is rebuilt.
    connect(&m_monitor, &AppMonitor::isRunningChanged, this, &MenuBarExtra::refreshMenu);
    // Only a change of language rebuilds the menu; other settings are picked up at the next
    // opening.
    connect(&AppSettings::shared(), &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        if (setting == AppSettings::Setting::languageChoice) {
            refreshMenu();
        }
    });
    // These connections exist only when the store opened; otherwise the fixed single line built by
    // refreshMenu stays.
    if (m_context) {
        connect(m_context, &store::ModelContext::changed, this, &MenuBarExtra::refreshMenu);
        // The overdue backup depends on the time of day as well: read everything again when the menu opens.
        connect(m_menu.get(), &QMenu::aboutToShow, this, &MenuBarExtra::refreshMenu);
    }
    // Built once at construction, so the icon and menu are ready before show() is called.
    refreshIcon();
    refreshMenu();
}

MenuBarExtra::~MenuBarExtra() = default;

void MenuBarExtra::show()
{
    // Where the desktop has no tray, the icon stays hidden and nothing else happens.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_icon->show();
    }
}

void MenuBarExtra::refreshIcon()
{
    m_symbol = m_monitor.symboleBarre();
    // The symbol is drawn in the palette's text colour as it is at this moment.
    m_icon->setIcon(symbols::icon(m_symbol, QApplication::palette().color(QPalette::WindowText)));
    m_icon->setToolTip(QStringLiteral("Varnetholm"));
}

MenuBarContent MenuBarExtra::content() const
{
    // Dereferences m_context, so it needs the store; refreshMenu calls it only after checking that
    // the store is there.
    const QList<Site*> sites = m_context->fetch<Site>();
    // When no counting service is set, the count is 0 and menuBarContent leaves out the update
    // line.
    const qsizetype misesAJour = m_services.misesAJourEnAttente ? m_services.misesAJourEnAttente(sites) : 0;
    const AppSettings& settings = AppSettings::shared();
    return menuBarContent(sites,
                          misesAJour,
                          settings.backupEnRetard() || settings.xcodeBackupEnRetard(),
                          m_monitor.isRunning(),
                          settings.language());
}

void MenuBarExtra::refreshMenu()
{
    // The previous actions are removed first, taking their connections with them, so rebuilding
    // never adds duplicates.
    m_menu->clear();
    if (!m_context) {
        QAction* line = m_menu->addAction(menuBarSansBase(AppSettings::shared().language()));
        line->setObjectName(QStringLiteral("sansBaseAction"));
        line->setEnabled(false);
        return;
    }
    // Read once for every icon of this build.
    const QColor tint = QApplication::palette().color(QPalette::WindowText);
    const MenuBarContent shown = content();
    for (const MenuBarEntry& entry : shown.entries) {
        if (entry.separator) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(entry.text);
        // Entries with no symbol get no icon at all.
        if (!entry.symbol.isEmpty()) {
            action->setIcon(symbols::icon(entry.symbol, tint));
        }
        action->setEnabled(entry.enabled);
        switch (entry.action) {
        case MenuBarAction::none:
            break;
        case MenuBarAction::ouvrirSite: {
            // The site may be deleted while the menu is open; the context keeps it allocated, detached.
            const QString address = entry.site->urlString;
            connect(action, &QAction::triggered, this, [address] { workspace::openWebAddress(address); });
            break;
        }
        case MenuBarAction::ouvrirApp:
            connect(action, &QAction::triggered, this, [] { ouvrirApp(); });
            break;
        case MenuBarAction::verifier:
            action->setObjectName(QStringLiteral("verifierAction"));
            // Checked again when triggered, since a check may have started or the store may be
            // gone since the menu was built; the check runs detached, and its result is not
            // awaited.
            connect(action, &QAction::triggered, this, [this] {
                if (m_context && !m_monitor.isRunning()) {
                    async::detach(m_monitor.checkAll(*m_context));
                }
            });
            break;
        case MenuBarAction::quitter:
            connect(action, &QAction::triggered, this, [] { QCoreApplication::quit(); });
            break;
        }
    }
}
