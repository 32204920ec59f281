#pragma once

#include "platform/text/web/Url.h"
#include "vault/social/EtatCompte.h"

#include <QList>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class Clock;
class Credential;
struct HttpExchange;

namespace store
{
class ModelContext;
}

// Checks, on the user's request, whether the social accounts of the vault are still publicly visible and how
// many followers each announces: it reads each entry's public profile page as any visitor would (a plain GET,
// no sign-in, never a secret) and records what the page's Open Graph title and description say as a new
// MesureSociale. One run at a time, pages one after another. Main thread only.
class Presence : public QObject
{
    Q_OBJECT

public:
    explicit Presence(QObject* parent = nullptr);

    /// The app's one probe, created at first use.
    static Presence& shared();

    /// True while a run is in progress; only sonder() writes it.
    bool enCours() const
    {
        return m_enCours;
    }

    /// The clock of the pauses and of the requests' time limits: the app's continuous clock when none is set.
    /// It must outlive the runs.
    void setClock(Clock* clock);

    /// Reads the profile page (`hostText`) of each entry in the given order and inserts one measure per page
    /// read in `context`, then saves the context once, also when nothing was inserted. An address that does
    /// not parse or has no scheme is skipped. Returns at once, reading and saving nothing, while another run
    /// is in progress. Never fails: a page that cannot be read gives an `indetermine` measure. The entries
    /// and the context must outlive the run.
    QCoro::Task<> sonder(QList<Credential*> entries, store::ModelContext& context);

    /// The follower count a text announces ("12,345 followers", "1 234 abonnés"), or -1. Multipliers (1.2K)
    /// are not read, and separators are dropped whatever they are ("2,5 abonnés" gives 25).
    static qint64 nombreAbonnes(const QString& texte);

    /// The text with the HTML entities that profile pages put in their Open Graph fields decoded: a fixed
    /// list first ("&amp;" before the others), then every hexadecimal reference "&#x…;" in turn.
    static QString decoder(const QString& texte);

Q_SIGNALS:
    void enCoursChanged(bool enCours);

private:
    // What one page said: the state, the announced count (-1: none) and the explanation.
    struct Lecture
    {
        EtatCompte etat = EtatCompte::indetermine;
        qint64 abonnes = -1;
        QString detail;
    };

    QCoro::Task<Lecture> lire(Url url);
    static Lecture classer(const HttpExchange& echange);
    void setEnCours(bool enCours);
    Clock& clock() const;

    bool m_enCours = false;
    Clock* m_clock = nullptr;
};
