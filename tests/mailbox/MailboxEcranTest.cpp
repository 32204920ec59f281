/*
 * Tests the mailbox screen at two levels. The free functions of `mailboxecran` turn a scope, the
 * store's maps and a selection into plain content structs, and are checked on hand-built data. The
 * `EcranFactice` tests drive a `MailboxEcran` or `MailboxView` over a `MailboxStore` filled from a
 * scripted IMAP server. Each of those tests first queues the server's answers for a command with
 * `script` or `boite`, then starts the action, then pumps the event loop until the screen is idle.
 * A `VirtualClock` lets a silent session time out without real waiting.
 */
#include "mailbox/ecran/MailboxEcran.h"

#include "fakes/EventLoop.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "fakes/WaitForTask.h"
#include "fakes/mail/BoiteImapScriptee.h"
#include "mailbox/ecran/MailboxContent.h"
#include "mailbox/ecran/MailboxView.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "platform/async/VirtualClock.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/AppBadge.h"
#include "vault/Vault.h"
#include "vault/VaultSession.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// A message numbered `seq` whose UID is the same number, under UIDVALIDITY 1.
MessageMail mailboxMessage(const QString& adresse, qint64 seq, std::optional<int> heure, bool lu = false)
{
    MessageMail message;
    message.adresse = adresse;
    message.seq = seq;
    message.uid = seq;
    message.uidValidite = 1;
    message.lu = lu;
    message.de = u"Bob <bob@example.org>"_s;
    message.sujet = u"Sujet %1"_s.arg(seq);
    if (heure) {
        message.date = QDateTime(QDate(2025, 6, 3), QTime(*heure, 0), QTimeZone::utc());
    }
    return message;
}

// The identity of message `seq` of a scripted inbox.
QString idDe(const QString& adresse, qint64 seq)
{
    // Unlike `mailboxMessage`, the UID comes from the scripted inbox's own mapping, so the result
    // matches the identities the store holds after `boite.remplir`.
    MessageMail message;
    message.adresse = adresse;
    message.uid = BoiteImapScriptee::uidDe(seq);
    message.uidValidite = BoiteImapScriptee::uidValidite;
    return message.id();
}

// Keeps the input order, so comparisons against expected lists also check the ordering.
QStringList mailboxIds(const QList<MessageMail>& messages)
{
    QStringList ids;
    for (const MessageMail& message : messages) {
        ids.append(message.id());
    }
    return ids;
}

QStringList mailboxUsernames(const QList<Credential*>& fiches)
{
    QStringList noms;
    for (const Credential* fiche : fiches) {
        noms.append(fiche->username);
    }
    return noms;
}

// E-mail entries without a store, their user names as given.
class Fiches
{
public:
    // Each entry lives behind its own `unique_ptr`, so the returned reference stays valid when
    // later calls grow the vector; the tests keep such references (`a`, `b`) across several
    // `ajouter` calls.
    Credential& ajouter(const QString& username)
    {
        auto fiche = std::make_unique<Credential>(CredentialKind::email, username, nullptr);
        fiche->username = username;
        m_fiches.push_back(std::move(fiche));
        return *m_fiches.back();
    }
    // The pointers are owned by this object and dangle once it is destroyed.
    QList<Credential*> liste() const
    {
        QList<Credential*> liste;
        for (const auto& fiche : m_fiches) {
            liste.append(fiche.get());
        }
        return liste;
    }

private:
    std::vector<std::unique_ptr<Credential>> m_fiches;
};
} // namespace

TEST(MailboxContent, TheScopeKeepsAddressesWithAtAndTheAddressFilterWinsExactly)
{
    Fiches fiches;
    for (const QString& nom : {u"A@x.com"_s, u"a@x.com"_s, u"b@sub.y.org"_s, u"c@y.org"_s, u"user"_s}) {
        fiches.ajouter(nom);
    }
    const struct
    {
        const char* name;
        mailboxecran::Portee portee;
        QStringList attendues;
        QString titre;
    } cases[] = {
        {"every mailbox", {}, {u"A@x.com"_s, u"a@x.com"_s, u"b@sub.y.org"_s, u"c@y.org"_s}, u"Mailbox"_s},
        {"one domain, by its apex", {u"y.org"_s, {}}, {u"b@sub.y.org"_s, u"c@y.org"_s}, u"Mailbox — y.org"_s},
        {"an address exactly", {{}, u"a@x.com"_s}, {u"a@x.com"_s}, u"a@x.com"_s},
        {"an address in another case", {{}, u"A@X.COM"_s}, {}, u"A@X.COM"_s},
        {"an entry without @, even when named", {{}, u"user"_s}, {}, u"user"_s},
        {"the address wins over the domain", {u"y.org"_s, u"a@x.com"_s}, {u"a@x.com"_s}, u"a@x.com"_s},
    };
    // `SCOPED_TRACE` puts the case name on any failure inside the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mailboxUsernames(mailboxecran::concernees(fiches.liste(), c.portee)), c.attendues);
        EXPECT_EQ(mailboxecran::titre(c.portee), c.titre);
    }
}

TEST(MailboxContent, TheMergedListIsNewestFirstWithTiesInUserNameOrderAndUndatedLast)
{
    Fiches fiches;
    Credential& a = fiches.ajouter(u"a@x.com"_s);
    Credential& b = fiches.ajouter(u"b@x.com"_s);
    const QMap<QString, QList<MessageMail>> cache = {
        {b.username, {mailboxMessage(b.username, 7, 10), mailboxMessage(b.username, 6, std::nullopt)}},
        {a.username,
         {mailboxMessage(a.username, 3, 10),
          mailboxMessage(a.username, 2, std::nullopt),
          mailboxMessage(a.username, 1, 9)}},
        {u"other@x.com"_s, {mailboxMessage(u"other@x.com"_s, 1, 12)}},
    };
    EXPECT_EQ(mailboxIds(mailboxecran::messages(fiches.liste(), cache)),
              (QStringList{u"a@x.com#1.3"_s, u"b@x.com#1.7"_s, u"a@x.com#1.1"_s, u"a@x.com#1.2"_s, u"b@x.com#1.6"_s}));
}

TEST(MailboxContent, SelectionLookupAndGroupingIgnoreWhatIsNoLongerListed)
{
    const QList<MessageMail> messages = {mailboxMessage(u"a@x.com"_s, 3, 12),
                                         mailboxMessage(u"b@x.com"_s, 9, 11),
                                         mailboxMessage(u"a@x.com"_s, 1, 10)};
    const struct
    {
        const char* name;
        QSet<QString> selection;
        std::optional<QString> selectionne;
        QMap<QString, QList<qint64>> lots; // UIDs per address
    } cases[] = {
        {"none", {}, std::nullopt, {}},
        {"one", {u"b@x.com#1.9"_s}, u"b@x.com#1.9"_s, {{u"b@x.com"_s, {9}}}},
        {"two", {u"a@x.com#1.1"_s, u"a@x.com#1.3"_s}, std::nullopt, {{u"a@x.com"_s, {3, 1}}}},
        {"a vanished one alone", {u"a@x.com#1.2"_s}, std::nullopt, {}},
        {"the same UID under another UIDVALIDITY", {u"a@x.com#2.3"_s}, std::nullopt, {}},
        {"a vanished one among others",
         {u"a@x.com#1.2"_s, u"a@x.com#1.1"_s, u"b@x.com#1.9"_s},
         std::nullopt,
         {{u"a@x.com"_s, {1}}, {u"b@x.com"_s, {9}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<MessageMail> trouve = mailboxecran::selectionne(messages, c.selection);
        // Compares identities rather than whole messages, so a mismatch prints readable strings.
        EXPECT_EQ(trouve ? std::optional<QString>(trouve->id()) : std::nullopt, c.selectionne);
        QMap<QString, QList<qint64>> lots;
        const QMap<QString, QList<MessageMail>> groupes = mailboxecran::lotsParAdresse(messages, c.selection);
        // Besides flattening to UIDs, checks that every grouped message sits under its own address
        // key.
        for (auto groupe = groupes.cbegin(); groupe != groupes.cend(); ++groupe) {
            for (const MessageMail& message : groupe.value()) {
                EXPECT_EQ(message.adresse, groupe.key());
                lots[groupe.key()].append(message.uid);
            }
        }
        EXPECT_EQ(lots, c.lots);
    }
}

// The rows, toolbar flags and progress flags of the list depend on the store's maps, the scope and
// the selection.
TEST(MailboxContent, RowsToolbarAndProgressFollowTheStore)
{
    AppSettings::shared().setLanguageChoice(u"en"_s);
    Fiches fiches;
    Credential& a = fiches.ajouter(u"a@x.com"_s);
    Credential& b = fiches.ajouter(u"b@x.com"_s);
    const QList<Credential*> dansLaPortee = fiches.liste();
    QMap<QString, QList<MessageMail>> messages = {
        {a.username, {mailboxMessage(a.username, 26, 12), mailboxMessage(a.username, 25, std::nullopt, true)}}};
    QMap<QString, QString> erreurs = {{b.username, u"NO [AUTHENTICATIONFAILED] nope"_s}};
    QSet<QString> enCours;
    QMap<QString, qint64> plusAncien = {{a.username, 1}, {u"elsewhere@y.org"_s, 30}};
    // `EtatBoites` holds pointers to the four maps, so the changes made to them further down are
    // seen by the later `mailboxContent` calls without rebuilding `etat`.
    const mailboxecran::EtatBoites etat{&messages, &erreurs, &enCours, &plusAncien};

    mailboxecran::MailboxContent content =
        mailboxecran::mailboxContent(dansLaPortee, {}, etat, {}, false, Language::en);
    ASSERT_EQ(content.erreurs.size(), 1);
    EXPECT_EQ(content.erreurs[0].texte, u"b@x.com — NO [AUTHENTICATIONFAILED] nope"_s);
    ASSERT_EQ(content.lignes.size(), 2);
    EXPECT_TRUE(content.lignes[0].nonLu);
    EXPECT_FALSE(content.lignes[1].nonLu);
    EXPECT_EQ(content.lignes[0].adresse, a.username);
    EXPECT_FALSE(content.lignes[0].date.isEmpty());
    EXPECT_TRUE(content.lignes[1].date.isEmpty()) << "no date, no date text";
    EXPECT_FALSE(content.plusAnciensVisible) << "only a mailbox outside the scope has older headers";
    EXPECT_FALSE(content.videVisible);
    EXPECT_FALSE(content.compteVisible);
    EXPECT_TRUE(content.rafraichirActif);

    // One mailbox in scope above 1 is enough; a refresh anywhere hides the empty text and disables both.
    plusAncien[b.username] = 2;
    // With no messages left, the empty text would normally show, but the refresh queued next keeps
    // it hidden.
    messages.clear();
    enCours.insert(u"elsewhere@y.org"_s);
    content =
        mailboxecran::mailboxContent(dansLaPortee, {{}, a.username}, etat, {u"x#1"_s, u"y#2"_s}, true, Language::en);
    EXPECT_TRUE(content.plusAnciensVisible);
    EXPECT_FALSE(content.videVisible);
    EXPECT_TRUE(content.lectureEnCours);
    EXPECT_FALSE(content.rafraichirActif);
    EXPECT_TRUE(content.compteVisible);
    EXPECT_EQ(content.compte, u"2 selected"_s);
    EXPECT_FALSE(content.deplacementsActifs);
    EXPECT_TRUE(content.actionEnCours);

    enCours.clear();
    // Once nothing is refreshing, the empty list finally shows its empty text.
    content = mailboxecran::mailboxContent(dansLaPortee, {}, etat, {}, false, Language::en);
    EXPECT_TRUE(content.videVisible);
    // `compte` is also checked for singular English and plural French.
    EXPECT_EQ(mailboxecran::compte(1, Language::en), u"1 selected"_s);
    EXPECT_EQ(mailboxecran::compte(3, Language::fr), u"3 sélectionnés"_s);
}

// The text cache is keyed by message identity; the undated message maps to an empty text.
TEST(MailboxContent, ThePaneShowsAPlaceholderTheLoadingRowOrTheText)
{
    const MessageMail dated = mailboxMessage(u"a@x.com"_s, 4, 9);
    const MessageMail undated = mailboxMessage(u"a@x.com"_s, 5, std::nullopt);
    const QMap<QString, QString> cache = {{dated.id(), u"Bonjour"_s}, {undated.id(), QString()}};

    // With no message, the pane shows only its placeholder.
    EXPECT_TRUE(mailboxecran::panneauContent(std::nullopt, cache, false, true, Language::en).placeholder);
    mailboxecran::PanneauContent content = mailboxecran::panneauContent(dated, cache, true, true, Language::en);
    EXPECT_FALSE(content.placeholder);
    EXPECT_FALSE(content.chargement) << "a text read before is shown at once";
    EXPECT_EQ(content.texte, u"Bonjour"_s);
    EXPECT_FALSE(content.date.isEmpty());
    EXPECT_TRUE(content.repondreActif);

    content = mailboxecran::panneauContent(undated, cache, false, false, Language::en);
    // An empty cached text shows as "—" rather than a blank pane.
    EXPECT_EQ(content.texte, u"—"_s) << "an empty text";
    EXPECT_TRUE(content.date.isEmpty());
    EXPECT_FALSE(content.repondreActif) << "no credential for its mailbox";

    // Message 6 is not in the cache, so with the same true third argument as the first dated call,
    // the pane shows the loading row instead of a text.
    content = mailboxecran::panneauContent(mailboxMessage(u"a@x.com"_s, 6, 1), cache, true, true, Language::en);
    EXPECT_TRUE(content.chargement);
}

namespace
{
// The screen's state over a store that reads a scripted IMAP server; two mailboxes with their passwords.
class EcranFactice : public ::testing::Test
{
protected:
    // Loads three messages for a and two for b into the store through the scripted server; the
    // size checks stop the tests early if that load failed.
    void SetUp() override
    {
        ASSERT_TRUE(boite.isListening());
        AppSettings::shared().setLanguageChoice(u"en"_s);
        a.username = u"a@example.org"_s;
        b.username = u"b@example.org"_s;
        boite.remplir(store, a, {false, false, true});
        boite.remplir(store, b, {false, true});
        ASSERT_EQ(store.messages().value(a.username).size(), 3);
        ASSERT_EQ(store.messages().value(b.username).size(), 2);
    }

    // Waits up to 20 s of real time for the current move to end; it returns false on timeout,
    // which the tests turn into an assertion failure.
    bool attendreFinDuDeplacement()
    {
        return processEventsUntil([this] { return !ecran.actionEnCours(); }, std::chrono::milliseconds(20000));
    }

    // Members are built in declaration order. `garde` takes `trousseau`'s address, and `store`,
    // `session` and `ecran` use `horloge`, `badge`, `store` and `session`, so each one must stay
    // declared after what it uses.
    MemoryKeychain trousseau;
    KeychainGuard garde{&trousseau};
    VirtualClock horloge;
    AppBadge badge{QDBusConnection(u"no-bus"_s)};
    MailboxStore store{badge, MailboxStore::Environment{&horloge, {}}};
    FakeOwnerAuthenticator authentification;
    VaultSession session{{&authentification,
                          &horloge,
                          [] { return qint64(5); },
                          [] {
                              return Language::en;
                          }}};
    BoiteImapScriptee boite;
    Credential a{CredentialKind::email, u"A"_s, nullptr};
    Credential b{CredentialKind::email, u"B"_s, nullptr};
    // The lambda captures `this` and returns `a` and `b` whenever the screen asks for its entries.
    MailboxEcran ecran{{}, {[this] { return QList<Credential*>{&a, &b}; }, store, session}};
};
} // namespace

// A row's menu entry on a row outside the selection replaces the selection and starts the move. A
// second entry is ignored while the first move runs.
TEST_F(EcranFactice, TheRowMenuReplacesAnUnselectedSelectionAndIsIdleDuringAMove)
{
    ecran.setSelection({idDe(u"a@example.org"_s, 1), idDe(u"a@example.org"_s, 2)});
    // LOGIN gets no answer, so the first move hangs until the virtual clock ends its session.
    boite.serveur().script("LOGIN", {FakeImapServer::silence()});
    // The server's line count now is the baseline that shows later when the move's LOGIN has
    // arrived.
    const qsizetype lignes = boite.serveur().lignes().size();
    ecran.indesirablePour(idDe(u"b@example.org"_s, 2));
    EXPECT_EQ(ecran.selection(), QSet<QString>{idDe(u"b@example.org"_s, 2)});
    EXPECT_TRUE(ecran.actionEnCours());

    // While the first move runs, neither entry may start another on numbers it is about to shift.
    ecran.indesirablePour(idDe(u"a@example.org"_s, 1));
    EXPECT_FALSE(ecran.suppressionPour(idDe(u"a@example.org"_s, 1)));
    EXPECT_EQ(ecran.selection(), QSet<QString>{idDe(u"b@example.org"_s, 2)});
    EXPECT_FALSE(ecran.agir(ActionCourrier::corbeille));

    // On a selected row, the entry takes the whole selection.
    ASSERT_TRUE(processEventsUntil([&] { return boite.serveur().lignes().size() > lignes; }));
    horloge.advance(std::chrono::minutes(5)); // the silent session times out
    ASSERT_TRUE(attendreFinDuDeplacement());
    EXPECT_TRUE(ecran.selection().isEmpty());
    ecran.setSelection({idDe(u"a@example.org"_s, 1), idDe(u"a@example.org"_s, 3)});
    EXPECT_TRUE(ecran.suppressionPour(idDe(u"a@example.org"_s, 3)));
    EXPECT_EQ(ecran.selection(), (QSet<QString>{idDe(u"a@example.org"_s, 1), idDe(u"a@example.org"_s, 3)}));
}

TEST_F(EcranFactice, AMoveMatchingNoListedMessageStartsNothing)
{
    const int connexions = boite.serveur().connexions();
    ecran.setSelection({idDe(u"a@example.org"_s, 9), idDe(u"ghost@example.org"_s, 1)});
    EXPECT_FALSE(ecran.agir(ActionCourrier::indesirable));
    EXPECT_FALSE(ecran.actionEnCours());
    EXPECT_EQ(ecran.selection(), (QSet<QString>{idDe(u"a@example.org"_s, 9), idDe(u"ghost@example.org"_s, 1)}));
    QCoreApplication::processEvents();
    EXPECT_EQ(boite.serveur().connexions(), connexions);
}

// Both mailboxes fail in turn, so the selection is emptied and the error keeps only b's message.
TEST_F(EcranFactice, AMoveWhereEveryMailboxFailsEmptiesTheSelectionAndKeepsTheLastFailure)
{
    // Each failed treatment is followed by a read of its mailbox.
    boite.serveur().script("LOGIN",
                           {FakeImapServer::refus("NO [AUTHENTICATIONFAILED] first"),
                            FakeImapServer::ok(),
                            FakeImapServer::refus("NO [AUTHENTICATIONFAILED] second"),
                            FakeImapServer::ok()});
    // These queued inboxes serve the two reads that follow the failures.
    boite.boite({false, false, true});
    boite.boite({false, true});
    ecran.setSelection({idDe(u"a@example.org"_s, 1), idDe(u"b@example.org"_s, 2)});
    ASSERT_TRUE(ecran.agir(ActionCourrier::indesirable));
    ASSERT_TRUE(attendreFinDuDeplacement());
    EXPECT_TRUE(ecran.selection().isEmpty());
    ASSERT_TRUE(ecran.erreurAction().has_value());
    EXPECT_EQ(*ecran.erreurAction(), u"b@example.org — NO [AUTHENTICATIONFAILED] second"_s);
    EXPECT_EQ(store.messages().value(a.username).size(), 3) << "nothing moved";
    // Clearing the error leaves no stale message for the next action.
    ecran.effacerErreurAction();
    EXPECT_FALSE(ecran.erreurAction().has_value());
}

// Showing the list again opens no connection because SetUp's load is recent. A forced refresh
// reads each of the two mailboxes, one connection each.
TEST_F(EcranFactice, TheRefreshButtonReadsAgainWhileShowingTheListDoesNot)
{
    const int connexions = boite.serveur().connexions();
    QCoro::waitFor(ecran.rafraichirAffichage());
    EXPECT_EQ(boite.serveur().connexions(), connexions) << "read less than 120 seconds ago";

    boite.boite({false, false, true});
    boite.boite({false, true});
    QCoro::waitFor(ecran.rafraichir(true));
    EXPECT_EQ(boite.serveur().connexions(), connexions + 2);
}

// The {9} literal counts "Premier" plus its CRLF.
TEST_F(EcranFactice, ATextIsReadOnceAndStoredUnderItsOwnIdentity)
{
    const MessageMail premier = store.messages().value(a.username).at(0);
    const MessageMail second = store.messages().value(a.username).at(1);
    boite.serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(3))});
    boite.serveur().script(
        "UID FETCH",
        {FakeImapServer::ok("* " + QByteArray::number(premier.seq) + " FETCH (UID " + QByteArray::number(premier.uid)
                            + " BODY[TEXT] {9}\r\nPremier\r\n)\r\n")});
    ecran.setSelection({premier.id()});
    // The task is kept and not awaited, so the checks below run while the read is still pending.
    QCoro::Task<> lecture = ecran.lireCorps(premier);
    EXPECT_TRUE(ecran.chargementCorps());
    EXPECT_TRUE(ecran.citation(premier).isEmpty()) << "a reply before the read quotes nothing";
    // The selection moves to another message before the read ends. The text must still be stored
    // under the message that was asked for, and under no other.
    ecran.setSelection({second.id()});
    QCoro::waitFor(std::move(lecture));
    EXPECT_EQ(ecran.corpsCache().value(premier.id()), u"Premier"_s);
    EXPECT_FALSE(ecran.corpsCache().contains(second.id()));
    EXPECT_FALSE(ecran.chargementCorps());
    EXPECT_EQ(ecran.citation(premier), u"Premier"_s);

    const int connexions = boite.serveur().connexions();
    ecran.setSelection({premier.id()});
    // A second read of a cached text completes at once with no connection, and the pane shows the
    // text with no loading row.
    QCoro::Task<> encore = ecran.lireCorps(premier);
    EXPECT_TRUE(encore.isReady()) << "read before: no new read";
    EXPECT_EQ(boite.serveur().connexions(), connexions);
    EXPECT_FALSE(ecran.panneau(Language::en).chargement);
    EXPECT_EQ(ecran.panneau(Language::en).texte, u"Premier"_s);
}

// A refused LOGIN puts the server's answer in the pane, but `citation` stays empty so a reply
// never quotes an error as message text.
TEST_F(EcranFactice, AFailedReadIsShownButNeverQuotedInAReply)
{
    const MessageMail message = store.messages().value(b.username).at(0);
    boite.serveur().script("LOGIN", {FakeImapServer::refus("NO [UNAVAILABLE] connection lost")});
    ecran.setSelection({message.id()});
    QCoro::waitFor(ecran.lireCorps(message));
    EXPECT_EQ(ecran.panneau(Language::en).texte, u"NO [UNAVAILABLE] connection lost"_s);
    EXPECT_TRUE(ecran.citation(message).isEmpty());
}

TEST_F(EcranFactice, ClicksSelectRowsAndAShiftClickTakesTheRangeBetween)
{
    // The session is unlocked before the view is built over it.
    ASSERT_TRUE(QCoro::waitFor(session.unlock()));
    MailboxView vue({}, {[this] { return QList<Credential*>{&a, &b}; }, store, session});
    vue.resize(1000, 600);
    // The view is shown and the event loop runs, so rows are laid out and `visualItemRect` gives
    // real positions for the clicks.
    vue.show();
    QCoreApplication::processEvents();
    QListWidget& liste = vue.liste();
    const auto cliquer = [&liste](int ligne, Qt::KeyboardModifiers touches) {
        const QRect zone = liste.visualItemRect(liste.item(ligne));
        QTest::mouseClick(liste.viewport(), Qt::LeftButton, touches, zone.center());
    };
    // Five rows in all: three from a, two from b.
    ASSERT_GE(liste.count(), 5);
    // The first row is the newest message, number 3 of a: its text is read when it is selected alone.
    boite.serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(3))});
    // The literal {2} counts the two bytes of "OK"; this is the text read when row 0 is selected
    // alone.
    boite.serveur().script("UID FETCH", {FakeImapServer::ok("* 3 FETCH (UID 103 BODY[TEXT] {2}\r\nOK)\r\n")});
    cliquer(0, Qt::NoModifier);
    EXPECT_EQ(vue.ecran().selection().size(), 1);
    EXPECT_FALSE(vue.panneau().content().placeholder);
    // A shift-click from row 0 to row 3 covers rows 0 to 3, so four rows are selected and the pane
    // goes back to its placeholder.
    cliquer(3, Qt::ShiftModifier);
    EXPECT_EQ(vue.ecran().selection().size(), 4) << "the anchor survives the first click";
    EXPECT_TRUE(vue.panneau().content().placeholder) << "several selected";
    EXPECT_TRUE(vue.findChild<QLabel*>(u"selectionCount"_s)->isVisible());
    EXPECT_EQ(vue.findChild<QLabel*>(u"selectionCount"_s)->text(), u"4 selected"_s);

    // A row's menu entry on an unselected row leaves that row alone selected, in the list too.
    ASSERT_TRUE(processEventsUntil([&] { return !vue.ecran().chargementCorps(); })) << "the first click's read";
    // Two refusals: the pane reads the one row now selected while the move runs.
    boite.serveur().script("LOGIN", {FakeImapServer::refus("NO refused"), FakeImapServer::refus("NO refused")});
    // Each row carries its message identity under Qt::UserRole + 1.
    const QString derniere = liste.item(4)->data(Qt::UserRole + 1).toString();
    QObject menu;
    vue.menuPour(derniere, &menu).at(0)->trigger();
    EXPECT_EQ(liste.selectedItems().size(), 1);
    EXPECT_TRUE(liste.item(4)->isSelected());
    // Dismisses the error box that the failed move will show.
    Presenter::setNextAnswer(QMessageBox::Ok);
    ASSERT_TRUE(processEventsUntil([&] { return !vue.ecran().actionEnCours(); }, std::chrono::milliseconds(20000)));
    EXPECT_TRUE(liste.selectedItems().isEmpty()) << "a move ends with an empty selection";
    ASSERT_TRUE(processEventsUntil([&] { return !Presenter::messages().isEmpty(); }));
    EXPECT_EQ(Presenter::messages().first().title, u"Mailbox"_s);
    // The expected text is the address part of the identity, everything before '#', followed by
    // the refusal.
    EXPECT_EQ(Presenter::messages().first().text, derniere.section(u'#', 0, 0) + u" — NO refused"_s);
    EXPECT_FALSE(vue.ecran().erreurAction().has_value()) << "cleared once dismissed";
}

// Reads one text from each mailbox into the cache, then makes a move on a's message fail. Only a's
// texts are dropped.
TEST_F(EcranFactice, EveryTreatmentDropsTheTextsKeptForItsMailboxFailedOrNot)
{
    const MessageMail deA = store.messages().value(a.username).at(0);
    const MessageMail deB = store.messages().value(b.username).at(0);
    for (const MessageMail& message : {deA, deB}) {
        boite.serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(3))});
        // The {5} literal counts "Texte".
        boite.serveur().script("UID FETCH",
                               {FakeImapServer::ok("* 1 FETCH (UID " + QByteArray::number(message.uid)
                                                   + " BODY[TEXT] {5}\r\nTexte)\r\n")});
        QCoro::waitFor(ecran.lireCorps(message));
    }
    ASSERT_EQ(ecran.corpsCache().size(), 2);

    boite.serveur().script("LOGIN", {FakeImapServer::refus("NO refused")});
    boite.boite({false, false, true}); // the read that follows the failure
    ecran.setSelection({deA.id()});
    ASSERT_TRUE(ecran.agir(ActionCourrier::indesirable));
    ASSERT_TRUE(attendreFinDuDeplacement());
    ASSERT_TRUE(ecran.erreurAction().has_value());
    EXPECT_FALSE(ecran.corpsCache().contains(deA.id()));
    EXPECT_TRUE(ecran.corpsCache().contains(deB.id())) << "another mailbox keeps its texts";
}

// Delete runs on a server with no usable trash, once cancelled and once confirmed. The cancelled
// run must leave every message in place. The confirmed run must erase only the two selected
// messages, by UID.
TEST_F(EcranFactice, WithoutTrashTheMessagesStayUntilASecondYesAndCancelLeavesThemAll)
{
    ASSERT_TRUE(QCoro::waitFor(session.unlock()));
    MailboxView vue({}, {[this] { return QList<Credential*>{&a, &b}; }, store, session});
    vue.resize(1000, 600);
    vue.show();
    QCoreApplication::processEvents();
    const QList<MessageMail> avantA = store.messages().value(a.username);
    const QList<MessageMail> avantB = store.messages().value(b.username);

    // A server that refuses the special-use listing and keeps its trash as "Deleted Items", a name not tried.
    const auto sansCorbeille = [this] {
        boite.serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(3))});
        boite.serveur().script("UID FETCH", {FakeImapServer::ok(BoiteImapScriptee::reponseUIDs({3, 2}))});
        boite.serveur().script("LIST", {FakeImapServer::refus("BAD [CLIENTBUG] Unknown return option")});
        // Four STATUS refusals are queued for the trash names the store checks.
        boite.serveur().script("STATUS",
                               QList<FakeImapServer::Reponse>(4, FakeImapServer::refus("NO [NONEXISTENT] none")));
        boite.boite({false, false, true}); // the read that follows
    };
    const struct
    {
        const char* name;
        std::optional<int> second;
    } cases[] = {{"cancelled", std::nullopt}, {"confirmed", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the dialogs recorded in the previous case, so the count of two below is this
        // case's own.
        Presenter::reset();
        sansCorbeille();
        if (c.second) {
            boite.serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(3))});
            boite.serveur().script("UID FETCH", {FakeImapServer::ok(BoiteImapScriptee::reponseUIDs({3, 2}))});
            // UIDPLUS is advertised so the erase can use UID EXPUNGE; one message is left for the
            // read that follows.
            boite.serveur().script("CAPABILITY", {FakeImapServer::ok("* CAPABILITY IMAP4rev1 UIDPLUS\r\n")});
            boite.boite({true}); // what the erasing leaves
        }
        // Only the commands sent after this point are checked.
        const qsizetype depuis = boite.serveur().lignes().size();
        vue.ecran().setSelection({idDe(a.username, 3), idDe(a.username, 2)});
        // The first choice answers the notice that the messages go to the trash; the second
        // answers the no-trash warning.
        Presenter::setNextChoice(0);
        Presenter::setNextChoice(c.second);
        vue.findChild<QPushButton*>(u"deleteButton"_s)->click();
        ASSERT_TRUE(
            processEventsUntil([&] { return Presenter::messages().size() == 2; }, std::chrono::milliseconds(20000)));
        ASSERT_TRUE(processEventsUntil([&] { return !vue.ecran().actionEnCours() && store.enCours().isEmpty(); },
                                       std::chrono::milliseconds(20000)));
        const QList<Presenter::Message> boites = Presenter::messages();
        EXPECT_EQ(boites.at(0).text, u"The messages go to the mailbox's trash."_s);
        EXPECT_EQ(boites.at(1).title, u"2 selected"_s);
        EXPECT_EQ(boites.at(1).text, u"This mailbox has no trash: the messages will be erased for good."_s);
        EXPECT_EQ(boites.at(1).actions, QStringList{u"Erase for good"_s});
        EXPECT_TRUE(vue.ecran().aEffacer().isEmpty());
        const QStringList recues = boite.serveur().lignes().mid(depuis);
        EXPECT_FALSE(recues.join(u'\n').contains(u"MOVE"_s)) << recues.join(u'\n').toStdString();
        // The pattern needs EXPUNGE as the second word, so a tagged plain EXPUNGE matches but "tag
        // UID EXPUNGE" does not; a plain EXPUNGE would also erase messages other clients flagged.
        EXPECT_TRUE(recues.filter(QRegularExpression(u"^\\S+ EXPUNGE"_s)).isEmpty()) << "never every flagged message";
        if (c.second) {
            EXPECT_EQ(recues.filter(u"UID STORE"_s).size(), 2);
            EXPECT_EQ(recues.filter(u"UID EXPUNGE 103,102"_s).size(), 1) << recues.join(u'\n').toStdString();
            EXPECT_EQ(store.messages().value(a.username).size(), 1);
        } else {
            EXPECT_TRUE(recues.filter(u"STORE"_s).isEmpty()) << recues.join(u'\n').toStdString();
            EXPECT_TRUE(recues.filter(u"EXPUNGE"_s).isEmpty());
            EXPECT_EQ(store.messages().value(a.username), avantA) << "every message in place";
        }
        // The move never touches b's mailbox in either case.
        EXPECT_EQ(store.messages().value(b.username), avantB);
    }
}
