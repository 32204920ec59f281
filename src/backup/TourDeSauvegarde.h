#pragma once

#include <QFuture>
#include <QPromise>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <utility>

// One run of a kind of backup at a time: each run takes a turn, waits for the end of the turn before it, and
// lets the next one go when it ends. Two runs of the same minute would otherwise write the same folder and
// contend for git's locks. GUI thread only.
class TourDeSauvegarde
{
    Q_DISABLE_COPY_MOVE(TourDeSauvegarde)

public:
    /// Takes the turn after the one recorded in `finDernier`, which then records this one.
    explicit TourDeSauvegarde(QFuture<void>& finDernier)
    {
        m_fin.start();
        m_precedent = std::exchange(finDernier, m_fin.future());
    }
    ~TourDeSauvegarde()
    {
        finir();
    }

    /// Resumes once every run started before has ended.
    QCoro::Task<> attendre()
    {
        if (!m_precedent.isFinished()) {
            co_await m_precedent;
        }
    }

    /// Lets the next run go; also done when the run's frame goes, should it never end.
    void finir()
    {
        if (!m_fini) {
            m_fini = true;
            m_fin.finish();
        }
    }

private:
    QPromise<void> m_fin;
    QFuture<void> m_precedent;
    bool m_fini = false;
};
