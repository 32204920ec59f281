/*
 * Drives the credential editor sheet through its real widgets and checks three things: which
 * sections, pickers and links each credential kind shows, how picks reach the sheet's state, and
 * what saving, cancelling and deleting leave in the store and the keychain. The fixture opens an
 * in-memory store, installs a memory keychain through a guard, and builds a vault session from an
 * owner authenticator, a virtual clock and two fixed callbacks. Each test inserts rows through the
 * main model context and saves them, then opens a CredentialEditView with ouvrir. Widgets are
 * looked up by object name. Several tests save the context while a sheet is open to show that its
 * pickers follow the store.
 */
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/RecordingWebHandler.h"
#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/async/VirtualClock.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/WindowAppearance.h"
#include "vault/Vault.h"
#include "vault/VaultSession.h"
#include "vault/editor/ChoixSymboles.h"
#include "vault/editor/CredentialEditView.h"
#include "vault/editor/LienEditeur.h"
#include "vault/editor/ListeLignes.h"
#include "vault/social/MesureSociale.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
class CredentialEditSectionsTest : public testing::Test
{
protected:
    // AppSettings::shared() is process-wide, so every test sets French and automatic appearance
    // again instead of relying on what an earlier test left. The assertions compare French labels.
    void SetUp() override
    {
        ASSERT_TRUE(m_store);
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        AppSettings::shared().setApparenceChoix(u"auto"_s);
        // Presenter is reset before and after each test so that messages() holds only this test's
        // prompts; the deletion test's size check relies on that.
        Presenter::reset();
    }
    void TearDown() override
    {
        Presenter::reset();
    }

    store::ModelContext& context()
    {
        return m_store->mainContext();
    }

    // Inserts a credential with no site and saves at once, returning the pointer the context
    // keeps. A failed save is a non-fatal failure, so the test goes on with that pointer.
    Credential* inserer(CredentialKind kind, const QString& label)
    {
        Credential* entree = context().insert(std::make_unique<Credential>(kind, label, nullptr));
        EXPECT_TRUE(context().save().ok());
        return entree;
    }

    // Only the name and the URL are set; brands and site labels in the pickers are derived from
    // the URL that is saved.
    Site* site(const QString& name, const QString& url)
    {
        auto nouveau = std::make_unique<Site>();
        nouveau->name = name;
        nouveau->urlString = url;
        Site* s = context().insert(std::move(nouveau));
        EXPECT_TRUE(context().save().ok());
        return s;
    }

    // A null entry opens a new credential of the given kind; type, when given, is passed through
    // as the database entry type. The sheet is shown so that isVisible and isVisibleTo are
    // meaningful, and the caller owns it until scope end.
    std::unique_ptr<CredentialEditView>
    ouvrir(Credential* entree, CredentialKind kind, std::optional<DBEntryType> type = std::nullopt)
    {
        auto vue = std::make_unique<CredentialEditView>(context(), entree, kind, type, nullptr, m_session);
        vue->show();
        return vue;
    }

    // Counts the rows the store holds by running SQL on it, so a removal still pending in the
    // context is not counted as gone.
    qint64 lignesTable(const QString& table)
    {
        const auto lignes = m_store->select(u"SELECT COUNT(*) FROM %1"_s.arg(table));
        EXPECT_TRUE(lignes.ok());
        // The first column of the first row holds the count; -1 on a failed query never equals an
        // expected count.
        return lignes.ok() ? lignes.value().value(0).value(0).toLongLong() : -1;
    }

    /// The titles of the identifier rows shown, top to bottom.
    static QStringList identifiantsMontres(CredentialEditView& vue)
    {
        QStringList titres;
        for (QWidget* rangee : vue.section(SectionEditeur::identifiants)->findChildren<QWidget*>(u"identifiantRow"_s)) {
            // Rows that do not apply stay children of the section but hidden, so isHidden filters
            // them, and the accessible name carries the row's title.
            if (!rangee->isHidden()) {
                titres.append(rangee->accessibleName());
            }
        }
        return titres;
    }

    // Item texts in index order, without the placeholder, so a test can compare the whole menu at
    // once.
    static QStringList options(QComboBox& picker)
    {
        QStringList textes;
        for (int i = 0; i < picker.count(); ++i) {
            textes.append(picker.itemText(i));
        }
        return textes;
    }

    static QStringList textesLignes(const QList<LigneURI>& lignes)
    {
        QStringList textes;
        for (const LigneURI& ligne : lignes) {
            textes.append(ligne.texte);
        }
        return textes;
    }

    // Members are built in declaration order: the guard takes the keychain's address and the
    // session takes the authenticator's and the clock's, all declared above them, so they exist
    // first and are destroyed last.
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    MemoryKeychain m_keychain;
    KeychainGuard m_guard{&m_keychain};
    FakeOwnerAuthenticator m_authenticator;
    VirtualClock m_clock;
    // The two callbacks return fixed values, and the language callback returns French to match the
    // settings chosen in SetUp.
    VaultSession m_session{{&m_authenticator,
                            &m_clock,
                            [] { return qint64(15); },
                            [] {
                                return Language::fr;
                            }}};
};
} // namespace

// Every kind is opened as a new entry: only social gets the brand picker, and every kind except
// social and google gets the linked-site picker.
TEST_F(CredentialEditSectionsTest, TheKindDecidesBetweenTheBrandPickerTheLinkedSitePickerAndNeither)
{
    for (const CredentialKind kind : credentialKind::allCases) {
        SCOPED_TRACE(int(kind));
        auto vue = ouvrir(nullptr, kind);
        auto* marques = vue->findChild<QComboBox*>(u"marquePicker"_s);
        auto* sites = vue->findChild<QComboBox*>(u"sitePicker"_s);
        EXPECT_EQ(marques != nullptr, kind == CredentialKind::social);
        EXPECT_EQ(sites != nullptr, kind != CredentialKind::social && kind != CredentialKind::google);
        // With no site in the store, only the empty choice.
        if (marques) {
            EXPECT_EQ(options(*marques), QStringList{u"Sans marque"_s});
        }
        if (sites) {
            EXPECT_EQ(options(*sites), QStringList{u"Aucun"_s});
            EXPECT_EQ(sites->currentIndex(), 0);
        }
    }

    // Both sheets are opened before any site exists, so the option lists checked below show that
    // the pickers follow later saves.
    auto social = ouvrir(nullptr, CredentialKind::social);
    auto acces = ouvrir(nullptr, CredentialKind::siteAccess);
    site(u"Vitrine"_s, u"https://a.b.example.com"_s);
    Site* blog = site(u"Blog"_s, u"http://EXAMPLE.com"_s);
    // The blog's URL is changed before the save, and its options come from the new URL, so the
    // pickers read the saved value, not the one given at insertion.
    blog->urlString = u"https://blog.example.org/"_s;
    ASSERT_TRUE(context().save().ok()); // the sheets follow the store
    auto* marques = social->findChild<QComboBox*>(u"marquePicker"_s);
    // Each site host gives one brand after the empty choice: a.b.example.com reduces to
    // example.com and blog.example.org to example.org.
    EXPECT_EQ(options(*marques), (QStringList{u"Sans marque"_s, u"example.com"_s, u"example.org"_s}));
    auto* sites = acces->findChild<QComboBox*>(u"sitePicker"_s);
    // Site options read as name, a dash, then host, with Blog before Vitrine, after the empty
    // choice Aucun.
    EXPECT_EQ(options(*sites), (QStringList{u"Aucun"_s, u"Blog — blog.example.org"_s, u"Vitrine — a.b.example.com"_s}));

    // Because of that order index 1 is Blog, and choosing it sets siteRef to that very Site
    // pointer.
    sites->setCurrentIndex(1);
    EXPECT_EQ(acces->etat().siteRef, blog);
    marques->setCurrentIndex(1);
    // Choosing a brand option stores its text as the state's marque.
    EXPECT_EQ(social->etat().marque, u"example.com"_s);
}

TEST_F(CredentialEditSectionsTest, TwoSitesOfOneDomainGiveOneBrandAndALoadedBrandOutsideTheListIsSavedAsItIs)
{
    // a.b.example.com and EXAMPLE.com both reduce to example.com, so the brand list holds it only
    // once.
    site(u"A"_s, u"https://a.b.example.com"_s);
    site(u"B"_s, u"http://EXAMPLE.com"_s);
    Credential* entree = inserer(CredentialKind::social, u"Acme Instagram"_s);
    // A scope of * matches no brand option.
    entree->domainScope = u"*"_s;
    ASSERT_TRUE(context().save().ok());
    auto vue = ouvrir(entree, CredentialKind::social);
    auto* marques = vue->findChild<QComboBox*>(u"marquePicker"_s);
    EXPECT_EQ(options(*marques), (QStringList{u"Sans marque"_s, u"example.com"_s}));
    // The picker selects nothing and shows the loaded scope only as placeholder text; saving then
    // writes * back unchanged rather than an empty brand.
    EXPECT_EQ(marques->currentIndex(), -1); // none of the options
    EXPECT_EQ(marques->currentText(), QString());
    EXPECT_EQ(marques->placeholderText(), u"*"_s); // but shown as it is
    vue->etat().label = u"Acme Instagram"_s;
    vue->enregistrer();
    EXPECT_EQ(entree->domainScope, u"*"_s);
}

TEST_F(CredentialEditSectionsTest, TheSiteAccountSwitchShowsTheDatePickerWhichKeepsItsDateWhileHidden)
{
    auto vue = ouvrir(nullptr, CredentialKind::siteAccess);
    auto* roles = vue->findChild<QComboBox*>(u"accesPicker"_s);
    ASSERT_NE(roles, nullptr);
    // The roles come in this order, with Modérateur last after Autre, so index 6 picks the
    // moderator role.
    EXPECT_EQ(options(*roles),
              (QStringList{u"Administrateur"_s,
                           u"Éditeur"_s,
                           u"Auteur"_s,
                           u"Abonné"_s,
                           u"Propriétaire"_s,
                           u"Autre"_s,
                           u"Modérateur"_s}));
    roles->setCurrentIndex(6);
    EXPECT_EQ(vue->etat().accessRole, AccessRole::moderator);

    auto* connue = vue->findChild<QCheckBox*>(u"dateConnueSwitch"_s);
    auto* date = vue->findChild<QDateTimeEdit*>(u"inscritLePicker"_s);
    ASSERT_NE(connue, nullptr);
    ASSERT_NE(date, nullptr);
    // isVisibleTo judges visibility relative to the sheet, so the check holds whether or not the
    // window is mapped.
    EXPECT_FALSE(date->isVisibleTo(vue.get()));
    connue->click();
    EXPECT_TRUE(date->isVisibleTo(vue.get()));
    const QDateTime choisie(QDate(2021, 3, 14), QTime(9, 26));
    date->setDateTime(choisie);
    EXPECT_EQ(vue->etat().joinedAt, choisie);
    // Turning the switch off only hides the picker; turning it back on shows the chosen date
    // again, not a fresh one.
    connue->click();
    EXPECT_FALSE(date->isVisibleTo(vue.get()));
    connue->click();
    EXPECT_EQ(date->dateTime(), choisie);
}

TEST_F(CredentialEditSectionsTest, LinksOpenThroughTheWebOpenerAndOnlyForWebAddresses)
{
    // Every link click below is recorded in navigateur.opened instead of opening a browser, three
    // in all by the end.
    RecordingWebHandler navigateur;

    auto ia = ouvrir(nullptr, CredentialKind::ai);
    auto* fournisseurs = ia->findChild<QComboBox*>(u"fournisseurPicker"_s);
    auto* cles = ia->findChild<LienEditeur*>(u"clesIALink"_s);
    // A new AI entry starts on Gemini, whose keys-page link is shown.
    EXPECT_EQ(fournisseurs->currentText(), u"Gemini"_s);
    EXPECT_FALSE(cles->isHidden());
    EXPECT_EQ(cles->text(), u"Ouvrir la page des clés API"_s);
    // Index 5 is Autre IA, which has no keys page, so the link hides; index 2 shows it again.
    fournisseurs->setCurrentIndex(5);
    EXPECT_EQ(fournisseurs->currentText(), u"Autre IA"_s);
    EXPECT_TRUE(cles->isHidden());
    fournisseurs->setCurrentIndex(2);
    EXPECT_FALSE(cles->isHidden());
    QTest::mouseClick(cles, Qt::LeftButton);
    ASSERT_EQ(navigateur.opened.size(), 1);
    // The address opened is the link's own adresse.
    EXPECT_EQ(navigateur.openedTexts().value(0), cles->adresse());

    // An address written by an import may name any scheme: no link for it.
    Credential* importee = inserer(CredentialKind::social, u"Acme"_s);
    // Stored fields with non-web schemes: neither the profile link nor the login link appears for
    // them.
    importee->hostText = u"file:///usr/bin/xterm"_s;
    importee->loginURL = u"x-custom://open"_s;
    importee->socialRaw = qint64(SocialNetwork::mastodon);
    ASSERT_TRUE(context().save().ok());
    auto social = ouvrir(importee, CredentialKind::social);
    auto* profil = social->findChild<LienEditeur*>(u"profilLink"_s);
    auto* connexion = social->findChild<LienEditeur*>(u"connexionLink"_s);
    auto* reglages = social->findChild<LienEditeur*>(u"reglagesLink"_s);
    EXPECT_TRUE(profil->isHidden());
    EXPECT_TRUE(connexion->isHidden());
    EXPECT_TRUE(reglages->isHidden()); // Mastodon has no settings page

    QLineEdit* adresse = nullptr;
    for (QLineEdit* champ : social->findChildren<QLineEdit*>()) {
        if (champ->accessibleName() == u"Adresse publique du profil"_s) {
            adresse = champ;
        }
    }
    ASSERT_NE(adresse, nullptr);
    adresse->selectAll();
    // An address without a scheme is not a web address, so the profile link stays hidden.
    QTest::keyClicks(adresse, u"instagram.com/acme"_s);
    EXPECT_TRUE(profil->isHidden());
    adresse->selectAll();
    // Surrounding spaces are trimmed before the check, and the opened address is the trimmed one.
    QTest::keyClicks(adresse, u"  https://instagram.com/acme "_s);
    EXPECT_FALSE(profil->isHidden());
    EXPECT_EQ(profil->text(), u"Ouvrir le profil"_s);
    QTest::mouseClick(profil, Qt::LeftButton);
    EXPECT_EQ(navigateur.openedTexts().value(1), u"https://instagram.com/acme"_s);

    auto* reseaux = social->findChild<QComboBox*>(u"reseauPicker"_s);
    // Eleven networks; index 0 has a settings page, while the last, Autre réseau at index 10, has
    // none.
    EXPECT_EQ(reseaux->count(), 11);
    EXPECT_EQ(reseaux->currentText(), u"Mastodon"_s);
    reseaux->setCurrentIndex(0);
    EXPECT_FALSE(reglages->isHidden());
    EXPECT_EQ(reglages->text(), u"Ouvrir les réglages du réseau"_s);
    reseaux->setCurrentIndex(10);
    EXPECT_EQ(reseaux->currentText(), u"Autre réseau"_s);
    EXPECT_TRUE(reglages->isHidden());

    auto maquette = ouvrir(nullptr, CredentialKind::maquette);
    auto* lien = maquette->findChild<LienEditeur*>(u"maquetteLink"_s);
    // Writing the state directly does not touch the widgets; rafraichir applies it. A bare host
    // hides the link and an https address shows it.
    maquette->etat().hostText = u"m.test"_s;
    maquette->rafraichir();
    EXPECT_TRUE(lien->isHidden());
    maquette->etat().hostText = u"https://m.test"_s;
    maquette->rafraichir();
    EXPECT_FALSE(lien->isHidden());
    EXPECT_EQ(lien->text(), u"Ouvrir la maquette"_s);
    QTest::mouseClick(lien, Qt::LeftButton);
    EXPECT_EQ(navigateur.openedTexts().value(2), u"https://m.test"_s);
    EXPECT_EQ(navigateur.opened.size(), 3);
}

TEST_F(CredentialEditSectionsTest, TheGoogleKeySectionFollowsTheKeyType)
{
    RecordingWebHandler navigateur;
    auto vue = ouvrir(nullptr, CredentialKind::google);
    auto* types = vue->findChild<QComboBox*>(u"typeClePicker"_s);
    auto* applications = vue->findChild<QComboBox*>(u"typeApplicationPicker"_s);
    // The project row, console link, explanation label and redirect section are fetched once and
    // checked again after each type change.
    QWidget* projet = vue->findChild<QWidget*>(u"projetRow"_s);
    auto* console = vue->findChild<LienEditeur*>(u"consoleLink"_s);
    QLabel* explication = vue->section(SectionEditeur::cleGoogle)->findChild<QLabel*>(u"piedLabel"_s);
    QWidget* redirections = vue->section(SectionEditeur::redirections);
    ASSERT_TRUE(types && applications && projet && console && explication);
    EXPECT_EQ(types->currentText(), u"Autre clé Google"_s); // a new key starts at `other`
    EXPECT_EQ(types->count(), 7);

    // Index 2 is site verification: no application type, project row, explanation or redirect
    // section, a Search Console link, and only the public and private key rows.
    types->setCurrentIndex(2);
    EXPECT_EQ(vue->etat().googleType, GoogleKeyType::siteVerification);
    EXPECT_FALSE(types->isHidden());
    EXPECT_FALSE(applications->isVisibleTo(vue.get()));
    EXPECT_TRUE(projet->isHidden());
    EXPECT_TRUE(explication->isHidden());
    EXPECT_EQ(console->text(), u"Ouvrir la Search Console"_s);
    EXPECT_FALSE(console->isHidden());
    EXPECT_TRUE(redirections->isHidden());
    EXPECT_EQ(identifiantsMontres(*vue), (QStringList{u"Clé publique / ID client"_s, u"Clé privée"_s}));

    // Index 0 is OAuth: it shows the application type, the project row, the explanation and the
    // redirect section, and points the link at the credentials console.
    types->setCurrentIndex(0);
    EXPECT_TRUE(applications->isVisibleTo(vue.get()));
    EXPECT_EQ(options(*applications),
              (QStringList{u"Non précisé"_s,
                           u"Application Web"_s,
                           u"iOS"_s,
                           u"Android"_s,
                           u"Ordinateur de bureau"_s,
                           u"Autre"_s}));
    EXPECT_FALSE(projet->isHidden());
    EXPECT_FALSE(explication->isHidden());
    EXPECT_FALSE(redirections->isHidden());
    EXPECT_EQ(console->text(), u"Ouvrir la console des identifiants Google"_s);
    applications->setCurrentIndex(1);
    EXPECT_EQ(vue->etat().oauthType, OAuthClientType::web);

    auto* champProjet = projet->findChild<QLineEdit*>();
    // The typed project id is appended to the console address as its project query parameter.
    QTest::keyClicks(champProjet, u"my-project-123456"_s);
    QTest::mouseClick(console, Qt::LeftButton);
    ASSERT_EQ(navigateur.openedTexts().size(), 1);
    EXPECT_TRUE(navigateur.openedTexts()[0].endsWith(u"?project=my-project-123456"_s))
        << navigateur.openedTexts()[0].toStdString();
}

TEST_F(CredentialEditSectionsTest, ADatabaseShowsItsLoginAndPasswordOnlyOnceItHoldsAPassword)
{
    auto nouvelle = ouvrir(nullptr, CredentialKind::database);
    // A new database entry of type base shows name, server and port.
    EXPECT_EQ(identifiantsMontres(*nouvelle), (QStringList{u"Base"_s, u"Serveur"_s, u"Port"_s}));
    // Index 1 switches to a login: the name row gives way to login and password.
    nouvelle->findChild<QComboBox*>(u"typeBasePicker"_s)->setCurrentIndex(1);
    EXPECT_EQ(nouvelle->etat().dbEntryType, DBEntryType::identifiant);
    EXPECT_EQ(identifiantsMontres(*nouvelle),
              (QStringList{u"Identifiant"_s, u"Mot de passe"_s, u"Serveur"_s, u"Port"_s}));

    // An existing database entry holding a password shows login, base and password together.
    Credential* base = inserer(CredentialKind::database, u"prod"_s);
    Vault::setPassword(u"s3cret"_s, *base);
    auto existante = ouvrir(base, CredentialKind::database);
    EXPECT_EQ(identifiantsMontres(*existante),
              (QStringList{u"Identifiant"_s, u"Base"_s, u"Mot de passe"_s, u"Serveur"_s, u"Port"_s}));

    // Row titles follow the language setting when a sheet is built; French is set back before the
    // last sheet is opened.
    AppSettings::shared().setLanguageChoice(u"de"_s);
    auto allemande = ouvrir(base, CredentialKind::database);
    EXPECT_EQ(identifiantsMontres(*allemande),
              (QStringList{u"Benutzername"_s, u"Datenbankname"_s, u"Passwort"_s, u"Server"_s, u"Port"_s}));
    auto ia = ouvrir(nullptr, CredentialKind::ai);
    // An AI entry shows login, API key and server, without a password row.
    EXPECT_EQ(identifiantsMontres(*ia), (QStringList{u"Benutzername"_s, u"API-Schlüssel"_s, u"Server"_s}));
    AppSettings::shared().setLanguageChoice(u"fr"_s);
    auto social = ouvrir(nullptr, CredentialKind::social);
    EXPECT_EQ(identifiantsMontres(*social), (QStringList{u"Identifiant"_s, u"Mot de passe"_s}));
}

TEST_F(CredentialEditSectionsTest, AccountLinesAreAddedRemovedByIdAndFilledFromTheKnownLogins)
{
    auto vue = ouvrir(nullptr, CredentialKind::database);
    auto* liste = vue->findChild<ListeLignes*>(u"comptesLignes"_s);
    ASSERT_NE(liste, nullptr);
    auto* ajouter = liste->findChild<QPushButton*>(u"ajouterLigneButton"_s);
    EXPECT_EQ(ajouter->text(), u"Ajouter un compte"_s);
    // Three clicks add three empty lines; the first shows user_db as its placeholder.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(ajouter, Qt::LeftButton);
    }
    QList<QLineEdit*> champs = liste->findChildren<QLineEdit*>(u"ligneField"_s);
    ASSERT_EQ(champs.size(), 3);
    EXPECT_EQ(champs[0]->placeholderText(), u"user_db"_s);
    const QStringList textes{u"alpha"_s, u"alpha"_s, u"gamma"_s};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClicks(champs[i], textes[i]);
    }
    EXPECT_EQ(textesLignes(vue->etat().lignesCompte), textes); // equal texts stay two lines
    // Without a known login there is no menu.
    for (QWidget* menu : liste->findChildren<QWidget*>(u"comptesMenuButton"_s)) {
        EXPECT_TRUE(menu->isHidden());
    }

    const QUuid premier = vue->etat().lignesCompte[0].id;
    const QUuid troisieme = vue->etat().lignesCompte[2].id;
    // The remove button of the second line. Lines are removed by id, so the first and third keep
    // their ids and texts even though the first two texts are equal.
    auto* retirer = champs[1]->parentWidget()->findChild<SymbolButton*>(u"retirerLigneButton"_s);
    EXPECT_EQ(retirer->toolTip(), u"Retirer ce compte"_s);
    QTest::mouseClick(retirer, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the removed row goes
    ASSERT_EQ(vue->etat().lignesCompte.size(), 2);
    EXPECT_EQ(vue->etat().lignesCompte[0].id, premier);
    EXPECT_EQ(vue->etat().lignesCompte[1].id, troisieme);
    champs = liste->findChildren<QLineEdit*>(u"ligneField"_s);
    ASSERT_EQ(champs.size(), 2);
    EXPECT_EQ(champs[0]->text(), u"alpha"_s);
    EXPECT_EQ(champs[1]->text(), u"gamma"_s);

    // A database row with raw type 1 and a padded username becomes a known login once saved, and
    // the open sheet picks it up.
    Credential* login = inserer(CredentialKind::database, u"Login"_s);
    login->dbTypeRaw = 1;
    login->username = u" root "_s;
    ASSERT_TRUE(context().save().ok()); // the known logins follow the store
    QList<QWidget*> menus = liste->findChildren<QWidget*>(u"comptesMenuButton"_s);
    // One menu button per line; the second line's menu now lists the trimmed login.
    ASSERT_EQ(menus.size(), 2);
    EXPECT_FALSE(menus[1]->isHidden());
    auto* menu = menus[1]->findChild<QMenu*>(u"comptesMenu"_s);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), u"root"_s);
    // Triggering the action replaces only that line's text, both in the state and in its field.
    menu->actions()[0]->trigger();
    EXPECT_EQ(textesLignes(vue->etat().lignesCompte), (QStringList{u"alpha"_s, u"root"_s}));
    EXPECT_EQ(champs[1]->text(), u"root"_s);
}

TEST_F(CredentialEditSectionsTest, ALoginListsTheDatabasesItOpens)
{
    // A base whose users include Admin.
    Credential* base = inserer(CredentialKind::database, u"Production"_s);
    base->databaseName = u"prod_db"_s;
    base->dbUsers = u"Admin\nlecteur"_s;
    ASSERT_TRUE(context().save().ok());
    auto vue = ouvrir(nullptr, CredentialKind::database, DBEntryType::identifiant);
    // While the login has no username, no base is listed and the section stays hidden.
    EXPECT_TRUE(vue->section(SectionEditeur::basesDuCompte)->isHidden());
    // The padded, lower-case username still matches Admin, so after rafraichir the section lists
    // prod_db.
    vue->etat().username = u" admin "_s;
    vue->rafraichir();
    EXPECT_FALSE(vue->section(SectionEditeur::basesDuCompte)->isHidden());
    QStringList noms;
    for (QWidget* rangee : vue->findChildren<QWidget*>(u"baseRow"_s)) {
        noms.append(rangee->accessibleName());
    }
    EXPECT_EQ(noms, QStringList{u"prod_db"_s});
    EXPECT_EQ(vue->section(SectionEditeur::basesDuCompte)->findChild<QLabel*>(u"enteteLabel"_s)->text(),
              u"Bases ouvertes par ce compte"_s);
}

TEST_F(CredentialEditSectionsTest, ARedirectLineIsCopiedOnlyWithTextAndTheNoticeNamesTheSection)
{
    auto vue = ouvrir(nullptr, CredentialKind::google);
    // Setting the type in the state and refreshing shows the redirect section without going
    // through the picker.
    vue->etat().googleType = GoogleKeyType::oauth;
    vue->rafraichir();
    auto* liste = vue->findChild<ListeLignes*>(u"urisLignes"_s);
    QTest::mouseClick(liste->findChild<QPushButton*>(u"ajouterLigneButton"_s), Qt::LeftButton);
    auto* champ = liste->findChild<QLineEdit*>(u"ligneField"_s);
    ASSERT_NE(champ, nullptr);
    EXPECT_EQ(champ->placeholderText(), u"https://…"_s);
    auto* copie = champ->parentWidget()->findChild<SymbolButton*>(u"copyButton"_s);
    ASSERT_NE(copie, nullptr);
    // The copy button stays hidden while the line is empty, and redirect lines get no known-login
    // menu.
    EXPECT_TRUE(copie->isHidden());
    EXPECT_TRUE(liste->findChildren<QWidget*>(u"comptesMenuButton"_s).isEmpty());
    QWidget* notice = vue->findChild<QWidget*>(u"copieNotice"_s);
    EXPECT_TRUE(notice->isHidden());

    QTest::keyClicks(champ, u" https://a.example/cb"_s);
    EXPECT_FALSE(copie->isHidden());
    QTest::mouseClick(copie, Qt::LeftButton);
    EXPECT_EQ(Pasteboard::general().string(), u" https://a.example/cb"_s); // as typed
    // copie holds the title of the section copied from, and the notice shows that title followed
    // by copié.
    EXPECT_EQ(vue->etat().copie, u"URI de redirection autorisés"_s);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->findChild<QLabel*>(u"copieNoticeLabel"_s)->text(), u"URI de redirection autorisés — copié"_s);
}

TEST_F(CredentialEditSectionsTest, SaveWaitsForANameAndCancelWritesNothing)
{
    Credential* entree = inserer(CredentialKind::database, u"Production"_s);
    entree->dbUsers = u"root"_s;
    ASSERT_TRUE(context().save().ok());
    Vault::setPassword(u"p1"_s, *entree);
    auto vue = ouvrir(entree, CredentialKind::database);
    auto* enregistrer = vue->findChild<QPushButton*>(u"saveButton"_s);
    auto* annuler = vue->findChild<QPushButton*>(u"cancelButton"_s);
    ASSERT_TRUE(enregistrer && annuler);
    EXPECT_EQ(enregistrer->text(), u"Enregistrer"_s);
    EXPECT_EQ(annuler->text(), u"Annuler"_s);
    EXPECT_TRUE(enregistrer->isEnabled());
    auto* nom = vue->findChild<QLineEdit*>(u"nomField"_s);
    nom->selectAll();
    // Three spaces alone disable Save, and adding x enables it again.
    QTest::keyClicks(nom, u"   "_s);
    EXPECT_FALSE(enregistrer->isEnabled());
    QTest::keyClicks(nom, u"x"_s);
    EXPECT_TRUE(enregistrer->isEnabled());
    vue->etat().label = u"\t \t"_s; // tabs are trimmed too
    vue->rafraichir();
    EXPECT_FALSE(enregistrer->isEnabled());

    // An added account line and a new password are left unsaved, and the keychain's account list
    // is taken before cancelling so it can be compared afterwards.
    auto* liste = vue->findChild<ListeLignes*>(u"comptesLignes"_s);
    QTest::mouseClick(liste->findChild<QPushButton*>(u"ajouterLigneButton"_s), Qt::LeftButton);
    QTest::keyClicks(liste->findChildren<QLineEdit*>(u"ligneField"_s).last(), u"lecteur"_s);
    vue->etat().password = u"autre"_s;
    const QStringList comptes = m_keychain.tousLesComptes().valueOr({});
    QTest::mouseClick(annuler, Qt::LeftButton);
    EXPECT_FALSE(vue->isVisible());
    // Cancel rejects the dialog and leaves the entry's fields, the context and the keychain items
    // as they were.
    EXPECT_EQ(vue->result(), QDialog::Rejected);
    EXPECT_EQ(entree->label, u"Production"_s);
    EXPECT_EQ(entree->dbUsers, u"root"_s);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(m_keychain.tousLesComptes().valueOr({}), comptes);
    EXPECT_EQ(Vault::password(*entree), u"p1"_s);
}

TEST_F(CredentialEditSectionsTest, AConfirmedDeletionRemovesTheEntryThenItsSecretsAndNothingElse)
{
    Credential* entree = inserer(CredentialKind::social, u"Acme"_s);
    Credential* voisine = inserer(CredentialKind::social, u"Voisine"_s);
    Vault::setPassword(u"p1"_s, *entree);
    Vault::setPrivateKey(u"k1"_s, *entree);
    Vault::setPassword(u"p2"_s, *voisine);
    // A social measurement row tied to the entry's uid, to show that deletion does not take it
    // along.
    context().insert(std::make_unique<MesureSociale>(entree->uid, 120, EtatCompte::enLigne, QString()));
    ASSERT_TRUE(context().save().ok());
    const qint64 mesures = lignesTable(u"ZMESURESOCIALE"_s);
    ASSERT_EQ(mesures, 1);

    // Cancelled: nothing changes and the sheet stays.
    auto vue = ouvrir(entree, CredentialKind::social);
    // A null next choice answers the confirmation with no action, which cancels it.
    Presenter::setNextChoice(std::nullopt);
    QTest::mouseClick(vue->findChild<QPushButton*>(u"deleteButton"_s), Qt::LeftButton);
    ASSERT_EQ(Presenter::messages().size(), 1);
    // The question is asked once, with Supprimer as its only action.
    const Presenter::Message question = Presenter::messages()[0];
    EXPECT_EQ(question.title, u"Supprimer cet accès ? Le secret sera aussi retiré du trousseau."_s);
    EXPECT_EQ(question.actions, QStringList{u"Supprimer"_s});
    EXPECT_TRUE(vue->isVisible());
    EXPECT_FALSE(vue->etat().confirmDelete);
    EXPECT_EQ(lignesTable(u"ZCREDENTIAL"_s), 2);
    EXPECT_EQ(Vault::password(*entree), u"p1"_s);

    // Confirmed: the row, then both items; no owner authentication; the neighbours and measures stay.
    Presenter::setNextChoice(0);
    QTest::mouseClick(vue->findChild<QPushButton*>(u"deleteButton"_s), Qt::LeftButton);
    EXPECT_FALSE(vue->isVisible());
    EXPECT_EQ(lignesTable(u"ZCREDENTIAL"_s), 1);
    EXPECT_EQ(context().fetch<Credential>(), QList<Credential*>{voisine});
    // Only the neighbour's password account remains, so both of the entry's items were removed.
    EXPECT_EQ(m_keychain.tousLesComptes().valueOr({}), QStringList{Vault::comptePassword(*voisine)});
    EXPECT_EQ(lignesTable(u"ZMESURESOCIALE"_s), mesures);
    // No owner authentication prompt is recorded for a deletion.
    EXPECT_TRUE(m_authenticator.prompts.isEmpty());
}

TEST_F(CredentialEditSectionsTest, ARefusedDeletionKeepsTheEntryAndBothSecretsAndStillClosesTheSheet)
{
    Credential* entree = inserer(CredentialKind::siteAccess, u"Admin"_s);
    Vault::setPassword(u"p1"_s, *entree);
    Vault::setPrivateKey(u"k1"_s, *entree);
    auto vue = ouvrir(entree, CredentialKind::siteAccess);
    // With writes refused, the deletion's save fails, yet the sheet still closes.
    fakes::refuseWrites(*m_store, true);
    Presenter::setNextChoice(0);
    QTest::mouseClick(vue->findChild<QPushButton*>(u"deleteButton"_s), Qt::LeftButton);
    EXPECT_FALSE(vue->isVisible());
    fakes::refuseWrites(*m_store, false);
    // Counted after writes are allowed again: the row and both secrets are still there.
    EXPECT_EQ(lignesTable(u"ZCREDENTIAL"_s), 1);
    EXPECT_EQ(Vault::password(*entree), u"p1"_s);
    EXPECT_EQ(Vault::privateKey(*entree), u"k1"_s);

    auto nouvelle = ouvrir(nullptr, CredentialKind::siteAccess);
    // A new entry has no deletion section.
    EXPECT_TRUE(nouvelle->section(SectionEditeur::suppression)->isHidden());
}

TEST_F(CredentialEditSectionsTest, ADeletionARefusedSaveLeftPendingTakesItsSecretsWhenALaterSaveWritesIt)
{
    Credential* entree = inserer(CredentialKind::siteAccess, u"Admin"_s);
    Credential* autre = inserer(CredentialKind::email, u"Boîte"_s);
    Vault::setPassword(u"p1"_s, *entree);
    Vault::setPrivateKey(u"k1"_s, *entree);
    auto vue = ouvrir(entree, CredentialKind::siteAccess);
    fakes::refuseWrites(*m_store, true);
    Presenter::setNextChoice(0);
    QTest::mouseClick(vue->findChild<QPushButton*>(u"deleteButton"_s), Qt::LeftButton);
    fakes::refuseWrites(*m_store, false);
    EXPECT_EQ(context().fetch<Credential>(), QList<Credential*>{autre}); // the removal is still pending

    // Another edit's save writes the pending removal: the secrets go with the row, not before, not never.
    autre->notes = u"vue"_s;
    // Saving through VRN_ENREGISTRER writes the pending removal, and only then are the entry's two
    // keychain items gone.
    ASSERT_TRUE(VRN_ENREGISTRER(context()));
    EXPECT_EQ(lignesTable(u"ZCREDENTIAL"_s), 1);
    // The non-empty default makes a failed listing fail this check instead of passing as an empty
    // list.
    EXPECT_TRUE(m_keychain.tousLesComptes().valueOr({u"?"_s}).isEmpty());
}

TEST_F(CredentialEditSectionsTest, ScreenshotsOfThreeEntriesInLightAndDark)
{
    // When this variable names a directory, each rendered sheet is saved there as a PNG.
    const QString captures = qEnvironmentVariable("VARNETHOLM_CAPTURES");
    // The application palette is global, so it is saved here and restored at the end.
    const QPalette avant = QApplication::palette();
    site(u"Acme"_s, u"https://www.acme.example"_s);
    Credential* base = inserer(CredentialKind::database, u"Production"_s);
    base->databaseName = u"prod_db"_s;
    base->hostText = u"db.acme.example"_s;
    base->port = 3306;
    base->dbUsers = u"prod_admin\nprod_lecteur"_s;
    Credential* oauth = inserer(CredentialKind::google, u"Connexion Google"_s);
    oauth->googleTypeRaw = qint64(GoogleKeyType::oauth);
    oauth->oauthTypeRaw = qint64(OAuthClientType::web);
    oauth->googleProject = u"acme-site-123456"_s;
    oauth->publicKey = u"1234-abcd.apps.googleusercontent.com"_s;
    oauth->redirectURIs = u"https://www.acme.example/oauth/callback\nhttp://localhost:8080/callback"_s;
    Credential* social = inserer(CredentialKind::social, u"Acme Instagram"_s);
    social->socialRaw = qint64(SocialNetwork::instagram);
    social->hostText = u"https://instagram.com/acme"_s;
    social->domainScope = u"acme.example"_s;
    ASSERT_TRUE(context().save().ok());
    const struct
    {
        const char* nom;
        Credential* entree;
        CredentialKind kind;
    } entrees[] = {
        {"base", base, CredentialKind::database},
        {"oauth", oauth, CredentialKind::google},
        {"social", social, CredentialKind::social},
    };
    for (const Appearance apparence : {Appearance::light, Appearance::dark}) {
        // Builds the palette for each appearance from the previous palette and the sky theme.
        QApplication::setPalette(windowappearance::palette(apparence, avant, Theme::sky()));
        for (const auto& e : entrees) {
            SCOPED_TRACE(e.nom);
            auto vue = ouvrir(e.entree, e.kind);
            vue->resize(560, 1100);
            QCoreApplication::processEvents();
            // The sheet reports the appearance of the palette that was just set.
            EXPECT_EQ(appearanceOf(vue.get()), apparence);
            const QImage image = fakes::paintedImage(*vue);
            // The pixel two in from the left and three up from the bottom must be near the night
            // theme colour resolved for this appearance.
            EXPECT_TRUE(fakes::near(image.pixelColor(2, image.height() - 3), Theme::night().resolved(apparence)));
            if (!captures.isEmpty()) {
                image.save(QDir(captures).filePath(
                    u"editeur-%1-%2.png"_s.arg(QLatin1String(e.nom),
                                               apparence == Appearance::dark ? u"sombre"_s : u"clair"_s)));
            }
        }
    }
    QApplication::setPalette(avant);
}
