#pragma once

#include "app/AppSection.h"
#include "app/AppServices.h"

#include <QWidget>

class QListWidget;
class TachesDeLancement;

// The main window's split view: the sections in the sidebar, the selected section's page in the detail
// column (the dashboard at first), and the launch tasks attached to the whole.
class SplitRoot : public QWidget
{
    Q_OBJECT

public:
    SplitRoot(const AppServices& services, const PageArguments& arguments, QWidget* parent = nullptr);

    AppSection selection() const
    {
        return m_selection;
    }
    void select(AppSection section);

    TachesDeLancement& tachesDeLancement() const
    {
        return *m_taches;
    }
    QWidget* detail() const
    {
        return m_detail;
    }

private:
    const AppServices& m_services;
    PageArguments m_arguments;
    AppSection m_selection = AppSection::dashboard;
    QListWidget* m_sidebar;
    QWidget* m_detailColumn;
    QWidget* m_detail = nullptr;
    TachesDeLancement* m_taches;
};
