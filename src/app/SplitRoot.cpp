/*
 * Builds the main window's split view: the first five app sections as rows on the left, the chosen
 * section's page on the right, and the launch tasks made with the same services and context.
 * Choosing a row replaces the detail page with a fresh page built from the router's destination
 * for that section.
 */
#include "app/SplitRoot.h"

#include "app/DestinationPage.h"
#include "app/Router.h"
#include "app/TachesDeLancement.h"

#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>

namespace
{
// Only the first five entries of appsection::allCases get sidebar rows; any later entries have
// none.
constexpr int sidebarSections = 5; // settings is reached from the sidebar's footer
}

SplitRoot::SplitRoot(const AppServices& services, const PageArguments& arguments, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_arguments(arguments)
    , m_sidebar(new QListWidget)
    , m_detailColumn(new QWidget)
    , m_taches(new TachesDeLancement(*this, services, arguments.context))
{
    setObjectName(QStringLiteral("splitRoot"));
    m_sidebar->setObjectName(QStringLiteral("sidebarList"));
    m_detailColumn->setObjectName(QStringLiteral("detailColumn"));
    for (int i = 0; i < sidebarSections; ++i) {
        auto* row = new QListWidgetItem(appsection::title(appsection::allCases[i]), m_sidebar);
        row->setData(Qt::UserRole, appsection::rawValue(appsection::allCases[i]));
    }
    m_sidebar->setCurrentRow(0);
    auto* detailLayout = new QVBoxLayout(m_detailColumn);
    detailLayout->setContentsMargins(0, 0, 0, 0);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_sidebar);
    splitter->addWidget(m_detailColumn);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 880});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(m_sidebar, &QListWidget::currentRowChanged, this, [this](int row) {
        // Rows outside 0 to 4 are ignored, such as -1 when the list has no current row.
        if (row >= 0 && row < sidebarSections) {
            select(appsection::allCases[row]);
        }
    });
    select(AppSection::dashboard);
}

void SplitRoot::select(AppSection section)
{
    // Choosing the section already shown keeps its page. The first call from the constructor goes
    // through because no page exists yet, although m_selection already starts at dashboard.
    if (m_detail && section == m_selection) {
        return;
    }
    m_selection = section;
    if (m_detail) {
        m_detail->hide();
        m_detail->deleteLater(); // the page may be the sender of what led here
    }
    m_detail = destinationPage(router::destination(section), m_services, m_arguments, m_detailColumn);
    m_detailColumn->layout()->addWidget(m_detail);
    m_detail->show();
}
