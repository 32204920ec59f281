/*
 * Tests SMTPClient against a FakeSmtpServer that plays back a scripted list of replies, one per
 * dialogue step, and records every byte the client sends. The fixture's envoyer runs connecter,
 * then expedier, then fermer, and returns the first failure; scripter replaces one step's reply in
 * the standard dialogue. Each test then checks which kind of result came back (ok, refus or
 * connexion) and what the server received. The static helpers texteMessage and encoderSujet are
 * also tested on their own, with no server. A fixed send time makes the message text reproducible,
 * so the expected transcript can be rebuilt by calling texteMessage with the same arguments.
 */
#include "mailbox/SMTPClient.h"

#include "fakes/QtPrinters.h"
#include "fakes/WaitForTask.h"
#include "fakes/mail/FakeSmtpServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "platform/async/VirtualClock.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Fixed send instant handed to the client as its clock, so the first test can rebuild the exact
// message text with texteMessage.
const QDateTime s_envoi(QDate(2025, 6, 3), QTime(7, 5, 7), QTimeZone::utc());

// Builds the expected AUTH LOGIN lines, which carry the user name and the password in Base64.
QByteArray b64(const QByteArray& texte)
{
    return texte.toBase64();
}

// A scripted server and a client trusting the test authority.
class SmtpFactice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test scripts this server, so a failed bind stops the test here.
        ASSERT_TRUE(serveur.listen());
    }

    /// Connects, sends one message and closes; the outcome of the first failing step.
    ResultatMail<> envoyer(const QString& a = u"b@example.org"_s,
                           const QString& sujet = u"Bonjour"_s,
                           const QString& corps = u"Salut"_s)
    {
        // The lambda replaces the client's source of the current time, so the Date header always
        // equals s_envoi.
        SMTPClient client(serveur.address(), serveur.port(), horloge, [] { return s_envoi; });
        ResultatMail<> resultat = fakes::waitForTask(client.connecter());
        // expedier runs only if connecting succeeded; otherwise the connection result is returned
        // unchanged.
        if (resultat) {
            resultat = fakes::waitForTask(client.expedier(u"a@example.org"_s, a, sujet, corps, u"p\u00e4ss"_s));
        }
        // fermer is called on both paths before the result is returned.
        client.fermer();
        return resultat;
    }

    /// The dialogue that goes well with the reply of step `etape` (0: EHLO ... 8: QUIT) replaced.
    void scripter(int etape, const FakeSmtpServer::Reponse& reponse)
    {
        // Step indices follow dialogue(). The tests below use 0 for the EHLO reply, 3 for the
        // password reply, 5 for the recipient reply, 7 for the reply to the message end and 8 for
        // QUIT.
        QList<FakeSmtpServer::Reponse> replies = FakeSmtpServer::dialogue();
        replies[etape] = reponse;
        serveur.script(replies);
    }

    TrustedTestAuthority autorite;
    VirtualClock horloge;
    FakeSmtpServer serveur;
};
} // namespace

TEST_F(SmtpFactice, TheDialogueSendsEachLineInOrder)
{
    serveur.script(FakeSmtpServer::dialogue());
    const ResultatMail<> resultat = envoyer();
    ASSERT_TRUE(resultat.ok()) << localizedDescription(resultat.erreur()).toStdString();
    // Expected transcript: EHLO, AUTH LOGIN, user and password in Base64 (the password's non-ASCII
    // letter is UTF-8 encoded first), envelope, DATA, message text, terminating dot line, QUIT.
    const QByteArray attendu =
        "EHLO varnetholm\r\nAUTH LOGIN\r\n" + b64("a@example.org") + "\r\n" + b64(u"p\u00e4ss"_s.toUtf8())
        + "\r\nMAIL FROM:<a@example.org>\r\n" + "RCPT TO:<b@example.org>\r\nDATA\r\n"
        + SMTPClient::texteMessage(u"a@example.org"_s, u"b@example.org"_s, u"Bonjour"_s, u"Salut"_s, s_envoi)
        + "\r\n.\r\nQUIT\r\n";
    EXPECT_EQ(serveur.recu(), attendu);
}

TEST_F(SmtpFactice, AReplyEndsOnlyWithAFinalLineOfItsCode)
{
    // A reply is complete only on a final line, where the code is followed by a space and matches
    // the awaited code. Every odd split and stray line in these cases must still lead to a
    // successful send.
    const struct
    {
        const char* name;
        int etape;
        FakeSmtpServer::Reponse reponse;
    } cases[] = {
        {"multi-line EHLO over several reads",
         0,
         {{"250-fake.example\r\n", "250-SIZE 1000\r\n250-AUTH", " LOGIN\r\n", "250 8BITMIME\r\n"}}},
        {"a bare code", 0, FakeSmtpServer::ligne("250")},
        {"a continuation of another code", 1, {{"500-not yet\r\n", "334 VXNlcm5hbWU6\r\n"}}},
        {"a text without its line feed", 1, {{"334 VXNl", "cm5hbWU6\r", "\n"}}},
        {"a short line", 1, {{"33\r\n", "334 ok\r\n"}}},
        {"blank lines after the final line", 1, {{"500-x\r\n334 ok\r\n\r\n\n"}}},
        {"a final line after another kind of line end", 1, {{"500-x\x0b", "334 ok\r", "\n"}}},
    };
    // The cases cover a line split across reads, a bare code, a continuation line of another code,
    // CR and LF in separate reads, a line shorter than a code, blank lines after the final line,
    // and a vertical tab ending a line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rescripts the same fixture server, and envoyer builds a fresh client to
        // connect to it.
        scripter(c.etape, c.reponse);
        const ResultatMail<> resultat = envoyer();
        EXPECT_TRUE(resultat.ok()) << localizedDescription(resultat.erreur()).toStdString();
        // Ending on QUIT shows the odd reply was recognised and the rest of the dialogue went on.
        EXPECT_TRUE(serveur.recu().endsWith("QUIT\r\n"));
    }
}

TEST_F(SmtpFactice, AFinalLineOfAnotherCodeIsARefusalCarryingThatLine)
{
    const struct
    {
        const char* name;
        int etape; // -1: the greeting
        QByteArray ligne;
        QByteArray dernierEnvoi;
    } cases[] = {
        {"greeting", -1, "554 5.3.2 no service here", QByteArray()},
        {"password", 3, "535 5.7.8 Authentication credentials invalid", b64(u"p\u00e4ss"_s.toUtf8()) + "\r\n"},
        {"recipient", 5, "550 5.1.1 unknown", "RCPT TO:<b@example.org>\r\n"},
        {"message", 7, "552 5.3.4 too big", "\r\n.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server per case, so recu() holds only the bytes sent in this case.
        FakeSmtpServer local;
        ASSERT_TRUE(local.listen());
        if (c.etape < 0) {
            // The refusal of the greeting comes as the final line of a two-line greeting.
            local.setAccueil({{"220-first\r\n", c.ligne + "\r\n"}});
        } else {
            QList<FakeSmtpServer::Reponse> replies = FakeSmtpServer::dialogue();
            // Putting a "200-more" continuation line in front checks that only the final line
            // counts as the refusal, and that refus holds just that line.
            replies[c.etape] = FakeSmtpServer::ligne("200-more\r\n" + c.ligne);
            local.script(replies);
        }
        // No time function is passed here; the Date header plays no part in these cases.
        SMTPClient client(local.address(), local.port(), horloge);
        ResultatMail<> resultat = fakes::waitForTask(client.connecter());
        if (resultat) {
            resultat = fakes::waitForTask(
                client.expedier(u"a@example.org"_s, u"b@example.org"_s, u"s"_s, u"c"_s, u"p\u00e4ss"_s));
        }
        client.fermer();
        ASSERT_TRUE(resultat.refus().has_value());
        EXPECT_EQ(resultat.refus()->refus, QString::fromLatin1(c.ligne));
        // dernierEnvoi is the last thing sent before the refusal. For the greeting it is empty,
        // and endsWith of an empty array holds whatever was received.
        EXPECT_TRUE(local.recu().endsWith(c.dernierEnvoi)) << "nothing sent after the refusal";
    }
}

TEST_F(SmtpFactice, WhateverQuitMeetsTheMessageCountsAsSent)
{
    const struct
    {
        const char* name;
        int etape;
        FakeSmtpServer::Reponse reponse;
    } cases[] = {
        {"QUIT refused", 8, FakeSmtpServer::ligne("500 5.5.1 what")},
        {"connection dropped after the data", 7, {{"250 2.0.0 queued\r\n"}, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scripter(c.etape, c.reponse);
        const ResultatMail<> resultat = envoyer();
        EXPECT_TRUE(resultat.ok()) << localizedDescription(resultat.erreur()).toStdString();
    }
}

TEST_F(SmtpFactice, LineBreaksAreRemovedFromTheRecipientAndTheSubject)
{
    serveur.script(FakeSmtpServer::dialogue());
    const ResultatMail<> resultat =
        envoyer(u"b@example.org\r\nRCPT TO:<c@example.org>"_s, u"Hi\nBcc: c@example.org\r"_s, u".\n"_s);
    ASSERT_TRUE(resultat.ok());
    const QByteArray recu = serveur.recu();
    // The line breaks are removed, not replaced, so the injected text stays inside the single RCPT
    // argument and the To header.
    EXPECT_TRUE(recu.contains("\r\nRCPT TO:<b@example.orgRCPT TO:<c@example.org>>\r\nDATA\r\n"));
    EXPECT_TRUE(recu.contains("\r\nTo: <b@example.orgRCPT TO:<c@example.org>>\r\n"));
    EXPECT_TRUE(recu.contains("\r\nSubject: HiBcc: c@example.org\r\n"));
    // The body ".\n" becomes "..\r\n", followed by the "\r\n.\r\n" terminator.
    EXPECT_TRUE(recu.contains("\r\n\r\n..\r\n\r\n.\r\n")) << "the body's lone dot is doubled";
}

TEST_F(SmtpFactice, AReplyThatNeverEndsStopsAtOneMebibyte)
{
    // Continuation lines in chunks of 64 KiB, past the cap, never a final line.
    QByteArray bloc;
    // Each line is 4 + 1020 + 2 = 1026 bytes, and 64 lines (65664 bytes) first pass 64 KiB.
    while (bloc.size() < 64 * 1024) {
        bloc += "250-" + QByteArray(1020, 'x') + "\r\n";
    }
    // 17 chunks of 65664 bytes make 1116288 bytes, more than 1048576, with no final line anywhere.
    const QList<QByteArray> morceaux(17, bloc);
    scripter(0, {morceaux});
    const ResultatMail<> resultat = envoyer();
    ASSERT_TRUE(resultat.connexion().has_value());
    // Going over the cap is reported as a connection error of case tropLong, not as a refusal.
    EXPECT_EQ(resultat.connexion()->cas, ErreurConnexionMail::Cas::tropLong);
}

TEST(SMTPClient, TheMessageTextHasItsHeadersThenTheBodyInCrLfWithDotsDoubled)
{
    // An offset of 7200 seconds is UTC+2, so this instant is 07:05:07 UTC.
    const QDateTime date(QDate(2025, 6, 3), QTime(9, 5, 7), QTimeZone(7200));
    const QByteArray entete = SMTPClient::texteMessage(u"a@x.org"_s, u"b@y.org"_s, u"Re: Café"_s, QString(), date);
    // Splitting on LF leaves each CR at the end of its line, hence the trailing "\r" in each
    // expectation.
    const QList<QByteArray> lignes = entete.split('\n');
    ASSERT_GE(lignes.size(), 8);
    EXPECT_EQ(lignes[0], "From: <a@x.org>\r");
    EXPECT_EQ(lignes[1], "To: <b@y.org>\r");
    EXPECT_EQ(lignes[2], "Subject: =?UTF-8?B?UmU6IENhZsOp?=\r");
    // "EEE, d MMM yyyy HH:mm:ss Z" in English, in the system's time zone: the same instant.
    static const QRegularExpression motif(
        uR"(^Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), [1-9]\d? (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d [+-]\d{4}\r$)"_s);
    const QString ligneDate = QString::fromLatin1(lignes[3]);
    EXPECT_TRUE(motif.match(ligneDate).hasMatch()) << lignes[3].toStdString();
    // mid(6) skips "Date: ". Comparing QDateTime compares instants, so a header written in the
    // system's zone still equals date.
    EXPECT_EQ(QDateTime::fromString(ligneDate.mid(6).trimmed(), Qt::RFC2822Date), date);
    EXPECT_EQ(lignes[4], "MIME-Version: 1.0\r");
    EXPECT_EQ(lignes[5], "Content-Type: text/plain; charset=utf-8\r");
    EXPECT_EQ(lignes[6], "Content-Transfer-Encoding: 8bit\r");
    // The empty line that separates the headers from the body.
    EXPECT_EQ(lignes[7], "\r");

    // A lone LF becomes CRLF, a line starting with a dot gets it doubled, an existing CRLF stays,
    // a lone CR stays as it is, and text goes out as raw UTF-8.
    const std::pair<QString, QByteArray> corps[] = {
        {u"a\n.\nb"_s, "a\r\n..\r\nb"},
        {u".premier\nsuite"_s, "..premier\r\nsuite"},
        {u"a\r\nb\r\n"_s, "a\r\nb\r\n"},
        {u"fin\n"_s, "fin\r\n"},
        {u"a\rb"_s, "a\rb"},
        {u"\u00e9t\u00e9 \u2014 ok"_s, "\xc3\xa9t\xc3\xa9 \xe2\x80\x94 ok"},
    };
    for (const auto& [texte, attendu] : corps) {
        SCOPED_TRACE(texte.toStdString());
        const QByteArray message = SMTPClient::texteMessage(u"a@x.org"_s, u"b@y.org"_s, u"s"_s, texte, date);
        // Only the body is compared: everything after the first blank line.
        EXPECT_EQ(message.mid(message.indexOf("\r\n\r\n") + 4), attendu);
    }
}

TEST(SMTPClient, AnAsciiSubjectIsUnchangedAndAnyOtherIsOneEncodedWord)
{
    // ASCII and empty subjects pass through unchanged. Any other subject becomes a single
    // B-encoded word of all its UTF-8 bytes, even at 200 characters (400 bytes).
    const std::pair<QString, QString> cases[] = {
        {u"Hello, world"_s, u"Hello, world"_s},
        {QString(), QString()},
        {u"Re: Café"_s, u"=?UTF-8?B?UmU6IENhZsOp?="_s},
        {u"é"_s, u"=?UTF-8?B?w6k=?="_s},
        {QString(200, u'ü'), u"=?UTF-8?B?"_s + QString::fromLatin1(QString(200, u'ü').toUtf8().toBase64()) + u"?="_s},
    };
    for (const auto& [sujet, attendu] : cases) {
        SCOPED_TRACE(sujet.toStdString());
        EXPECT_EQ(SMTPClient::encoderSujet(sujet), attendu);
    }
}
