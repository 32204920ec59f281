/*
 * A page for one apex domain: three summary figures, the domain's site list, and a button that
 * checks its monitored sites one after another. refresh rebuilds everything from the store
 * whenever Site objects change or a newer release becomes known. m_checking and the monitor's
 * running state together decide whether the button or a busy bar is shown. Row menus open the
 * site, its admin console, or start a single check.
 */
#include "sites/domains/DomainView.h"

#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "monitor/AppMonitor.h"
#include "monitor/versions/DernieresVersions.h"
#include "platform/async/Detach.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/controls/BoutonBarre.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TitreDePage.h"
#include "platform/workspace/WebOpener.h"
#include "sites/list/SiteRowList.h"
#include "sites/list/SitesListContent.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

DomainView::DomainView(QString domain, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_domain(std::move(domain))
    , m_environment(std::move(environment))
    , m_list(new SiteRowList)
    , m_checkButton(new BoutonBarre(QStringLiteral("arrow.clockwise"), Theme::sky()))
    , m_progress(new QProgressBar)
{
    setObjectName(QStringLiteral("domainView"));
    const Language language = AppSettings::shared().language();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 0, 20, 0);
    column->setSpacing(10);

    auto* toolbar = new QHBoxLayout;
    toolbar->addStretch(1);
    m_checkButton->setObjectName(QStringLiteral("checkDomainButton"));
    m_checkButton->setToolTip(domainPage::verifierMaintenant(language));
    m_checkButton->setAccessibleName(domainPage::verifierMaintenant(language));
    connect(m_checkButton, &BoutonBarre::clicked, this, &DomainView::checkDomain);
    m_progress->setObjectName(QStringLiteral("checkProgress"));
    // A range of 0 to 0 makes the bar an indeterminate busy indicator rather than a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(BoutonBarre::frameWidth * 2, 8);
    toolbar->addWidget(m_checkButton);
    toolbar->addWidget(m_progress);
    column->addLayout(toolbar);

    auto* figures = new QHBoxLayout;
    figures->setSpacing(16);
    figures->setContentsMargins(0, 4, 0, 4);
    // Three slots, matching the three figures domainContent produces; refresh fills only as many
    // as both lists hold.
    for (int index = 0; index < 3; ++index) {
        auto* figure = new QVBoxLayout;
        figure->setSpacing(2);
        QLabel* title = themed::plainLabel(QString(), Theme::secondaryText(), 0.8, QFont::Normal);
        auto* value = new QLabel;
        value->setTextFormat(Qt::PlainText);
        QFont font = value->font();
        font.setPointSizeF(font.pointSizeF() * 1.25);
        font.setWeight(QFont::DemiBold);
        value->setFont(font);
        value->setObjectName(QStringLiteral("figureValue%1").arg(index));
        figure->addWidget(title);
        figure->addWidget(value);
        figures->addLayout(figure, 1);
        m_figureTitles.append(title);
        m_figureValues.append(value);
        // The figures' colours change with the figures: each follows with the current ones.
        themed::follow(*value, [this] { colourFigures(); });
    }
    column->addLayout(figures);

    QLabel* section =
        themed::plainLabel(domainPage::sectionSites(language), Theme::secondaryText(), 0.9, QFont::DemiBold);
    column->addWidget(section);

    m_list->setObjectName(QStringLiteral("domainSites"));
    // Opening a row does nothing when the environment supplies no push handler.
    m_list->onOpen = [this](Site& site) {
        if (m_environment.pousserSite) {
            m_environment.pousserSite(site);
        }
    };
    m_list->onMenu = [this](Site& site, const QPoint& at) {
        // The menu lives on the stack and exec blocks until it closes. The actions are parented to
        // it, so they go with it.
        QMenu menu(this);
        menu.addActions(menuActions(site, &menu));
        menu.exec(at);
    };
    column->addWidget(m_list, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(titrePage(content, m_domain, QStringLiteral("globe"), Theme::sky(), QString()));

    connect(&m_environment.context, &store::ModelContext::changed, this, [this](const QStringList& types) {
        // Changes to other model types do not rebuild the page.
        if (types.contains(QStringLiteral("Site"))) {
            refresh();
        }
    });
    connect(&m_environment.monitor, &AppMonitor::isRunningChanged, this, &DomainView::refreshToolbar);
    // A row shows an arrow to a newer release: it is drawn again when one is known.
    m_environment.dernieres.suivre(this, &DomainView::refresh);
    refresh();
}

void DomainView::refresh()
{
    const Language language = AppSettings::shared().language();
    // Every stored site is fetched and filtered again on each refresh. The result is kept in
    // m_content for colourFigures and checkDomain.
    m_content = domainContent(m_environment.context.fetch<Site>(), m_domain, language);
    for (int index = 0; index < m_content.figures.size() && index < m_figureValues.size(); ++index) {
        const DomainFigure& figure = m_content.figures[index];
        m_figureTitles[index]->setText(figure.title);
        m_figureValues[index]->setText(figure.value);
    }
    colourFigures();
    // The lookup holds a pointer to the environment's release table, so rows read the latest known
    // releases at build time.
    const DerniereVersion derniere = [versions = &m_environment.dernieres](const QString& logiciel) {
        return versions->derniere(logiciel);
    };
    QList<SiteRowListEntry> entries;
    entries.reserve(m_content.members.size());
    for (Site* site : m_content.members) {
        SiteRowListEntry line;
        line.site = site;
        // Each row's content is built once and shared read-only with the list.
        line.row = std::make_shared<const SiteRowContent>(siteRowContent(*site, language, derniere));
        entries.append(std::move(line));
    }
    m_list->rows().setEntries(std::move(entries));
    refreshToolbar();
}

void DomainView::colourFigures()
{
    for (int index = 0; index < m_content.figures.size() && index < m_figureValues.size(); ++index) {
        QLabel& value = *m_figureValues[index];
        QPalette palette; // this one role only: the others keep following the window
        // The tint is resolved against the appearance around the label, so it follows the theme
        // actually in use there.
        palette.setColor(QPalette::WindowText, m_content.figures[index].tint.resolved(themed::appearanceAround(value)));
        value.setPalette(palette);
    }
}

void DomainView::refreshToolbar()
{
    // The bar also shows while the monitor is running for any other reason, not only for this
    // page's check.
    const bool busy = m_checking || m_environment.monitor.isRunning();
    m_checkButton->setVisible(!busy);
    m_progress->setVisible(busy);
}

void DomainView::setChecking(bool checking)
{
    m_checking = checking;
    refreshToolbar();
}

void DomainView::checkDomain()
{
    // The flag is set before the check starts, so the bar replaces the button at once.
    setChecking(true);
    // The monitored list is copied at click time, so sites changed during the check do not alter
    // this run. With no monitored sites, the flag is cleared straight away.
    async::detach(checkInTurn(m_content.monitored, m_environment.monitor, m_environment.context, this));
}

QCoro::Task<> DomainView::checkInTurn(QList<Site*> sites,
                                      AppMonitor& monitor,
                                      store::ModelContext& context,
                                      QPointer<DomainView> page)
{
    // The monitor and the context live as long as the app, and the context keeps removed sites allocated:
    // the loop goes on without the page.
    for (Site* site : sites) {
        // Sites are checked one at a time, each waiting for the previous check.
        co_await monitor.check(site, context);
    }
    // The guarded pointer is null once the page is destroyed; the flag is then simply not cleared.
    if (page) {
        page->setChecking(false);
    }
}

QList<QAction*> DomainView::menuActions(Site& site, QObject* parent)
{
    const Language language = AppSettings::shared().language();
    const QColor colour = Theme::text().resolved(this);
    QList<QAction*> actions;
    auto* open =
        new QAction(symbols::icon(QStringLiteral("safari"), colour, 16), sitesList::ouvrirSite(language), parent);
    // The address is copied into the handler, so the action does not depend on the site after the
    // menu is built.
    connect(open, &QAction::triggered, this, [url = site.urlString] { (void)workspace::openWebAddress(url); });
    actions.append(open);
    // The console entry appears only for sites that have an admin address.
    if (const std::optional<Url> admin = site.adminURL()) {
        auto* console = new QAction(symbols::icon(QStringLiteral("wrench.and.screwdriver"), colour, 16),
                                    sitesList::ouvrirConsole(language),
                                    parent);
        connect(console, &QAction::triggered, this, [url = admin->absoluteString()] {
            (void)workspace::openWebAddress(url);
        });
        actions.append(console);
    }
    auto* check = new QAction(symbols::icon(QStringLiteral("arrow.clockwise"), colour, 16),
                              sitesList::verifier(language),
                              parent);
    // A single-site check is detached and does not touch m_checking, so the toolbar changes only
    // if the monitor reports itself running.
    connect(check, &QAction::triggered, this, [this, site = &site] {
        async::detach(m_environment.monitor.check(site, m_environment.context));
    });
    actions.append(check);
    return actions;
}

void DomainView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole page is filled with the night colour, resolved for this widget.
    painter.fillRect(rect(), Theme::night().resolved(this));
}
