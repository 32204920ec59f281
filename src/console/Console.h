#pragma once

#include "console/Helpdesk.h"
#include "console/Personne.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <optional>

// The client of the owner's server console and what it last loaded, kept for the whole run and never
// written to disk. Main thread only; changed() fires when a cache really changes (the directory on every
// write).
class Console : public QObject
{
    Q_OBJECT

public:
    explicit Console(QObject* parent = nullptr);

    /// The app's one console.
    static Console& shared();

    /// The endpoint address (AppSettings::consoleURL without spaces and tabs at either end) is set, and the
    /// keychain item "console.token" holds non-empty, well-formed UTF-8 text. Does not try the endpoint, nor
    /// the keychain: the token's state is the one `lireJeton` read, followed by the app's own saves and
    /// removals of the item since.
    bool configuree() const;

    /// Reads the keychain item "console.token" once, off the main thread (the Secret Service may take its
    /// time), and keeps whether it holds a usable token; changed() fires when that changes. A save or removal
    /// of the item by the app while the read runs wins over what the read returns.
    QCoro::Task<> lireJeton();

    /// Loads the summary when the console is configured and `force` is set or none was loaded in this run.
    QCoro::Task<> chargerResume(bool force);
    /// A summary pass has completed in this run.
    bool resumeCharge() const
    {
        return m_resumeCharge;
    }

    /// The people directory of the last summary, in the server's order.
    const QList<Personne>& annuaireCache() const
    {
        return m_annuaireCache;
    }
    void setAnnuaireCache(const QList<Personne>& annuaire);
    /// The helpdesk mailboxes of the last summary, in the server's order.
    const QList<Helpdesk>& helpdesksCache() const
    {
        return m_helpdesksCache;
    }
    void setHelpdesksCache(const QList<Helpdesk>& helpdesks);

    /// One site text of the directory with its number of people.
    struct ContactsDuSite
    {
        QString site;
        qint64 nombre = 0;

        bool operator==(const ContactsDuSite&) const = default;
    };
    /// The directory's people counted by site text (compared exactly), most people first, equal counts in plain
    /// text order (capitals before small letters).
    QList<ContactsDuSite> contactsParSite() const;

Q_SIGNALS:
    void changed();

private:
    void setResumeCharge(bool charge);
    void setJeton(const std::optional<QByteArray>& jeton);

    QList<Personne> m_annuaireCache;
    QList<Helpdesk> m_helpdesksCache;
    bool m_resumeCharge = false;
    bool m_jetonLisible = false;  // "console.token" holds non-empty UTF-8 text
    quint64 m_ecrituresJeton = 0; // the app's own writes of the item: a read begun before one is stale
};
