#pragma once

#include "console/records/Commande.h"
#include "console/records/EvenementHelpdesk.h"
#include "console/records/Helpdesk.h"
#include "console/records/MessageTicket.h"
#include "console/records/Personne.h"
#include "console/records/Produit.h"
#include "console/records/Ticket.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <optional>

class Clock;

/// What the connection test of the settings screen found.
struct EssaiConsole
{
    bool ok = false;
    QString detail; // shown to the user as it is

    bool operator==(const EssaiConsole&) const = default;
};

// The client of the owner's server console and what it last loaded, kept for the whole run and never
// written to disk. Main thread only; changed() fires when a counter or the mailbox list really changes, and
// on every write of the directory or the events.
class Console : public QObject
{
    Q_OBJECT

public:
    explicit Console(QObject* parent = nullptr);

    /// The app's one console.
    static Console& shared();

    /// The console's own failures. Transport and decoding failures come with the platform's message instead.
    struct Erreur
    {
        enum class Cas {
            serveur,      // the endpoint answered with a status other than 200; `message` says why
            pasConfigure, // there is no usable endpoint address
        };
        Cas cas = Cas::pasConfigure;
        QString message;

        static Erreur serveur(QString message);
        static Erreur pasConfigure();

        /// What the user reads: the server's message, or the not-configured notice in the interface language.
        QString errorDescription() const;
        /// As the value-or-error type carries it.
        Error versError() const;
    };

    /// The events of the news feed with the server's counts.
    struct Evenements
    {
        QList<EvenementHelpdesk> evenements;
        qint64 total = 0;
        qint64 non_vus = 0;
    };
    /// One ticket with its conversation.
    struct TicketDetaille
    {
        Ticket ticket;
        QList<MessageTicket> messages;
    };
    /// A shop's orders with the revenue figure and the number of paid orders the server computed.
    struct Commandes
    {
        QList<Commande> commandes;
        double chiffre_affaires = 0;
        qint64 payees = 0;
    };

    /// The clock the requests' time limit runs on (the app's continuous clock when none is set). It must
    /// outlive the requests.
    void setClock(Clock* clock);

    // The endpoint requests. Each reads the settings and the token when it starts, sends one request (the
    // token in "X-Console-Token", redirects followed only within the same origin, 30 seconds of silence at
    // most) and returns the fully decoded answer or why there is none. None reads or writes the caches.
    QCoro::Task<Result<QList<Personne>>> annuaire();
    QCoro::Task<Result<QList<Helpdesk>>> helpdesks();
    QCoro::Task<Result<Evenements>> lireEvenements(qint64 limite, bool tout);
    /// The tickets of one installation; `boite` 0 or below asks for all its mailboxes.
    QCoro::Task<Result<QList<Ticket>>> tickets(QString site, qint64 boite);
    QCoro::Task<Result<TicketDetaille>> ticket(QString site, qint64 id);
    QCoro::Task<Result<Commandes>> commandes(QString site);
    /// The shop's products, duplicates merged (fusionnerProduits).
    QCoro::Task<Result<QList<Produit>>> produits(QString site);
    QCoro::Task<Result<void>> repondre(QString site, qint64 id, QString texte, QString agent);
    /// Sends the agent of the settings with the deletion; returns what the server did ("definitive" or not).
    QCoro::Task<Result<QString>> supprimerTicket(QString site, qint64 id, bool definitif);
    QCoro::Task<Result<void>> changerAbonnement(Personne personne, bool abonne);
    QCoro::Task<Result<void>> marquerVus(QList<qint64> ids);

    /// The connection test: reads the directory once and says how many accounts came back. Fills no cache.
    QCoro::Task<EssaiConsole> essayer();

    /// One product per title without regard to case (per id for untitled ones), in order of first
    /// appearance: the first keeps its fields, adds the sales of the later ones and takes "publish" (with
    /// the price when it had none) from a later published one.
    static QList<Produit> fusionnerProduits(const QList<Produit>& produits);

    /// The installation the summary asks about when no mailbox names one: the first dot label of the host of
    /// `adresse` (the whole host when it has none); nothing when the text does not parse or has no host.
    static std::optional<QString> installationParDefaut(const QString& adresse);

    /// The endpoint address (AppSettings::consoleURL without spaces and tabs at either end) is set, and the
    /// keychain item "console.token" holds non-empty, well-formed UTF-8 text. Does not try the endpoint, nor
    /// the keychain: the token's state is the one `lireJeton` read, followed by the app's own saves and
    /// removals of the item since.
    bool configuree() const;

    /// Reads the keychain item "console.token" once, off the main thread (the Secret Service may take its
    /// time), and keeps whether it holds a usable token; changed() fires when that changes, jetonLu() when
    /// the read ends. A save or removal of the item by the app while the read runs wins over what the read
    /// returns.
    QCoro::Task<> lireJeton();

    /// Loads the summary when the console is configured and `force` is set or none was loaded in this run:
    /// the directory, the mailboxes and the events, then the tickets and orders of each helpdesk
    /// installation, one request after the other. A failed request is skipped silently; the counters are
    /// written at the end of every pass. Asked while a read of the token runs, it waits for that read's end
    /// before deciding whether the console is configured.
    QCoro::Task<> chargerResume(bool force);
    /// Loads the 30 latest events and the server's count of unseen ones when the console is configured; a
    /// failure keeps both as they were.
    QCoro::Task<> chargerEvenements();
    /// A summary pass has completed in this run.
    bool resumeCharge() const
    {
        return m_resumeCharge;
    }

    /// Tickets of status 1 or 2 over every installation at the last completed pass.
    qint64 ticketsOuverts() const
    {
        return m_ticketsOuverts;
    }
    /// Every ticket returned for every installation at the last completed pass.
    qint64 ticketsTotal() const
    {
        return m_ticketsTotal;
    }
    /// Orders returned for every installation at the last completed pass.
    qint64 commandesTotal() const
    {
        return m_commandesTotal;
    }
    /// The revenue figures returned with those orders, summed.
    double chiffreAffaires() const
    {
        return m_chiffreAffaires;
    }
    /// The last events loaded, in the server's order.
    const QList<EvenementHelpdesk>& evenementsCache() const
    {
        return m_evenementsCache;
    }
    /// Unseen events as the server counted them at the last events load.
    qint64 evenementsNonVus() const
    {
        return m_evenementsNonVus;
    }
    /// Distinct e-mail addresses of the directory, letter case ignored (an empty one counts once).
    qint64 personnesUniques() const;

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
    /// A read of the token started by lireJeton() has ended.
    void jetonLu();

private:
    struct Requete;
    QCoro::Task<Result<QByteArray>> envoyer(Requete requete);
    /// `envoyer`, then the answer read as one JSON object.
    QCoro::Task<Result<QJsonObject>> envoyerObjet(Requete requete);

    void setResumeCharge(bool charge);
    void setJeton(const std::optional<QByteArray>& jeton);
    void setCompteur(qint64& compteur, qint64 valeur);
    void setChiffreAffaires(double valeur);
    void setEvenements(const Evenements& evenements);

    Clock* m_clock = nullptr;
    QList<Personne> m_annuaireCache;
    QList<Helpdesk> m_helpdesksCache;
    QList<EvenementHelpdesk> m_evenementsCache;
    qint64 m_ticketsOuverts = 0;
    qint64 m_ticketsTotal = 0;
    qint64 m_commandesTotal = 0;
    double m_chiffreAffaires = 0;
    qint64 m_evenementsNonVus = 0;
    bool m_resumeCharge = false;
    bool m_jetonLisible = false;  // "console.token" holds non-empty UTF-8 text
    quint64 m_ecrituresJeton = 0; // the app's own writes of the item: a read begun before one is stale
    int m_lecturesJeton = 0;      // reads of the item under way
};
