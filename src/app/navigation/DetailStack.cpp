#include "app/navigation/DetailStack.h"

#include "app/navigation/DestinationPage.h"
#include "app/navigation/Router.h"
#include "console/Console.h"
#include "model/AppSettings.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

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
    m_bar->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_pages, 1);

    m_arguments.pousser = [this](const SidebarItem& item) {
        push(item);
    };
    connect(m_back, &QToolButton::clicked, this, &DetailStack::back);
    connect(&Console::shared(), &Console::changed, this, &DetailStack::rebuildChangedLevels);
}

DetailStack::Level DetailStack::makeLevel(const SidebarItem& item)
{
    Level level{item, router::destination(item), nullptr};
    level.page = destinationPage(level.destination, m_services, m_arguments, m_pages);
    m_pages->addWidget(level.page);
    return level;
}

void DetailStack::setRoot(const SidebarItem& item)
{
    dropFrom(0);
    m_levels.append(makeLevel(item));
    showTop();
}

void DetailStack::push(const SidebarItem& item)
{
    m_levels.append(makeLevel(item));
    showTop();
}

void DetailStack::back()
{
    if (m_levels.size() > 1) {
        dropFrom(m_levels.size() - 1);
        showTop();
    }
}

QList<SidebarItem> DetailStack::items() const
{
    QList<SidebarItem> result;
    for (const Level& level : m_levels) {
        result.append(level.item);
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
        const Level level = m_levels.takeLast();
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
        const Destination fresh = router::destination(level.item);
        if (fresh == level.destination) {
            continue;
        }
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
    showTop();
}

void DetailStack::showTop()
{
    if (QWidget* top = currentPage()) {
        m_pages->setCurrentWidget(top);
    }
    m_bar->setVisible(m_levels.size() > 1);
    Q_EMIT depthChanged(m_levels.size());
}
