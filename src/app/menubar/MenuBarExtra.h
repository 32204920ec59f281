#pragma once

#include <QObject>

#include <memory>

class AppMonitor;
class QMenu;
class QSystemTrayIcon;
struct AppServices;
struct MenuBarContent;

namespace store
{
class ModelContext;
}

// The menu-bar extra: a system-tray icon showing the monitor's symbol, with its menu: the sites that are
// down or in warning, pending updates, an overdue backup, and the check, open and quit commands. It is built
// again each time it opens and whenever the sites, the running check or the language change. Without a store
// the menu holds one line saying that the database cannot be opened.
class MenuBarExtra : public QObject
{
    Q_OBJECT

public:
    /// `context` is null when the store did not open.
    MenuBarExtra(const AppServices& services,
                 store::ModelContext* context,
                 AppMonitor& monitor,
                 QObject* parent = nullptr);
    ~MenuBarExtra() override;

    QSystemTrayIcon& icon() const
    {
        return *m_icon;
    }
    QMenu& menu() const
    {
        return *m_menu;
    }
    /// The symbol name the icon shows now.
    const QString& symbol() const
    {
        return m_symbol;
    }

    /// Shows the icon where the desktop has a tray.
    void show();

    /// What the menu shows now (needs the store).
    MenuBarContent content() const;

    /// Rebuilds the menu from the store, the monitor and the settings as they are now.
    void refreshMenu();

private:
    void refreshIcon();

    const AppServices& m_services;
    store::ModelContext* m_context;
    AppMonitor& m_monitor;
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_icon;
    QString m_symbol;
};
