/*
 * These tests drive the e-mail page widget through a fixture with a memory keychain, a virtual
 * clock, an in-memory store and a mailbox cache. The page shows its lock or its list according to
 * the vault session, and draws its rows again after each save of the store context. Reveal and
 * copy read passwords through Vault and the keychain. Deletion goes through the Presenter, whose
 * queued choices and answers decide each box and whose messages record what was shown. The host
 * deletion goes to a loopback cPanel server. Entries are inserted first; ouvrir() then saves and
 * builds the view. Rows are found by object name and "uid" property.
 */
#include "hosting/emails/EmailsParDomaineView.h"

#include "fakes/EventLoop.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/RightClick.h"
#include "fakes/mail/BoiteImapScriptee.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "kit/Verrou.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "navigation/Feuille.h"
#include "platform/async/VirtualClock.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/AppBadge.h"
#include "platform/ui/controls/SymbolButton.h"
#include "vault/Vault.h"
#include "vault/VaultSession.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <future>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
const QString emailsAdresse = u"contact+vente@exemple.fr"_s;
// The warning shown in every deletion confirmation.
const QString emailsAvertissement =
    u"Retirer de l'app garde la boîte intacte sur le serveur. La supprimer chez l'hébergeur efface la boîte ET "
    "tous ses messages — irréversible."_s;
// Added on a new line after the warning when the provider lacks its API token.
const QString emailsIndice =
    u"(Pour pouvoir la supprimer aussi chez l'hébergeur, renseignez le jeton d'API cPanel du fournisseur.)"_s;

// A cPanel answer that waits until the test lets it go, so the page can be looked at while the request runs.
// The server answers from a thread of its own, which waits here; while it waits the test asks the server
// nothing (its records are locked meanwhile) and reads `arrivee` instead.
struct EmailsReponseRetenue
{
    std::promise<void> depart;
    std::shared_future<void> attente = depart.get_future().share();
    // Shared so that each handler copy and the test read the same flag after the server thread
    // sets it.
    std::shared_ptr<std::atomic<bool>> arrivee = std::make_shared<std::atomic<bool>>(false);

    std::function<FakeResponse(const FakeRequest&)> reponse(QByteArray body)
    {
        // The handler copies the future and the flag, so it keeps them alive whatever happens to
        // this object.
        return [attente = attente, arrivee = arrivee, body](const FakeRequest&) {
            arrivee->store(true);
            // The 20-second cap ends the server thread's wait if the test never calls lacher.
            attente.wait_for(std::chrono::seconds(20));
            return FakeResponse::ok(body);
        };
    }
    bool recue() const
    {
        return arrivee->load();
    }
    // Call it once per object: a second set_value on a std::promise throws std::future_error.
    void lacher()
    {
        depart.set_value();
    }
};

class EmailsParDomaineViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // French, so that the button, alert and progress texts compare as written.
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        Presenter::reset();
    }
    void TearDown() override
    {
        // The view goes before the deferred deletions are run, so the widgets it leaves behind are
        // destroyed while the store, session and mailbox cache still exist.
        m_vue.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qunsetenv("VARNETHOLM_ENDPOINT_CPANEL");
        Presenter::reset();
    }

    Credential* fiche(const QString& username, const QString& label, const QString& motDePasse)
    {
        Credential* entree = m_context.insert(std::make_unique<Credential>(CredentialKind::email, label, nullptr));
        entree->username = username;
        // An empty password is never passed to Vault, so such an entry has no password stored. The
        // tests without a password rely on this.
        if (!motDePasse.isEmpty()) {
            Vault::setPassword(motDePasse, *entree);
        }
        return entree;
    }
    // The host of "exemple.fr": a complete cPanel provider (host and account with blanks around them).
    Fournisseur* hebergeur()
    {
        // The domain names its provider by the same string set as nom below.
        m_context.insert(std::make_unique<DomaineGere>(u"exemple.fr"_s, std::nullopt, 0, u"o2switch"_s));
        auto fournisseur = std::make_unique<Fournisseur>();
        fournisseur->nom = u"o2switch"_s;
        // The blanks around host and user are expected to be trimmed: the request is checked to
        // carry "cpanel compte:JETON".
        fournisseur->hoteCpanel = u"\tlocalhost "_s;
        fournisseur->utilisateurCpanel = u" compte"_s;
        Fournisseur* f = m_context.insert(std::move(fournisseur));
        // Set after insertion; the confirmation looks the token up each time it opens.
        f->setJetonAPI(u"JETON"_s);
        return f;
    }
    // Saves before building the view so the page starts from stored rows. Copies and opened sheets
    // are collected into m_copies and m_feuilles for the assertions.
    EmailsParDomaineView& ouvrir(std::optional<QString> domaine = std::nullopt)
    {
        EXPECT_TRUE(bool(m_context.save()));
        m_vue = std::make_unique<EmailsParDomaineView>(
            std::move(domaine),
            EmailsParDomaineView::Environment{m_context,
                                              m_session,
                                              m_boites,
                                              [this](const QString& texte) { m_copies.append(texte); },
                                              [this](const Feuille& feuille) {
                                                  m_feuilles.append(feuille);
                                              }});
        m_vue->resize(760, 600);
        m_vue->show();
        return *m_vue;
    }
    // The row of `entree` as drawn now.
    QWidget* rangee(const Credential& entree)
    {
        for (QWidget* row : m_vue->findChildren<QWidget*>(u"emailRow"_s)) {
            // Only a row visible within the view counts, so a row that still exists but is not
            // shown is not returned.
            if (row->property("uid").toString() == entree.uid && row->isVisibleTo(m_vue.get())) {
                return row;
            }
        }
        return nullptr;
    }
    void cliquer(const Credential& entree, const QString& bouton)
    {
        QWidget* row = rangee(entree);
        // An ASSERT here only leaves the helper; the calling test goes on.
        ASSERT_NE(row, nullptr);
        auto* button = row->findChild<SymbolButton*>(bouton);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString motDePasseAffiche(const Credential& entree)
    {
        QWidget* row = rangee(entree);
        // Empty when the entry has no visible row.
        return row ? row->findChild<QLabel*>(u"passwordLabel"_s)->text() : QString();
    }
    bool secretsPresents(const Credential& entree)
    {
        // secretsPresents and secretsAbsents are not each other's negation: with one secret
        // present and the other gone, both are false.
        return Keychain::load(Vault::comptePassword(entree)) && Keychain::load(Vault::compteCle(entree));
    }
    bool secretsAbsents(const Credential& entree)
    {
        return !Keychain::load(Vault::comptePassword(entree)) && !Keychain::load(Vault::compteCle(entree));
    }
    qint64 lignesEnregistrees()
    {
        // Counts rows in the stored table directly, past the context, so pending unsaved changes
        // do not count. -1 means the query failed.
        auto rows = m_store->select(u"SELECT count(*) FROM ZCREDENTIAL"_s);
        return rows.ok() ? rows->first().first().toLongLong() : -1;
    }
    // A loopback cPanel server behind the test authority, reached for the provider's host.
    void serveurCpanel(FakeHttpServer& serveur)
    {
        ASSERT_TRUE(serveur.listenTls(CertificateFactory::leaf()));
        qputenv("VARNETHOLM_ENDPOINT_CPANEL", "https://127.0.0.1:" + QByteArray::number(serveur.port()));
    }
    // The address's inbox in the mailbox cache, filled from a scripted IMAP server.
    void boiteEnCache(BoiteImapScriptee& imap, const QString& adresse)
    {
        // A separate Credential with the same address fills the cache, which is keyed by address,
        // as the check below shows.
        Credential lue(CredentialKind::email, adresse, nullptr);
        lue.username = adresse;
        imap.remplir(m_boites, lue, {false});
        ASSERT_TRUE(m_boites.messages().contains(adresse));
    }

    MemoryKeychain m_memory;
    KeychainGuard m_keychain{&m_memory};
    FakeOwnerAuthenticator m_owner;
    VirtualClock m_clock;
    VaultSession m_session{{&m_owner,
                            &m_clock,
                            [] { return qint64(15); },
                            [] {
                                return Language::fr;
                            }}};
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    store::ModelContext& m_context = m_store->mainContext();
    AppBadge m_badge{QDBusConnection(u"no-bus"_s)};
    MailboxStore m_boites{m_badge};
    QStringList m_copies;
    QList<Feuille> m_feuilles;
    // Declared last, so it is destroyed before the mailbox cache, store and session it borrows;
    // TearDown resets it earlier still.
    std::unique_ptr<EmailsParDomaineView> m_vue;
};
} // namespace

TEST_F(EmailsParDomaineViewTest, ThePageFollowsTheLockAndARefusedUnlockSaysSo)
{
    fiche(emailsAdresse, u"Contact"_s, u"pw"_s);
    EmailsParDomaineView& vue = ouvrir();
    EXPECT_FALSE(vue.listeVisible());
    auto* deverrouiller = vue.verrou().findChild<QPushButton*>(u"unlockButton"_s);
    auto* refus = vue.verrou().findChild<QLabel*>(u"refusalLabel"_s);
    ASSERT_NE(deverrouiller, nullptr);
    EXPECT_EQ(deverrouiller->text(), u"Déverrouiller"_s);
    // Both sentences of the explanation fit: centred, the label must still get its wrapped height.
    auto* explication = vue.verrou().findChild<QLabel*>(u"verrouExplication"_s);
    ASSERT_NE(explication, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The label must get at least the height its wrapped text asks for at its current width.
    EXPECT_GE(explication->height(), explication->heightForWidth(explication->width()));

    // Only the first click is refused; the next unlock goes through, as its comment says.
    m_owner.answers.push_back(OwnerAuthenticator::Answer::refused);
    QTest::mouseClick(deverrouiller, Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return refus->isVisibleTo(&vue); }));
    EXPECT_EQ(refus->text(), u"Authentification refusée."_s);
    EXPECT_FALSE(vue.listeVisible());

    QTest::mouseClick(deverrouiller, Qt::LeftButton); // granted this time
    ASSERT_TRUE(processEventsUntil([&] { return vue.listeVisible(); }));
    EXPECT_FALSE(vue.verrou().refusee());
    // Once unlocked, the stored entry has a visible row.
    EXPECT_NE(rangee(*m_context.fetch<Credential>().constFirst()), nullptr);

    m_clock.advance(std::chrono::minutes(16)); // the session's own auto-lock
    EXPECT_FALSE(m_session.unlocked());
    EXPECT_FALSE(vue.listeVisible());
    // The list returns on the session's own change, with no event processing in between.
    m_session.setUnlocked(true); // opened from another screen
    EXPECT_TRUE(vue.listeVisible());
}

TEST_F(EmailsParDomaineViewTest, ARevealKeepsTheValueReadUntilShownAgainWhileCopiesReadItAfresh)
{
    Credential* entree = fiche(emailsAdresse, u"Contact"_s, u"ancien"_s);
    m_session.setUnlocked(true);
    EmailsParDomaineView& vue = ouvrir();
    EXPECT_EQ(motDePasseAffiche(*entree), u"••••••••"_s);
    cliquer(*entree, u"revealButton"_s);
    // The icon turns to eye.slash while revealed.
    EXPECT_EQ(motDePasseAffiche(*entree), u"ancien"_s);
    EXPECT_EQ(rangee(*entree)->findChild<SymbolButton*>(u"revealButton"_s)->symbol(), u"eye.slash"_s);

    // Changed in the editor: the row is drawn again from the store, with the value read at the reveal.
    Vault::setPassword(u"nouveau"_s, *entree);
    entree->label = u"Contact (vente)"_s;
    EXPECT_TRUE(bool(m_context.save()));
    EXPECT_EQ(rangee(*entree)->findChild<QLabel*>(u"labelLabel"_s)->text(), u"Contact (vente)"_s);
    // The redraw keeps the value read at the reveal, not the one now in the keychain.
    EXPECT_EQ(motDePasseAffiche(*entree), u"ancien"_s);

    cliquer(*entree, u"copyButton"_s);
    // A copy reads the keychain afresh and gets the new value.
    EXPECT_EQ(m_copies, QStringList{u"nouveau"_s});

    // Hiding and revealing again rereads the keychain, showing "nouveau".
    cliquer(*entree, u"revealButton"_s);
    EXPECT_EQ(motDePasseAffiche(*entree), u"••••••••"_s);
    cliquer(*entree, u"revealButton"_s);
    EXPECT_EQ(motDePasseAffiche(*entree), u"nouveau"_s);
    EXPECT_TRUE(Presenter::messages().isEmpty());
    EXPECT_EQ(vue.erreurServeur(), std::nullopt);
}

TEST_F(EmailsParDomaineViewTest, WithoutAPasswordARevealShowsADashAndACopySaysSoAndCopiesNothing)
{
    Credential* entree = fiche(emailsAdresse, u"Contact"_s, QString());
    m_session.setUnlocked(true);
    EmailsParDomaineView& vue = ouvrir();
    cliquer(*entree, u"revealButton"_s);
    EXPECT_EQ(motDePasseAffiche(*entree), u"—"_s);

    // Queued before the click, this OK closes the alert the copy raises.
    Presenter::setNextAnswer(QMessageBox::Ok);
    cliquer(*entree, u"copyButton"_s);
    // The error is set as soon as the copy finds no password, before the alert has been seen.
    EXPECT_EQ(vue.erreurServeur(), u"Aucun mot de passe enregistré."_s);
    ASSERT_TRUE(processEventsUntil([] { return Presenter::messages().size() == 1; }));
    const Presenter::Message alerte = Presenter::messages().constFirst();
    // The alert carries the deletion title even for a copy.
    EXPECT_EQ(alerte.title, u"Supprimer l'adresse"_s);
    EXPECT_EQ(alerte.text, u"Aucun mot de passe enregistré."_s);
    // The error is cleared once the alert is answered.
    EXPECT_EQ(vue.erreurServeur(), std::nullopt); // OK dismissed it
    EXPECT_TRUE(m_copies.isEmpty());
}

TEST_F(EmailsParDomaineViewTest, AnUnreadablePasswordIsNotCalledMissingNotShownAsADashAndNotCopied)
{
    Credential* entree = fiche(emailsAdresse, u"Contact"_s, u"s3cret"_s);
    m_session.setUnlocked(true);
    EmailsParDomaineView& vue = ouvrir();
    // Reads fail from here on, as with a locked keychain, while the password stays stored.
    m_memory.setRefusesReads(true); // a locked keychain

    Presenter::setNextAnswer(QMessageBox::Ok);
    cliquer(*entree, u"copyButton"_s);
    // The read failure is reported as such, not as a missing password.
    EXPECT_EQ(vue.erreurServeur(), u"Le trousseau n'a pas pu être lu."_s);
    ASSERT_TRUE(processEventsUntil([] { return Presenter::messages().size() == 1; }));
    EXPECT_EQ(Presenter::messages().constFirst().text, u"Le trousseau n'a pas pu être lu."_s);
    EXPECT_TRUE(m_copies.isEmpty());

    Presenter::setNextAnswer(QMessageBox::Ok);
    cliquer(*entree, u"revealButton"_s);
    // A failed reveal keeps the bullets and leaves the row hidden. That is why the next reveal,
    // once reads work again, shows the secret instead of hiding it.
    EXPECT_EQ(motDePasseAffiche(*entree), u"••••••••"_s);
    ASSERT_TRUE(processEventsUntil([] { return Presenter::messages().size() == 2; }));
    EXPECT_EQ(Presenter::messages().at(1).text, u"Le trousseau n'a pas pu être lu."_s);

    m_memory.setRefusesReads(false);
    cliquer(*entree, u"revealButton"_s);
    EXPECT_EQ(motDePasseAffiche(*entree), u"s3cret"_s);
}

TEST_F(EmailsParDomaineViewTest, EachRowOffersFourNamedButtonsAndTheEditorOpensForOneOrANewEntry)
{
    Credential* entree = fiche(emailsAdresse, u"Contact"_s, u"pw"_s);
    m_session.setUnlocked(true);
    EmailsParDomaineView& vue = ouvrir();
    const std::pair<QString, QString> boutons[] = {
        {u"revealButton"_s, u"Mot de passe"_s},
        {u"copyButton"_s, u"Copier"_s},
        {u"openButton"_s, u"Ouvrir la fiche"_s},
        {u"deleteButton"_s, u"Supprimer l'adresse"_s},
    };
    for (const auto& [nom, texte] : boutons) {
        SCOPED_TRACE(nom.toStdString());
        auto* button = rangee(*entree)->findChild<SymbolButton*>(nom);
        ASSERT_NE(button, nullptr);
        // Each button's tooltip and accessible name carry the same text.
        EXPECT_EQ(button->toolTip(), texte);
        EXPECT_EQ(button->accessibleName(), texte);
    }

    cliquer(*entree, u"openButton"_s);
    auto* nouveau = vue.findChild<QPushButton*>(u"newAccessButton"_s);
    ASSERT_NE(nouveau, nullptr);
    EXPECT_EQ(nouveau->text(), u"Nouvel accès"_s);
    QTest::mouseClick(nouveau, Qt::LeftButton);
    // Open asks for the editor on this entry; New asks for a blank e-mail editor with no entry.
    EXPECT_EQ(
        m_feuilles,
        (QList<Feuille>{Feuille(Feuille::CredentialEditView{entree, CredentialKind::email, std::nullopt, nullptr}),
                        Feuille(Feuille::CredentialEditView{nullptr, CredentialKind::email, std::nullopt, nullptr})}));

    // What the editor saves shows through the store: a new entry gets its row, in its own section.
    Credential* cree = fiche(u"info@autre.fr"_s, QString(), QString());
    // An unsaved insertion draws nothing; the save below triggers the redraw.
    EXPECT_EQ(rangee(*cree), nullptr);
    EXPECT_TRUE(bool(m_context.save()));
    EXPECT_NE(rangee(*cree), nullptr);
    // exemple.fr and autre.fr.
    EXPECT_EQ(vue.content().sections.size(), 2);

    // The context menu holds the deletion too.
    const std::unique_ptr<QMenu> menu = vue.menuLigne(*entree);
    // The menu returned by menuLigne belongs to the caller and holds only the deletion.
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().constFirst()->text(), u"Supprimer l'adresse"_s);
    // No choice cancels the confirmation, so the row stays.
    Presenter::setNextChoice(std::nullopt);
    menu->actions().constFirst()->trigger();
    ASSERT_TRUE(processEventsUntil([] { return Presenter::messages().size() == 1; }));
    EXPECT_EQ(Presenter::messages().constFirst().title, u"Supprimer l'adresse"_s);
    EXPECT_NE(rangee(*entree), nullptr); // cancelled
}

// A row's menu opened by a right click stays while a reveal redraws the rows, the row it was asked on gone;
// its deletion, chosen then, still asks about that entry.
TEST_F(EmailsParDomaineViewTest, ARowsMenuOutlivesTheRedrawThatReplacesTheRow)
{
    Credential* entree = fiche(emailsAdresse, u"Contact"_s, u"pw"_s);
    m_session.setUnlocked(true);
    ouvrir();
    QPointer<QWidget> row = rangee(*entree);
    ASSERT_NE(row, nullptr);
    // The right click opens the row's menu as the active popup.
    fakes::rightClick(*row, QPoint(4, row->height() / 2));
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), u"emailRowMenu"_s);

    // A save elsewhere draws the rows again.
    Credential* autre = fiche(u"info@exemple.fr"_s, u"Info"_s, QString());
    ASSERT_TRUE(bool(m_context.save()));
    // Runs the deferred deletions so the replaced row is really destroyed; the QPointer then reads
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(row.isNull());
    EXPECT_NE(rangee(*autre), nullptr);
    ASSERT_FALSE(menu.isNull());
    // The menu outlived the redraw and is still the active popup.
    EXPECT_EQ(QApplication::activePopupWidget(), menu.data());

    Presenter::setNextChoice(0); // remove from the app
    QAction* supprimer = menu->actions().value(0);
    ASSERT_NE(supprimer, nullptr);
    // Clicks at the centre of the deletion action inside the popup.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(supprimer).center());
    ASSERT_TRUE(processEventsUntil([&] { return Presenter::messages().size() == 1 && !rangee(*entree); }));
    EXPECT_EQ(Presenter::messages().constFirst().title, u"Supprimer l'adresse"_s);
    // The entry asked about is removed, although its row was replaced before the choice.
    EXPECT_FALSE(entree->isAlive());
    EXPECT_NE(rangee(*autre), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The menu is deleted once its deferred deletion runs.
    EXPECT_TRUE(menu.isNull());
}

TEST_F(EmailsParDomaineViewTest, TheConfirmationOffersTheHostOnlyWhenItsCpanelIsComplete)
{
    Credential* entree = fiche(emailsAdresse, u"Contact"_s, u"pw"_s);
    Fournisseur* o2switch = hebergeur();
    m_session.setUnlocked(true);
    ouvrir();
    Presenter::setNextChoice(std::nullopt);
    // With the token set, this first confirmation offers the host as well.
    cliquer(*entree, u"deleteButton"_s);
    // The token is looked up each time the dialog opens: without it, no host.
    o2switch->setJetonAPI(QString());
    Presenter::setNextChoice(std::nullopt);
    cliquer(*entree, u"deleteButton"_s);

    const QList<Presenter::Message> shown = Presenter::messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].title, u"Supprimer l'adresse"_s);
    EXPECT_EQ(shown[0].actions,
              (QStringList{u"Retirer de l'app seulement"_s, u"Supprimer AUSSI la boîte chez o2switch"_s}));
    EXPECT_EQ(shown[0].text, emailsAvertissement);
    // Without the token, only the in-app removal is offered and the hint follows the warning.
    EXPECT_EQ(shown[1].actions, QStringList{u"Retirer de l'app seulement"_s});
    EXPECT_EQ(shown[1].text, emailsAvertissement + u'\n' + emailsIndice);
    EXPECT_NE(rangee(*entree), nullptr);
}

TEST_F(EmailsParDomaineViewTest, ADeletionAtTheHostShowsItsProgressThenRemovesTheEntryItsSecretsAndItsCache)
{
    // Its own thread keeps the held answer from blocking the test's event loop.
    FakeHttpServer cpanel(FakeHttpServer::Threading::ownThread);
    serveurCpanel(cpanel);
    EmailsReponseRetenue retenue;
    cpanel.onRequest("GET",
                     u"/execute/Email/delete_pop"_s,
                     retenue.reponse(R"({"result":{"status":1,"errors":null,"data":null}})"));
    BoiteImapScriptee imap;
    boiteEnCache(imap, emailsAdresse);
    Credential* entree = fiche(emailsAdresse, u"Contact"_s, u"pw"_s);
    Vault::setPrivateKey(u"cle"_s, *entree);
    Credential* autre = fiche(u"autre@exemple.fr"_s, QString(), u"pw2"_s);
    hebergeur();
    m_session.setUnlocked(true);
    EmailsParDomaineView& vue = ouvrir();

    // Choice 1 is the deletion at the host as well.
    Presenter::setNextChoice(1);
    cliquer(*entree, u"deleteButton"_s);
    ASSERT_TRUE(processEventsUntil([&] { return retenue.recue(); }));
    auto* progression = vue.findChild<QWidget*>(u"progressionRow"_s);
    EXPECT_TRUE(progression->isVisibleTo(&vue));
    EXPECT_EQ(vue.findChild<QLabel*>(u"progressionLabel"_s)->text(),
              u"Suppression de contact+vente@exemple.fr chez l'hébergeur…"_s);
    EXPECT_NE(rangee(*entree), nullptr); // nothing leaves the app before the host confirms

    retenue.lacher();
    ASSERT_TRUE(processEventsUntil([&] { return !progression->isVisibleTo(&vue); }));
    const FakeRequest requete = cpanel.requests().constFirst();
    // The local part goes in email, with '+' encoded as %2B, and the domain goes separately.
    EXPECT_EQ(requete.target, "/execute/Email/delete_pop?email=contact%2Bvente&domain=exemple.fr");
    EXPECT_EQ(requete.header("Authorization"), "cpanel compte:JETON");
    EXPECT_EQ(rangee(*entree), nullptr);
    EXPECT_NE(rangee(*autre), nullptr);
    // Only autre remains stored.
    EXPECT_EQ(lignesEnregistrees(), 1);
    EXPECT_TRUE(secretsAbsents(*entree));
    // The deleted address's inbox is dropped from the mailbox cache.
    EXPECT_FALSE(m_boites.messages().contains(emailsAdresse));
    EXPECT_EQ(Presenter::messages().size(), 1); // the confirmation, no alert
}

TEST_F(EmailsParDomaineViewTest, ARefusalAtTheHostShowsWhyAndKeepsTheEntryItsSecretsAndItsCache)
{
    FakeHttpServer cpanel;
    serveurCpanel(cpanel);
    // A status of 0 is read as a refusal.
    cpanel.on("GET", u"/execute/Email/delete_pop"_s, FakeResponse::ok(R"({"result":{"status":0}})"));
    BoiteImapScriptee imap;
    boiteEnCache(imap, emailsAdresse);
    Credential* entree = fiche(emailsAdresse, u"Contact"_s, u"pw"_s);
    Vault::setPrivateKey(u"cle"_s, *entree);
    hebergeur();
    m_session.setUnlocked(true);
    EmailsParDomaineView& vue = ouvrir();

    Presenter::setNextChoice(1);
    Presenter::setNextAnswer(QMessageBox::Ok);
    cliquer(*entree, u"deleteButton"_s);
    // Two messages: the confirmation, then the alert carrying the refusal.
    ASSERT_TRUE(processEventsUntil([] { return Presenter::messages().size() == 2; }));
    const Presenter::Message alerte = Presenter::messages().at(1);
    EXPECT_EQ(alerte.title, u"Supprimer l'adresse"_s);
    EXPECT_EQ(alerte.text, u"cPanel a refusé"_s);
    // The progress row is hidden again after the refusal.
    EXPECT_FALSE(vue.findChild<QWidget*>(u"progressionRow"_s)->isVisibleTo(&vue));
    EXPECT_NE(rangee(*entree), nullptr);
    EXPECT_EQ(lignesEnregistrees(), 1);
    EXPECT_TRUE(secretsPresents(*entree));
    EXPECT_TRUE(m_boites.messages().contains(emailsAdresse));
}

TEST_F(EmailsParDomaineViewTest, ARefusedSaveOfARemovalKeepsTheSecrets)
{
    Credential* entree = fiche(emailsAdresse, u"Contact"_s, u"pw"_s);
    Vault::setPrivateKey(u"cle"_s, *entree);
    m_session.setUnlocked(true);
    ouvrir();
    fakes::refuseWrites(*m_store, true);
    // Choice 0 removes from the app only, while the store refuses writes.
    Presenter::setNextChoice(0);
    cliquer(*entree, u"deleteButton"_s);
    // No provider is set up here, so only the in-app removal is offered.
    EXPECT_EQ(Presenter::messages().constFirst().actions, QStringList{u"Retirer de l'app seulement"_s});
    EXPECT_EQ(lignesEnregistrees(), 1);
    // The secrets stay because the save failed.
    EXPECT_TRUE(secretsPresents(*entree));

    fakes::refuseWrites(*m_store, false);
    // The removal stays pending in the context and is stored by the next successful save.
    EXPECT_TRUE(bool(m_context.save())); // the pending removal goes through once the store takes it
    EXPECT_EQ(lignesEnregistrees(), 0);
}

TEST_F(EmailsParDomaineViewTest, AHostDeletionEndingAfterItsEntryOrItsPageWentTouchesNothingGone)
{
    FakeHttpServer cpanel(FakeHttpServer::Threading::ownThread);
    serveurCpanel(cpanel);
    EmailsReponseRetenue retenue;
    cpanel.onRequest("GET", u"/execute/Email/delete_pop"_s, retenue.reponse(R"({"result":{"status":1}})"));
    BoiteImapScriptee imap;
    Credential* entree = fiche(emailsAdresse, u"Contact"_s, u"pw"_s);
    Credential* seconde = fiche(u"second@exemple.fr"_s, QString(), u"pw2"_s);
    hebergeur();
    m_session.setUnlocked(true);
    EmailsParDomaineView& vue = ouvrir();

    Presenter::setNextChoice(1);
    cliquer(*entree, u"deleteButton"_s);
    ASSERT_TRUE(processEventsUntil([&] { return retenue.recue(); }));
    // Meanwhile the entry is removed from the app, and the same address comes back as a new entry whose
    // inbox is cached, with an edit not saved yet.
    Presenter::setNextChoice(0);
    cliquer(*entree, u"deleteButton"_s);
    // Only seconde remains stored.
    EXPECT_EQ(lignesEnregistrees(), 1);
    Credential* revenue = fiche(emailsAdresse, u"Revenue"_s, u"pw3"_s);
    EXPECT_TRUE(bool(m_context.save()));
    boiteEnCache(imap, emailsAdresse);
    // An edit left unsaved, to see whether the late success saves the context.
    seconde->label = u"pas encore enregistré"_s;

    retenue.lacher();
    ASSERT_TRUE(processEventsUntil([&] { return vue.content().progression.isEmpty(); }));
    // The late success leaves the new entry's cached inbox, its password and the unsaved edit as
    // they were.
    EXPECT_TRUE(m_boites.messages().contains(emailsAdresse));
    EXPECT_TRUE(Keychain::load(Vault::comptePassword(*revenue)));
    EXPECT_TRUE(m_context.hasChanges()); // the late success saved nothing
    EXPECT_EQ(lignesEnregistrees(), 2);

    // A page closed while its deletion runs: the deletion still ends, and removes its entry.
    EmailsReponseRetenue seconda;
    cpanel.onRequest("GET", u"/execute/Email/delete_pop"_s, seconda.reponse(R"({"result":{"status":1}})"));
    Presenter::setNextChoice(1);
    cliquer(*revenue, u"deleteButton"_s);
    ASSERT_TRUE(processEventsUntil([&] { return seconda.recue(); }));
    // The page is destroyed while the request is held.
    m_vue.reset();
    seconda.lacher();
    // The deletion still ends after its page is gone, and removes its entry, its secrets and the
    // cached inbox.
    ASSERT_TRUE(processEventsUntil([&] { return revenue->isDeleted(); }));
    EXPECT_TRUE(secretsAbsents(*revenue));
    EXPECT_FALSE(m_boites.messages().contains(emailsAdresse));
}

TEST_F(EmailsParDomaineViewTest, AnEntryOfASiteMovesWithTheSitesAddress)
{
    Site* site = m_context.insert(std::make_unique<Site>(u"Boutique"_s,
                                                         u"https://www.boutique.org"_s,
                                                         QString(),
                                                         QString(),
                                                         QString(),
                                                         0,
                                                         200,
                                                         nullptr));
    fiche(u"ventes"_s, u"Ventes"_s, QString())->site = site;
    m_session.setUnlocked(true);
    EmailsParDomaineView& vue = ouvrir();
    ASSERT_EQ(vue.content().sections.size(), 1);
    EXPECT_EQ(vue.content().sections.constFirst().entete, u"boutique.org"_s);

    // Changing the site's address and saving moves the entry to boutique.fr; the "shop." prefix is
    // dropped from the header too.
    site->urlString = u"https://shop.boutique.fr"_s;
    EXPECT_TRUE(bool(m_context.save()));
    ASSERT_EQ(vue.content().sections.size(), 1);
    EXPECT_EQ(vue.content().sections.constFirst().entete, u"boutique.fr"_s);
}
