/*
 * Tests the reply sheet. MailboxStore::adresseDans finds the reply address in a From value, and
 * the static sujetReponse and texteReponse build the subject and the quoted body. A FeuilleReponse
 * built from a credential, the original message, its read text and the store opens with these
 * fields prefilled. Sending goes to a FakeSmtpServer named by the VARNETHOLM_ENDPOINT_SMTP
 * variable. The tests check that a missing host or password stops before any connection, and that
 * a refused login keeps every field and shows the server's line. They also check that the next
 * send clears that error at once and closes the sheet as accepted.
 */
#include "mailbox/ecran/FeuilleReponse.h"

#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "fakes/mail/FakeSmtpServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "platform/async/VirtualClock.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/ui/controls/AppBadge.h"
#include "vault/Vault.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Each From shape must reduce to a single address. When there is none, as in the last case, the
// value comes back unchanged.
TEST(FeuilleReponse, TheReplyAddressIsFoundInTheFromValue)
{
    const struct
    {
        const char* name;
        QString de;
        QString adresse;
    } cases[] = {
        {"display name and address", u"Shop Team <team@example.net>"_s, u"team@example.net"_s},
        {"bare address", u"bob@example.org"_s, u"bob@example.org"_s},
        {"quoted name with spaces", u"\"Team, Shop <x>\" <team@example.net>"_s, u"team@example.net"_s},
        {"address among words, trimmed of its marks", u"Bob \"<bob@example.org>,\""_s, u"bob@example.org"_s},
        {"no address at all", u"—"_s, u"—"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MailboxStore::adresseDans(c.de), c.adresse);
    }
}

TEST(FeuilleReponse, TheSubjectAndTheQuoteAreBuiltFromTheMessage)
{
    const struct
    {
        QString sujet;
        QString attendu;
    } sujets[] = {
        {u"Re: hello"_s, u"Re: hello"_s},
        {u"Re:hello"_s, u"Re:hello"_s},
        {u"RE: x"_s, u"Re: RE: x"_s},
        {u"(sans objet)"_s, u"Re: (sans objet)"_s},
        {u"Café"_s, u"Re: Café"_s},
    };
    // Only a subject already starting with "Re:" is kept as it is, with or without a space after
    // it. "RE:" in capitals and every other subject get "Re: " in front.
    for (const auto& c : sujets) {
        EXPECT_EQ(FeuilleReponse::sujetReponse(c.sujet), c.attendu) << c.sujet.toStdString();
    }

    // vingt holds 20 lines and douze holds the first 12 of them with "> " in front, which is the
    // quote expected once the read text is longer than 12 lines.
    QStringList vingt;
    QStringList douze;
    for (int i = 1; i <= 20; ++i) {
        vingt.append(u"line %1"_s.arg(i));
        if (i <= 12) {
            douze.append(u"> line %1"_s.arg(i));
        }
    }
    const struct
    {
        const char* name;
        QString citation;
        QString texte;
    } citations[] = {
        {"nothing read", QString(), u"\n\n"_s},
        {"20 lines: the first 12", vingt.join(u'\n'), u"\n\n"_s + douze.join(u'\n')},
        {"blank lines dropped", u"one\n\n\ntwo\n"_s, u"\n\n> one\n> two"_s},
        {"CR LF line ends", u"one\r\ntwo\r\n\r\nthree"_s, u"\n\n> one\n> two\n> three"_s},
    };
    // Every reply body starts with two line breaks, leaving room for the answer, and the quote
    // follows. Blank lines are dropped and CR LF ends become LF. An empty read text leaves only
    // the two breaks.
    for (const auto& c : citations) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FeuilleReponse::texteReponse(c.citation), c.texte);
    }
}

namespace
{
// Each sheet test gets an in-memory keychain, a virtual clock, a store and an e-mail credential.
// The original message, number 4, comes from a quoted display name, and its non-ASCII subject
// checks that the "Re: " prefix keeps such text intact.
class FeuilleFactice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // English is chosen so that the error text compared below is the one the sheet shows.
        AppSettings::shared().setLanguageChoice(u"en"_s);
        fiche.username = u"alice@example.org"_s;
        original.adresse = fiche.username;
        original.seq = 4;
        original.de = u"\"Shop Team\" <team@example.net>"_s;
        original.sujet = u"Café"_s;
    }

    void TearDown() override
    {
        // The sending tests set this variable. Unsetting it keeps a fake server's port from
        // reaching a later test.
        qunsetenv("VARNETHOLM_ENDPOINT_SMTP");
    }

    QLabel& ligneErreur(FeuilleReponse& feuille)
    {
        return *feuille.findChild<QLabel*>(u"replyError"_s);
    }
    QPushButton& envoyer(FeuilleReponse& feuille)
    {
        return *feuille.findChild<QPushButton*>(u"sendButton"_s);
    }

    TrustedTestAuthority autorite;
    MemoryKeychain trousseau;
    // The guard is declared after the keychain it points to, so it is destroyed before that
    // keychain.
    KeychainGuard garde{&trousseau};
    VirtualClock horloge;
    // Members are initialised in declaration order, so the badge and the clock already exist when
    // the store is built from them.
    AppBadge badge{QDBusConnection(u"no-bus"_s)};
    MailboxStore store{badge, MailboxStore::Environment{&horloge, {}}};
    Credential fiche{CredentialKind::email, u"Alice"_s, nullptr};
    MessageMail original;
};
} // namespace

// Send starts enabled with the prefilled address and the bare two-break body. Clearing the To
// field turns it off.
TEST_F(FeuilleFactice, TheSheetOpensPrefilledAndSendIsEnabledOnceToAndTextAreThere)
{
    FeuilleReponse feuille(fiche, original, QString(), store);
    EXPECT_EQ(feuille.destinataire(), u"team@example.net"_s);
    EXPECT_EQ(feuille.sujet(), u"Re: Café"_s);
    EXPECT_EQ(feuille.texte(), u"\n\n"_s);
    EXPECT_TRUE(envoyer(feuille).isEnabled());
    feuille.findChild<QLineEdit*>(u"toField"_s)->clear();
    EXPECT_FALSE(envoyer(feuille).isEnabled());
}

TEST_F(FeuilleFactice, ShowingTheSheetAgainKeepsWhatWasTyped)
{
    const struct
    {
        const char* name;
        QString destinataire; // typed in place of the prefilled address
    } cases[] = {
        {"another address", u"other@example.net"_s},
        {"the To field emptied", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sheet per case keeps what one case typed from reaching the next.
        FeuilleReponse feuille(fiche, original, u"Hello"_s, store);
        feuille.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&feuille));
        QLineEdit* destinataire = feuille.findChild<QLineEdit*>(u"toField"_s);
        destinataire->clear();
        QTest::keyClicks(destinataire, c.destinataire);
        QLineEdit* sujet = feuille.findChild<QLineEdit*>(u"subjectField"_s);
        sujet->selectAll();
        QTest::keyClicks(sujet, u"Typed subject"_s);
        feuille.findChild<QPlainTextEdit*>(u"replyText"_s)->setPlainText(u"Typed text"_s);

        // Hidden and shown again, as when the window is minimised then restored.
        feuille.hide();
        // Showing the sheet again, minimising it and restoring it must not prefill the fields a
        // second time. In the emptied-To case, this proves the original address is not put back.
        feuille.show();
        feuille.showMinimized();
        feuille.showNormal();
        // Lets the pending show and window-state events run before the fields are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(feuille.destinataire(), c.destinataire);
        EXPECT_EQ(feuille.sujet(), u"Typed subject"_s);
        EXPECT_EQ(feuille.texte(), u"Typed text"_s);
    }
}

TEST_F(FeuilleFactice, WithoutHostOrPasswordNothingIsSentAndTheSheetSaysSo)
{
    FakeSmtpServer serveur;
    ASSERT_TRUE(serveur.listen());
    // The endpoint is the local fake server, so any send attempt would appear in the connection
    // count checked at the end.
    qputenv("VARNETHOLM_ENDPOINT_SMTP", "smtps://127.0.0.1:" + QByteArray::number(serveur.port()));
    const struct
    {
        const char* name;
        QString hostText;
        QString username;
        bool motDePasse;
    } cases[] = {
        {"no password", u"127.0.0.1"_s, u"alice@example.org"_s, false},
        {"no host", u" "_s, u"alice@"_s, true},
    };
    // The first case has a host but no stored password. The second has a password but a blank host
    // and a username with nothing after "@". Both must stop with the same error and leave the
    // quoted body untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Credential entree(CredentialKind::email, u"Sans"_s, nullptr);
        entree.username = c.username;
        entree.hostText = c.hostText;
        if (c.motDePasse) {
            Vault::setPassword(u"x"_s, entree);
        }
        FeuilleReponse feuille(entree, original, u"Bonjour"_s, store);
        feuille.show();
        // envoyer() is awaited to its end, so the checks see the final state. The sheet stays open
        // and shows the error line.
        QCoro::waitFor(feuille.envoyer());
        EXPECT_EQ(feuille.erreur(), u"password missing from the vault"_s);
        EXPECT_TRUE(ligneErreur(feuille).isVisible());
        EXPECT_TRUE(feuille.isVisible());
        EXPECT_EQ(feuille.texte(), u"\n\n> Bonjour"_s);
    }
    // Runs the events once more so that a connection opened late would still be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(serveur.connexions(), 0);
}

TEST_F(FeuilleFactice, AFailedSendKeepsEveryFieldAndTheNextSendClearsTheErrorAtOnce)
{
    FakeSmtpServer serveur;
    ASSERT_TRUE(serveur.listen());
    // The script answers the greeting and both login prompts, then refuses the credentials with a
    // 535 line. That whole line becomes the sheet's error.
    serveur.script({FakeSmtpServer::ligne("250 fake"),
                    FakeSmtpServer::ligne("334 VXNlcm5hbWU6"),
                    FakeSmtpServer::ligne("334 UGFzc3dvcmQ6"),
                    FakeSmtpServer::ligne("535 5.7.8 Authentication credentials invalid")});
    qputenv("VARNETHOLM_ENDPOINT_SMTP", "smtps://127.0.0.1:" + QByteArray::number(serveur.port()));
    fiche.hostText = u"127.0.0.1"_s;
    // With a password stored for this credential, the send gets as far as the server's refusal.
    Vault::setPassword(u"s3cret"_s, fiche);

    FeuilleReponse feuille(fiche, original, u"Hello"_s, store);
    feuille.show();
    feuille.findChild<QLineEdit*>(u"subjectField"_s)->setText(u"Re: Café (2)"_s);
    feuille.findChild<QPlainTextEdit*>(u"replyText"_s)->setPlainText(u"Thanks!\n\n> Hello"_s);
    envoyer(feuille).click();
    // envoi() is already true before any event has run, so the click sets the sending state at
    // once.
    EXPECT_TRUE(feuille.envoi());
    ASSERT_TRUE(processEventsUntil([&] { return !feuille.envoi(); }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(feuille.erreur(), u"535 5.7.8 Authentication credentials invalid"_s);
    EXPECT_TRUE(ligneErreur(feuille).isVisible());
    EXPECT_TRUE(feuille.isVisible());
    EXPECT_EQ(feuille.destinataire(), u"team@example.net"_s);
    EXPECT_EQ(feuille.sujet(), u"Re: Café (2)"_s);
    EXPECT_EQ(feuille.texte(), u"Thanks!\n\n> Hello"_s);

    // A full successful exchange for the second attempt. The old error must be gone as soon as the
    // click happens, before any reply arrives.
    serveur.script(FakeSmtpServer::dialogue());
    envoyer(feuille).click();
    EXPECT_TRUE(feuille.erreur().isEmpty()) << "cleared at once";
    EXPECT_FALSE(ligneErreur(feuille).isVisible());
    ASSERT_TRUE(processEventsUntil([&] { return !feuille.envoi(); }, std::chrono::milliseconds(20000)));
    EXPECT_TRUE(feuille.erreur().isEmpty()) << feuille.erreur().toStdString();
    EXPECT_FALSE(feuille.isVisible()) << "closed after the send";
    EXPECT_EQ(feuille.result(), QDialog::Accepted);
    // One connection for the refused attempt and one for the successful send. The recipient is the
    // address parsed from the quoted From.
    EXPECT_EQ(serveur.connexions(), 2);
    EXPECT_TRUE(serveur.recu().contains("RCPT TO:<team@example.net>")) << serveur.recu().toStdString();
}
