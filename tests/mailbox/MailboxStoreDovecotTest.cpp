/*
 * Tests `MailboxStore` against a real Dovecot server that each test starts with its own inbox. The
 * IMAP endpoint comes from an environment variable, and the test user's password is stored through
 * `Vault`. One fixture checks a background pass, body reads and moves to Trash and Junk. The
 * derived fixture adds a second client that renumbers the inbox, and checks that body reads and
 * moves still reach the message the user picked and no other.
 */
#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "fakes/WaitForTask.h"
#include "fakes/mail/DovecotServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "mailbox/IMAPClient.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "platform/async/VirtualClock.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/ui/controls/AppBadge.h"
#include "vault/Vault.h"

#include <QRegularExpression>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// The Message-ID comes from `qHash` of the subject, so each subject gets a distinct ID within one
// run. The body reads "Corps de" plus the subject, which the body checks look for.
QByteArray dovecotMessage(const QByteArray& sujet, int heure)
{
    return "From: Bob <bob@example.test>\r\nTo: alice@example.test\r\nSubject: " + sujet + "\r\nDate: Tue, 3 Jun 2025 "
           + QByteArray::number(heure) + ":00:00 +0000\r\nMessage-ID: <" + QByteArray::number(qHash(sujet))
           + "@example.test>\r\n\r\nCorps de " + sujet + "\r\n";
}

// The store against a real Dovecot holding three unread messages, reached through the endpoint table; the
// entry of its user has the right password.
class StoreDovecot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The messages are placed before the server starts, so its inbox opens with them.
        ASSERT_TRUE(DovecotServer::installe()) << "scripts/deps installs dovecot-imapd";
        ASSERT_TRUE(serveur.deposer(depart()));
        QString pourquoi;
        ASSERT_TRUE(serveur.demarrer(&pourquoi)) << pourquoi.toStdString();
        // Points the store's IMAP endpoint at this server's port; `TearDown` removes the variable
        // so it does not reach later tests.
        qputenv("VARNETHOLM_ENDPOINT_IMAP", "imaps://127.0.0.1:" + QByteArray::number(serveur.port()));
        AppSettings::shared().setLanguageChoice(u"en"_s);
        alice.username = serveur.utilisateur();
        alice.hostText = serveur.adresse();
        Vault::setPassword(serveur.motDePasse(), alice);
    }

    void TearDown() override
    {
        qunsetenv("VARNETHOLM_ENDPOINT_IMAP");
    }

    /// The inbox's messages when the server starts.
    virtual QList<DovecotServer::Message> depart() const
    {
        return {{dovecotMessage("Un", 10)}, {dovecotMessage("Deux", 11)}, {dovecotMessage("Trois", 12)}};
    }

    /// The flags of every inbox message, as a session of its own sees them.
    QList<bool> lusVusDuServeur()
    {
        // Opens a session separate from the store's, so the flags are the server's and not the
        // store's cache. Any failed step returns what was gathered so far.
        IMAPClient session(serveur.adresse(), serveur.port(), horloge);
        QList<bool> lus;
        if (fakes::waitForTask(session.connecter()).ok()
            && fakes::waitForTask(session.login(serveur.utilisateur(), serveur.motDePasse())).ok()) {
            const ResultatMail<qint64> nombre = fakes::waitForTask(session.selectionnerINBOX());
            if (nombre.ok() && nombre.value() > 0) {
                const ResultatMail<QList<MessageMail>> entetes =
                    fakes::waitForTask(session.entetes(1, nombre.value(), serveur.utilisateur()));
                // The outer loop over `seq` puts the flags in inbox order, whatever order the
                // headers arrived in.
                for (qint64 seq = 1; entetes.ok() && seq <= nombre.value(); ++seq) {
                    for (const MessageMail& m : entetes.value()) {
                        if (m.seq == seq) {
                            lus.append(m.lu);
                        }
                    }
                }
            }
        }
        session.fermer();
        return lus;
    }

    /// The cached header of message `seq` of the inbox.
    MessageMail numero(qint64 seq) const
    {
        // Returns a default message after recording a failure, so the test goes on and reports
        // more.
        for (const MessageMail& message : store.messages().value(alice.username)) {
            if (message.seq == seq) {
                return message;
            }
        }
        ADD_FAILURE() << "no message " << seq;
        return {};
    }

    TrustedTestAuthority autorite;
    MemoryKeychain trousseau;
    KeychainGuard garde{&trousseau};
    VirtualClock horloge;
    AppBadge badge{QDBusConnection(u"no-bus"_s)};
    MailboxStore store{badge, MailboxStore::Environment{&horloge, {}}};
    DovecotServer serveur;
    Credential alice{CredentialKind::email, u"Alice"_s, nullptr};
};
} // namespace

// A wrong password for bob must not stop alice's read. The wait ends only when both outcomes are
// in, allowing up to 90 s.
TEST_F(StoreDovecot, ABackgroundPassReadsEachMailboxAndRecordsTheOneThatFails)
{
    Credential bob(CredentialKind::email, u"Bob"_s, nullptr);
    bob.username = u"bob@example.test"_s;
    bob.hostText = serveur.adresse();
    Vault::setPassword(u"wrong"_s, bob);

    store.rafraichirEnFond({&bob, &alice});
    ASSERT_TRUE(processEventsUntil(
        [&] { return store.lueLe(alice.username).has_value() && store.erreurs().contains(bob.username); },
        std::chrono::milliseconds(90000)))
        << serveur.journal().toStdString();
    const QList<MessageMail> messages = store.messages().value(alice.username);
    ASSERT_EQ(messages.size(), 3);
    // Newest first: "Trois" is dated 12h, the latest of the three.
    EXPECT_EQ(messages[0].sujet, u"Trois"_s);
    EXPECT_EQ(store.nonLus(alice.username), 3);
    EXPECT_EQ(store.plusAncien().value(alice.username), 1);
    EXPECT_EQ(store.erreurs().keys(), QStringList{bob.username});
    EXPECT_EQ(store.erreurs().value(bob.username), u"NO [AUTHENTICATIONFAILED] Authentication failed."_s);
    EXPECT_FALSE(store.messages().contains(bob.username));
    // The badge counts alice's three unread messages; bob has none in the cache.
    EXPECT_EQ(badge.count(), 3);
    EXPECT_TRUE(store.enCours().isEmpty());
}

TEST_F(StoreDovecot, TreatmentsLandInTrashAndJunkAndABodyReadIsSeenOnTheServer)
{
    QCoro::waitFor(store.rafraichir(alice, false));
    ASSERT_EQ(store.nonLus(alice.username), 3) << serveur.journal().toStdString();

    // Reading message 2's body marks it seen on the server as well as in the unread count.
    const MailboxStore::Corps corps = fakes::waitForTask(store.corps(alice, numero(2)));
    EXPECT_FALSE(corps.echec) << corps.texte.toStdString();
    EXPECT_TRUE(corps.texte.contains(u"Corps de Deux"_s)) << corps.texte.toStdString();
    EXPECT_EQ(store.nonLus(alice.username), 2);
    EXPECT_EQ(lusVusDuServeur(), (QList<bool>{false, true, false}));

    ASSERT_TRUE(fakes::waitForTask(store.traiter(alice, {numero(1)}, ActionCourrier::corbeille)).ok());
    EXPECT_EQ(serveur.nombreDans(u"Trash"_s), 1);
    EXPECT_TRUE(serveur.contenus(u"Trash"_s).value(0).contains("Subject: Un"));
    // The forced refresh renumbered the inbox.
    QList<MessageMail> messages = store.messages().value(alice.username);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].sujet, u"Trois"_s);
    // After "Un" leaves, "Trois" moves from 3 to 2, so the next `numero(2)` picks "Trois" and not
    // "Deux".
    EXPECT_EQ(messages[0].seq, 2);

    ASSERT_TRUE(fakes::waitForTask(store.traiter(alice, {numero(2)}, ActionCourrier::indesirable)).ok());
    EXPECT_EQ(serveur.nombreDans(u"Junk"_s), 1);
    EXPECT_TRUE(serveur.contenus(u"Junk"_s).value(0).contains("Subject: Trois"));
    messages = store.messages().value(alice.username);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].sujet, u"Deux"_s);
    EXPECT_TRUE(messages[0].lu);
    EXPECT_EQ(serveur.nombreDans(u"INBOX"_s), 1);
    // The only message left was read, so no unread count remains for the badge.
    EXPECT_EQ(badge.visible(), false);
}

namespace
{
// Six unread messages, "M1" to "M6", whose Message-IDs tell them apart on the server; and a second client
// of the same inbox, as a phone or a webmail would be.
class StoreDovecotAutreClient : public StoreDovecot
{
protected:
    // Messages M1 to M6 are dated 11h to 16h.
    QList<DovecotServer::Message> depart() const override
    {
        QList<DovecotServer::Message> messages;
        for (int n = 1; n <= 6; ++n) {
            messages.append({dovecotMessage("M" + QByteArray::number(n), 10 + n)});
        }
        return messages;
    }

    static QByteArray messageID(int n)
    {
        // Must hash exactly the bytes `dovecotMessage` hashed for the subject "Mn", or `dans`
        // would find nothing.
        return "Message-ID: <" + QByteArray::number(qHash(QByteArray("M" + QByteArray::number(n)))) + "@example.test>";
    }

    /// The Message-IDs of the messages of a folder, as their numbers.
    QList<int> dans(const QString& dossier) const
    {
        // Returned sorted, so comparisons ignore the folder's order.
        QList<int> numeros;
        for (const QByteArray& contenu : serveur.contenus(dossier)) {
            for (int n = 1; n <= 6; ++n) {
                if (contenu.contains(messageID(n))) {
                    numeros.append(n);
                }
            }
        }
        std::sort(numeros.begin(), numeros.end());
        return numeros;
    }

    /// The other client's session: each command after SELECT; the answers, joined.
    QString autreClient(const QStringList& commandes)
    {
        // A second session on the same inbox; each command's answer is appended, and a failed
        // command adds nothing but records a test failure.
        IMAPClient session(serveur.adresse(), serveur.port(), horloge);
        QString reponses;
        if (fakes::waitForTask(session.connecter()).ok()
            && fakes::waitForTask(session.login(serveur.utilisateur(), serveur.motDePasse())).ok()
            && fakes::waitForTask(session.selectionnerINBOX()).ok()) {
            for (const QString& commande : commandes) {
                const ResultatMail<QString> reponse = fakes::waitForTask(session.commande(commande));
                EXPECT_TRUE(reponse.ok()) << commande.toStdString();
                reponses += reponse.ok() ? reponse.value() : QString();
            }
        }
        session.fermer();
        return reponses;
    }
};
} // namespace

TEST_F(StoreDovecotAutreClient, AfterAnotherClientsExpungeEachActionReachesTheMessagePickedAndNoOther)
{
    QCoro::waitFor(store.rafraichir(alice, false));
    ASSERT_EQ(store.messages().value(alice.username).size(), 6) << serveur.journal().toStdString();
    // The list as the user sees it, numbers included, before the other client acts.
    QMap<int, MessageMail> liste;
    for (const MessageMail& message : store.messages().value(alice.username)) {
        // Keys the list by the number in the subject: "M4" gives 4.
        liste.insert(message.sujet.mid(1).toInt(), message);
    }
    ASSERT_EQ(liste.value(4).seq, 4);

    // The other client expunges M1, then flags M2 \Deleted without expunging it.
    autreClient({u"STORE 1 +FLAGS (\\Deleted)"_s, u"EXPUNGE"_s, u"STORE 1 +FLAGS (\\Deleted)"_s});
    ASSERT_EQ(dans(u"INBOX"_s), (QList<int>{2, 3, 4, 5, 6}));

    // M4's text, then its read flag on the server, not M5's (now number 4).
    const MailboxStore::Corps corps = fakes::waitForTask(store.corps(alice, liste.value(4)));
    EXPECT_FALSE(corps.echec) << corps.texte.toStdString();
    EXPECT_EQ(corps.texte, u"Corps de M4"_s);
    // The test reads UID n as message Mn in this freshly built inbox.
    const QString drapeaux = autreClient({u"UID FETCH 1:* (FLAGS)"_s});
    const auto lu = [&drapeaux](int uid) {
        return drapeaux.contains(QRegularExpression(uR"(\(UID %1 FLAGS \([^)]*\\Seen)"_s.arg(uid),
                                                    QRegularExpression::CaseInsensitiveOption));
    };
    // M4, cached as number 4 but now number 3, is the one marked seen. M5 now holds number 4, and
    // M3 is next to M4 in both numberings; neither is marked.
    EXPECT_TRUE(lu(4)) << drapeaux.toStdString();
    EXPECT_FALSE(lu(5)) << drapeaux.toStdString();
    EXPECT_FALSE(lu(3)) << drapeaux.toStdString();

    // M5 to Junk and M3 to the Trash; M2, flagged by the other client, stays.
    ResultatMail<Traitement> fait =
        fakes::waitForTask(store.traiter(alice, {liste.value(5)}, ActionCourrier::indesirable));
    ASSERT_TRUE(fait.ok()) << localizedDescription(fait.erreur()).toStdString();
    fait = fakes::waitForTask(store.traiter(alice, {liste.value(3)}, ActionCourrier::corbeille));
    ASSERT_TRUE(fait.ok()) << localizedDescription(fait.erreur()).toStdString();
    EXPECT_EQ(fait.value(), Traitement::fait);
    EXPECT_EQ(dans(u"Junk"_s), QList<int>{5});
    EXPECT_EQ(dans(u"Trash"_s), QList<int>{3});
    // M2 stays in the inbox: the moves did not expunge messages the other client flagged.
    EXPECT_EQ(dans(u"INBOX"_s), (QList<int>{2, 4, 6}));

    // M6 erased for good: M2 survives that expunge too.
    fait = fakes::waitForTask(store.traiter(alice, {liste.value(6)}, ActionCourrier::effacement));
    ASSERT_TRUE(fait.ok()) << localizedDescription(fait.erreur()).toStdString();
    EXPECT_EQ(dans(u"INBOX"_s), (QList<int>{2, 4}));
    EXPECT_EQ(dans(u"Trash"_s), QList<int>{3});

    // M1, gone: its text and every move of it give the clear message and touch nothing.
    AppSettings::shared().setLanguageChoice(u"en"_s);
    const QString perime = u"A selected message is no longer in the mailbox: the list has been refreshed."_s;
    // M1 is gone, so its body read fails with the message that the list was refreshed.
    const MailboxStore::Corps disparu = fakes::waitForTask(store.corps(alice, liste.value(1)));
    EXPECT_TRUE(disparu.echec);
    EXPECT_EQ(disparu.texte, perime);
    for (const ActionCourrier action : {ActionCourrier::corbeille, ActionCourrier::indesirable}) {
        // A selection that holds a vanished message fails as a whole: M4, still present, does not
        // move either.
        fait = fakes::waitForTask(store.traiter(alice, {liste.value(1), liste.value(4)}, action));
        ASSERT_TRUE(fait.selection().has_value());
        EXPECT_EQ(localizedDescription(fait.erreur()), perime);
    }
    EXPECT_EQ(dans(u"INBOX"_s), (QList<int>{2, 4}));
    EXPECT_EQ(dans(u"Junk"_s), QList<int>{5});
    EXPECT_EQ(dans(u"Trash"_s), QList<int>{3});
    // The list now shows the inbox as it is.
    ASSERT_TRUE(processEventsUntil([&] { return store.enCours().isEmpty(); }, std::chrono::milliseconds(60000)));
    QStringList sujets;
    for (const MessageMail& message : store.messages().value(alice.username)) {
        sujets.append(message.sujet);
    }
    // Only M4 (14h) and M2 (12h) remain, newest first.
    EXPECT_EQ(sujets, (QStringList{u"M4"_s, u"M2"_s}));
}
