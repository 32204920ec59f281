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

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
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
        ASSERT_TRUE(DovecotServer::installe()) << "scripts/deps installs dovecot-imapd";
        ASSERT_TRUE(
            serveur.deposer({{dovecotMessage("Un", 10)}, {dovecotMessage("Deux", 11)}, {dovecotMessage("Trois", 12)}}));
        QString pourquoi;
        ASSERT_TRUE(serveur.demarrer(&pourquoi)) << pourquoi.toStdString();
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

    /// The flags of every inbox message, as a session of its own sees them.
    QList<bool> lusVusDuServeur()
    {
        IMAPClient session(serveur.adresse(), serveur.port(), horloge);
        QList<bool> lus;
        if (fakes::waitForTask(session.connecter()).ok()
            && fakes::waitForTask(session.login(serveur.utilisateur(), serveur.motDePasse())).ok()) {
            const ResultatMail<qint64> nombre = fakes::waitForTask(session.selectionnerINBOX());
            if (nombre.ok() && nombre.value() > 0) {
                const ResultatMail<QList<MessageMail>> entetes =
                    fakes::waitForTask(session.entetes(1, nombre.value(), serveur.utilisateur()));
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
    EXPECT_EQ(messages[0].sujet, u"Trois"_s);
    EXPECT_EQ(store.nonLus(alice.username), 3);
    EXPECT_EQ(store.plusAncien().value(alice.username), 1);
    EXPECT_EQ(store.erreurs().keys(), QStringList{bob.username});
    EXPECT_EQ(store.erreurs().value(bob.username), u"NO [AUTHENTICATIONFAILED] Authentication failed."_s);
    EXPECT_FALSE(store.messages().contains(bob.username));
    EXPECT_EQ(badge.count(), 3);
    EXPECT_TRUE(store.enCours().isEmpty());
}

TEST_F(StoreDovecot, TreatmentsLandInTrashAndJunkAndABodyReadIsSeenOnTheServer)
{
    QCoro::waitFor(store.rafraichir(alice, false));
    ASSERT_EQ(store.nonLus(alice.username), 3) << serveur.journal().toStdString();

    const MailboxStore::Corps corps = fakes::waitForTask(store.corps(alice, 2));
    EXPECT_FALSE(corps.echec) << corps.texte.toStdString();
    EXPECT_TRUE(corps.texte.contains(u"Corps de Deux"_s)) << corps.texte.toStdString();
    EXPECT_EQ(store.nonLus(alice.username), 2);
    EXPECT_EQ(lusVusDuServeur(), (QList<bool>{false, true, false}));

    ASSERT_TRUE(fakes::waitForTask(store.traiter(alice, {1}, ActionCourrier::corbeille)).ok());
    EXPECT_EQ(serveur.nombreDans(u"Trash"_s), 1);
    EXPECT_TRUE(serveur.contenus(u"Trash"_s).value(0).contains("Subject: Un"));
    // The forced refresh renumbered the inbox.
    QList<MessageMail> messages = store.messages().value(alice.username);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].sujet, u"Trois"_s);
    EXPECT_EQ(messages[0].seq, 2);

    ASSERT_TRUE(fakes::waitForTask(store.traiter(alice, {2}, ActionCourrier::indesirable)).ok());
    EXPECT_EQ(serveur.nombreDans(u"Junk"_s), 1);
    EXPECT_TRUE(serveur.contenus(u"Junk"_s).value(0).contains("Subject: Trois"));
    messages = store.messages().value(alice.username);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].sujet, u"Deux"_s);
    EXPECT_TRUE(messages[0].lu);
    EXPECT_EQ(serveur.nombreDans(u"INBOX"_s), 1);
    EXPECT_EQ(badge.visible(), false);
}
