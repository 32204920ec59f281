#pragma once

#include "sites/list/SiteRowContent.h"

#include <QAbstractListModel>
#include <QListView>

#include <functional>
#include <memory>

class Site;

/// One line of a list of site rows: a group header or a site.
struct SiteRowListEntry
{
    Site* site = nullptr;                      // null for a header
    std::shared_ptr<const SiteRowContent> row; // a site's line, set with `site`; shared, so that a list
                                               // filtered again copies no row
    // A header's parts.
    QString headerName; // from the user: drawn as plain text
    QString headerColorHex;
    QString headerCount;
    bool headerCollapsed = false;
    int section = -1; // the header's section, for its toggle
};

/// The lines of a SiteRowList, as plain data for the view to draw.
class SiteRowListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setEntries(QList<SiteRowListEntry> entries);
    const QList<SiteRowListEntry>& entries() const
    {
        return m_entries;
    }
    const SiteRowListEntry* entryAt(int row) const;

private:
    QList<SiteRowListEntry> m_entries;
};

// A list of site rows and section headers, each line drawn in one pass by its delegate (lists show sites by
// the thousand): a click on a header toggles its section, on a site's address opens it, elsewhere on a site
// opens the site; a right click on a site asks for its menu.
class SiteRowList : public QListView
{
    Q_OBJECT

public:
    static constexpr int headerHeight = 30;

    explicit SiteRowList(QWidget* parent = nullptr);

    SiteRowListModel& rows() const
    {
        return *m_model;
    }

    /// What the clicks do.
    std::function<void(int section)> onToggle;
    std::function<void(Site& site)> onOpen;
    std::function<void(Site& site, const QPoint& globalPos)> onMenu;

    /// Acts as a click at `pos` (viewport coordinates) would.
    void clickAt(const QPoint& pos);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    SiteRowListModel* m_model;
};

/// Draws a section header: its dot, name, chevron (pointing right when collapsed) and count.
void paintSiteRowListHeader(QPainter& painter, const QRect& rect, const SiteRowListEntry& entry, Appearance appearance);
