/*
 * Keeps a list of levels, each pairing an optional sidebar value, its destination and the page
 * built for it, and mirrors that list in a stacked widget whose current page is the last level's.
 * setRoot, push and pushSite append levels through makeLevel, back and dropFrom remove them from
 * the end, and each of these calls ends in showTop, which selects the top page, shows the back bar
 * only above the root and emits the depth. Two signals rework the list in place: a console change
 * rebuilds the levels whose item now resolves to another destination, and a store change cuts the
 * stack at the first site level whose site is gone.
 */
#include "app/navigation/DetailStack.h"

#include "app/navigation/PresenterFeuille.h"
#include "app/navigation/Router.h"
#include "app/navigation/pages/DestinationPage.h"
#include "console/Console.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "platform/store/ModelContext.h"

#include <QHBoxLayout>
#include <QSet>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

DetailStack::DetailStack(const AppServices& services, const PageArguments& arguments, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_arguments(arguments)
    , m_back(new QToolButton)
    , m_bar(new QWidget)
    , m_pages(new QStackedWidget)
{
    setObjectName(QStringLiteral("detailStack"));
    m_back->setObjectName(QStringLiteral("backButton"));
    m_bar->setObjectName(QStringLiteral("detailBar"));
    m_pages->setObjectName(QStringLiteral("detailPages"));
    m_back->setText(QStringLiteral("‹ ")
                    + pick(AppSettings::shared().language(),
                           QStringLiteral("Retour"),
                           QStringLiteral("Back"),
                           QStringLiteral("Atrás"),
                           QStringLiteral("Zurück")));
    m_back->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_back->setAutoRaise(true);
    auto* barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(8, 4, 8, 0);
    barLayout->addWidget(m_back);
    barLayout->addStretch(1);
    // The bar starts hidden because the stack starts empty; showTop shows it from two levels on.
    m_bar->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_pages, 1);

    // The copied arguments are rewired so that pages push onto this stack and open sheets over it;
    // no page is built before this point, so each page built from m_arguments gets these
    // callbacks.
    m_arguments.pousser = [this](const SidebarItem& item) {
        push(item);
    };
    m_arguments.pousserSite = [this](Site& site) {
        pushSite(site.persistentId());
    };
    m_arguments.presenterFeuille = [this](const Feuille& feuille) {
        ::presenterFeuille(feuille, m_services, m_arguments.context, this);
    };
    connect(m_back, &QToolButton::clicked, this, &DetailStack::back);
    connect(&Console::shared(), &Console::changed, this, &DetailStack::rebuildChangedLevels);
    // Every store change triggers a full scan of the living sites in dropDeletedSites.
    connect(&m_arguments.context, &store::ModelContext::changed, this, &DetailStack::dropDeletedSites);
}

// Resolves the item with the console's current helpdesk list, then records the item so
// rebuildChangedLevels can resolve it again later.
DetailStack::Level DetailStack::makeLevel(const SidebarItem& item)
{
    Level level = makeLevel(router::destination(item));
    level.item = item;
    return level;
}

DetailStack::Level DetailStack::makeLevel(const Destination& destination)
{
    // The item stays empty here; only the SidebarItem overload fills it, so a level made by
    // pushSite is skipped by items() and rebuildChangedLevels.
    Level level{std::nullopt, destination, nullptr};
    level.page = destinationPage(level.destination, m_services, m_arguments, m_pages);
    // The page joins the stacked widget at the end without becoming current; the callers then run
    // showTop.
    m_pages->addWidget(level.page);
    return level;
}

void DetailStack::setRoot(const SidebarItem& item)
{
    // dropFrom(0) removes the root too, so after the append the depth is 1.
    dropFrom(0);
    m_levels.append(makeLevel(item));
    showTop();
}

void DetailStack::push(const SidebarItem& item)
{
    m_levels.append(makeLevel(item));
    showTop();
}

void DetailStack::pushSite(qint64 site)
{
    m_levels.append(makeLevel(Destination(Destination::SiteDetailView{site})));
    showTop();
}

void DetailStack::back()
{
    // With one level or none nothing happens, so back never removes the root.
    if (m_levels.size() > 1) {
        dropFrom(m_levels.size() - 1);
        showTop();
    }
}

QList<SidebarItem> DetailStack::items() const
{
    QList<SidebarItem> result;
    for (const Level& level : m_levels) {
        if (level.item) {
            result.append(*level.item);
        }
    }
    return result;
}

QWidget* DetailStack::currentPage() const
{
    return m_levels.isEmpty() ? nullptr : m_levels.constLast().page.data();
}

Destination DetailStack::currentDestination() const
{
    return m_levels.isEmpty() ? Destination() : m_levels.constLast().destination;
}

void DetailStack::dropFrom(qsizetype index)
{
    while (m_levels.size() > index) {
        // Levels leave from the top down: dropFrom(2) on four levels removes the fourth, then the
        // third, and keeps the root and the second.
        const Level level = m_levels.takeLast();
        // The QPointer reads null if the page widget was already destroyed, and then there is
        // nothing to remove.
        if (level.page) {
            m_pages->removeWidget(level.page);
            level.page->hide();
            level.page->deleteLater(); // the page may be the sender of what led here
        }
    }
}

void DetailStack::rebuildChangedLevels()
{
    // Only a helpdesk mailbox page reads the console's list; its page is remade when its mailbox changes.
    for (Level& level : m_levels) {
        if (!level.item) {
            continue;
        }
        // Resolves again with the console's current helpdesks; only a level whose destination now
        // compares different gets a new page.
        const Destination fresh = router::destination(*level.item);
        if (fresh == level.destination) {
            continue;
        }
        // The new page takes the old page's index so the widget order keeps matching the level
        // order; if the old page is gone, indexOf gives -1 and insertWidget appends instead.
        const int position = m_pages->indexOf(level.page);
        QWidget* old = level.page;
        level.destination = fresh;
        level.page = destinationPage(fresh, m_services, m_arguments, m_pages);
        m_pages->insertWidget(position, level.page);
        if (old) {
            m_pages->removeWidget(old);
            old->hide();
            old->deleteLater();
        }
    }
    // Reselects the top page, since a replaced top page was the current one.
    showTop();
}

void DetailStack::dropDeletedSites()
{
    // Sites are looked up by id among the living ones: a deleted record is never read.
    QSet<qint64> alive;
    // Collects the persistent id of every Site the context fetches now.
    for (const Site* site : m_arguments.context.fetch<Site>()) {
        alive.insert(site->persistentId());
    }
    // Only the first level showing a vanished site matters: cutting there also removes every level
    // above it, later site levels included, so the loop stops after one cut.
    for (qsizetype index = 0; index < m_levels.size(); ++index) {
        const auto* site = m_levels.at(index).destination.as<Destination::SiteDetailView>();
        if (site && !alive.contains(site->site)) {
            dropFrom(std::max<qsizetype>(index, 1)); // the root stays, whatever it shows
            showTop();
            return;
        }
    }
}

void DetailStack::showTop()
{
    if (QWidget* top = currentPage()) {
        m_pages->setCurrentWidget(top);
    }
    // Example: a root and one pushed page give size 2 and the bar shows; after back, size 1 hides
    // it.
    m_bar->setVisible(m_levels.size() > 1);
    // Emitted on every call, even when a rebuild left the depth unchanged.
    Q_EMIT depthChanged(m_levels.size());
}
