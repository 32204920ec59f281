#pragma once

#include "app/AppServices.h"
#include "app/navigation/SplitRootState.h"
#include "navigation/Feuille.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>

class DetailStack;
class MailboxStore;
class QSplitter;
class TachesDeLancement;

/// The add sheet a flag of the split view raises; nothing for the flags of sidebar groups.
std::optional<Feuille> feuilleDuDrapeau(SplitRootState::Flag flag);

// The main window's content while the store is open: a two-column split view with the sidebar on the left
// and, on the right, the navigation stack of the selected page (the dashboard while nothing is selected).
// It owns what the sidebar only asks for: the add sheets raised by the state's flags, the dialog removing a
// mailbox address and the alert of a failed deletion at the host, and the launch tasks.
class SplitRoot : public QWidget
{
    Q_OBJECT

public:
    /// `services` must outlive the split view; the mailbox store is the app's shared one.
    SplitRoot(const AppServices& services, const PageArguments& arguments, QWidget* parent = nullptr);
    SplitRoot(const AppServices& services,
              const PageArguments& arguments,
              MailboxStore& boites,
              QWidget* parent = nullptr);

    SplitRootState& state() const
    {
        return *m_state;
    }
    DetailStack* detail() const
    {
        return m_detail;
    }
    QWidget* sidebarColumn() const
    {
        return m_sidebarColumn;
    }
    /// The open sheet of a flag, or null.
    QDialog* feuille(SplitRootState::Flag flag) const;
    TachesDeLancement& tachesDeLancement() const
    {
        return *m_taches;
    }

private:
    void followSelection();
    void followFlag(SplitRootState::Flag flag, bool value);
    void followColumns();
    void presenterRetrait();
    void presenterErreur();

    const AppServices& m_services;
    PageArguments m_arguments;
    SplitRootState* m_state;
    QWidget* m_sidebarColumn;
    DetailStack* m_detail;
    QSplitter* m_splitter;
    TachesDeLancement* m_taches;
    std::map<SplitRootState::Flag, QPointer<QDialog>> m_feuilles;
};
