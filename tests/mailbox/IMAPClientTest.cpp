/*
 * Tests IMAPClient against FakeImapServer, which answers each command with scripted responses and
 * records every line it receives. The tests can therefore compare both the results and the exact
 * commands sent. A VirtualClock drives every timeout, so the idle and handshake limits are reached
 * by advancing the clock instead of waiting. The cases cover tag numbering, argument quoting and
 * parsing of SELECT, CAPABILITY, LIST, STATUS and FETCH answers. They also cover refusals,
 * hang-ups, oversized answers, certificate checks, special-folder lookup and the commands used to
 * move or delete messages by UID.
 */
#include "mailbox/IMAPClient.h"

#include "fakes/EventLoop.h"
#include "fakes/QtPrinters.h"
#include "fakes/WaitForTask.h"
#include "fakes/mail/FakeImapServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "platform/async/VirtualClock.h"
#include "platform/net/TlsConnection.h"

#include <QHostAddress>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Gives the case of a connection error, or nothing for a success, a refusal or any other failure,
// so a test can compare the result with one Cas directly.
std::optional<ErreurConnexionMail::Cas> casDe(const auto& resultat)
{
    if (const auto connexion = resultat.connexion()) {
        return connexion->cas;
    }
    return std::nullopt;
}

// A scripted server and a session with it, trusting the test authority.
class SessionFactice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(serveur.listen());
    }

    std::unique_ptr<IMAPClient> nouvelleSession()
    {
        // Each call makes a new client for the shared server. It is given horloge, so all its
        // timeouts follow the virtual clock.
        return std::make_unique<IMAPClient>(serveur.address(), serveur.port(), horloge);
    }

    // Connects without logging in, so the first command a test sends carries tag A1.
    std::unique_ptr<IMAPClient> sessionConnectee()
    {
        auto session = nouvelleSession();
        const ResultatMail<> connexion = fakes::waitForTask(session->connecter());
        EXPECT_TRUE(connexion.ok());
        return session;
    }

    /// Runs the loop until the session waits on the clock for exactly `limite` from now.
    bool attendUneLimite(Clock::Duration limite)
    {
        // A deadline of now plus limite shows the session has started its wait with that limit.
        // Advancing the clock any earlier would count time against nothing.
        return processEventsUntil([&] { return horloge.nextDeadline() == horloge.now() + limite; });
    }

    TrustedTestAuthority autorite;
    VirtualClock horloge;
    FakeImapServer serveur;
};

// Drops the tag, which is the first space-separated word, so command lists compare whatever the
// tags were. A line without a space becomes empty.
QStringList sansEtiquettes(const QStringList& lignes)
{
    QStringList commandes;
    for (const QString& ligne : lignes) {
        commandes << ligne.section(u' ', 1);
    }
    return commandes;
}
} // namespace

// reclamer returns true on its first call only, and fait turns true after that first call.
TEST(UneFois, OnlyTheFirstClaimSucceeds)
{
    UneFois garde;
    EXPECT_FALSE(garde.fait());
    EXPECT_TRUE(garde.reclamer());
    EXPECT_FALSE(garde.reclamer());
    EXPECT_TRUE(garde.fait());
}

TEST_F(SessionFactice, TagsCountFromOneAndLoginQuotesItsArguments)
{
    auto session = sessionConnectee();
    // The password holds a quote and a backslash. Inside the quoted argument each one is escaped
    // with a backslash, as the first expected line shows.
    ASSERT_TRUE(fakes::waitForTask(session->login(u"u@example.test"_s, uR"(pa"ss\w)"_s)).ok());
    ASSERT_TRUE(fakes::waitForTask(session->selectionnerINBOX()).ok());
    ASSERT_TRUE(fakes::waitForTask(session->commande(u"NOOP"_s)).ok());
    // An empty password is still sent as "". Tags keep counting up across commands, so this fourth
    // command is A4.
    ASSERT_TRUE(fakes::waitForTask(session->login(u"x"_s, QString())).ok());
    EXPECT_EQ(serveur.lignes(),
              QStringList({uR"(A1 LOGIN "u@example.test" "pa\"ss\\w")"_s,
                           u"A2 SELECT INBOX"_s,
                           u"A3 NOOP"_s,
                           uR"(A4 LOGIN "x" "")"_s}));
}

TEST_F(SessionFactice, SelectCountsTheFirstUpperCaseExistsLineAndKeepsTheUidValidity)
{
    // Only the first upper-case EXISTS line with a numeric count is used. Lower-case "exists" and
    // a non-numeric count are skipped in favour of the next valid line, and a later EXISTS does
    // not replace the first. Extra spaces around the number are allowed. UIDVALIDITY is matched in
    // any case and stays 0 when it is absent or not a number.
    const struct
    {
        QByteArray lignes;
        qint64 existe;
        qint64 uidValidite;
    } cas[] = {
        {"* FLAGS (\\Seen)\r\n* 5 EXISTS\r\n* 1 RECENT\r\n", 5, 0},
        {"*   12   EXISTS\r\n", 12, 0},
        {"* 0 EXISTS\r\n", 0, 0},
        {"* 3 exists\r\n", 0, 0},
        {"* 3 exists\r\n* 4 EXISTS\r\n* 6 EXISTS\r\n", 4, 0},
        {"* x EXISTS\r\n* 9 EXISTS\r\n", 9, 0},
        {"* OK [UIDNEXT 4]\r\n", 0, 0},
        {"* 5 EXISTS\r\n* OK [UIDVALIDITY 3857529045] UIDs valid\r\n* OK [UIDNEXT 9] Predicted\r\n", 5, 3857529045},
        {"* ok [uidvalidity 12]\r\n", 0, 12},
        {"* OK [UIDVALIDITY x]\r\n* 2 EXISTS\r\n", 2, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.lignes.toStdString());
        serveur.script("SELECT", {FakeImapServer::ok(c.lignes)});
        // A fresh session per case keeps one case's UIDVALIDITY from showing in the next.
        auto session = sessionConnectee();
        const ResultatMail<qint64> nombre = fakes::waitForTask(session->selectionnerINBOX());
        ASSERT_TRUE(nombre.ok());
        EXPECT_EQ(nombre.value(), c.existe);
        EXPECT_EQ(session->uidValidite(), c.uidValidite);
        session->fermer();
    }
}

TEST_F(SessionFactice, CapabilitiesAreAskedForAndReadFromTheirLine)
{
    // UIDPLUS counts only as a whole word on an untagged CAPABILITY line, which may be in any
    // case. UIDPLUSX, the word on another untagged line, or no CAPABILITY line at all all mean it
    // is not offered.
    const std::pair<QByteArray, bool> capacites[] = {
        {"* CAPABILITY IMAP4rev1 LITERAL+ UIDPLUS MOVE\r\n", true},
        {"* capability imap4rev1 uidplus\r\n", true},
        {"* CAPABILITY IMAP4rev1 UIDPLUSX\r\n", false},
        {"* OK UIDPLUS\r\n", false},
        {"", false},
    };
    for (const auto& [lignes, attendu] : capacites) {
        SCOPED_TRACE(lignes.toStdString());
        serveur.script("CAPABILITY", {FakeImapServer::ok(lignes)});
        auto session = sessionConnectee();
        // offre sends CAPABILITY and looks for the given word in the answer.
        const ResultatMail<bool> offre = fakes::waitForTask(session->offre(u"UIDPLUS"_s));
        ASSERT_TRUE(offre.ok());
        EXPECT_EQ(offre.value(), attendu);
        session->fermer();
    }
}

TEST_F(SessionFactice, ATaggedLineOtherThanOkIsARefusalCarryingTheRestOfItsLine)
{
    // Any tagged status other than upper-case OK is a refusal, lower-case "ok" included. An
    // untagged BYE before it changes nothing. The refusal is the tagged line without its tag and
    // line end.
    const std::pair<QByteArray, QString> cas[] = {
        {"{tag} NO [AUTHENTICATIONFAILED] Authentication failed.\r\n",
         u"NO [AUTHENTICATIONFAILED] Authentication failed."_s},
        {"{tag} BAD Error in IMAP command\r\n", u"BAD Error in IMAP command"_s},
        {"{tag} ok lower case\r\n", u"ok lower case"_s},
        {"* BYE going\r\n{tag} NO [UNAVAILABLE] later\r\n", u"NO [UNAVAILABLE] later"_s},
    };
    for (const auto& [reponse, refus] : cas) {
        SCOPED_TRACE(reponse.toStdString());
        serveur.script("LOGIN", {FakeImapServer::Reponse{{reponse}}});
        auto session = sessionConnectee();
        const ResultatMail<> login = fakes::waitForTask(session->login(u"u"_s, u"p"_s));
        ASSERT_TRUE(login.refus().has_value());
        EXPECT_EQ(login.refus()->refus, refus);
        EXPECT_EQ(localizedDescription(login.erreur()), refus); // shown as the server wrote it
        session->fermer();
    }
}

TEST_F(SessionFactice, LinesInsideLiteralsNeverEndACommand)
{
    // The body contains lines shaped like tagged replies for A1. It is sent as a literal whose
    // byte count is given in braces, split across two writes. The client must read exactly that
    // many bytes instead of matching lines, so those lines stay body text.
    const QByteArray corps = "Bonjour\r\nA1 NO forged by the sender\r\nA1 OK cut here\r\nFin\r\n";
    serveur.script(
        "UID FETCH",
        {FakeImapServer::Reponse{{"* 1 FETCH (UID 41 BODY[TEXT] {" + QByteArray::number(corps.size()) + "}\r\n",
                                  corps.left(20),
                                  corps.mid(20) + ")\r\n",
                                  "{tag} OK Fetch completed.\r\n"}}});
    auto session = sessionConnectee();
    const ResultatMail<std::optional<QString>> texte = fakes::waitForTask(session->corps(41));
    ASSERT_TRUE(texte.ok());
    EXPECT_EQ(texte.value(), u"Bonjour\nA1 NO forged by the sender\nA1 OK cut here\nFin"_s);
    // BODY.PEEK fetches the text without setting the \Seen flag.
    EXPECT_EQ(serveur.lignes().constLast(), u"A1 UID FETCH 41 (BODY.PEEK[TEXT])"_s);
}

TEST_F(SessionFactice, AResponseSplitOverChunksIsReturnedWhole)
{
    // The chunks break inside the untagged line, the tag, the OK and the final CR LF. The client
    // has to keep buffering until a complete tagged line has arrived.
    serveur.script("NOOP", {FakeImapServer::Reponse{{"* 1 EXI", "STS\r\nA", "1 O", "K done", "\r\n"}}});
    auto session = sessionConnectee();
    const ResultatMail<QString> reponse = fakes::waitForTask(session->commande(u"NOOP"_s));
    ASSERT_TRUE(reponse.ok());
    // The result is the whole raw response, CR LF ends included.
    EXPECT_EQ(reponse.value(), u"* 1 EXISTS\r\nA1 OK done\r\n"_s);
}

TEST_F(SessionFactice, AServerThatHangsUpWhileAnAnswerIsAwaitedLosesTheConnection)
{
    // The untagged line arrives, but no tagged line ever follows before the connection ends.
    serveur.script("SELECT", {FakeImapServer::Reponse{{"* 3 EXISTS\r\n"}, true}});
    auto session = sessionConnectee();
    const ResultatMail<qint64> nombre = fakes::waitForTask(session->selectionnerINBOX());
    EXPECT_EQ(casDe(nombre), ErreurConnexionMail::Cas::connexionPerdue);
}

TEST_F(SessionFactice, ClosingWhileAnAnswerIsAwaitedEndsItAsLost)
{
    // The server never answers NOOP, so the task stays pending until fermer() ends it as a lost
    // connection.
    serveur.script("NOOP", {FakeImapServer::silence()});
    auto session = sessionConnectee();
    QCoro::Task<ResultatMail<QString>> tache = session->commande(u"NOOP"_s);
    // Waiting until the server has recorded the NOOP line makes sure the command was really sent
    // before closing.
    ASSERT_TRUE(processEventsUntil([&] { return serveur.lignes().size() == 1; }));
    session->fermer();
    EXPECT_EQ(casDe(fakes::waitForTask(std::move(tache))), ErreurConnexionMail::Cas::connexionPerdue);
}

TEST_F(SessionFactice, AGreetingThenAHangUpConnectsOnceAndLosesTheNextCommand)
{
    // Connecting succeeds on the greeting alone. The hang-up is noticed only by the next command.
    serveur.setAccueil(FakeImapServer::Reponse{{"* OK hi\r\n"}, true});
    auto session = sessionConnectee();
    EXPECT_EQ(casDe(fakes::waitForTask(session->commande(u"NOOP"_s))), ErreurConnexionMail::Cas::connexionPerdue);
}

TEST_F(SessionFactice, OversizedAnswersAreTooLong)
{
    // The greeting: past 4 MiB without CR LF (exactly 4 MiB would still be read further).
    serveur.setAccueil(FakeImapServer::Reponse{{QByteArray(IMAPClient::plafondAccueil, 'x'), "y"}});
    auto session = nouvelleSession();
    EXPECT_EQ(casDe(fakes::waitForTask(session->connecter())), ErreurConnexionMail::Cas::tropLong);

    // A command's answer: past 16 MiB without its tagged line.
    serveur.setAccueil(FakeImapServer::Reponse{{"* OK\r\n"}});
    QByteArray lignes;
    // Lines of about 1 KB are added until the total passes 16 MiB, so the answer exceeds the limit
    // by less than one line.
    while (lignes.size() <= 16 * 1024 * 1024) {
        lignes += "* " + QByteArray(1000, 'z') + "\r\n";
    }
    serveur.script("NOOP", {FakeImapServer::Reponse{{lignes}}});
    auto seconde = sessionConnectee();
    EXPECT_EQ(casDe(fakes::waitForTask(seconde->commande(u"NOOP"_s))), ErreurConnexionMail::Cas::tropLong);
}

TEST_F(SessionFactice, ASilentServerTimesOutAfterAMinuteAndTheSessionCloses)
{
    serveur.script("NOOP", {FakeImapServer::silence()});
    auto session = sessionConnectee();
    QCoro::Task<ResultatMail<QString>> tache = session->commande(u"NOOP"_s);
    // NOOP waits for one idle limit. It is still pending after 59 s and ends after the 60th
    // second.
    ASSERT_TRUE(attendUneLimite(TlsConnection::idleLimit));
    horloge.advance(59s);
    EXPECT_FALSE(tache.isReady());
    horloge.advance(1s);
    const ResultatMail<QString> reponse = fakes::waitForTask(std::move(tache));
    EXPECT_EQ(casDe(reponse), ErreurConnexionMail::Cas::delaiDepasse);
    EXPECT_FALSE(localizedDescription(reponse.erreur()).isEmpty());
    // Closed: the next command fails at once instead of waiting again.
    EXPECT_TRUE(casDe(fakes::waitForTask(session->commande(u"NOOP"_s))).has_value());
}

TEST_F(SessionFactice, ASilentGreetingTimesOutAfterAMinute)
{
    serveur.setAccueil(FakeImapServer::silence());
    auto session = nouvelleSession();
    QCoro::Task<ResultatMail<>> tache = session->connecter();
    ASSERT_TRUE(attendUneLimite(TlsConnection::idleLimit));
    // Advancing by exactly the idle limit ends the wait for the greeting.
    horloge.advance(TlsConnection::idleLimit);
    EXPECT_EQ(casDe(fakes::waitForTask(std::move(tache))), ErreurConnexionMail::Cas::delaiDepasse);
}

TEST_F(SessionFactice, AHandshakeThatNeverComesTimesOutAfterThirtySeconds)
{
    QTcpServer muet; // accepts, then says nothing: no TLS handshake ever
    ASSERT_TRUE(muet.listen(QHostAddress(u"127.0.0.1"_s)));
    IMAPClient session(u"127.0.0.1"_s, muet.serverPort(), horloge);
    QCoro::Task<ResultatMail<>> tache = session.connecter();
    ASSERT_TRUE(processEventsUntil([&] { return muet.hasPendingConnections(); }));
    // The handshake deadline uses connectLimit, not idleLimit. It is already set when the server
    // sees the connection.
    ASSERT_EQ(horloge.nextDeadline(), horloge.now() + TlsConnection::connectLimit);
    horloge.advance(TlsConnection::connectLimit);
    EXPECT_EQ(casDe(fakes::waitForTask(std::move(tache))), ErreurConnexionMail::Cas::delaiDepasse);
}

TEST(SessionCertificat, ServersWithoutATrustedCertificateForTheirNameAreRefused)
{
    TrustedTestAuthority autorite;
    VirtualClock horloge;
    const std::pair<const char*, TestCertificate> cas[] = {
        {"self-signed", CertificateFactory::selfSigned()},
        {"another host", CertificateFactory::wrongHost()},
    };
    for (const auto& [nom, certificat] : cas) {
        SCOPED_TRACE(nom);
        FakeImapServer serveur;
        // Both certificates fail with certificatRefuse before the client sends any command, as the
        // empty line log shows.
        ASSERT_TRUE(serveur.listen(certificat));
        IMAPClient session(serveur.address(), serveur.port(), horloge);
        const ResultatMail<> connexion = fakes::waitForTask(session.connecter());
        EXPECT_EQ(casDe(connexion), ErreurConnexionMail::Cas::certificatRefuse);
        EXPECT_TRUE(serveur.lignes().isEmpty());
    }
}

TEST_F(SessionFactice, SpecialFoldersAreFoundByAttributeThenByName)
{
    struct Cas
    {
        const char* nom;
        QList<FakeImapServer::Reponse> liste;
        QList<FakeImapServer::Reponse> status;
        std::optional<QString> dossier; // or the failure: a refusal's text, "lost" for a connection lost
        QStringList commandes;
    };
    // LIST asks for special-use attributes. The attribute is matched in any case, and the name may
    // be quoted, with a quoted or NIL delimiter. When LIST is refused or has no match, each
    // fallback name is probed with STATUS in order, and the first one not refused is taken. A BAD
    // from STATUS, or a connection cut at either step, is returned as an error rather than taken
    // as a missing folder.
    const QString listeCmd = uR"(LIST "" * RETURN (SPECIAL-USE))"_s;
    const QStringList listeEtNoms{listeCmd,
                                  uR"(STATUS "Trash" (MESSAGES))"_s,
                                  uR"(STATUS "INBOX.Trash" (MESSAGES))"_s,
                                  uR"(STATUS "Corbeille" (MESSAGES))"_s,
                                  uR"(STATUS "Deleted Messages" (MESSAGES))"_s};
    const Cas cas[] = {
        {"quoted delimiter and name",
         {FakeImapServer::ok("* LIST (\\HasNoChildren) \"/\" INBOX\r\n"
                             "* LIST (\\HasNoChildren \\Trash) \"/\" \"Trash\"\r\n")},
         {},
         u"Trash"_s,
         {listeCmd}},
        {"NIL delimiter, lower-case attribute",
         {FakeImapServer::ok("* LIST (\\trash) NIL Corbeille\r\n")},
         {},
         u"Corbeille"_s,
         {listeCmd}},
        {"refused LIST, then the names in order",
         {FakeImapServer::refus("BAD unknown")},
         {FakeImapServer::refus("NO no such folder"), FakeImapServer::ok()},
         u"INBOX.Trash"_s,
         {listeCmd, uR"(STATUS "Trash" (MESSAGES))"_s, uR"(STATUS "INBOX.Trash" (MESSAGES))"_s}},
        {"nothing anywhere",
         {FakeImapServer::ok("* LIST (\\Junk) \"/\" Junk\r\n")},
         {FakeImapServer::refus("NO"),
          FakeImapServer::refus("NO [NONEXISTENT] Mailbox doesn't exist"),
          FakeImapServer::refus("NO"),
          FakeImapServer::refus("NO")},
         std::nullopt,
         listeEtNoms},
        {"refused LIST and a trash of another name",
         {FakeImapServer::refus("NO [CANNOT] not here")},
         QList<FakeImapServer::Reponse>(4, FakeImapServer::refus("NO")),
         std::nullopt,
         listeEtNoms},
        {"a STATUS the server cannot read is no absence",
         {FakeImapServer::refus("BAD unknown")},
         {FakeImapServer::refus("BAD Error in IMAP command")},
         u"BAD Error in IMAP command"_s,
         {listeCmd, uR"(STATUS "Trash" (MESSAGES))"_s}},
        {"a LIST cut off is no absence", {FakeImapServer::coupure()}, {}, u"lost"_s, {listeCmd}},
        {"a STATUS cut off is no absence",
         {FakeImapServer::refus("BAD unknown")},
         {FakeImapServer::coupure()},
         u"lost"_s,
         {listeCmd, uR"(STATUS "Trash" (MESSAGES))"_s}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        FakeImapServer ici;
        ASSERT_TRUE(ici.listen());
        ici.script("LIST", c.liste);
        ici.script("STATUS", c.status);
        IMAPClient session(ici.address(), ici.port(), horloge);
        ASSERT_TRUE(fakes::waitForTask(session.connecter()).ok());
        const ResultatMail<std::optional<QString>> dossier = fakes::waitForTask(
            session.dossierSpecial(u"\\Trash"_s,
                                   {u"Trash"_s, u"INBOX.Trash"_s, u"Corbeille"_s, u"Deleted Messages"_s}));
        // "lost" marks a lost connection and a text starting with BAD marks a refusal. Anything
        // else is the expected successful result, nullopt included.
        if (c.dossier == u"lost"_s) {
            EXPECT_EQ(casDe(dossier), ErreurConnexionMail::Cas::connexionPerdue);
        } else if (c.dossier && c.dossier->startsWith(u"BAD"_s)) {
            ASSERT_TRUE(dossier.refus().has_value());
            EXPECT_EQ(dossier.refus()->refus, *c.dossier);
        } else {
            ASSERT_TRUE(dossier.ok()) << localizedDescription(dossier.erreur()).toStdString();
            EXPECT_EQ(dossier.value(), c.dossier);
        }
        EXPECT_EQ(sansEtiquettes(ici.lignes()), c.commandes);
    }
}

TEST_F(SessionFactice, MovesAndDeletionsNameUidsHighestFirstAndExpungeOnlyWhatTheyFlagged)
{
    using R = FakeImapServer;
    const R::Reponse uidplus = R::ok("* CAPABILITY IMAP4rev1 UIDPLUS\r\n");
    const R::Reponse sansUidplus = R::ok("* CAPABILITY IMAP4rev1 MOVE\r\n");
    struct Cas
    {
        const char* nom;
        bool supprimer;
        QList<qint64> uids;
        QMap<QByteArray, QList<R::Reponse>> scripts;
        QStringList commandes;
        std::optional<QString> refus = std::nullopt;                  // the server's refusal
        std::optional<ErreurSelection::Cas> selection = std::nullopt; // or this; neither: success
    };
    // A move tries UID MOVE one UID at a time, highest first. When MOVE is refused, it falls back
    // to UID COPY and a \Deleted flag for that UID. CAPABILITY is asked only once something was
    // flagged, and UID EXPUNGE of just those UIDs is sent only if UIDPLUS is offered. For a move,
    // a refused EXPUNGE still ends in success. A deletion asks CAPABILITY first and, without
    // UIDPLUS, flags nothing and fails with effacementImpossible. A refused COPY, STORE, or
    // deletion EXPUNGE stops at once with the server's text.
    const Cas cas[] = {
        {"moved: nothing to expunge",
         false,
         {103, 107, 105},
         {},
         {uR"(UID MOVE 107 "Trash")"_s, uR"(UID MOVE 105 "Trash")"_s, uR"(UID MOVE 103 "Trash")"_s}},
        {"no MOVE: copy, flag, then expunge those alone",
         false,
         {102, 109},
         {{"UID MOVE", {R::refus("BAD unknown command"), R::refus("BAD unknown command")}}, {"CAPABILITY", {uidplus}}},
         {uR"(UID MOVE 109 "Trash")"_s,
          uR"(UID COPY 109 "Trash")"_s,
          u"UID STORE 109 +FLAGS (\\Deleted)"_s,
          uR"(UID MOVE 102 "Trash")"_s,
          uR"(UID COPY 102 "Trash")"_s,
          u"UID STORE 102 +FLAGS (\\Deleted)"_s,
          u"CAPABILITY"_s,
          u"UID EXPUNGE 109,102"_s}},
        {"no MOVE and no UIDPLUS: no expunge at all",
         false,
         {104},
         {{"UID MOVE", {R::refus("BAD unknown command")}}, {"CAPABILITY", {sansUidplus}}},
         {uR"(UID MOVE 104 "Trash")"_s,
          uR"(UID COPY 104 "Trash")"_s,
          u"UID STORE 104 +FLAGS (\\Deleted)"_s,
          u"CAPABILITY"_s}},
        {"refused copy stops at once",
         false,
         {104, 108},
         {{"UID MOVE", {R::refus("NO")}}, {"UID COPY", {R::refus("NO [OVERQUOTA] full")}}},
         {uR"(UID MOVE 108 "Trash")"_s, uR"(UID COPY 108 "Trash")"_s},
         u"NO [OVERQUOTA] full"_s},
        {"empty move", false, {}, {}, {}},
        {"refused expunge after copies",
         false,
         {101},
         {{"UID MOVE", {R::refus("NO")}}, {"CAPABILITY", {uidplus}}, {"UID EXPUNGE", {R::refus("NO later")}}},
         {uR"(UID MOVE 101 "Trash")"_s,
          uR"(UID COPY 101 "Trash")"_s,
          u"UID STORE 101 +FLAGS (\\Deleted)"_s,
          u"CAPABILITY"_s,
          u"UID EXPUNGE 101"_s}},
        {"delete",
         true,
         {101, 106},
         {{"CAPABILITY", {uidplus}}},
         {u"CAPABILITY"_s,
          u"UID STORE 106 +FLAGS (\\Deleted)"_s,
          u"UID STORE 101 +FLAGS (\\Deleted)"_s,
          u"UID EXPUNGE 106,101"_s}},
        {"delete without UIDPLUS touches nothing",
         true,
         {102},
         {{"CAPABILITY", {sansUidplus}}},
         {u"CAPABILITY"_s},
         std::nullopt,
         ErreurSelection::Cas::effacementImpossible},
        {"refused expunge after deletions",
         true,
         {102},
         {{"CAPABILITY", {uidplus}}, {"UID EXPUNGE", {R::refus("NO later")}}},
         {u"CAPABILITY"_s, u"UID STORE 102 +FLAGS (\\Deleted)"_s, u"UID EXPUNGE 102"_s},
         u"NO later"_s},
        {"refused flag",
         true,
         {102, 103},
         {{"CAPABILITY", {uidplus}}, {"UID STORE", {R::refus("NO read-only")}}},
         {u"CAPABILITY"_s, u"UID STORE 103 +FLAGS (\\Deleted)"_s},
         u"NO read-only"_s},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        FakeImapServer ici;
        ASSERT_TRUE(ici.listen());
        for (auto it = c.scripts.cbegin(); it != c.scripts.cend(); ++it) {
            ici.script(it.key(), it.value());
        }
        IMAPClient session(ici.address(), ici.port(), horloge);
        ASSERT_TRUE(fakes::waitForTask(session.connecter()).ok());
        const ResultatMail<> fait = c.supprimer ? fakes::waitForTask(session.supprimerDefinitivement(c.uids))
                                                : fakes::waitForTask(session.deplacer(c.uids, u"Trash"_s));
        EXPECT_EQ(sansEtiquettes(ici.lignes()), c.commandes);
        // A bare EXPUNGE would erase every message flagged \Deleted in the folder, including ones
        // this client never flagged.
        EXPECT_FALSE(sansEtiquettes(ici.lignes()).contains(u"EXPUNGE"_s)) << "never every flagged message";
        if (c.refus) {
            ASSERT_TRUE(fait.refus().has_value());
            EXPECT_EQ(fait.refus()->refus, *c.refus);
        } else if (c.selection) {
            ASSERT_TRUE(fait.selection().has_value());
            EXPECT_EQ(fait.selection()->cas, *c.selection);
        } else {
            EXPECT_TRUE(fait.ok());
        }
    }
}

TEST_F(SessionFactice, ExistingUidsAreAskedByUidAndOnlyThoseAskedCount)
{
    // The answer includes UID 101, which was not asked for, and omits 107. Only asked UIDs the
    // server returns are kept, and a FLAGS item before UID does not hide it.
    serveur.script("UID FETCH",
                   {FakeImapServer::ok("* 2 FETCH (UID 105)\r\n* 1 FETCH (FLAGS (\\Seen) UID 101)\r\n"
                                       "* 4 FETCH (UID 110)\r\n")});
    auto session = sessionConnectee();
    const ResultatMail<QSet<qint64>> presents = fakes::waitForTask(session->existants({105, 107, 110}));
    ASSERT_TRUE(presents.ok());
    EXPECT_EQ(presents.value(), (QSet<qint64>{105, 110}));
    // The UIDs go out comma-separated, in the order given.
    EXPECT_EQ(serveur.lignes(), QStringList{u"A1 UID FETCH 105,107,110 (UID)"_s});
}

TEST(ErreurConnexionMail, EveryCaseHasItsOwnTextInEachLanguageNamingTheServer)
{
    using Cas = ErreurConnexionMail::Cas;
    // All five cases are checked in every language. Each text must name the host and leave no %
    // placeholder unfilled. Every text must also differ from all the others, which the count of
    // distinct texts checks at the end.
    const Cas tous[] = {Cas::connexionPerdue,
                        Cas::tropLong,
                        Cas::delaiDepasse,
                        Cas::certificatRefuse,
                        Cas::connexionImpossible};
    QSet<QString> vus;
    for (const Cas cas : tous) {
        for (const Language langue : language::allCases) {
            const QString texte =
                ErreurConnexionMail{cas, u"imap.example.test"_s, u"why"_s}.localizedDescription(langue);
            SCOPED_TRACE(texte.toStdString());
            EXPECT_TRUE(texte.contains(u"imap.example.test"_s));
            EXPECT_FALSE(texte.contains(u'%'));
            vus.insert(texte);
        }
    }
    EXPECT_EQ(vus.size(), std::size(tous) * language::allCases.size());
}

TEST(SessionCoupee, AServerThatHangsUpDuringTheHandshakeIsUnreachableAtOnce)
{
    TrustedTestAuthority autorite;
    VirtualClock horloge;
    QTcpServer raccrocheur;
    ASSERT_TRUE(raccrocheur.listen(QHostAddress(u"127.0.0.1"_s)));
    // Deleting each accepted socket closes the connection before any TLS handshake can finish.
    QObject::connect(&raccrocheur, &QTcpServer::newConnection, &raccrocheur, [&raccrocheur] {
        delete raccrocheur.nextPendingConnection();
    });
    IMAPClient session(u"127.0.0.1"_s, raccrocheur.serverPort(), horloge);
    // The hang-up ends the connection with connexionImpossible while the clock stands still,
    // unlike the silent handshake above, which needs connectLimit to pass.
    QCoro::Task<ResultatMail<>> tache = session.connecter();
    // Without any time passing on the clock.
    ASSERT_TRUE(processEventsUntil([&] { return tache.isReady(); }));
    EXPECT_EQ(casDe(fakes::waitForTask(std::move(tache))), ErreurConnexionMail::Cas::connexionImpossible);
}
