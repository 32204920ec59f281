// The mailbox page against a real Dovecot and a real SMTP server on one loopback address, with the owner's
// authentication answered by a fake.
#include "fakes/EventLoop.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/KeychainGuard.h"
#include "fakes/QtPrinters.h"
#include "fakes/WidgetImage.h"
#include "fakes/mail/DovecotServer.h"
#include "fakes/mail/SmtpSink.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "kit/Verrou.h"
#include "mailbox/SMTPClient.h"
#include "mailbox/ecran/MailboxView.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "platform/async/VirtualClock.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/AppBadge.h"
#include "platform/ui/theme/Theme.h"
#include "vault/Vault.h"
#include "vault/VaultSession.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Message n of the inbox: from Bob, "Message n", n minutes past 08:00; the newest from the shop's team.
QByteArray mailboxVueMessage(int n, int total)
{
    // Two digits keep the Date header well formed across all 26 messages: n = 5 gives "08:05", n =
    // 26 gives "08:26".
    const QByteArray minute = QByteArray::number(n).rightJustified(2, '0');
    // Only the last message (n == total) comes from the shop, with an encoded-word subject and a
    // UTF-8 body; the reply checks in the first test depend on exactly this message.
    const bool boutique = n == total;
    return "From: " + QByteArray(boutique ? "\"Shop Team\" <team@example.net>" : "Bob <bob@example.test>")
           + "\r\nTo: alice@example.test\r\nSubject: "
           + (boutique ? QByteArray("=?UTF-8?Q?Caf=C3=A9?=") : "Message " + QByteArray::number(n))
           + "\r\nDate: Tue, 3 Jun 2025 08:" + minute + ":00 +0000\r\nMessage-ID: <m" + QByteArray::number(n)
           + "@example.test>\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n"
           + (boutique ? QByteArray("Bonjour Alice,\r\n\r\nVotre commande est pr\xc3\xaate.\r\n")
                       : "Corps du message " + QByteArray::number(n) + "\r\n");
}

// Each test gets a fresh Dovecot inbox seeded with 26 messages, an SMTP sink that shares the
// server's address and password, a store and a vault session whose owner check is the fake, and
// Alice's credential pointing at that server.
class MailboxVue : public ::testing::Test
{
protected:
    // 26 is one more than the 25 rows the page shows at first, so "Load older messages" has
    // exactly one message to add.
    static constexpr int total = 26;
    static constexpr int lus = 20; // messages 1 to 20 are read

    // Messages are deposited before the server starts; Presenter is reset so choices queued by an
    // earlier test do not answer this test's dialogs.
    void SetUp() override
    {
        // Fails rather than skips when Dovecot is missing, and names the script that installs it.
        ASSERT_TRUE(DovecotServer::installe()) << "scripts/deps installs dovecot-imapd";
        QList<DovecotServer::Message> messages;
        // The second field marks messages 1 to 20 as already read (n <= lus), leaving 26 - 20 = 6
        // unread for the badge checks.
        for (int n = 1; n <= total; ++n) {
            messages.append({mailboxVueMessage(n, total), n <= lus});
        }
        ASSERT_TRUE(serveur.deposer(messages));
        QString pourquoi;
        ASSERT_TRUE(serveur.demarrer(&pourquoi)) << pourquoi.toStdString();
        ASSERT_TRUE(puits.demarrer(&pourquoi)) << pourquoi.toStdString();
        // Points the IMAP and SMTP endpoints at the ports the two servers picked; TearDown removes
        // both variables again.
        qputenv("VARNETHOLM_ENDPOINT_IMAP", "imaps://127.0.0.1:" + QByteArray::number(serveur.port()));
        qputenv("VARNETHOLM_ENDPOINT_SMTP", "smtps://127.0.0.1:" + QByteArray::number(puits.port()));
        // English is chosen so texts such as "3 selected" and "Re: " can be compared literally.
        AppSettings::shared().setLanguageChoice(u"en"_s);
        alice.username = serveur.utilisateur();
        alice.hostText = serveur.adresse();
        // Alice's password is stored before any view exists, because the unlock step logs in with
        // it.
        Vault::setPassword(serveur.motDePasse(), alice);
        Presenter::reset();
    }

    void TearDown() override
    {
        qunsetenv("VARNETHOLM_ENDPOINT_IMAP");
        qunsetenv("VARNETHOLM_ENDPOINT_SMTP");
        Presenter::reset();
    }

    /// The identity of message n: a new inbox gives its messages the UIDs 1, 2, ... in order.
    QString id(int n) const
    {
        // The UID validity is taken from whatever the store holds for Alice, or 0 when it holds
        // nothing, so call this only after the first read. With validity 7, id(26) is
        // "<username>#7.26".
        const QList<MessageMail> lus = store.messages().value(alice.username);
        const qint64 validite = lus.isEmpty() ? 0 : lus.first().uidValidite;
        return alice.username + u'#' + QString::number(validite) + u'.' + QString::number(n);
    }

    /// The identities of the message rows, top to bottom.
    QStringList lignes(MailboxView& vue) const
    {
        // Only selectable items count, so the load-older row and error rows are left out; each row
        // keeps its identity under Qt::UserRole + 1.
        QStringList ids;
        for (int i = 0; i < vue.liste().count(); ++i) {
            if (vue.liste().item(i)->flags() & Qt::ItemIsSelectable) {
                ids.append(vue.liste().item(i)->data(Qt::UserRole + 1).toString());
            }
        }
        return ids;
    }

    void selectionner(MailboxView& vue, const QStringList& ids) const
    {
        // Clearing first makes the selection exactly ids; identities with no row are ignored.
        vue.liste().clearSelection();
        for (int i = 0; i < vue.liste().count(); ++i) {
            if (ids.contains(vue.liste().item(i)->data(Qt::UserRole + 1).toString())) {
                vue.liste().item(i)->setSelected(true);
            }
        }
    }

    bool attendre(const std::function<bool()>& condition)
    {
        // Waits at most 60 seconds of real time and returns false on timeout, which every caller
        // asserts.
        return processEventsUntil(condition, std::chrono::milliseconds(60000));
    }

    /// Unlocks through the lock screen's button and waits for the first read.
    void deverrouiller(MailboxView& vue)
    {
        // Precondition: the content must still be hidden behind the lock screen.
        ASSERT_FALSE(vue.contenuVisible());
        vue.verrou().findChild<QPushButton*>(u"unlockButton"_s)->click();
        ASSERT_TRUE(attendre([&] { return vue.contenuVisible(); }));
        // The read is done once a read time is recorded for Alice and no fetch remains in flight;
        // the server log is printed if it never settles.
        ASSERT_TRUE(attendre([&] { return store.lueLe(alice.username).has_value() && store.enCours().isEmpty(); }))
            << serveur.journal().toStdString();
    }

    // Members are built in declaration order: store needs badge and horloge, session needs
    // authentification and horloge, and puits reads serveur's address and password, so serveur
    // must come before it.
    TrustedTestAuthority autorite;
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
    DovecotServer serveur;
    SmtpSink puits{serveur.adresse(), serveur.motDePasse()};
    Credential alice{CredentialKind::email, u"Alice"_s, nullptr};
    // The view reads this list through a lambda, so the second test can replace it with two
    // accounts after construction.
    QList<Credential*> fiches{&alice};
};
} // namespace

TEST_F(MailboxVue, ReadMoveAndReplyThroughThePage)
{
    // The lambda captures this, so the view always sees the current fiches.
    MailboxView vue({}, {[this] { return fiches; }, store, session});
    vue.resize(1100, 700);
    vue.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(store.messages().isEmpty()) << "nothing is read while locked";
    deverrouiller(vue);

    // The newest 25, then the oldest after "Load older messages".
    ASSERT_EQ(lignes(vue).size(), 25);
    // Newest first: message 26 is the top row.
    EXPECT_EQ(lignes(vue).first(), id(26));
    // 26 - 20 = 6 unread messages counted on the badge.
    EXPECT_EQ(badge.count(), total - lus);
    auto* plusAnciens = vue.liste().findChild<QPushButton*>(u"loadOlderButton"_s);
    ASSERT_NE(plusAnciens, nullptr);
    plusAnciens->click();
    // After the click all 26 rows are present, the oldest is last, and the button is gone because
    // nothing older remains.
    ASSERT_TRUE(attendre([&] { return lignes(vue).size() == total; }));
    EXPECT_EQ(lignes(vue).last(), id(1));
    EXPECT_EQ(vue.liste().findChild<QPushButton*>(u"loadOlderButton"_s), nullptr);

    // Opening an unread message shows its text, and the row and the badge count it read.
    selectionner(vue, {id(25)});
    // Opening waits until the body is cached; the message then counts as read, taking the badge
    // from 6 to 5, and row 1 (message 25, second from the top) loses its unread mark.
    ASSERT_TRUE(attendre([&] { return vue.ecran().corpsCache().contains(id(25)); }));
    EXPECT_EQ(vue.panneau().findChild<QLabel*>(u"bodyLabel"_s)->text(), u"Corps du message 25"_s);
    EXPECT_EQ(vue.panneau().findChild<QLabel*>(u"subjectLabel"_s)->text(), u"Message 25"_s);
    EXPECT_EQ(badge.count(), total - lus - 1);
    EXPECT_FALSE(vue.ecran().content(Language::en).lignes.at(1).nonLu);

    // The reply to the shop's message reaches the sink, addressed to the bare address, quoting the text.
    selectionner(vue, {id(26)});
    ASSERT_TRUE(attendre([&] { return vue.ecran().corpsCache().contains(id(26)); }));
    vue.panneau().repondre().click();
    ASSERT_NE(vue.feuille(), nullptr);
    FeuilleReponse& feuille = *vue.feuille();
    // The display name is dropped from the From header, and the decoded subject gets "Re: ". The
    // quote starts after two empty lines, and the empty line between the two body lines is not
    // quoted.
    EXPECT_EQ(feuille.destinataire(), u"team@example.net"_s);
    EXPECT_EQ(feuille.sujet(), u"Re: Café"_s);
    EXPECT_EQ(feuille.texte(), u"\n\n> Bonjour Alice,\n> Votre commande est prête."_s);
    feuille.findChild<QPushButton*>(u"sendButton"_s)->click();
    // On timeout the sink's log is printed.
    ASSERT_TRUE(attendre([&] { return !puits.messages().isEmpty(); })) << puits.journal().toStdString();
    const SmtpSink::Message envoye = puits.messages().first();
    EXPECT_EQ(envoye.de, alice.username);
    EXPECT_EQ(envoye.pour, QStringList{u"team@example.net"_s});
    // The expected Subject header comes from SMTPClient's own encoder rather than from a literal;
    // on the wire the quoted lines end in CRLF.
    EXPECT_TRUE(envoye.donnees.contains("Subject: " + SMTPClient::encoderSujet(u"Re: Café"_s).toUtf8()))
        << envoye.donnees.toStdString();
    EXPECT_TRUE(envoye.donnees.contains("> Bonjour Alice,\r\n> Votre commande est pr\xc3\xaate."))
        << envoye.donnees.toStdString();
    ASSERT_TRUE(attendre([&] { return vue.feuille() == nullptr; })) << "closed after the send";

    // Message 21's text is read; three older messages then go to the Trash, and the inbox is renumbered.
    selectionner(vue, {id(21)});
    ASSERT_TRUE(attendre([&] { return vue.ecran().corpsCache().contains(id(21)); }));
    // Message 21's body was loaded first so the test can later show that the move drops it from
    // the cache.
    selectionner(vue, {id(1), id(2), id(3)});
    // Answers the coming confirmation with the first choice; the dialog title shows the count of
    // selected messages.
    Presenter::setNextChoice(0);
    vue.findChild<QPushButton*>(u"deleteButton"_s)->click();
    EXPECT_EQ(Presenter::messages().value(0).title, u"3 selected"_s);
    // While the move runs, the junk button and every context-menu action are disabled, because
    // sequence numbers shift once the messages leave the inbox.
    EXPECT_TRUE(vue.ecran().actionEnCours());
    EXPECT_FALSE(vue.findChild<QPushButton*>(u"junkButton"_s)->isEnabled());
    QObject menu;
    for (const QAction* action : vue.menuPour(id(5), &menu)) {
        EXPECT_FALSE(action->isEnabled()) << "no second move on numbers about to shift";
    }
    ASSERT_TRUE(attendre([&] { return !vue.ecran().actionEnCours() && store.enCours().isEmpty(); }));
    // Three messages land in the Trash, the selection is cleared, and 26 - 3 = 23 rows remain.
    EXPECT_EQ(serveur.nombreDans(u"Trash"_s), 3);
    EXPECT_TRUE(vue.ecran().selection().isEmpty());
    ASSERT_EQ(lignes(vue).size(), total - 3);

    // Message 21, now number 18, is still itself; its text, kept before the move, is read again.
    EXPECT_FALSE(vue.ecran().corpsCache().contains(id(21)));
    selectionner(vue, {id(21)});
    EXPECT_EQ(vue.panneau().content().sujet, u"Message 21"_s);
    ASSERT_TRUE(attendre([&] { return vue.ecran().corpsCache().contains(id(21)); }));
    EXPECT_EQ(vue.panneau().content().texte, u"Corps du message 21"_s);
    // The three removed messages were all older, so 21 - 3 = 18.
    EXPECT_EQ(vue.ecran().selectionne()->seq, 18);

    // Junk, at once, without confirmation.
    selectionner(vue, {id(4)});
    // No Presenter choice is queued: junk moves without a dialog. Message 4 is now the oldest;
    // afterwards 26 - 4 = 22 rows remain.
    vue.findChild<QPushButton*>(u"junkButton"_s)->click();
    ASSERT_TRUE(attendre([&] { return !vue.ecran().actionEnCours() && store.enCours().isEmpty(); }));
    EXPECT_EQ(serveur.nombreDans(u"Junk"_s), 1);
    EXPECT_TRUE(serveur.contenus(u"Junk"_s).value(0).contains("Subject: Message 4"));
    EXPECT_EQ(lignes(vue).size(), total - 4);
}

TEST_F(MailboxVue, TheScreensDrawInBothAppearances)
{
    // Bob shares the server but has a wrong password, so his read fails and produces the error row
    // drawn in the screenshots.
    Credential bob(CredentialKind::email, u"Bob"_s, nullptr);
    bob.username = u"bob@example.test"_s;
    bob.hostText = serveur.adresse();
    Vault::setPassword(u"wrong"_s, bob);
    fiches = {&alice, &bob};
    // When VARNETHOLM_SCREENSHOTS is set, each checked image is also saved there as
    // <name>-light.png or <name>-dark.png.
    const QString dossier = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    const auto verifier = [&](QWidget& ecran, const char* nom, Appearance apparence) {
        SCOPED_TRACE(nom);
        // A first paint in the given appearance is made and pending layout requests are flushed;
        // only the second paint is checked, so the image reflects the settled layout.
        fakes::paintedImage(ecran, apparence);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QImage image = fakes::paintedImage(ecran);
        // More than 20 pixels must lie within 16 of the theme's text colour for that appearance.
        EXPECT_GT(fakes::pixelsNear(image, Theme::text().resolved(apparence), 16), 20) << "texts in the theme";
        if (!dossier.isEmpty()) {
            QDir().mkpath(dossier);
            image.save(QDir(dossier).filePath(
                u"%1-%2.png"_s.arg(QLatin1String(nom), apparence == Appearance::dark ? u"dark"_s : u"light"_s)));
        }
    };

    MailboxView vue({}, {[this] { return fiches; }, store, session});
    vue.resize(1100, 640);
    vue.show();
    for (const Appearance apparence : {Appearance::light, Appearance::dark}) {
        verifier(vue, "mailbox-lock", apparence);
    }
    deverrouiller(vue);
    // Waits until Bob's error is recorded and no fetch is still running.
    ASSERT_TRUE(attendre([&] { return store.erreurs().contains(bob.username) && store.enCours().isEmpty(); }));
    ASSERT_NE(vue.liste().findChild<QWidget*>(u"errorRow"_s), nullptr);
    selectionner(vue, {id(26)});
    ASSERT_TRUE(attendre([&] { return vue.ecran().corpsCache().contains(id(26)); }));
    for (const Appearance apparence : {Appearance::light, Appearance::dark}) {
        verifier(vue, "mailbox-list-and-pane", apparence);
    }
    // Texts from outside are never read as markup.
    int textesExternes = 0;
    // Labels with these names show text taken from mail or from servers; each must be plain text
    // so markup in it is never rendered. More than 20 of them shows the check reached the rows and
    // not just the pane.
    for (const QLabel* label : vue.findChildren<QLabel*>()) {
        if (QStringList{u"senderLabel"_s, u"subjectLabel"_s, u"bodyLabel"_s, u"errorLabel"_s}.contains(
                label->objectName())) {
            ++textesExternes;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    EXPECT_GT(textesExternes, 20);

    // Carol has no stored password, so sending from this sheet fails and leaves an error for the
    // last screenshots.
    Credential sansMotDePasse(CredentialKind::email, u"Carol"_s, nullptr);
    sansMotDePasse.username = u"carol@example.test"_s;
    FeuilleReponse feuille(sansMotDePasse, *vue.ecran().selectionne(), u"Bonjour Alice,"_s, store);
    feuille.show();
    // Runs the send coroutine to completion before the error is checked.
    QCoro::waitFor(feuille.envoyer());
    ASSERT_FALSE(feuille.erreur().isEmpty());
    for (const Appearance apparence : {Appearance::light, Appearance::dark}) {
        verifier(feuille, "mailbox-reply-error", apparence);
    }
}
