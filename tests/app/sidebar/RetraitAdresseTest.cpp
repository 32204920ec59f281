/*
 * Tests removing an e-mail address entry. retraitAdresseContent builds the dialog's title, message
 * and actions from the provider and the language. In the fixture, SplitRoot shows that dialog when
 * its state is given an address to remove. The scripted Presenter picks the answer and records
 * every message shown. Removing from the app takes away the entry, its two keychain secrets and
 * its cached inbox. Asking the host first sends a cPanel delete request to a loopback server.
 * retirerAdresse is also called directly, to show that a refused save keeps everything and that a
 * later save completes the removal.
 */
#include "hosting/emails/RetraitAdresse.h"

#include "app/navigation/SplitRoot.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/RecordingMonitor.h"
#include "fakes/mail/BoiteImapScriptee.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/Keychain.h"
#include "model/vault/Credential.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/Store.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/AppBadge.h"
#include "vault/Vault.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// The plus sign in the local part is sent percent-encoded as %2B.
const QString adresse = u"contact+vente@exemple.fr"_s;
const QString retirer = u"Retirer de l'app seulement"_s;
// The hint is added to the message only when no provider is known.
const QString indice =
    u"(Pour pouvoir la supprimer aussi chez l'hébergeur, renseignez le jeton d'API cPanel du fournisseur.)"_s;

// A store with one e-mail entry holding both secrets and a cached inbox, a loopback cPanel server behind the
// test authority, and a split view to ask for the removal.
struct RetraitFixture
{
    MemoryKeychain keychain;
    TrustedTestAuthority trust;
    FakeHttpServer cpanel;
    BoiteImapScriptee serveurBoites;
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    RecordingMonitor monitor;
    AppBadge badge{QDBusConnection(u"no-bus"_s)};
    // boites reports to the badge, so filling or dropping a cached inbox shows in the badge's
    // count and visibility.
    MailboxStore boites{badge};
    AppServices services;
    Credential* entree = nullptr;
    std::unique_ptr<SplitRoot> root;

    explicit RetraitFixture(bool withProvider)
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        // Secrets go to the in-memory keychain; the destructor clears the backend again.
        Keychain::setBackend(&keychain);
        // Clears what an earlier test left, so messages() counts only this fixture's dialogs.
        Presenter::reset();
        EXPECT_TRUE(cpanel.listenTls(CertificateFactory::leaf()));
        // Points the cPanel endpoint at the TLS server on loopback, on whatever port it took.
        qputenv("VARNETHOLM_ENDPOINT_CPANEL", "https://127.0.0.1:" + QByteArray::number(cpanel.port()));
        store::ModelContext& context = store->mainContext();
        entree = context.insert(std::make_unique<Credential>(CredentialKind::email, u"Contact"_s, nullptr));
        entree->username = adresse;
        // The managed domain names its provider as o2switch; a matching Fournisseur exists only
        // when withProvider is true.
        context.insert(std::make_unique<DomaineGere>(u"exemple.fr"_s, std::nullopt, 0, u"o2switch"_s));
        if (withProvider) {
            auto fournisseur = std::make_unique<Fournisseur>();
            fournisseur->nom = u"o2switch"_s;
            fournisseur->hoteCpanel = u"\tlocalhost "_s; // trimmed of spaces and tabs before use
            // The leading space is trimmed too: the request header reads "cpanel compte:JETON".
            fournisseur->utilisateurCpanel = u" compte"_s;
            context.insert(std::move(fournisseur))->setJetonAPI(u"JETON"_s);
        }
        EXPECT_TRUE(context.save().ok());
        // The entry has two secrets, its password and its key; both must go or stay together.
        EXPECT_TRUE(Keychain::save(Vault::comptePassword(*entree), "mot de passe"));
        EXPECT_TRUE(Keychain::save(Vault::compteCle(*entree), "cle"));
        // A separate credential with the same address fills the cached inbox, which brings the
        // badge count to 1.
        Credential lue(CredentialKind::email, adresse, nullptr);
        lue.username = adresse;
        serveurBoites.remplir(boites, lue, {false});
        EXPECT_EQ(badge.count(), 1);
        // Built last, once the store holds the saved entry.
        root = std::make_unique<SplitRoot>(services, PageArguments{context, monitor, {}}, boites);
    }
    ~RetraitFixture()
    {
        // The split view goes before the endpoint and the keychain backend it may still use.
        root.reset();
        qunsetenv("VARNETHOLM_ENDPOINT_CPANEL");
        Keychain::setBackend(nullptr);
    }

    // Asks for the removal from the sidebar and lets the queued dialog run with the answer given.
    void demander(std::optional<int> choix)
    {
        // The choice is the index into the dialog's actions: 0 removes from the app only, 1 also
        // deletes at the host, and nullopt cancels.
        Presenter::setNextChoice(choix);
        root->state().setAdresseASupprimer(entree);
        // The dialog is queued, so it runs only here.
        QCoreApplication::processEvents();
    }

    bool entreePresente()
    {
        // Checks the in-memory context, whereas entreeEnregistree reads the file.
        return store->mainContext().fetch<Credential>().contains(entree);
    }
    bool secretsPresents()
    {
        return Keychain::load(Vault::comptePassword(*entree)) && Keychain::load(Vault::compteCle(*entree));
    }
    bool secretsAbsents()
    {
        // This is not the negation of secretsPresents: it needs both secrets gone.
        return !Keychain::load(Vault::comptePassword(*entree)) && !Keychain::load(Vault::compteCle(*entree));
    }
    bool entreeEnregistree()
    {
        auto rows = store->select(u"SELECT count(*) FROM ZCREDENTIAL"_s);
        // The fixture writes exactly one credential, so a count of 1 means the entry is still in
        // the file.
        return rows.ok() && rows->first().first().toLongLong() == 1;
    }
};
} // namespace

// With a provider there are two actions and no hint; without one there is a single action and the
// message gains a line break before the hint.
TEST(RetraitAdresse, TheDialogOffersTheHostOnlyWhenOneCanDeleteTheMailbox)
{
    const struct
    {
        Language language;
        std::optional<QString> fournisseur;
        QStringList actions;
        bool indice;
    } cases[] = {
        {Language::fr, u"o2switch"_s, {retirer, u"Supprimer AUSSI la boîte chez o2switch"_s}, false},
        {Language::fr, std::nullopt, {retirer}, true},
        {Language::en, u"OVH"_s, {u"Remove from the app only"_s, u"ALSO delete the mailbox at OVH"_s}, false},
        {Language::es, std::nullopt, {u"Quitar solo de la app"_s}, true},
        {Language::de, u"OVH"_s, {u"Nur aus der App entfernen"_s, u"Postfach bei OVH MIT löschen"_s}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(language::rawValue(c.language).toStdString());
        const RetraitAdresseContent content = retraitAdresseContent(c.fournisseur, c.language);
        EXPECT_EQ(content.actions, c.actions);
        EXPECT_EQ(content.message.contains(u'\n'), c.indice);
    }
    const RetraitAdresseContent sans = retraitAdresseContent(std::nullopt, Language::fr);
    EXPECT_EQ(sans.titre, u"Supprimer l'adresse"_s);
    EXPECT_EQ(sans.message,
              u"Retirer de l'app garde la boîte intacte sur le serveur. La supprimer chez l'hébergeur efface la "
              "boîte ET tous ses messages — irréversible.\n"_s
                  + indice);
}

TEST(RetraitAdresse, DeletedAtTheHostTheEntryItsSecretsAndItsCacheGo)
{
    RetraitFixture fixture(true);
    // A status of 1 is the host's success answer.
    fixture.cpanel.on("GET",
                      u"/execute/Email/delete_pop"_s,
                      FakeResponse::ok(R"({"result":{"status":1,"errors":null,"data":null}})"));
    fixture.demander(1);
    // The host deletion is asynchronous, so this waits until the entry leaves the context.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.entreePresente(); }));
    ASSERT_EQ(fixture.cpanel.requestCount(), 1);
    const FakeRequest request = fixture.cpanel.requests().constFirst();
    // The address is split at the @ into the email and domain parameters.
    EXPECT_EQ(request.target, "/execute/Email/delete_pop?email=contact%2Bvente&domain=exemple.fr");
    EXPECT_EQ(request.header("Authorization"), "cpanel compte:JETON");
    EXPECT_FALSE(fixture.entreeEnregistree());
    EXPECT_TRUE(fixture.secretsAbsents());
    EXPECT_FALSE(fixture.boites.messages().contains(adresse));
    EXPECT_FALSE(fixture.badge.visible());
    // The request is cleared once it has been handled.
    EXPECT_EQ(fixture.root->state().adresseASupprimer(), nullptr);
    const QList<Presenter::Message> shown = Presenter::messages();
    ASSERT_EQ(shown.size(), 1); // the dialog, no alert
    EXPECT_EQ(shown[0].actions, (QStringList{retirer, u"Supprimer AUSSI la boîte chez o2switch"_s}));
    EXPECT_FALSE(shown[0].text.contains(indice));
}

// A host answer with status 0 shows its first error text, and an HTTP 403 shows "HTTP 403"; in
// both cases the entry, its secrets, its cache and the badge stay.
TEST(RetraitAdresse, AFailedDeletionAtTheHostShowsWhyAndRemovesNothing)
{
    const struct
    {
        const char* why;
        FakeResponse response;
        QString alert;
    } cases[] = {
        {"refused by the host",
         FakeResponse::ok(R"({"result":{"status":0,"errors":["No such account"]}})"),
         u"No such account"_s},
        {"forbidden", FakeResponse::withStatus(403), u"HTTP 403"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        RetraitFixture fixture(true);
        fixture.cpanel.on("GET", u"/execute/Email/delete_pop"_s, c.response);
        // Answers the alert that follows the failure; the dialog then the alert make two messages.
        Presenter::setNextAnswer(QMessageBox::Ok); // the alert's only button
        fixture.demander(1);
        ASSERT_TRUE(QTest::qWaitFor([] { return Presenter::messages().size() == 2; }));
        const Presenter::Message alert = Presenter::messages().at(1);
        EXPECT_EQ(alert.title, u"Supprimer l'adresse"_s);
        EXPECT_EQ(alert.text, c.alert);
        EXPECT_EQ(fixture.root->state().erreurSuppressionBoite(), std::nullopt); // OK lowered it
        EXPECT_EQ(fixture.cpanel.requestCount(), 1);
        EXPECT_TRUE(fixture.entreePresente());
        EXPECT_TRUE(fixture.entreeEnregistree());
        EXPECT_TRUE(fixture.secretsPresents());
        EXPECT_TRUE(fixture.boites.messages().contains(adresse));
        EXPECT_EQ(fixture.badge.count(), 1);
    }
}

TEST(RetraitAdresse, WithoutAProviderOnlyTheAppRemovalIsOfferedAndNothingIsSent)
{
    RetraitFixture fixture(false);
    fixture.demander(std::nullopt); // cancelled
    ASSERT_EQ(Presenter::messages().size(), 1);
    const Presenter::Message dialog = Presenter::messages().constFirst();
    EXPECT_EQ(dialog.actions, QStringList{retirer});
    // Without a provider the message ends with a line break and the hint.
    EXPECT_TRUE(dialog.text.endsWith(u'\n' + indice));
    EXPECT_EQ(fixture.root->state().adresseASupprimer(), nullptr);
    EXPECT_TRUE(fixture.entreePresente());
    EXPECT_TRUE(fixture.secretsPresents());

    fixture.demander(0);
    // An app-only removal finishes within the queued dialog, so no wait is needed.
    EXPECT_FALSE(fixture.entreePresente());
    EXPECT_FALSE(fixture.entreeEnregistree());
    EXPECT_TRUE(fixture.secretsAbsents());
    EXPECT_FALSE(fixture.boites.messages().contains(adresse));
    // Without a provider no request reaches the host.
    EXPECT_EQ(fixture.cpanel.requestCount(), 0);
}

TEST(RetraitAdresse, ARefusedSaveKeepsTheSecretsAndTheCache)
{
    RetraitFixture fixture(true);
    // Saves now fail, so retirerAdresse reports false and leaves the file, the secrets and the
    // cache as they were.
    fakes::refuseWrites(*fixture.store, true);
    EXPECT_FALSE(retirerAdresse(*fixture.entree, fixture.store->mainContext(), fixture.boites));
    EXPECT_TRUE(fixture.entreeEnregistree());
    EXPECT_TRUE(fixture.secretsPresents());
    EXPECT_TRUE(fixture.boites.messages().contains(adresse));

    // Once the store takes the save, the same removal completes.
    fakes::refuseWrites(*fixture.store, false);
    // The same entry object can be removed again once saves succeed.
    EXPECT_TRUE(retirerAdresse(*fixture.entree, fixture.store->mainContext(), fixture.boites));
    EXPECT_FALSE(fixture.entreeEnregistree());
    EXPECT_TRUE(fixture.secretsAbsents());
    EXPECT_FALSE(fixture.boites.messages().contains(adresse));
}

TEST(RetraitAdresse, ARemovalARefusedSaveLeftPendingIsFinishedByTheNextSaveThatWritesIt)
{
    RetraitFixture fixture(false);
    store::ModelContext& context = fixture.store->mainContext();
    fakes::refuseWrites(*fixture.store, true);
    EXPECT_FALSE(retirerAdresse(*fixture.entree, context, fixture.boites));
    fakes::refuseWrites(*fixture.store, false);
    EXPECT_TRUE(fixture.secretsPresents()); // the entry is still in the file, with what goes with it
    EXPECT_TRUE(fixture.boites.messages().contains(adresse));

    // A save of something else writes the removal: the secrets and the cached inbox go with it.
    context.fetch<DomaineGere>().constFirst()->ordre = 4;
    ASSERT_TRUE(VRN_ENREGISTRER(context));
    EXPECT_FALSE(fixture.entreeEnregistree());
    EXPECT_TRUE(fixture.secretsAbsents());
    EXPECT_FALSE(fixture.boites.messages().contains(adresse));
}
