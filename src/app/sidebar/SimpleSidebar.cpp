#include "app/sidebar/SimpleSidebar.h"

#include "app/navigation/SplitRootState.h"
#include "navigation/AppSection.h"
#include "navigation/SidebarItem.h"

namespace
{
constexpr int sidebarSections = 5; // settings is reached from the sidebar's footer
}

SimpleSidebar::SimpleSidebar(SplitRootState& state, QWidget* parent)
    : QListWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("sidebarList"));
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false); // the column paints its own backdrop
    setViewportMargins(8, 8, 8, 0);
    setSpacing(3);
    for (int i = 0; i < sidebarSections; ++i) {
        const AppSection section = appsection::allCases[i];
        auto* row = new QListWidgetItem(appsection::title(section), this);
        row->setData(Qt::UserRole, QVariant::fromValue(SidebarItem::section(section)));
    }
    // The selection, not the current row: the view moves its current row by itself when it gets the focus.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> rows = selectedItems();
        if (!rows.isEmpty()) {
            m_state.setSelection(rows.constFirst()->data(Qt::UserRole).value<SidebarItem>());
        }
    });
    connect(&m_state, &SplitRootState::selectionChanged, this, &SimpleSidebar::followSelection);
    followSelection();
}

void SimpleSidebar::followSelection()
{
    // A value no row carries (a footer page, an empty selection) leaves no row highlighted.
    const QSignalBlocker blocker(this);
    for (int i = 0; i < count(); ++i) {
        if (m_state.selection() && item(i)->data(Qt::UserRole).value<SidebarItem>() == *m_state.selection()) {
            setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
    clearSelection();
}
