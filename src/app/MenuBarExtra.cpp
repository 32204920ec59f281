/*
 * Puts a system-tray icon with a context menu in place of a menu-bar extra. The icon follows the
 * monitor's bar symbol. The menu is rebuilt from scratch whenever the language setting changes: a
 * disabled line when there is no store context, the menu filled by the services' hook when one is
 * plugged in, or else a disabled "not available yet" line. The icon appears only once show() is
 * called.
 */
#include "app/MenuBarExtra.h"

#include "app/AppMonitor.h"
#include "app/AppServices.h"
#include "app/FileMenuContent.h"
#include "app/UnavailablePage.h"
#include "model/AppSettings.h"
#include "platform/ui/SymbolIcons.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>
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
    // The tray icon does not own its context menu, so m_menu keeps the menu alive for as long as
    // this extra lives.
    m_icon->setContextMenu(m_menu.get());
    connect(&m_monitor, &AppMonitor::symboleBarreChanged, this, &MenuBarExtra::refreshIcon);
    connect(&AppSettings::shared(), &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        if (setting == AppSettings::Setting::languageChoice) {
            refreshMenu();
        }
    });
    refreshIcon();
    refreshMenu();
}

MenuBarExtra::~MenuBarExtra() = default;

void MenuBarExtra::show()
{
    // Without a system tray the icon stays hidden, and the menu cannot be reached.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_icon->show();
    }
}

void MenuBarExtra::refreshIcon()
{
    m_symbol = m_monitor.symboleBarre();
    m_icon->setIcon(symbols::icon(m_symbol, QApplication::palette().color(QPalette::WindowText)));
    m_icon->setToolTip(QStringLiteral("Varnetholm"));
}

void MenuBarExtra::refreshMenu()
{
    m_menu->clear();
    if (!m_context) {
        QAction* line = m_menu->addAction(menuBarSansBase(AppSettings::shared().language()));
        line->setObjectName(QStringLiteral("sansBaseAction"));
        line->setEnabled(false);
        return;
    }
    if (m_services.fillMenuBar) {
        m_services.fillMenuBar(*m_menu, *m_context, m_monitor);
        return;
    }
    m_menu->addAction(indisponibleTexte(AppSettings::shared().language()))->setEnabled(false);
}
