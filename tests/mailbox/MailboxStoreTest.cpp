#include "mailbox/MailboxStore.h"

#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/PrivateSessionBus.h"
#include "fakes/QtPrinters.h"
#include "fakes/WaitForTask.h"
#include "fakes/mail/BoiteImapScriptee.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "platform/async/VirtualClock.h"
#include "platform/files/Files.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/ui/controls/AppBadge.h"
#include "vault/Vault.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
const QDateTime s_mur(QDate(2025, 6, 3), QTime(9, 5), QTimeZone::utc());

// A badge that talks to no bus: only the held value is read.
AppBadge badgeSansBus()
{
    return AppBadge(QDBusConnection(u"no-bus"_s));
}

QList<bool> nonLus(int n)
{
    return QList<bool>(n, false);
}

QString cheminDiagnostic()
{
    return files::appFolder() + u"/mailbox-diagnostic.txt"_s;
}

QStringList lignesDiagnostic()
{
    QFile fichier(cheminDiagnostic());
    if (!fichier.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(fichier.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The commands a server received, without their tags.
QStringList commandes(const FakeImapServer& serveur)
{
    QStringList sansTag;
    const QStringList lignes = serveur.lignes();
    for (const QString& ligne : lignes) {
        sansTag << ligne.section(u' ', 1);
    }
    return sansTag;
}

// The answer to "UID FETCH <uid> (BODY.PEEK[TEXT])" for message `seq` of a scripted inbox.
QByteArray reponseCorps(qint64 seq, const QByteArray& corps)
{
    return "* " + QByteArray::number(seq) + " FETCH (UID " + QByteArray::number(BoiteImapScriptee::uidDe(seq))
           + " BODY[TEXT] {" + QByteArray::number(corps.size()) + "}\r\n" + corps + ")\r\n";
}

// A header of the scripted inbox as the store lists it: message `seq`, named by its UID.
MessageMail messageNumero(qint64 seq, const QString& adresse)
{
    MessageMail message;
    message.seq = seq;
    message.adresse = adresse;
    message.uid = BoiteImapScriptee::uidDe(seq);
    message.uidValidite = BoiteImapScriptee::uidValidite;
    return message;
}

QList<qint64> uidsDe(const QList<MessageMail>& messages)
{
    QList<qint64> uids;
    for (const MessageMail& message : messages) {
        uids.append(message.uid);
    }
    return uids;
}

// A store on the virtual clock, a scripted IMAP server, and one mailbox entry pointing at it with its
// password in a keychain of memory.
class StoreFactice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(boite.isListening());
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        entree.username = u"user@example.org"_s;
        entree.hostText = u"127.0.0.1"_s;
        Vault::setPassword(u"s3cret-mdp"_s, entree);
    }

    void lire(bool force = false)
    {
        QCoro::waitFor(store.rafraichir(entree, force));
    }

    FakeImapServer& serveur()
    {
        return boite.serveur();
    }

    MemoryKeychain trousseau;
    KeychainGuard garde{&trousseau};
    VirtualClock horloge;
    AppBadge badge = badgeSansBus();
    MailboxStore store{badge, MailboxStore::Environment{&horloge, [] {
                                                            return s_mur;
                                                        }}};
    BoiteImapScriptee boite;
    Credential entree{CredentialKind::email, u"Boîte"_s, nullptr};
};

// Receives the launcher's Update signals of a bus.
class LauncherListener : public QObject
{
    Q_OBJECT

public:
    QList<QDBusMessage> updates;

public Q_SLOTS:
    void update(const QDBusMessage& message)
    {
        updates.append(message);
    }
};
} // namespace

TEST_F(StoreFactice, AnAddressWithoutAtIsNeverRead)
{
    entree.username = u"user"_s;
    lire(true);
    store.rafraichirEnFond({&entree});
    QCoreApplication::processEvents();
    EXPECT_EQ(serveur().connexions(), 0);
    EXPECT_TRUE(store.erreurs().isEmpty());
    EXPECT_TRUE(store.messages().isEmpty());
    EXPECT_FALSE(QFile::exists(cheminDiagnostic()));
}

TEST_F(StoreFactice, AMissingHostOrPasswordIsRecordedWithoutConnecting)
{
    ASSERT_TRUE(files::ensurePrivateFolder(files::appFolder()));
    const struct
    {
        const char* name;
        QString username;
        QString hostText;
        bool motDePasse;
        QString hote;       // in the diagnostic line
        QStringList textes; // fr, en, es, de
    } cases[] = {
        {"no host: no host text, no domain",
         u"user@"_s,
         u" \t"_s,
         true,
         QString(),
         {u"hôte IMAP inconnu"_s, u"hôte IMAP inconnu"_s, u"hôte IMAP inconnu"_s, u"hôte IMAP inconnu"_s}},
        {"no password",
         u"user@example.org"_s,
         QString(),
         false,
         u"mail.example.org"_s,
         {u"mot de passe absent du coffre"_s,
          u"password missing from the vault"_s,
          u"contraseña ausente de la caja fuerte"_s,
          u"Passwort fehlt im Tresor"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(cheminDiagnostic());
        Credential fiche(CredentialKind::email, u"Fiche"_s, nullptr);
        fiche.username = c.username;
        fiche.hostText = c.hostText;
        if (c.motDePasse) {
            Vault::setPassword(u"x"_s, fiche);
        }
        badge.setCount(7);
        const QString langues[] = {u"fr"_s, u"en"_s, u"es"_s, u"de"_s};
        for (int i = 0; i < 4; ++i) {
            AppSettings::shared().setLanguageChoice(langues[i]);
            QSignalSpy changes(&store, &MailboxStore::changed);
            QCoro::Task<> tache = store.rafraichir(fiche, false);
            EXPECT_TRUE(tache.isReady()) << "nothing awaited";
            EXPECT_EQ(store.erreurs().value(c.username), c.textes[i]);
            EXPECT_TRUE(store.enCours().isEmpty());
            EXPECT_EQ(changes.count(), (i == 0 || c.textes[i] != c.textes[i - 1]) ? 1 : 0) << "only a new text";
        }
        EXPECT_EQ(serveur().connexions(), 0);
        EXPECT_EQ(badge.count(), 7) << "the badge is left alone";
        EXPECT_FALSE(store.messages().contains(c.username));
        // Written again at every refresh: the throttle counts from a success only.
        const QStringList lignes = lignesDiagnostic();
        ASSERT_EQ(lignes.size(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(lignes[i].endsWith(c.username + u" ["_s + c.hote + u"] : "_s + c.textes[i]))
                << lignes[i].toStdString();
        }
    }
}

TEST_F(StoreFactice, AnEmptyInboxIsReadAsAnEmptyListAndHasNothingOlder)
{
    boite.boite({});
    lire();
    EXPECT_EQ(store.messages().value(entree.username), QList<MessageMail>());
    EXPECT_TRUE(store.messages().contains(entree.username));
    EXPECT_EQ(store.plusAncien().value(entree.username, -1), 0);
    EXPECT_EQ(store.lueLe(entree.username), horloge.now());
    EXPECT_TRUE(store.erreurs().isEmpty());
    EXPECT_TRUE(store.enCours().isEmpty());
    EXPECT_EQ(commandes(serveur()), (QStringList{uR"(LOGIN "user@example.org" "s3cret-mdp")"_s, u"SELECT INBOX"_s}));

    QCoro::waitFor(store.chargerPlus(entree));
    EXPECT_EQ(serveur().connexions(), 1) << "nothing older to load";
}

TEST_F(StoreFactice, TheNewestTwentyFiveAreReadThenOlderOnesOneBlockAtATime)
{
    QList<bool> lus = nonLus(26);
    lus[0] = true;
    boite.boite(lus);
    lire();
    const QList<MessageMail> recents = store.messages().value(entree.username);
    ASSERT_EQ(recents.size(), 25);
    EXPECT_EQ(recents.first().seq, 26) << "newest first";
    EXPECT_EQ(recents.last().seq, 2);
    EXPECT_EQ(store.plusAncien().value(entree.username), 2);
    EXPECT_EQ(store.nonLus(entree.username), 25);
    EXPECT_EQ(badge.count(), 25);

    serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(26))});
    serveur().script("FETCH", {FakeImapServer::ok(BoiteImapScriptee::reponseEntetes(lus, 1, 1))});
    QCoro::waitFor(store.chargerPlus(entree));
    const QList<MessageMail> tous = store.messages().value(entree.username);
    ASSERT_EQ(tous.size(), 26);
    EXPECT_EQ(tous.mid(0, 25), recents) << "the older block is appended";
    EXPECT_EQ(tous.last().seq, 1);
    EXPECT_EQ(tous.last().uid, BoiteImapScriptee::uidDe(1));
    EXPECT_EQ(tous.last().uidValidite, BoiteImapScriptee::uidValidite);
    EXPECT_TRUE(tous.last().lu);
    EXPECT_EQ(store.plusAncien().value(entree.username), 1);
    EXPECT_TRUE(store.enCours().isEmpty());

    QCoro::waitFor(store.chargerPlus(entree));
    const QStringList fetches = commandes(serveur()).filter(u"FETCH"_s);
    EXPECT_EQ(fetches,
              (QStringList{u"FETCH 2:26 (UID FLAGS BODY.PEEK[HEADER.FIELDS (SUBJECT FROM DATE)])"_s,
                           u"FETCH 1:1 (UID FLAGS BODY.PEEK[HEADER.FIELDS (SUBJECT FROM DATE)])"_s}));
    EXPECT_EQ(serveur().connexions(), 2);

    // A refresh shrinks the list back to the newest window.
    boite.boite(lus);
    lire(true);
    EXPECT_EQ(store.messages().value(entree.username).size(), 25);
    EXPECT_EQ(store.plusAncien().value(entree.username), 2);
}

TEST_F(StoreFactice, ARefreshWithoutForceWaitsTwoMinutesAfterASuccess)
{
    const struct
    {
        Clock::Duration apres;
        bool force;
        bool lit;
    } cases[] = {
        {119s, false, false},
        {1s, false, true}, // 120 s after the first read
        {0s, true, true},
        {60s, false, false},
    };
    boite.boite(nonLus(1));
    lire();
    int connexions = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::seconds>(c.apres).count());
        horloge.advance(c.apres);
        boite.boite(nonLus(1));
        lire(c.force);
        connexions += c.lit ? 1 : 0;
        EXPECT_EQ(serveur().connexions(), connexions);
        if (c.lit) {
            EXPECT_EQ(store.lueLe(entree.username), horloge.now());
        }
    }
}

TEST_F(StoreFactice, AfterAFailureTheNextRefreshReadsAtOnce)
{
    serveur().script("LOGIN", {FakeImapServer::refus("NO [AUTHENTICATIONFAILED] Authentication failed.")});
    lire();
    EXPECT_EQ(store.erreurs().value(entree.username), u"NO [AUTHENTICATIONFAILED] Authentication failed."_s);
    EXPECT_EQ(store.lueLe(entree.username), std::nullopt);
    EXPECT_TRUE(store.enCours().isEmpty());

    boite.boite(nonLus(2));
    lire();
    EXPECT_EQ(serveur().connexions(), 2);
    EXPECT_FALSE(store.erreurs().contains(entree.username));
    EXPECT_EQ(store.nonLus(entree.username), 2);

    // A failure after a recent success keeps the list and leaves the throttle on that success.
    serveur().script("SELECT", {FakeImapServer::refus("NO busy")});
    lire(true);
    EXPECT_EQ(store.erreurs().value(entree.username), u"NO busy"_s);
    EXPECT_EQ(store.nonLus(entree.username), 2);
    lire();
    EXPECT_EQ(serveur().connexions(), 3);
}

TEST_F(StoreFactice, ARefreshWhileTheAddressIsReadingReturnsAtOnce)
{
    serveur().script("SELECT", {FakeImapServer::silence()});
    QCoro::Task<> premiere = store.rafraichir(entree, true);
    ASSERT_TRUE(processEventsUntil([&] { return commandes(serveur()).contains(u"SELECT INBOX"_s); }, 60s));
    EXPECT_TRUE(store.enCours().contains(entree.username));

    QCoro::Task<> forcee = store.rafraichir(entree, true);
    EXPECT_TRUE(forcee.isReady());
    EXPECT_EQ(serveur().connexions(), 1);

    horloge.advance(60s); // the silent server's time-out ends the first
    QCoro::waitFor(std::move(premiere));
    EXPECT_TRUE(store.enCours().isEmpty());
    EXPECT_TRUE(store.erreurs().contains(entree.username));
}

TEST_F(StoreFactice, AForgottenAddressIsNotStoredAgainByAReadUnderWay)
{
    const struct
    {
        const char* name;
        bool echec;
    } cases[] = {{"success", false}, {"failure", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.echec) {
            serveur().script("LOGIN", {FakeImapServer::refus("NO refused")});
        } else {
            boite.boite(nonLus(3));
        }
        QCoro::Task<> lecture = store.rafraichir(entree, true);
        ASSERT_TRUE(store.enCours().contains(entree.username));
        store.oublier(entree.username);
        QCoro::waitFor(std::move(lecture));
        EXPECT_FALSE(store.messages().contains(entree.username));
        EXPECT_FALSE(store.erreurs().contains(entree.username));
        EXPECT_FALSE(store.plusAncien().contains(entree.username));
        EXPECT_EQ(store.lueLe(entree.username), std::nullopt);
        EXPECT_FALSE(badge.visible());
        EXPECT_TRUE(store.enCours().isEmpty());
    }
    // A later read stores again.
    boite.boite(nonLus(3));
    lire(true);
    EXPECT_EQ(store.nonLus(entree.username), 3);
}

TEST_F(StoreFactice, ABodyMarksItsCachedHeaderReadEvenWhenTheServerRefusesTheFlag)
{
    boite.boite(nonLus(3));
    lire();
    ASSERT_EQ(badge.count(), 3);

    const struct
    {
        const char* name;
        qint64 seq;
        FakeImapServer::Reponse store;
        qint64 badge;
    } cases[] = {
        {"flag refused", 2, FakeImapServer::refus("NO read-only"), 2},
        {"flag taken", 3, FakeImapServer::ok(), 1},
        {"header not cached", 99, FakeImapServer::ok(), 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        badge.setCount(42); // left alone when nothing cached changes
        serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(3))});
        serveur().script("UID FETCH", {FakeImapServer::ok(reponseCorps(c.seq, "Bonjour\r\n"))});
        serveur().script("UID STORE", {c.store});
        const MailboxStore::Corps corps =
            fakes::waitForTask(store.corps(entree, messageNumero(c.seq, entree.username)));
        EXPECT_FALSE(corps.echec);
        EXPECT_EQ(corps.texte, u"Bonjour"_s);
        EXPECT_EQ(badge.count(), c.badge);
        const qint64 uid = BoiteImapScriptee::uidDe(c.seq);
        EXPECT_TRUE(commandes(serveur()).contains(u"UID FETCH %1 (BODY.PEEK[TEXT])"_s.arg(uid)));
        EXPECT_TRUE(commandes(serveur()).contains(u"UID STORE %1 +FLAGS (\\Seen)"_s.arg(uid)));
        EXPECT_TRUE(store.enCours().isEmpty());
    }
    const QList<MessageMail> messages = store.messages().value(entree.username);
    EXPECT_EQ(store.nonLus(entree.username), 1);
    EXPECT_FALSE(messages.at(2).lu) << "seq 1";
}

TEST_F(StoreFactice, AFailedBodyComesBackAsItsTextAndChangesNothing)
{
    boite.boite(nonLus(2));
    lire();
    serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(2))});
    serveur().script("UID FETCH", {FakeImapServer::refus("NO [UNAVAILABLE] try later")});
    const MailboxStore::Corps corps = fakes::waitForTask(store.corps(entree, messageNumero(2, entree.username)));
    EXPECT_TRUE(corps.echec);
    EXPECT_EQ(corps.texte, u"NO [UNAVAILABLE] try later"_s);
    EXPECT_EQ(store.nonLus(entree.username), 2);
    EXPECT_TRUE(store.erreurs().isEmpty());

    // Without a password: empty text, no session.
    Vault::setPassword(QString(), entree);
    const int avant = serveur().connexions();
    const MailboxStore::Corps vide = fakes::waitForTask(store.corps(entree, messageNumero(2, entree.username)));
    EXPECT_EQ(vide.texte, QString());
    EXPECT_EQ(serveur().connexions(), avant);
}

TEST_F(StoreFactice, AnEmptyTreatmentOpensNoConnection)
{
    const ResultatMail<Traitement> resultat = fakes::waitForTask(store.traiter(entree, {}, ActionCourrier::corbeille));
    ASSERT_TRUE(resultat.ok());
    EXPECT_EQ(resultat.value(), Traitement::fait);
    EXPECT_EQ(serveur().connexions(), 0);
}

TEST_F(StoreFactice, ATreatmentWithoutHostOrPasswordFailsAndSaysWhy)
{
    boite.boite(nonLus(2));
    lire();
    const QList<MessageMail> messages = store.messages().value(entree.username);
    const struct
    {
        const char* name;
        QString hostText;
        QString username;
        bool motDePasse;
        QStringList textes; // fr, en, es, de
    } cases[] = {
        {"no host",
         u" "_s,
         u"user@"_s,
         true,
         {u"hôte IMAP inconnu"_s, u"hôte IMAP inconnu"_s, u"hôte IMAP inconnu"_s, u"hôte IMAP inconnu"_s}},
        {"no password",
         u"127.0.0.1"_s,
         u"user@example.org"_s,
         false,
         {u"mot de passe absent du coffre"_s,
          u"password missing from the vault"_s,
          u"contraseña ausente de la caja fuerte"_s,
          u"Passwort fehlt im Tresor"_s}},
    };
    const int connexions = serveur().connexions();
    for (const auto& c : cases) {
        Credential fiche(CredentialKind::email, u"Fiche"_s, nullptr);
        fiche.username = c.username;
        fiche.hostText = c.hostText;
        if (c.motDePasse) {
            Vault::setPassword(u"x"_s, fiche);
        }
        const QString langues[] = {u"fr"_s, u"en"_s, u"es"_s, u"de"_s};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(c.name) + " " + langues[i].toStdString());
            AppSettings::shared().setLanguageChoice(langues[i]);
            for (const ActionCourrier action : {ActionCourrier::corbeille, ActionCourrier::indesirable}) {
                const ResultatMail<Traitement> resultat = fakes::waitForTask(store.traiter(fiche, messages, action));
                ASSERT_TRUE(resultat.refus().has_value());
                EXPECT_EQ(resultat.refus()->refus, c.textes[i]);
            }
        }
    }
    EXPECT_EQ(serveur().connexions(), connexions);
    EXPECT_EQ(store.messages().value(entree.username), messages);
}

TEST_F(StoreFactice, TrashWithoutAFolderTouchesNothingAndErasingIsItsOwnAction)
{
    boite.boite(nonLus(3));
    lire();
    const QList<MessageMail> avant = store.messages().value(entree.username);
    const QList<MessageMail> choisis{avant.at(0), avant.at(1)}; // messages 3 and 2
    serveur().script("LIST", {FakeImapServer::refus("BAD unknown")});
    serveur().script("STATUS", QList<FakeImapServer::Reponse>(4, FakeImapServer::refus("NO no such folder")));
    serveur().script("UID FETCH", {FakeImapServer::ok(BoiteImapScriptee::reponseUIDs({2, 3}))});
    serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(3))});
    boite.boite(nonLus(3)); // the refresh that follows
    qsizetype depuis = commandes(serveur()).size();
    const ResultatMail<Traitement> resultat =
        fakes::waitForTask(store.traiter(entree, choisis, ActionCourrier::corbeille));
    ASSERT_TRUE(resultat.ok()) << localizedDescription(resultat.erreur()).toStdString();
    EXPECT_EQ(resultat.value(), Traitement::sansCorbeille);
    QStringList recues = commandes(serveur()).mid(depuis);
    const QStringList attendues{
        uR"(LOGIN "user@example.org" "s3cret-mdp")"_s,
        u"SELECT INBOX"_s,
        u"UID FETCH 103,102 (UID)"_s,
        uR"(LIST "" * RETURN (SPECIAL-USE))"_s,
        uR"(STATUS "Trash" (MESSAGES))"_s,
        uR"(STATUS "INBOX.Trash" (MESSAGES))"_s,
        uR"(STATUS "Corbeille" (MESSAGES))"_s,
        uR"(STATUS "Deleted Messages" (MESSAGES))"_s,
        // Then the refresh, on a session of its own.
        uR"(LOGIN "user@example.org" "s3cret-mdp")"_s,
        u"SELECT INBOX"_s,
        u"FETCH 1:3 (UID FLAGS BODY.PEEK[HEADER.FIELDS (SUBJECT FROM DATE)])"_s,
    };
    EXPECT_EQ(recues.size(), attendues.size()) << recues.join(u'\n').toStdString();
    for (const QString& attendue : attendues) {
        EXPECT_TRUE(recues.contains(attendue)) << attendue.toStdString();
    }
    EXPECT_EQ(store.messages().value(entree.username), avant) << "nothing dropped";

    // Erasing, once the user has said so: flagged and expunged by UID, those alone.
    serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(3))});
    serveur().script("UID FETCH", {FakeImapServer::ok(BoiteImapScriptee::reponseUIDs({3, 2}))});
    serveur().script("CAPABILITY", {FakeImapServer::ok("* CAPABILITY IMAP4rev1 UIDPLUS\r\n")});
    boite.boite(nonLus(1));
    depuis = commandes(serveur()).size();
    const ResultatMail<Traitement> efface =
        fakes::waitForTask(store.traiter(entree, choisis, ActionCourrier::effacement));
    ASSERT_TRUE(efface.ok()) << localizedDescription(efface.erreur()).toStdString();
    EXPECT_EQ(efface.value(), Traitement::fait);
    recues = commandes(serveur()).mid(depuis);
    const QStringList effacement{u"UID FETCH 103,102 (UID)"_s,
                                 u"CAPABILITY"_s,
                                 u"UID STORE 103 +FLAGS (\\Deleted)"_s,
                                 u"UID STORE 102 +FLAGS (\\Deleted)"_s,
                                 u"UID EXPUNGE 103,102"_s};
    const qsizetype debut = recues.indexOf(effacement.first());
    ASSERT_GE(debut, 0) << recues.join(u'\n').toStdString();
    EXPECT_EQ(recues.mid(debut, effacement.size()), effacement);
    EXPECT_FALSE(recues.contains(u"EXPUNGE"_s));
    EXPECT_EQ(store.messages().value(entree.username).size(), 1);
    EXPECT_EQ(badge.count(), 1);
}

TEST_F(StoreFactice, JunkWithoutAFolderIsRefusedInTheInterfaceLanguage)
{
    boite.boite(nonLus(3));
    lire();
    const QList<MessageMail> avant = store.messages().value(entree.username);
    const std::pair<QString, QString> cases[] = {
        {u"fr"_s, u"Cette boîte n'a pas de dossier « Indésirables »."_s},
        {u"en"_s, u"This mailbox has no Junk folder."_s},
        {u"es"_s, u"Este buzón no tiene carpeta de no deseados."_s},
        {u"de"_s, u"Dieses Postfach hat keinen Spam-Ordner."_s},
    };
    for (const auto& [langue, texte] : cases) {
        SCOPED_TRACE(langue.toStdString());
        AppSettings::shared().setLanguageChoice(langue);
        serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(3))});
        serveur().script("UID FETCH", {FakeImapServer::ok(BoiteImapScriptee::reponseUIDs({3}))});
        serveur().script("STATUS", QList<FakeImapServer::Reponse>(4, FakeImapServer::refus("NO no such folder")));
        boite.boite(nonLus(3));
        const ResultatMail<Traitement> resultat =
            fakes::waitForTask(store.traiter(entree, {avant.first()}, ActionCourrier::indesirable));
        ASSERT_TRUE(resultat.refus().has_value());
        EXPECT_EQ(resultat.refus()->refus, texte);
    }
    const QString recues = commandes(serveur()).join(u'\n');
    EXPECT_TRUE(recues.contains(uR"(STATUS "INBOX.spam" (MESSAGES))"_s));
    EXPECT_FALSE(recues.contains(u"MOVE"_s) || recues.contains(u"COPY"_s) || recues.contains(u"STORE"_s));
    EXPECT_EQ(store.messages().value(entree.username), avant);
    EXPECT_TRUE(store.erreurs().isEmpty());
}

TEST_F(StoreFactice, ATreatmentOrABodyOnAMessageGoneOrARenumberedInboxTouchesNothingAndRefreshes)
{
    boite.boite(nonLus(3));
    lire();
    const QList<MessageMail> avant = store.messages().value(entree.username);
    const QList<MessageMail> choisis{avant.at(0), avant.at(2)}; // messages 3 and 1
    // Message 1 gone: messages 2 and 3 are now numbered 1 and 2.
    const QByteArray apres = BoiteImapScriptee::reponseEntetes(nonLus(3), 2, 3)
                                 .replace("* 2 FETCH", "* 1 FETCH")
                                 .replace("* 3 FETCH", "* 2 FETCH");
    const QString textes[] = {
        u"Un message sélectionné n'est plus dans la boîte : la liste a été actualisée."_s,
        u"A selected message is no longer in the mailbox: the list has been refreshed."_s,
        u"Un mensaje seleccionado ya no está en el buzón: la lista se ha actualizado."_s,
        u"Eine ausgewählte Nachricht ist nicht mehr im Postfach: Die Liste wurde aktualisiert."_s};
    const struct
    {
        const char* name;
        QByteArray select;
        bool verifieLesUIDs; // the UIDVALIDITY holds: the messages themselves are looked for
        const char* langue;
        int texte;
    } cases[] = {
        {"message 1 gone", BoiteImapScriptee::reponseSelect(2), true, "fr", 0},
        {"inbox renumbered", "* 3 EXISTS\r\n* OK [UIDVALIDITY 8] UIDs valid\r\n", false, "en", 1},
        {"no UIDVALIDITY any more", "* 3 EXISTS\r\n", false, "de", 3},
    };
    for (const auto& c : cases) {
        for (const bool corps : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (corps ? ", body" : ", move"));
            store.oublier(entree.username);
            boite.boite(nonLus(3));
            lire(true);
            ASSERT_EQ(store.messages().value(entree.username), avant);
            AppSettings::shared().setLanguageChoice(QString::fromLatin1(c.langue));
            serveur().script("SELECT", {FakeImapServer::ok(c.select)});
            if (c.verifieLesUIDs) {
                // Only message 3 (UID 103) answers; the body of message 1 has no row at all.
                serveur().script("UID FETCH", {FakeImapServer::ok(corps ? "" : "* 2 FETCH (UID 103)\r\n")});
            }
            serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(2))});
            serveur().script("FETCH", {FakeImapServer::ok(apres)});
            const qsizetype depuis = commandes(serveur()).size();
            if (corps) {
                const MailboxStore::Corps lu = fakes::waitForTask(store.corps(entree, choisis.last()));
                EXPECT_TRUE(lu.echec);
                EXPECT_EQ(lu.texte, textes[c.texte]);
                ASSERT_TRUE(processEventsUntil([&] {
                    return store.messages().value(entree.username).size() == 2 && store.enCours().isEmpty();
                })) << "read again";
            } else {
                const ResultatMail<Traitement> resultat =
                    fakes::waitForTask(store.traiter(entree, choisis, ActionCourrier::corbeille));
                ASSERT_TRUE(resultat.selection().has_value());
                EXPECT_EQ(resultat.selection()->cas, ErreurSelection::Cas::perimee);
                EXPECT_EQ(localizedDescription(resultat.erreur()), textes[c.texte]);
                EXPECT_EQ(store.messages().value(entree.username).size(), 2) << "read again";
            }
            const QStringList recues = commandes(serveur()).mid(depuis);
            EXPECT_EQ(recues.filter(u"UID FETCH"_s),
                      c.verifieLesUIDs
                          ? QStringList{corps ? u"UID FETCH 101 (BODY.PEEK[TEXT])"_s : u"UID FETCH 103,101 (UID)"_s}
                          : QStringList())
                << "the UIDs are looked for only under the same UIDVALIDITY";
            for (const QString& jamais : {u"MOVE"_s, u"COPY"_s, u"STORE"_s, u"EXPUNGE"_s, u"LIST"_s}) {
                EXPECT_TRUE(recues.filter(jamais).isEmpty()) << recues.join(u'\n').toStdString();
            }
            EXPECT_EQ(uidsDe(store.messages().value(entree.username)),
                      (QList<qint64>{BoiteImapScriptee::uidDe(3), BoiteImapScriptee::uidDe(2)}));
            EXPECT_TRUE(store.erreurs().isEmpty());
        }
    }
}

TEST_F(StoreFactice, AFailedMoveReadsTheInboxAgain)
{
    boite.boite(nonLus(3));
    lire();
    const QList<MessageMail> avant = store.messages().value(entree.username);
    serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(3))});
    serveur().script("UID FETCH", {FakeImapServer::ok(BoiteImapScriptee::reponseUIDs({3, 2}))});
    serveur().script("LIST", {FakeImapServer::ok("* LIST (\\Junk) \"/\" Junk\r\n")});
    serveur().script("UID MOVE", {FakeImapServer::ok(), FakeImapServer::refus("NO")});
    serveur().script("UID COPY", {FakeImapServer::refus("NO [OVERQUOTA] full")});
    // The first message moved before the failure: the inbox now holds two.
    serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(2))});
    serveur().script("FETCH", {FakeImapServer::ok(BoiteImapScriptee::reponseEntetes(nonLus(2), 1, 2))});
    const ResultatMail<Traitement> resultat =
        fakes::waitForTask(store.traiter(entree, {avant.at(0), avant.at(1)}, ActionCourrier::indesirable));
    ASSERT_TRUE(resultat.refus().has_value());
    EXPECT_EQ(resultat.refus()->refus, u"NO [OVERQUOTA] full"_s);
    EXPECT_EQ(uidsDe(store.messages().value(entree.username)),
              (QList<qint64>{BoiteImapScriptee::uidDe(2), BoiteImapScriptee::uidDe(1)}));
    EXPECT_FALSE(commandes(serveur()).contains(u"EXPUNGE"_s));
}

TEST_F(StoreFactice, RowsOutsideTheRangeOrRepeatedAddNothing)
{
    // Asked for 6 to 30, a server answers 1 to 40, and the newest twice.
    QByteArray reponse = BoiteImapScriptee::reponseEntetes(nonLus(40), 1, 40);
    reponse += BoiteImapScriptee::reponseEntetes(nonLus(30), 30, 30);
    serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(30))});
    serveur().script("FETCH", {FakeImapServer::ok(reponse)});
    lire();
    const QList<MessageMail> messages = store.messages().value(entree.username);
    ASSERT_EQ(messages.size(), 25);
    EXPECT_EQ(messages.first().seq, 30);
    EXPECT_EQ(messages.last().seq, 6);
    EXPECT_EQ(badge.count(), 25);
}

TEST_F(StoreFactice, OlderHeadersOfARenumberedInboxAreReadAnewAndNoHeaderIsListedTwice)
{
    boite.boite(nonLus(30));
    lire();
    ASSERT_EQ(store.plusAncien().value(entree.username), 6);
    // Another client expunged an old message: 6 to 29 are now numbered 5 to 28, and 5 to 1 hold the others.
    serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(29))});
    QByteArray decales;
    for (qint64 seq = 1; seq <= 5; ++seq) {
        decales += BoiteImapScriptee::reponseEntetes(nonLus(30), seq, seq)
                       .replace("* " + QByteArray::number(seq) + " FETCH", "* " + QByteArray::number(seq) + " FETCH");
    }
    // Message 5 of the request is the old message 6, already listed.
    decales.replace("FETCH (UID 105 ", "FETCH (UID 106 ");
    serveur().script("FETCH", {FakeImapServer::ok(decales)});
    QCoro::waitFor(store.chargerPlus(entree));
    QList<qint64> uids = uidsDe(store.messages().value(entree.username));
    EXPECT_EQ(uids.size(), 29);
    EXPECT_EQ(uids.count(106), 1);
    EXPECT_EQ(store.plusAncien().value(entree.username), 1);

    // A new UIDVALIDITY: what the inbox holds is read anew rather than appended.
    store.oublier(entree.username);
    boite.boite(nonLus(30));
    lire(true);
    serveur().script("SELECT", {FakeImapServer::ok("* 2 EXISTS\r\n* OK [UIDVALIDITY 99]\r\n")});
    serveur().script("SELECT", {FakeImapServer::ok("* 2 EXISTS\r\n* OK [UIDVALIDITY 99]\r\n")});
    serveur().script("FETCH", {FakeImapServer::ok(BoiteImapScriptee::reponseEntetes(nonLus(2), 1, 2))});
    const qsizetype depuis = commandes(serveur()).size();
    QCoro::waitFor(store.chargerPlus(entree));
    const QList<MessageMail> relus = store.messages().value(entree.username);
    ASSERT_EQ(relus.size(), 2);
    EXPECT_EQ(relus.first().uidValidite, 99);
    EXPECT_EQ(store.plusAncien().value(entree.username), 1);
    EXPECT_EQ(commandes(serveur()).mid(depuis).filter(u"FETCH"_s),
              QStringList{u"FETCH 1:2 (UID FLAGS BODY.PEEK[HEADER.FIELDS (SUBJECT FROM DATE)])"_s});
    EXPECT_TRUE(store.enCours().isEmpty());
}

TEST_F(StoreFactice, ATreatmentDuringARefreshReadsTheInboxAgainOnceThatRefreshEnds)
{
    // A refresh under way has selected the inbox before the move: what it reads is out of date.
    serveur().script("SELECT", {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(3))});
    serveur().script("FETCH", {FakeImapServer::silence()});
    QCoro::Task<> refresh = store.rafraichir(entree, false);
    ASSERT_TRUE(processEventsUntil([&] { return !commandes(serveur()).filter(u"FETCH"_s).isEmpty(); }, 60s));

    serveur().script("LIST", {FakeImapServer::ok("* LIST (\\HasNoChildren \\Trash) \".\" \"Trash\"\r\n")});
    serveur().script("SELECT",
                     {FakeImapServer::ok(BoiteImapScriptee::reponseSelect(3)),
                      FakeImapServer::ok(BoiteImapScriptee::reponseSelect(2))});
    serveur().script("UID FETCH", {FakeImapServer::ok(BoiteImapScriptee::reponseUIDs({3}))});
    serveur().script("FETCH", {FakeImapServer::ok(BoiteImapScriptee::reponseEntetes(nonLus(2), 1, 2))});
    QCoro::Task<ResultatMail<Traitement>> traitement =
        store.traiter(entree, {messageNumero(3, entree.username)}, ActionCourrier::corbeille);
    ASSERT_TRUE(processEventsUntil([&] { return commandes(serveur()).contains(uR"(UID MOVE 103 "Trash")"_s); }, 60s));
    EXPECT_FALSE(traitement.isReady()) << "it waits for the refresh under way";
    // The move's answer read, the treatment's connection closes: only the refresh still waits on the clock.
    ASSERT_TRUE(processEventsUntil([&] { return serveur().fermetures() == 1; }, 60s));

    horloge.advance(60s); // the stale refresh ends (here by its time-out)
    QCoro::waitFor(std::move(refresh));
    const ResultatMail<Traitement> resultat = fakes::waitForTask(std::move(traitement));
    ASSERT_TRUE(resultat.ok());
    EXPECT_EQ(resultat.value(), Traitement::fait);
    EXPECT_EQ(serveur().connexions(), 3);
    const QList<MessageMail> messages = store.messages().value(entree.username);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.first().seq, 2);
    EXPECT_FALSE(store.erreurs().contains(entree.username));
    EXPECT_TRUE(store.enCours().isEmpty());
    EXPECT_FALSE(commandes(serveur()).contains(u"EXPUNGE"_s)) << "a move leaves nothing to expunge";
}

TEST_F(StoreFactice, TheBackgroundPassStartsAfterItsCallerAndSkipsAddressesWithoutAt)
{
    Credential sansArobase(CredentialKind::email, u"x"_s, nullptr);
    sansArobase.username = u"local"_s;
    Credential sansMotDePasse(CredentialKind::email, u"y"_s, nullptr);
    sansMotDePasse.username = u"autre@example.org"_s;
    boite.boite(nonLus(2));
    store.rafraichirEnFond({&sansArobase, &sansMotDePasse, &entree});
    EXPECT_TRUE(store.erreurs().isEmpty()) << "nothing read before the caller's step ends";
    ASSERT_TRUE(processEventsUntil([&] { return store.lueLe(entree.username).has_value(); }, 60s));
    EXPECT_EQ(store.erreurs().keys(), QStringList{u"autre@example.org"_s});
    EXPECT_EQ(store.nonLus(entree.username), 2);
    EXPECT_FALSE(store.erreurs().contains(u"local"_s));
    EXPECT_EQ(serveur().connexions(), 1);
}

TEST_F(StoreFactice, EachFailedRefreshAddsADatedLineToTheDiagnosticFile)
{
    ASSERT_TRUE(files::ensurePrivateFolder(files::appFolder()));
    QFile::remove(cheminDiagnostic());
    serveur().script("LOGIN",
                     {FakeImapServer::refus("NO [AUTHENTICATIONFAILED] Authentication failed."),
                      FakeImapServer::refus("NO [AUTHENTICATIONFAILED] Authentication failed.")});
    lire();
    ASSERT_TRUE(QFile::exists(cheminDiagnostic()));
    EXPECT_EQ(lignesDiagnostic().size(), 1);
    lire();
    const QStringList lignes = lignesDiagnostic();
    ASSERT_EQ(lignes.size(), 2);
    const QString attendue = vrnFormatted(s_mur)
                             + u" — user@example.org [127.0.0.1] : "
                               u"refus(\"NO [AUTHENTICATIONFAILED] Authentication failed.\")"_s;
    EXPECT_EQ(lignes, (QStringList{attendue, attendue}));
    EXPECT_EQ((QFile::permissions(cheminDiagnostic()) & (QFile::ReadGroup | QFile::ReadOther)).toInt(), 0);

    // A connection failure has its own one-line form; the password never shows.
    qputenv("VARNETHOLM_ENDPOINT_IMAP", "imaps://127.0.0.1:1");
    lire();
    const QStringList toutes = lignesDiagnostic();
    ASSERT_EQ(toutes.size(), 3);
    EXPECT_TRUE(toutes[2].contains(u"user@example.org [127.0.0.1] : connexionImpossible(hote: \"127.0.0.1\""_s))
        << toutes[2].toStdString();
    QFile fichier(cheminDiagnostic());
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_FALSE(fichier.readAll().contains("s3cret-mdp"));
}

TEST_F(StoreFactice, WithoutTheAppFolderNoDiagnosticFileIsMade)
{
    QTemporaryDir donnees;
    qputenv("XDG_DATA_HOME", donnees.filePath(u"absent"_s).toLocal8Bit());
    serveur().script("LOGIN", {FakeImapServer::refus("NO refused")});
    lire();
    EXPECT_TRUE(store.erreurs().contains(entree.username));
    EXPECT_FALSE(QFile::exists(files::appFolder()));
}

TEST(MailboxStore, TheHostIsTheTrimmedHostTextElseMailDotTheDomain)
{
    const struct
    {
        QString username;
        QString hostText;
        QString scope;
        QString expected;
    } cases[] = {
        {u"a@example.org"_s, u" \timap.example.net\t "_s, QString(), u"imap.example.net"_s},
        {u"a@Shop.Example.ORG"_s, QString(), QString(), u"mail.example.org"_s},
        {u"a@example.org"_s, u"\n"_s, QString(), u"\n"_s}, // line breaks are not trimmed
        {u"a"_s, QString(), u"client.fr"_s, u"mail.client.fr"_s},
        {u"a@"_s, QString(), u"*"_s, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.username.toStdString() + " / " + c.hostText.toStdString());
        Credential fiche(CredentialKind::email, u"x"_s, nullptr);
        fiche.username = c.username;
        fiche.hostText = c.hostText;
        fiche.domainScope = c.scope;
        EXPECT_EQ(MailboxStore::hote(fiche), c.expected);
    }
}

TEST(MailboxStore, TheBadgeShowsTheUnreadTotalAndIsClearedAtZeroOnTheBus)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
    LauncherListener listener;
    ASSERT_TRUE(bus.connection().connect(QString(),
                                         QString(),
                                         u"com.canonical.Unity.LauncherEntry"_s,
                                         u"Update"_s,
                                         &listener,
                                         SLOT(update(QDBusMessage))));
    MemoryKeychain trousseau;
    KeychainGuard garde(&trousseau);
    VirtualClock horloge;
    AppBadge badge(bus.connection(), u"test.desktop"_s);
    MailboxStore store(badge, MailboxStore::Environment{&horloge, {}});
    BoiteImapScriptee boite;
    ASSERT_TRUE(boite.isListening());
    Credential entree(CredentialKind::email, u"x"_s, nullptr);
    entree.username = u"a@example.org"_s;
    boite.remplir(store, entree, {false, true, false, false});
    ASSERT_EQ(store.totalNonLus(), 3);
    store.oublier(entree.username);

    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.updates.size() >= 2; }));
    ASSERT_EQ(listener.updates.size(), 2);
    const struct
    {
        qint64 count;
        bool visible;
    } expected[] = {{3, true}, {0, false}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QVariantMap properties = qdbus_cast<QVariantMap>(listener.updates[i].arguments().value(1));
        EXPECT_EQ(properties.value(u"count"_s).toLongLong(), expected[i].count);
        EXPECT_EQ(properties.value(u"count-visible"_s).toBool(), expected[i].visible);
    }
}

TEST(MailboxStore, ForgettingAnAddressDropsItEverywhereAndLowersTheBadge)
{
    MemoryKeychain trousseau;
    KeychainGuard garde(&trousseau);
    VirtualClock horloge;
    AppBadge badge = badgeSansBus();
    MailboxStore store(badge, MailboxStore::Environment{&horloge, {}});
    BoiteImapScriptee boite;
    ASSERT_TRUE(boite.isListening());
    Credential a(CredentialKind::email, u"a"_s, nullptr);
    a.username = u"a@example.org"_s;
    Credential b(CredentialKind::email, u"b"_s, nullptr);
    b.username = u"A@example.org"_s; // another slot: addresses are taken as typed
    boite.remplir(store, a, {false, false});
    boite.remplir(store, b, {false, true});
    ASSERT_EQ(badge.count(), 3);
    EXPECT_EQ(store.nonLus(a.username), 2);
    EXPECT_EQ(store.nonLus(b.username), 1);
    EXPECT_EQ(store.nonLus(u"inconnue@example.org"_s), 0);

    QSignalSpy changes(&store, &MailboxStore::changed);
    store.oublier(a.username);
    EXPECT_FALSE(store.messages().contains(a.username));
    EXPECT_FALSE(store.plusAncien().contains(a.username));
    EXPECT_EQ(store.lueLe(a.username), std::nullopt);
    EXPECT_TRUE(store.lueLe(b.username).has_value());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(badge.count(), 1);

    store.oublier(u"inconnue@example.org"_s);
    EXPECT_EQ(changes.count(), 1) << "nothing changed";
    store.oublier(b.username);
    EXPECT_FALSE(badge.visible());
}

TEST(AppBadge, WithoutABusTheCountIsStillHeld)
{
    AppBadge badge = badgeSansBus();
    EXPECT_FALSE(badge.visible());
    badge.setCount(0);
    EXPECT_TRUE(badge.visible());
    EXPECT_EQ(badge.count(), 0);
    badge.setCount(5);
    EXPECT_EQ(badge.count(), 5);
    badge.clear();
    EXPECT_FALSE(badge.visible());
    EXPECT_EQ(badge.count(), 0);
}

#include "MailboxStoreTest.moc"
