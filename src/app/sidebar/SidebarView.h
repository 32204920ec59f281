#pragma once

#include "app/sidebar/SidebarTree.h"

#include <QHash>
#include <QSet>
#include <QTreeView>

#include <functional>
#include <optional>

class SidebarHeaderWidget;
class SidebarModel;

// The sidebar's list: it draws the tree its builder makes, rebuilding at most once per turn of the event loop however
// many changes arrive, and keeps across rebuilds the selection, the open groups and the scroll position. It decides
// nothing: clicks come out as requests (select a page, open or close a flag's groups, raise a sheet, ask for a row's
// action) and the owner answers with the state to show.
class SidebarView : public QTreeView
{
    Q_OBJECT

public:
    using Builder = std::function<SidebarTree()>;

    explicit SidebarView(QWidget* parent = nullptr);

    /// The function that builds the tree; rebuilds now.
    void setBuilder(Builder builder);
    /// Asks for a rebuild on the next turn of the event loop (several calls, one rebuild).
    void invalidate();
    /// Rebuilds now (a pending rebuild is dropped).
    void rebuild();
    /// How many times the tree was rebuilt.
    int rebuilds() const
    {
        return m_rebuilds;
    }

    /// The page to show as selected; a page without a row (settings, help) leaves no row highlighted.
    void setSelection(const std::optional<SidebarItem>& selection);
    const std::optional<SidebarItem>& selection() const
    {
        return m_selection;
    }
    /// The open state of the groups bound to `flag`.
    void setOuvert(SidebarFlag flag, bool ouvert);
    bool ouvert(SidebarFlag flag) const
    {
        return m_flags.value(flag, false);
    }

    SidebarModel* sidebarModel() const
    {
        return m_model;
    }
    /// The header widget of a section, or null.
    SidebarHeaderWidget* headerWidget(const QString& section) const;
    /// The row tagged `tag`, or an invalid index.
    QModelIndex indexOf(const SidebarItem& tag) const;

Q_SIGNALS:
    void selectionRequested(const SidebarItem& item);
    void ouvertRequested(SidebarFlag flag, bool ouvert);
    void sheetRequested(SidebarSheet sheet);
    void actionRequested(const SidebarRowAction& action);

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void changeEvent(QEvent* event) override;

private:
    void styleScrollBar();
    void applyState();
    void applyExpansion();
    void applySelection();
    void installHeaders();
    void groupToggled(const QModelIndex& index, bool open);
    void rowActivated(const QModelIndex& current);
    void showContextMenu(const QPoint& position);

    SidebarModel* m_model;
    Builder m_builder;
    bool m_pending = false;
    bool m_applying = false;
    int m_rebuilds = 0;
    std::optional<SidebarItem> m_selection;
    QHash<SidebarFlag, bool> m_flags;
    QHash<QString, bool> m_own; // groups with their own open state, by key
};
