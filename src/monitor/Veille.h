#pragma once

#include "model/sites/SiteStatus.h"
#include "monitor/versions/MiseAJourEnAttente.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>

class Fournisseur;
class Site;

// The watcher: turns lasting or collective conditions the monitor learns of into notices, each posted once
// and forgotten when its condition clears, so it can be announced again. It watches for many sites falling
// at once (the user's own link, more likely than the servers), certificates close to expiry, pending updates,
// failing content tracking, late backups (the app's, the Xcode repositories', the cPanel accounts') and
// unreachable mailboxes. Only the last status per host outlives the run ("vrn.veille.etats").
// Main thread; the examinations never suspend.
class Veille : public QObject
{
    Q_OBJECT

public:
    /// What the watcher reads from outside: the wall-clock time (the system's when empty).
    struct Environment
    {
        std::function<QDateTime()> now;
    };

    /// Loads the recorded statuses from the user defaults.
    Veille();
    explicit Veille(Environment environment, QObject* parent = nullptr);

    /// The app's instance, created at first use.
    static Veille& shared();

    /// Whether the watcher may post; set by demanderAutorisation().
    bool autorisee() const
    {
        return m_autorisee;
    }
    void setAutorisee(bool value);

    /// Asks the notification centre for the permission (requesting it when still undecided).
    QCoro::Task<> demanderAutorisation();
    /// The collective outage test over the monitored sites, then, unless it fired, their certificates.
    void examiner(const QList<Site*>& sites);
    /// One notice per pending update and latest version.
    void examinerMisesAJour(const QList<MiseAJourEnAttente>& misesAJour);
    /// Content tracking that fails on a site that is not down.
    void examinerContenu(const QList<Site*>& sites);
    /// The app's backup and the Xcode repositories' backup, when late.
    void examinerSauvegarde();
    /// cPanel accounts whose full backup never ran or is 31 days old or more.
    void examinerSauvegardesServeur(const QList<Fournisseur*>& fournisseurs);
    /// Mailboxes whose last refresh failed: address to error text.
    void examinerBoites(const QMap<QString, QString>& erreurs);

    /// The last status recorded per host by the outage counting.
    const QMap<QString, SiteStatus>& etatPrecedent() const
    {
        return m_etatPrecedent;
    }

Q_SIGNALS:
    void autoriseeChanged();

private:
    void poster(const QString& titre, const QString& corps, const QString& id);
    void enregistrer(const QString& host, SiteStatus status);
    void charger();
    QDateTime now() const;

    Environment m_environment;
    bool m_autorisee = false;
    QMap<QString, SiteStatus> m_etatPrecedent;
    QSet<QString> m_candidatesPanne;
    QSet<QString> m_majDejaSignalees;
    bool m_sauvegardeSignalee = false;
    bool m_sauvegardeXcodeSignalee = false;
    QSet<QString> m_sauvegardesServeurSignalees;
    QSet<QString> m_boitesSignalees;
    QSet<QString> m_contenuSignale;
};
