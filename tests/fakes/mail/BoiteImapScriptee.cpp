#include "fakes/mail/BoiteImapScriptee.h"

#include "mailbox/MailboxStore.h"
#include "model/vault/Credential.h"
#include "vault/Vault.h"

#include <QDateTime>
#include <QTimeZone>
#include <qcoro/qcorotask.h>

#include <algorithm>

BoiteImapScriptee::BoiteImapScriptee()
{
    // The port is only known once the server listens, so the endpoint variable is set after
    // listen().
    m_ecoute = m_serveur.listen();
    qputenv("VARNETHOLM_ENDPOINT_IMAP", "imaps://127.0.0.1:" + QByteArray::number(m_serveur.port()));
}

BoiteImapScriptee::~BoiteImapScriptee()
{
    qunsetenv("VARNETHOLM_ENDPOINT_IMAP");
}

QByteArray BoiteImapScriptee::reponseEntetes(const QList<bool>& lus, qint64 de, qint64 a)
{
    const QDateTime origine(QDate(2025, 6, 1), QTime(8, 0), QTimeZone::utc());
    QByteArray reponse;
    // The loop stops at the inbox size, so a range past the end is clipped. For example, lus
    // {true, false} with 1..5 gives two FETCH items: the first flagged \Seen, the second with
    // empty flags.
    for (qint64 seq = de; seq <= a && seq <= lus.size(); ++seq) {
        const QByteArray bloc =
            "Subject: Message " + QByteArray::number(seq) + "\r\nFrom: Expediteur <exp@example.org>\r\n"
            + "Date: " + origine.addSecs(60 * seq).toString(Qt::RFC2822Date).toLatin1() + "\r\n\r\n";
        // The number in braces is the byte count of the header block, which the client reads as an
        // IMAP literal.
        reponse += "* " + QByteArray::number(seq) + " FETCH (UID " + QByteArray::number(uidDe(seq)) + " FLAGS ("
                   + (lus.at(seq - 1) ? "\\Seen" : "") + ") BODY[HEADER.FIELDS (SUBJECT FROM DATE)] {"
                   + QByteArray::number(bloc.size()) + "}\r\n" + bloc + ")\r\n";
    }
    return reponse;
}

QByteArray BoiteImapScriptee::reponseSelect(qint64 nombre)
{
    return "* " + QByteArray::number(nombre) + " EXISTS\r\n* OK [UIDVALIDITY " + QByteArray::number(uidValidite)
           + "] UIDs valid\r\n";
}

QByteArray BoiteImapScriptee::reponseUIDs(const QList<qint64>& seqs)
{
    QByteArray reponse;
    for (const qint64 seq : seqs) {
        reponse += "* " + QByteArray::number(seq) + " FETCH (UID " + QByteArray::number(uidDe(seq)) + ")\r\n";
    }
    return reponse;
}

void BoiteImapScriptee::boite(const QList<bool>& lus)
{
    const qint64 n = lus.size();
    m_serveur.script("SELECT", {FakeImapServer::ok(reponseSelect(n))});
    if (n > 0) {
        // Only the newest 25 headers are scripted: 30 messages give 6..30 and 10 give 1..10. An
        // empty inbox scripts no FETCH, so a FETCH then gets the default OK.
        m_serveur.script("FETCH", {FakeImapServer::ok(reponseEntetes(lus, std::max<qint64>(1, n - 24), n))});
    }
}

void BoiteImapScriptee::remplir(MailboxStore& store, Credential& entree, const QList<bool>& lus)
{
    entree.hostText = QStringLiteral("127.0.0.1");
    // An existing password is kept, so a test can set its own before calling.
    if (Vault::password(entree).isEmpty()) {
        Vault::setPassword(QStringLiteral("mot de passe"), entree);
    }
    boite(lus);
    // Blocks, running the event loop, until the forced refresh has finished its exchange with the
    // server.
    QCoro::waitFor(store.rafraichir(entree, true));
}
