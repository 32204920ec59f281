#pragma once

#include "app/navigation/SplitRootState.h"
#include "app/sidebar/SidebarSource.h"
#include "app/sidebar/SidebarTree.h"

#include <QWidget>

#include <optional>

class AppSettings;
class SidebarFooter;
class SidebarView;

/// The state flag of a sidebar group's flag, and back (nothing for the flags of sheets).
SplitRootState::Flag etatDuDrapeau(SidebarFlag flag);
std::optional<SidebarFlag> drapeauDuGroupe(SplitRootState::Flag flag);
/// The state flag that presents a sheet.
SplitRootState::Flag etatDeLaFeuille(SidebarSheet sheet);

// The sidebar column's content: the list of every page with the footer under it, both reading and writing
// the split view's state. A click selects a page, an arrow opens or closes a group's flag, an add control
// raises a sheet's flag and a row's action asks for the removal of its address; the list follows the state
// back, and is rebuilt (once per turn of the event loop) whenever a live query of the state changes.
class SidebarPane : public QWidget
{
    Q_OBJECT

public:
    /// Empty room above the list, where the window's drawer button lies.
    static constexpr int topBand = 40;

    SidebarPane(SplitRootState& state, AppSettings& settings, QWidget* parent = nullptr);

    SidebarView* view() const
    {
        return m_view;
    }
    SidebarFooter* footer() const
    {
        return m_footer;
    }
    /// What the builders read now.
    SidebarSource source() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followFlag(SplitRootState::Flag flag, bool value);

    SplitRootState& m_state;
    AppSettings& m_settings;
    SidebarView* m_view;
    SidebarFooter* m_footer;
};
