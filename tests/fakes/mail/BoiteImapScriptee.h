#pragma once

#include "fakes/mail/FakeImapServer.h"
#include "fakes/net/TrustedTestAuthority.h"

#include <QByteArray>
#include <QList>

class Credential;
class MailboxStore;

// A scripted IMAP server on 127.0.0.1 that the mailbox store reaches through the endpoint table
// (VARNETHOLM_ENDPOINT_IMAP, set while it lives), trusted through the test authority. Each inbox() scripts
// the next session's SELECT and header FETCH; fill() runs a forced refresh of the store against it.
class BoiteImapScriptee
{
public:
    BoiteImapScriptee();
    ~BoiteImapScriptee();
    BoiteImapScriptee(const BoiteImapScriptee&) = delete;
    BoiteImapScriptee& operator=(const BoiteImapScriptee&) = delete;

    [[nodiscard]] bool isListening() const
    {
        return m_ecoute;
    }

    FakeImapServer& serveur()
    {
        return m_serveur;
    }

    /// The UIDVALIDITY of every scripted inbox.
    static constexpr qint64 uidValidite = 7;
    /// The UID of message n of a scripted inbox (its sequence number plus 100).
    static qint64 uidDe(qint64 seq)
    {
        return seq + 100;
    }
    /// The SELECT answer of an inbox of `nombre` messages, with its UIDVALIDITY.
    static QByteArray reponseSelect(qint64 nombre);

    /// The FETCH response of messages `de`..`a` of an inbox whose message n (from 1) is read when lus[n-1];
    /// the subject of message n is "Message n", its date n minutes past 2025-06-01 08:00 UTC, its UID uidDe(n).
    static QByteArray reponseEntetes(const QList<bool>& lus, qint64 de, qint64 a);

    /// The answer to "UID FETCH <uids> (UID)" of an inbox that still holds messages `seqs`.
    static QByteArray reponseUIDs(const QList<qint64>& seqs);

    /// Scripts the next session: SELECT answers the count of `lus`, FETCH the newest 25 headers.
    void boite(const QList<bool>& lus);

    /// Points `entree` at this server (host text "127.0.0.1"), gives it `motDePasse` in the keychain (a
    /// backend must be in place), scripts boite(lus) and runs a forced refresh of `store` to its end.
    void remplir(MailboxStore& store, Credential& entree, const QList<bool>& lus);

private:
    TrustedTestAuthority m_autorite;
    FakeImapServer m_serveur;
    bool m_ecoute = false;
};
