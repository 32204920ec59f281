#pragma once

#include "app/AppServices.h"
#include "app/navigation/SplitRoot.h"

#include <QPointer>
#include <QWidget>

class AppSettings;

// The content of a main window while the store is open: the split root, thrown away and built again
// whenever the raw language choice changes, so that every text and launch task starts afresh. Only the
// background stays in place across the rebuild.
class RootView : public QWidget
{
    Q_OBJECT

public:
    RootView(AppSettings& settings,
             const AppServices& services,
             const PageArguments& arguments,
             QWidget* parent = nullptr);

    SplitRoot* splitRoot() const
    {
        return m_splitRoot;
    }
    /// How many times the split root was built.
    int generation() const
    {
        return m_generation;
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    AppSettings& m_settings;
    const AppServices& m_services;
    PageArguments m_arguments;
    QPointer<SplitRoot> m_splitRoot;
    int m_generation = 0;
};
