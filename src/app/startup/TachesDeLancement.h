#pragma once

#include "app/AppServices.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <cstddef>

class QDialog;
class QWidget;

namespace store
{
class ModelContext;
}

/// Whether the first-run sheet opens: the store holds no site, no provider and no e-mail entry (other kinds
/// of vault entry do not count).
bool accueilNecessaire(qsizetype sites, qsizetype fournisseurs, qsizetype fichesEmail);

// The work that starts each time the main window's content appears: once the window has drawn the content's
// first frame, the launch tasks of the other subsystems, in their order, each as a main-thread task of its own
// that nobody awaits and each started in a turn of the event loop of its own (the window keeps drawing and
// answering in between), then the first-run test. It belongs to the content it watches: when that content
// is rebuilt, the tasks still running never come back to it.
class TachesDeLancement : public QObject
{
    Q_OBJECT

public:
    /// Watches `contenu` (and becomes its child); `services` and `contexte` must outlive it.
    TachesDeLancement(QWidget& contenu, const AppServices& services, store::ModelContext& contexte);

    /// Whether the first-run sheet is asked for.
    bool accueil() const
    {
        return m_accueil;
    }
    /// The first-run sheet while it is open.
    QDialog* feuilleAccueil() const
    {
        return m_feuille;
    }
    /// How many times the content appeared and all its tasks started (the first-run test included).
    int lancements() const
    {
        return m_lancements;
    }
    /// Launch tasks of this content that ran to their end.
    int tachesTerminees() const
    {
        return m_terminees;
    }

Q_SIGNALS:
    void accueilChanged(bool accueil);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Starts the first registered task from `rang` of launchOrder, and asks for the next one at the next
    /// turn; after the last, the first-run test.
    void lancer(std::size_t rang);
    /// The rank of the first registered task from `rang` on; launchOrder.size() when none is left.
    std::size_t suivante(std::size_t rang) const;
    void oublierFenetre();
    QCoro::Task<> executer(std::function<QCoro::Task<>(LaunchArguments)> tache, LaunchArguments arguments);
    void testerAccueil();
    void setAccueil(bool accueil);

    QWidget& m_contenu;
    const AppServices& m_services;
    store::ModelContext& m_contexte;
    bool m_accueil = false;
    QPointer<QDialog> m_feuille;
    QPointer<QWidget> m_fenetre; // the window whose next frame starts the tasks, while one is awaited
    int m_lancements = 0;
    int m_terminees = 0;
};
