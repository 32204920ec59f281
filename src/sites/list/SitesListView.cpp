/*
 * Shows the sites page: a toolbar (search, article-writing menu, update-all, check-now with a
 * progress bar, new-site menu, group manager), a pending-updates banner, the row list and an
 * empty-state label. A store change to sites or groups calls refresh, which drops the cached rows
 * and folded texts and recomputes the blogs before refilter; a search edit or a header toggle
 * calls refilter alone, which rebuilds SitesListContent through the kept SitesListSearch and
 * reuses each site's cached SiteRowContent. refilter ends in refreshToolbar, which sets the
 * toolbar and banner from m_content and m_attentes. The pending updates are recomputed when the
 * site count changes, when suivreVersions runs, and after the fetch started on each showing.
 */
#include "sites/list/SitesListView.h"

#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "monitor/AppMonitor.h"
#include "monitor/versions/DernieresVersions.h"
#include "monitor/versions/MisesAJour.h"
#include "navigation/Feuille.h"
#include "platform/async/Detach.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/Mnemonic.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TitreDePage.h"
#include "platform/workspace/WebOpener.h"
#include "sites/detail/SiteEditView.h"
#include "sites/list/GroupsManageView.h"
#include "sites/list/SiteRowList.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace
{
// Pixel size of every toolbar and menu icon built here.
constexpr int sitesListIconSize = 16;

// The colour is resolved inside the callback handed to themed::follow, not once here, so each run
// of it picks the colour for the button's current theme.
void sitesListIcon(QAbstractButton& button, const QString& symbol, const ThemeColor& colour)
{
    themed::follow(button, [&button, symbol, colour] {
        button.setIcon(symbols::icon(symbol, colour.resolved(&button), sitesListIconSize));
    });
}

// The pending-updates band: a faint amber wash with a hairline along its bottom edge.
class SitesListBandeau : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // A 10 % amber fill, then the last pixel row redrawn in the panel stroke colour as the
    // hairline.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor amber = Theme::amber().resolved(this);
        amber.setAlphaF(0.1);
        painter.fillRect(rect(), amber);
        painter.fillRect(QRect(0, height() - 1, width(), 1), Theme::panelStroke().resolved(this));
    }
};

// Groups sorted by their order field; the stable sort keeps the fetch order for equal values. The
// list and the new-site menu both use it, so they show groups in the same order.
QList<SiteGroup*> sitesListGroups(store::ModelContext& context)
{
    QList<SiteGroup*> groups = context.fetch<SiteGroup>();
    std::stable_sort(groups.begin(), groups.end(), [](const SiteGroup* a, const SiteGroup* b) {
        return a->order < b->order;
    });
    return groups;
}
} // namespace

// The order matters: the toolbar, banner, list and empty label must all exist before the final
// refresh, whose refilter and refreshToolbar write to them.
SitesListView::SitesListView(Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("sitesListView"));
    // Read once, so texts set here keep this language; refilter and refreshToolbar read it anew.
    const Language language = AppSettings::shared().language();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget;
    buildToolbar(bar);
    column->addWidget(bar);

    m_banner = new SitesListBandeau;
    m_banner->setObjectName(QStringLiteral("bandeauMisesAJour"));
    auto* banner = new QHBoxLayout(m_banner);
    banner->setContentsMargins(14, 10, 14, 10);
    banner->setSpacing(12);
    auto* bannerSymbol = new QLabel;
    themed::setSymbol(*bannerSymbol, QStringLiteral("arrow.triangle.2.circlepath"), Theme::amber(), 22);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_bannerTitle = themed::plainLabel(QString(), Theme::text(), 1.0, QFont::DemiBold);
    m_bannerTitle->setObjectName(QStringLiteral("bandeauTitre"));
    m_bannerSoftware = themed::plainLabel(QString(), Theme::secondaryText(), 0.85, QFont::Normal);
    m_bannerSoftware->setObjectName(QStringLiteral("bandeauLogiciels"));
    lines->addWidget(m_bannerTitle);
    lines->addWidget(m_bannerSoftware);
    auto* open = new QPushButton(sitesList::ouvrirAdmin(language));
    open->setObjectName(QStringLiteral("bandeauButton"));
    sitesListIcon(*open, QStringLiteral("arrow.up.forward.app"), Theme::amber());
    connect(open, &QPushButton::clicked, this, &SitesListView::confirmerMisesAJour);
    banner->addWidget(bannerSymbol);
    banner->addLayout(lines);
    banner->addStretch(1);
    banner->addWidget(open);
    // Hidden until refreshToolbar finds a pending update.
    m_banner->hide();
    column->addWidget(m_banner);

    m_list = new SiteRowList;
    m_list->setObjectName(QStringLiteral("sitesList"));
    // The section is an index into m_content.sections; basculer checks its range.
    m_list->onToggle = [this](int section) {
        basculer(section);
    };
    m_list->onOpen = [this](Site& site) {
        // pousserSite may be unset, in which case a click on a site does nothing.
        if (m_environment.pousserSite) {
            m_environment.pousserSite(site);
        }
    };
    // The menu lives on the stack and exec blocks until it closes; the actions are parented to it,
    // so they go with it.
    m_list->onMenu = [this](Site& site, const QPoint& at) {
        QMenu menu(this);
        menu.addActions(menuActions(site, &menu));
        menu.exec(at);
    };
    // Stretch 1 lets the list take the height left by the toolbar, banner and empty label.
    column->addWidget(m_list, 1);

    m_empty = themed::plainLabel(sitesList::vide(language), Theme::secondaryText(), 1.0, QFont::Normal);
    m_empty->setObjectName(QStringLiteral("emptyLabel"));
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(20, 12, 20, 12);
    column->addWidget(m_empty);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(titrePage(content,
                                sitesList::titre(language),
                                QStringLiteral("globe"),
                                Theme::horizon(),
                                sitesList::info(language)));

    // Only changes to sites or groups rebuild the list; other types are ignored.
    connect(&m_environment.context, &store::ModelContext::changed, this, [this](const QStringList& types) {
        if (types.contains(QStringLiteral("Site")) || types.contains(QStringLiteral("SiteGroup"))) {
            refresh();
        }
    });
    // A start or stop of the monitor swaps the check-now button for the progress bar.
    connect(&m_environment.monitor, &AppMonitor::isRunningChanged, this, &SitesListView::refreshToolbar);
    m_environment.dernieres.suivre(this, &SitesListView::suivreVersions);
    // Set before refresh so this first refresh sees no change in count and skips calculerAttentes;
    // the pending updates come from the fetch started in showEvent.
    m_siteCount = m_environment.context.fetch<Site>().size();
    refresh();
}

void SitesListView::buildToolbar(QWidget* bar)
{
    const Language language = AppSettings::shared().language();
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 4, 12, 6);
    row->setSpacing(8);

    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(sitesList::recherche(language));
    m_searchField->setClearButtonEnabled(true);
    // Each keystroke refilters; m_searchTexts keeps the folded texts, so only the search itself is
    // refolded.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_search = text;
        refilter();
    });
    row->addWidget(m_searchField, 1);

    m_compose = new QToolButton;
    m_compose->setObjectName(QStringLiteral("composeMenu"));
    m_compose->setText(sitesList::rediger(language));
    m_compose->setToolTip(sitesList::redigerAide(language));
    m_compose->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_compose->setPopupMode(QToolButton::InstantPopup);
    sitesListIcon(*m_compose, QStringLiteral("square.and.pencil"), Theme::horizon());
    auto* composeMenu = new QMenu(m_compose);
    // The menu is rebuilt from m_content.blogs each time it opens, so it follows the latest
    // refresh.
    connect(composeMenu, &QMenu::aboutToShow, this, [this, composeMenu] {
        composeMenu->clear();
        for (Site* site : m_content.blogs) {
            QAction* action = composeMenu->addAction(mnemonic::escaped(site->name));
            connect(action, &QAction::triggered, this, [this, site] {
                // The site is captured as a pointer, so it is checked with isDeleted before the
                // sheet is presented; presenterFeuille may be unset.
                if (m_environment.presenterFeuille && !site->isDeleted()) {
                    m_environment.presenterFeuille(Feuille(Feuille::ComposeView{site}));
                }
            });
        }
    });
    m_compose->setMenu(composeMenu);
    row->addWidget(m_compose);

    m_updateAll = new QPushButton;
    m_updateAll->setObjectName(QStringLiteral("updateAllButton"));
    m_updateAll->setToolTip(sitesList::toutMettreAJourAide(language));
    sitesListIcon(*m_updateAll, QStringLiteral("arrow.triangle.2.circlepath"), Theme::amber());
    connect(m_updateAll, &QPushButton::clicked, this, &SitesListView::confirmerMisesAJour);
    row->addWidget(m_updateAll);

    m_checkNow = new QPushButton(sitesList::verifierMaintenant(language));
    m_checkNow->setObjectName(QStringLiteral("checkNowButton"));
    sitesListIcon(*m_checkNow, QStringLiteral("arrow.clockwise"), Theme::sky());
    connect(m_checkNow, &QPushButton::clicked, this, [this] {
        // The check runs detached; the progress bar follows it through isRunningChanged.
        async::detach(m_environment.monitor.checkAll(m_environment.context));
    });
    row->addWidget(m_checkNow);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("checkProgress"));
    // A range of 0 to 0 makes Qt draw an indeterminate busy bar.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(60, 8);
    row->addWidget(m_progress);

    m_newSite = new QToolButton;
    m_newSite->setObjectName(QStringLiteral("newSiteMenu"));
    m_newSite->setText(sitesList::nouveauSite(language));
    m_newSite->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_newSite->setPopupMode(QToolButton::InstantPopup);
    sitesListIcon(*m_newSite, QStringLiteral("plus"), Theme::text());
    auto* newSiteMenu = new QMenu(m_newSite);
    connect(newSiteMenu, &QMenu::aboutToShow, this, [this, newSiteMenu] {
        newSiteMenu->clear();
        // Groups are fetched anew on each opening, so groups hidden by the search or without sites
        // are still offered.
        for (SiteGroup* group : sitesListGroups(m_environment.context)) {
            QAction* action = newSiteMenu->addAction(mnemonic::escaped(group->name));
            connect(action, &QAction::triggered, this, [this, group] {
                if (group->isDeleted()) {
                    return;
                }
                // A null site asks the sheet for a new site in `group`; it is parented to this
                // view and deleted once closed.
                auto* sheet = new SiteEditView(nullptr, group, m_environment.context, m_environment.analytics, this);
                sheet->setAttribute(Qt::WA_DeleteOnClose);
                sheet->open();
            });
        }
    });
    m_newSite->setMenu(newSiteMenu);
    row->addWidget(m_newSite);

    m_manageGroups = new QPushButton(sitesList::gererGroupes(language));
    m_manageGroups->setObjectName(QStringLiteral("manageGroupsButton"));
    sitesListIcon(*m_manageGroups, QStringLiteral("folder.badge.gearshape"), Theme::text());
    connect(m_manageGroups, &QPushButton::clicked, this, [this] {
        auto* sheet = new GroupsManageView(m_environment.context, this);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    });
    row->addWidget(m_manageGroups);
}

void SitesListView::refresh()
{
    // The sites or their groups changed: every row is drawn and every text folded anew.
    m_rows.clear();
    // The group lists and folded texts read from the old objects would otherwise survive.
    m_searchTexts.forget();
    const QList<Site*> allSites = m_environment.context.fetch<Site>();
    // Pending updates are recomputed here only when the number of sites changes, e.g. from 4 to 5
    // after an addition; an edit that keeps the count leaves them as they are.
    if (allSites.size() != m_siteCount) {
        m_siteCount = allSites.size();
        calculerAttentes();
    }
    // Kept apart in m_blogs, since they do not depend on the search, and copied into m_content by
    // refilter.
    m_blogs = blogs(allSites, QLocale());
    refilter();
}

void SitesListView::refilter()
{
    const Language language = AppSettings::shared().language();
    // The cached rows hold texts in the language they were built in, so a new language drops them
    // all.
    if (language != m_rowsLanguage) {
        m_rows.clear();
        m_rowsLanguage = language;
    }
    m_content = sitesListContent(sitesListGroups(m_environment.context),
                                 m_search,
                                 m_groupesReplies,
                                 language,
                                 QLocale(),
                                 m_searchTexts);
    m_content.blogs = m_blogs;
    // Lets siteRowContent ask for the latest release of a software name without taking the whole
    // version store.
    const DerniereVersion derniere = [versions = &m_environment.dernieres](const QString& logiciel) {
        return versions->derniere(logiciel);
    };
    QList<SiteRowListEntry> entries;
    // One header per section plus its visible sites: two sections holding 3 sites and a collapsed
    // one reserve 2 + 3 = 5 lines.
    entries.reserve(
        std::accumulate(m_content.sections.cbegin(),
                        m_content.sections.cend(),
                        m_content.sections.size(),
                        [](qsizetype lines, const SitesListSection& section) { return lines + section.sites.size(); }));
    for (int index = 0; index < m_content.sections.size(); ++index) {
        const SitesListSection& section = m_content.sections[index];
        SiteRowListEntry header;
        header.headerName = section.name;
        header.headerColorHex = section.colorHex;
        header.headerCount = section.count;
        header.headerCollapsed = section.collapsed;
        // basculer reads this index back into m_content.sections, so it must match the section's
        // position there.
        header.section = index;
        entries.append(std::move(header));
        for (Site* site : section.sites) {
            SiteRowListEntry line;
            line.site = site;
            // Rows are cached per site address and shared through shared_ptr, so refiltering
            // builds only rows not seen since the last clear.
            auto cached = m_rows.constFind(site);
            if (cached == m_rows.cend()) {
                cached =
                    m_rows.insert(site,
                                  std::make_shared<const SiteRowContent>(siteRowContent(*site, language, derniere)));
            }
            line.row = *cached;
            entries.append(std::move(line));
        }
    }
    m_list->rows().setEntries(std::move(entries));
    // The empty label shows only when there is no group at all, not when a search matches nothing.
    m_empty->setVisible(m_content.emptyState);
    refreshToolbar();
}

void SitesListView::refreshToolbar()
{
    // The article-writing menu is hidden when no site is offered for it.
    m_compose->setVisible(!m_content.blogs.isEmpty());
    m_updateAll->setVisible(!m_attentes.isEmpty());
    m_updateAll->setText(sitesList::toutMettreAJour(m_attentes.size(), AppSettings::shared().language()));
    const bool running = m_environment.monitor.isRunning();
    m_checkNow->setVisible(!running);
    m_progress->setVisible(running);
    // New sites need a group to land in, so the menu stays disabled without one.
    m_newSite->setEnabled(m_content.canAddSite);

    const BandeauMisesAJour bandeau = bandeauMisesAJour(m_attentes, AppSettings::shared().language());
    m_bannerTitle->setText(bandeau.titre);
    m_bannerSoftware->setText(bandeau.logiciels);
    m_banner->setVisible(!m_attentes.isEmpty());
}

void SitesListView::basculer(int section)
{
    // An out-of-range index, e.g. from a list built before the sections changed, is ignored.
    if (section < 0 || section >= m_content.sections.size()) {
        return;
    }
    const QString& name = m_content.sections[section].name;
    // remove returns false when the name was absent, so the name is added instead: one call
    // toggles the group's collapse by name. With a search under way the set still changes but
    // takes effect only once the search is emptied.
    if (!m_groupesReplies.remove(name)) {
        m_groupesReplies.insert(name);
    }
    refilter();
}

void SitesListView::confirmerMisesAJour()
{
    if (m_attentes.isEmpty()) {
        return;
    }
    const Language language = AppSettings::shared().language();
    const QList<MiseAJourEnAttente> attentes = m_attentes; // the dialog may outlast a recomputation
    const std::optional<int> choice = Presenter::choose(this,
                                                        QMessageBox::Information,
                                                        sitesList::dialogueTitre(language),
                                                        messageMisesAJour(attentes),
                                                        {sitesList::ouvrirAdmin(language)},
                                                        sitesList::annuler(language));
    // Only the first offered button, index 0, opens the pages; cancelling or closing does nothing.
    if (choice == 0) {
        toutMettreAJour(attentes);
    }
}

// Every action is parented to `parent`. The two open actions capture their address by value when
// built; the console one exists only when the site has an admin address.
QList<QAction*> SitesListView::menuActions(Site& site, QObject* parent)
{
    const Language language = AppSettings::shared().language();
    QList<QAction*> actions;
    auto* open = new QAction(symbols::icon(QStringLiteral("safari"), Theme::text().resolved(this), sitesListIconSize),
                             sitesList::ouvrirSite(language),
                             parent);
    connect(open, &QAction::triggered, this, [url = site.urlString] { (void)workspace::openWebAddress(url); });
    actions.append(open);
    if (const std::optional<Url> admin = site.adminURL()) {
        auto* console = new QAction(
            symbols::icon(QStringLiteral("wrench.and.screwdriver"), Theme::text().resolved(this), sitesListIconSize),
            sitesList::ouvrirConsole(language),
            parent);
        connect(console, &QAction::triggered, this, [url = admin->absoluteString()] {
            (void)workspace::openWebAddress(url);
        });
        actions.append(console);
    }
    auto* check =
        new QAction(symbols::icon(QStringLiteral("arrow.clockwise"), Theme::text().resolved(this), sitesListIconSize),
                    sitesList::verifier(language),
                    parent);
    // The check captures the site by address and runs detached through the monitor.
    connect(check, &QAction::triggered, this, [this, site = &site] {
        async::detach(m_environment.monitor.check(site, m_environment.context));
    });
    actions.append(check);
    return actions;
}

// Awaits the latest releases, then recomputes the pending updates and the toolbar.
QCoro::Task<> SitesListView::rafraichirAttentes()
{
    QPointer<SitesListView> self(this);
    co_await m_environment.dernieres.recuperer();
    // The view may be destroyed while the fetch is awaited; the QPointer turns null then, and
    // nothing more is touched.
    if (!self) {
        co_return;
    }
    calculerAttentes();
    refreshToolbar();
}

void SitesListView::suivreVersions()
{
    m_rows.clear(); // the rows made hold the version badges of the releases known then
    // Recomputed before refilter so the refreshToolbar it ends in shows the new pending updates.
    calculerAttentes();
    refilter();
}

void SitesListView::calculerAttentes()
{
    // Reads every site from the store, not only the ones the search shows.
    m_attentes = MisesAJour::enAttente(m_environment.context.fetch<Site>(), m_environment.dernieres);
}

void SitesListView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing starts a detached fetch of the latest releases; its results reach the toolbar
    // through rafraichirAttentes.
    async::detach(rafraichirAttentes());
}

void SitesListView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the whole view with the theme's night colour behind its children.
    painter.fillRect(rect(), Theme::night().resolved(this));
}
