#pragma once

#include "app/AppServices.h"
#include "app/navigation/Destination.h"
#include "navigation/SidebarItem.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QStackedWidget;
class QToolButton;

// The detail column's navigation stack: a root page, the page of the selection, and the pages that links
// push on top of it, each the destination of a SidebarItem. A back button returns one level. Pages come
// from the page registry; they get a `pousser` that pushes here, a `pousserSite` that pushes a site's page
// and a `presenterFeuille` that opens a registered sheet over the stack. A helpdesk page is built again when
// the console's mailbox list changes its arguments. A site's page holds the site's persistent id and leaves
// the stack, with every page above it, once that site is deleted.
class DetailStack : public QWidget
{
    Q_OBJECT

public:
    /// `services` must outlive the stack.
    DetailStack(const AppServices& services, const PageArguments& arguments, QWidget* parent = nullptr);

    /// Shows `item`'s page as the root and drops every pushed page.
    void setRoot(const SidebarItem& item);
    /// Shows `item`'s page one level deeper.
    void push(const SidebarItem& item);
    /// Shows the page of the site whose persistent id is `site` one level deeper.
    void pushSite(qint64 site);
    /// Drops the top page; nothing at the root.
    void back();

    /// Levels shown, the root included (0 before the first root).
    qsizetype depth() const
    {
        return m_levels.size();
    }
    /// The values of the levels, root first; a site's page has none and is left out.
    QList<SidebarItem> items() const;
    /// The page on top.
    QWidget* currentPage() const;
    /// The destination of the page on top.
    Destination currentDestination() const;

Q_SIGNALS:
    void depthChanged(qsizetype depth);

private:
    struct Level
    {
        std::optional<SidebarItem> item; // none for a site's page
        Destination destination;
        QPointer<QWidget> page;
    };

    Level makeLevel(const SidebarItem& item);
    Level makeLevel(const Destination& destination);
    void dropDeletedSites();
    void dropFrom(qsizetype index);
    void rebuildChangedLevels();
    void showTop();

    const AppServices& m_services;
    PageArguments m_arguments;
    QList<Level> m_levels;
    QToolButton* m_back;
    QWidget* m_bar;
    QStackedWidget* m_pages;
};
