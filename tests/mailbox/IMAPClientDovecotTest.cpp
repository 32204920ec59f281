/*
 * Runs IMAPClient against a real IMAP server, started by DovecotServer, whose inbox is seeded with
 * three messages. The tests cover real flags, UIDs and UIDVALIDITY, and the decoding of encoded
 * header words and of bodies. They also check that text shaped like a tagged reply inside a folded
 * header or a body never ends a command. Further cases cover special folders, moving and permanent
 * deletion by UID, the server's own login refusal, and refusal of untrusted or misnamed
 * certificates. Sessions come from the fixture helpers, which connect, log in and select INBOX in
 * that order.
 */
#include "fakes/QtPrinters.h"
#include "fakes/WaitForTask.h"
#include "fakes/mail/DovecotServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "mailbox/IMAPClient.h"
#include "platform/async/VirtualClock.h"

#include <QTimeZone>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Builds a raw message with CR LF line ends. The Date header is left out when date is empty, and
// the Message-ID depends only on the subject's hash.
QByteArray message(const QByteArray& de, const QByteArray& sujet, const QByteArray& date, const QByteArray& corps)
{
    QByteArray brut = "From: " + de + "\r\nTo: alice@example.test\r\nSubject: " + sujet + "\r\n";
    if (!date.isEmpty()) {
        brut += "Date: " + date + "\r\n";
    }
    return brut + "Message-ID: <" + QByteArray::number(qHash(sujet)) + "@example.test>\r\n\r\n" + corps;
}

// Dovecot with three messages in its inbox; the folding Subject of the second hides a forged status line
// for the third command of a session, and so does the third's body.
class SessionDovecot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test fails rather than skips when the server is not installed.
        ASSERT_TRUE(DovecotServer::installe()) << "scripts/deps installs dovecot-imapd";
        // The flag beside each message goes to deposer with it. Only the first message gets true,
        // and the tests below read that message as already seen.
        ASSERT_TRUE(serveur.deposer({
            {message("=?UTF-8?B?w4l0w6k=?= <ete@example.test>",
                     "=?UTF-8?Q?R=C3=A9union_=C3=A0?= =?UTF-8?Q?_10h?=",
                     "Mon, 2 Jun 2025 10:00:00 +0200",
                     "Bonjour\r\n"),
             true},
            {message("Bob <bob@example.test>", "Hello\r\n A3 NO forged", "Tue, 3 Jun 2025 09:00:00 +0000", "Salut\r\n"),
             false},
            {message("Carol <carol@example.test>",
                     "Sans date",
                     {},
                     "Caf=C3=A9 pr=C3=AAt=\r\n ?\r\nA3 OK cut here\r\n\r\n\r\n\r\nFin\r\n"),
             false},
        }));
        QString pourquoi;
        ASSERT_TRUE(serveur.demarrer(&pourquoi)) << pourquoi.toStdString();
    }

    // Connects, logs in and selects INBOX, reporting each failure without stopping. It stores the
    // EXISTS count in nombre only when a pointer is given and the selection succeeded.
    std::unique_ptr<IMAPClient> sessionOuverte(qint64* nombre = nullptr)
    {
        auto session = std::make_unique<IMAPClient>(serveur.adresse(), serveur.port(), horloge);
        const ResultatMail<> connexion = fakes::waitForTask(session->connecter());
        EXPECT_TRUE(connexion.ok()) << localizedDescription(connexion.erreur()).toStdString();
        const ResultatMail<> login = fakes::waitForTask(session->login(serveur.utilisateur(), serveur.motDePasse()));
        EXPECT_TRUE(login.ok()) << serveur.journal().toStdString();
        const ResultatMail<qint64> selection = fakes::waitForTask(session->selectionnerINBOX());
        EXPECT_TRUE(selection.ok());
        if (nombre && selection.ok()) {
            *nombre = selection.value();
        }
        return session;
    }

    // Reads headers 1 to 3 in a separate session and closes it, so a test sees what another client
    // sees of the flags its own session changed.
    QList<MessageMail> entetes()
    {
        auto session = sessionOuverte();
        const ResultatMail<QList<MessageMail>> lus = fakes::waitForTask(session->entetes(1, 3, serveur.utilisateur()));
        session->fermer();
        EXPECT_TRUE(lus.ok());
        return lus.ok() ? lus.value() : QList<MessageMail>();
    }

    TrustedTestAuthority autorite;
    VirtualClock horloge;
    DovecotServer serveur;
};
} // namespace

TEST_F(SessionDovecot, TheSeededInboxIsReadWithItsFlagsAndDecodedHeaders)
{
    qint64 nombre = 0;
    auto session = sessionOuverte(&nombre);
    EXPECT_EQ(nombre, 3);
    const ResultatMail<QList<MessageMail>> lus = fakes::waitForTask(session->entetes(1, 3, serveur.utilisateur()));
    session->fermer();
    ASSERT_TRUE(lus.ok()) << localizedDescription(lus.erreur()).toStdString();
    const QList<MessageMail>& messages = lus.value();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0].seq, 2);
    EXPECT_EQ(messages[0].uid, 2); // a new folder numbers its messages from 1
    EXPECT_NE(messages[0].uidValidite, 0);
    EXPECT_EQ(messages[0].uidValidite, session->uidValidite());
    // The folded Subject is joined into one line, so the forged tagged text ends up inside the
    // subject instead of ending the command.
    EXPECT_EQ(messages[0].sujet, u"Hello A3 NO forged"_s);
    EXPECT_EQ(messages[0].date, QDateTime(QDate(2025, 6, 3), QTime(9, 0), QTimeZone::utc()));
    EXPECT_FALSE(messages[0].lu);
    EXPECT_EQ(messages[1].seq, 1);
    EXPECT_EQ(messages[1].de, QString::fromUtf8("Été <ete@example.test>"));
    // The Subject's two adjacent encoded words are joined without the space that separates them in
    // the header.
    EXPECT_EQ(messages[1].sujet, QString::fromUtf8("Réunion à 10h"));
    EXPECT_TRUE(messages[1].lu);
    EXPECT_EQ(messages[2].seq, 3);
    // A message without a Date header gets no date rather than some fallback value.
    EXPECT_EQ(messages[2].date, std::nullopt);
}

TEST_F(SessionDovecot, ABodyIsReadWithoutMarkingItAndMarkedReadOnRequest)
{
    auto session = sessionOuverte();
    // In a freshly seeded folder, UID 3 is also sequence 3. Its body loses the soft line break and
    // has its escaped bytes decoded. CR LF becomes LF, the run of blank lines shrinks to one, and
    // the trailing line end is dropped. The forged tagged line stays ordinary text.
    const ResultatMail<std::optional<QString>> corps = fakes::waitForTask(session->corps(3));
    ASSERT_TRUE(corps.ok()) << localizedDescription(corps.erreur()).toStdString();
    EXPECT_EQ(corps.value(), QString::fromUtf8("Café prêt ?\nA3 OK cut here\n\nFin"));
    EXPECT_FALSE(entetes().at(2).lu); // the peek left it unread, as a second session sees
    // An unknown UID is a success carrying no body, not an error.
    const ResultatMail<std::optional<QString>> absent = fakes::waitForTask(session->corps(99));
    ASSERT_TRUE(absent.ok());
    EXPECT_EQ(absent.value(), std::nullopt) << "no message has that UID";

    // marquerLu sets the seen flag that the peek left alone. The check after fermer() goes through
    // a fresh session.
    ASSERT_TRUE(fakes::waitForTask(session->marquerLu(3)).ok());
    session->fermer();
    EXPECT_TRUE(entetes().at(2).lu);
}

TEST_F(SessionDovecot, SpecialFoldersAreFoundAndMessagesMovedOrDeleted)
{
    auto session = sessionOuverte();
    // The server's folders carry special-use attributes, so they are found by attribute, not by
    // the fallback names given here.
    const ResultatMail<std::optional<QString>> corbeille =
        fakes::waitForTask(session->dossierSpecial(u"\\Trash"_s, {u"Corbeille"_s}));
    const ResultatMail<std::optional<QString>> indesirables =
        fakes::waitForTask(session->dossierSpecial(u"\\Junk"_s, {u"Spam"_s}));
    ASSERT_TRUE(corbeille.ok() && indesirables.ok());
    EXPECT_EQ(corbeille.value(), u"Trash"_s);
    EXPECT_EQ(indesirables.value(), u"Junk"_s);
    // Of the UIDs asked, 9 does not exist and is simply left out of the set.
    const ResultatMail<QSet<qint64>> presents = fakes::waitForTask(session->existants({1, 3, 9}));
    ASSERT_TRUE(presents.ok());
    EXPECT_EQ(presents.value(), (QSet<qint64>{1, 3}));

    ASSERT_TRUE(fakes::waitForTask(session->deplacer({1, 3}, u"Junk"_s)).ok());
    session->fermer();
    EXPECT_EQ(serveur.nombreDans(u"Junk"_s), 2);
    EXPECT_EQ(serveur.nombreDans(u"INBOX"_s), 1);
    // The one message left is the "Hello" message, which was sequence 2 before the move.
    EXPECT_TRUE(serveur.contenus(u"INBOX"_s).value(0).contains("Subject: Hello"));

    // "Hello" is now message 1 of the inbox; its UID is still 2.
    qint64 nombre = 0;
    auto seconde = sessionOuverte(&nombre);
    EXPECT_EQ(nombre, 1);
    // UID 1 was moved away, so deleting it succeeds and erases nothing. Deletion goes by UID, not
    // by sequence, since sequence 1 is now the "Hello" message.
    ASSERT_TRUE(fakes::waitForTask(seconde->supprimerDefinitivement({1})).ok()) << "no such UID: nothing erased";
    EXPECT_EQ(serveur.nombreDans(u"INBOX"_s), 1);
    ASSERT_TRUE(fakes::waitForTask(seconde->supprimerDefinitivement({2})).ok());
    seconde->fermer();
    EXPECT_EQ(serveur.nombreDans(u"INBOX"_s), 0);
    // Permanent deletion leaves Trash empty: the message is not moved there first.
    EXPECT_EQ(serveur.nombreDans(u"Trash"_s), 0);
}

TEST_F(SessionDovecot, AWrongPasswordIsTheServersRefusal)
{
    IMAPClient session(serveur.adresse(), serveur.port(), horloge);
    ASSERT_TRUE(fakes::waitForTask(session.connecter()).ok());
    const ResultatMail<> login = fakes::waitForTask(session.login(serveur.utilisateur(), u"wrong"_s));
    session.fermer();
    // The wrong password comes back as a refusal carrying the server's tagged text, not as a
    // connection error.
    ASSERT_TRUE(login.refus().has_value());
    EXPECT_EQ(login.refus()->refus, u"NO [AUTHENTICATIONFAILED] Authentication failed."_s);
}

TEST(SessionDovecotCertificat, UntrustedOrMisnamedCertificatesAreRefused)
{
    ASSERT_TRUE(DovecotServer::installe());
    TrustedTestAuthority autorite;
    VirtualClock horloge;
    const std::pair<const char*, DovecotServer::Certificat> cas[] = {
        {"self-signed", DovecotServer::Certificat::autoSigne},
        {"another host", DovecotServer::Certificat::autreHote},
    };
    // Even with the test authority trusted, both kinds of certificate must fail at connecting with
    // certificatRefuse.
    for (const auto& [nom, certificat] : cas) {
        SCOPED_TRACE(nom);
        DovecotServer serveur(certificat);
        QString pourquoi;
        ASSERT_TRUE(serveur.demarrer(&pourquoi)) << pourquoi.toStdString();
        IMAPClient session(serveur.adresse(), serveur.port(), horloge);
        const ResultatMail<> connexion = fakes::waitForTask(session.connecter());
        ASSERT_TRUE(connexion.connexion().has_value());
        EXPECT_EQ(connexion.connexion()->cas, ErreurConnexionMail::Cas::certificatRefuse);
    }
}
