#pragma once

#include "app/sidebar/SidebarTree.h"

#include <QWidget>

class QMenu;
class SymbolButton;

// A section header of the sidebar: its title, then at the trailing edge its add button, or its add menu (a borderless
// control without a menu indicator). The control only asks for a sheet (sheetRequested).
class SidebarHeaderWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int trailingPadding = 10;

    explicit SidebarHeaderWidget(SidebarHeader header, QWidget* parent = nullptr);

    const SidebarHeader& header() const
    {
        return m_header;
    }
    /// The add control; null when the header has none.
    SymbolButton* control() const
    {
        return m_control;
    }
    /// The add menu, once the control opened it.
    QMenu* menu() const
    {
        return m_menu;
    }

Q_SIGNALS:
    void sheetRequested(SidebarSheet sheet);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openMenu();

    SidebarHeader m_header;
    SymbolButton* m_control = nullptr;
    QMenu* m_menu = nullptr;
};
