/*
 * Sends messages with SMTPClient to a local SMTP sink over implicit TLS, trusted through the test
 * authority, and checks the exact data the sink receives. envoyer connects, sends one message from
 * the sink's user to a fixed recipient with a fixed date, then closes, returning the first
 * failure. The first test pushes a table of subject and body cases through the header layout and
 * the handling of dots and line breaks. The second checks that a wrong password comes back as the
 * server's 535 reply with nothing delivered.
 */
#include "fakes/QtPrinters.h"
#include "fakes/WaitForTask.h"
#include "fakes/mail/SmtpSink.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "mailbox/SMTPClient.h"
#include "platform/async/VirtualClock.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// A fixed send time, so the Date header can be parsed back and compared exactly.
const QDateTime s_envoiReel(QDate(2025, 6, 3), QTime(7, 5, 7), QTimeZone::utc());

// aiosmtpd over implicit TLS, trusted through the test authority.
class SmtpReel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString pourquoi;
        ASSERT_TRUE(puits.demarrer(&pourquoi)) << pourquoi.toStdString();
    }

    ResultatMail<> envoyer(const QString& sujet, const QString& corps, const QString& motDePasse)
    {
        // The last argument supplies the send time, so every message carries s_envoiReel.
        SMTPClient client(puits.adresse(), puits.port(), horloge, [] { return s_envoiReel; });
        ResultatMail<> resultat = fakes::waitForTask(client.connecter());
        // Sending happens only if the connection succeeded; fermer runs in both cases.
        if (resultat) {
            resultat = fakes::waitForTask(
                client.expedier(puits.utilisateur(), u"bob@example.org"_s, sujet, corps, motDePasse));
        }
        client.fermer();
        return resultat;
    }

    TrustedTestAuthority autorite;
    VirtualClock horloge;
    SmtpSink puits;
};
} // namespace

TEST_F(SmtpReel, TheMessageArrivesWithItsHeadersInOrderAndItsBodyLines)
{
    const struct
    {
        const char* name;
        QString sujet;
        QString corps;
        QString ligneSujet;
        QStringList lignesCorps;
    } cases[] = {
        {"encoded subject, lone dot",
         u"Re: Café"_s,
         u"a\n.\nb"_s,
         u"Subject: =?UTF-8?B?UmU6IENhZsOp?="_s,
         {u"a"_s, u"."_s, u"b"_s}},
        {"ASCII subject, final line break",
         u"Hello there"_s,
         u"fin\n"_s,
         u"Subject: Hello there"_s,
         {u"fin"_s, QString()}},
        {"leading dots, 8-bit text", u"x"_s, u"..deux\r\nété"_s, u"Subject: x"_s, {u"..deux"_s, u"été"_s}},
    };
    // Each case opens a new connection; the sink keeps earlier messages, so the count is compared
    // with its value before the send.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype avant = puits.messages().size();
        const ResultatMail<> resultat = envoyer(c.sujet, c.corps, puits.motDePasse());
        ASSERT_TRUE(resultat.ok()) << localizedDescription(resultat.erreur()).toStdString()
                                   << puits.journal().toStdString();
        const QList<SmtpSink::Message> messages = puits.messages();
        ASSERT_EQ(messages.size(), avant + 1);
        const SmtpSink::Message& recu = messages.last();
        EXPECT_EQ(recu.de, puits.utilisateur());
        EXPECT_EQ(recu.pour, QStringList{u"bob@example.org"_s});
        ASSERT_TRUE(recu.donnees.endsWith("\r\n"));
        // The final CRLF is cut off before splitting, so a body ending in "\n" yields a trailing
        // empty line: "fin\n" gives "fin" and "". A lone "." and a leading ".." come back exactly
        // as written.
        const QStringList lignes = QString::fromUtf8(recu.donnees.chopped(2)).split(u"\r\n"_s);
        // 8 is the seven header lines plus the empty line that separates them from the body.
        ASSERT_EQ(lignes.size(), 8 + c.lignesCorps.size()) << recu.donnees.toStdString();
        EXPECT_EQ(lignes[0], u"From: <alice@example.test>"_s);
        EXPECT_EQ(lignes[1], u"To: <bob@example.org>"_s);
        EXPECT_EQ(lignes[2], c.ligneSujet);
        static const QRegularExpression motifDate(
            uR"(^Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), [1-9]\d? (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d [+-]\d{4}$)"_s);
        EXPECT_TRUE(motifDate.match(lignes[3]).hasMatch()) << lignes[3].toStdString();
        EXPECT_EQ(QDateTime::fromString(lignes[3].mid(6), Qt::RFC2822Date), s_envoiReel);
        EXPECT_EQ(lignes[4], u"MIME-Version: 1.0"_s);
        EXPECT_EQ(lignes[5], u"Content-Type: text/plain; charset=utf-8"_s);
        EXPECT_EQ(lignes[6], u"Content-Transfer-Encoding: 8bit"_s);
        EXPECT_EQ(lignes[7], QString());
        EXPECT_EQ(lignes.mid(8), c.lignesCorps);
    }
}

TEST_F(SmtpReel, AWrongPasswordIsRefusedWithTheServersLine)
{
    const ResultatMail<> resultat = envoyer(u"s"_s, u"c"_s, u"wrong"_s);
    ASSERT_TRUE(resultat.refus().has_value());
    // The refusal carries the server's reply line, which for a rejected login starts with "535 ".
    EXPECT_TRUE(resultat.refus()->refus.startsWith(u"535 "_s)) << resultat.refus()->refus.toStdString();
    EXPECT_TRUE(puits.messages().isEmpty());
}
