#pragma once

#include "monitor/versions/MiseAJourEnAttente.h"
#include "sites/list/SiteRowContent.h"
#include "sites/list/SitesListContent.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class AnalyticsStore;
class AppMonitor;
class DernieresVersions;
class Feuille;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class Site;
class SiteRowList;

namespace store
{
class ModelContext;
}

// The Sites section: every site by group under collapsible headers, a search, the pending-updates banner and
// the toolbar of the actions on all sites. Writes nothing itself: the sheets it opens and the monitor do.
class SitesListView : public QWidget
{
    Q_OBJECT

public:
    /// What the page reads and calls outside itself.
    struct Environment
    {
        store::ModelContext& context;
        AppMonitor& monitor;
        AnalyticsStore& analytics;
        DernieresVersions& dernieres;
        /// Opens a site's page one level deeper.
        std::function<void(Site&)> pousserSite;
        /// Presents a sheet of the sheet registry (the article composer).
        std::function<void(const Feuille&)> presenterFeuille;
    };

    explicit SitesListView(Environment environment, QWidget* parent = nullptr);

    const SitesListContent& content() const
    {
        return m_content;
    }
    const QList<MiseAJourEnAttente>& attentes() const
    {
        return m_attentes;
    }
    const QSet<QString>& groupesReplies() const
    {
        return m_groupesReplies;
    }
    SiteRowList& list() const
    {
        return *m_list;
    }

    /// Collapses or expands the groups named like the section's group (a header's click).
    void basculer(int section);
    /// Asks to confirm, then opens the update page of every pending update.
    void confirmerMisesAJour();
    /// The menu of a site's row.
    QList<QAction*> menuActions(Site& site, QObject* parent);
    /// Recomputes the pending updates after refreshing the latest versions (each time the page is shown).
    QCoro::Task<> rafraichirAttentes();

public Q_SLOTS:
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildToolbar(QWidget* bar);
    /// Shows the list again for the current search and collapsed groups, reusing the rows already made.
    void refilter();
    void calculerAttentes();
    void refreshToolbar();
    /// A newer release became known while the page lives: the version badges and pending updates follow.
    void suivreVersions();

    Environment m_environment;
    QString m_search;
    QSet<QString> m_groupesReplies;
    QList<MiseAJourEnAttente> m_attentes;
    qsizetype m_siteCount = 0;
    SitesListContent m_content;
    // Kept from one change of the store to the next, so that a keystroke only filters them again.
    QHash<Site*, std::shared_ptr<const SiteRowContent>> m_rows; // the rows made
    Language m_rowsLanguage = Language::fr;                     // the language of m_rows
    SitesListSearch m_searchTexts;                              // the sites' texts folded for the search
    QList<Site*> m_blogs;                                       // the write-an-article menu

    QLineEdit* m_searchField = nullptr;
    QWidget* m_banner = nullptr;
    QLabel* m_bannerTitle = nullptr;
    QLabel* m_bannerSoftware = nullptr;
    SiteRowList* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QToolButton* m_compose = nullptr;
    QPushButton* m_updateAll = nullptr;
    QPushButton* m_checkNow = nullptr;
    QProgressBar* m_progress = nullptr;
    QToolButton* m_newSite = nullptr;
    QPushButton* m_manageGroups = nullptr;
};
