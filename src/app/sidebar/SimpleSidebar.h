#pragma once

#include <QListWidget>

class SplitRootState;

// The sidebar the split view shows until the full one is plugged in (AppServices::barreLaterale): one row
// per top-level section of the sidebar (settings is reached elsewhere), each tagged with its SidebarItem,
// its selection kept in step with the state's both ways.
class SimpleSidebar : public QListWidget
{
    Q_OBJECT

public:
    explicit SimpleSidebar(SplitRootState& state, QWidget* parent = nullptr);

private:
    void followSelection();

    SplitRootState& m_state;
};
