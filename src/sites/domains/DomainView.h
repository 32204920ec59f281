#pragma once

#include "sites/domains/DomainContent.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class AppMonitor;
class BoutonBarre;
class DernieresVersions;
class QLabel;
class QMenu;
class QProgressBar;
class Site;
class SiteRowList;

namespace store
{
class ModelContext;
}

// The page of one apex domain: three figures over its monitored sites, the list of its sites, and a button
// that checks the monitored ones one after another.
class DomainView : public QWidget
{
    Q_OBJECT

public:
    struct Environment
    {
        store::ModelContext& context;
        AppMonitor& monitor;
        DernieresVersions& dernieres;
        /// Opens a site's page one level deeper.
        std::function<void(Site&)> pousserSite;
    };

    DomainView(QString domain, Environment environment, QWidget* parent = nullptr);

    const DomainContent& content() const
    {
        return m_content;
    }
    bool checking() const
    {
        return m_checking;
    }
    SiteRowList& list() const
    {
        return *m_list;
    }

    /// Checks the monitored sites of the domain, one at a time; goes on when the page is gone.
    void checkDomain();
    /// The menu of a site's row, its actions owned by `parent`.
    QList<QAction*> menuActions(Site& site, QObject* parent);

public Q_SLOTS:
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setChecking(bool checking);
    void refreshToolbar();
    void colourFigures();
    static QCoro::Task<>
    checkInTurn(QList<Site*> sites, AppMonitor& monitor, store::ModelContext& context, QPointer<DomainView> page);

    QString m_domain;
    Environment m_environment;
    DomainContent m_content;
    bool m_checking = false;
    QList<QLabel*> m_figureTitles;
    QList<QLabel*> m_figureValues;
    SiteRowList* m_list;
    BoutonBarre* m_checkButton;
    QProgressBar* m_progress;
};
