#pragma once

#include <QFuture>
#include <QPromise>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <utility>

// One backup or restore at a time, wherever it starts (the File menu, the dashboard, the settings page, the Xcode
// page): each takes a turn, waits for the end of the turn before it, and lets the next one go when it ends. Two
// at once would write the same folder and contend for git's locks, or restore and relaunch while a backup
// writes. GUI thread only.
class TourDeSauvegarde
{
    Q_DISABLE_COPY_MOVE(TourDeSauvegarde)

public:
    /// Takes the turn after the last one taken, which is then this one.
    TourDeSauvegarde()
    {
        m_fin.start();
        m_precedent = std::exchange(finDernier(), m_fin.future());
    }
    ~TourDeSauvegarde()
    {
        finir();
    }

    /// Resumes once every turn taken before has ended.
    QCoro::Task<> attendre()
    {
        if (!m_precedent.isFinished()) {
            co_await m_precedent;
        }
    }

    /// Lets the next turn go; also done when the holder's frame goes, should it never end.
    void finir()
    {
        if (!m_fini) {
            m_fini = true;
            m_fin.finish();
        }
    }

    /// The end of the last turn taken: finished when none is running or waiting.
    static QFuture<void> fin()
    {
        return finDernier();
    }

private:
    static QFuture<void>& finDernier()
    {
        static QFuture<void> fin;
        return fin;
    }

    QPromise<void> m_fin;
    QFuture<void> m_precedent;
    bool m_fini = false;
};
