/*
 * Tests the modal sheet that edits a `Credential`. Each test inserts entries into an in-memory
 * store, opens the sheet and drives its widgets by object name with `QTest`. It then checks the
 * edit state behind `etat()`, which sections are hidden, what reached the keychain, and what was
 * logged. The sheet loads its state on first show, `rafraichir()` pushes state changes back into
 * the widgets, and `enregistrer()` saves. The last test skips the view and drives
 * `CredentialEditState` against the desktop Secret Service keychain.
 */
#include "vault/editor/CredentialEditView.h"

#include "app/AppServices.h"
#include "fakes/DelayedOwnerAuthenticator.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/KeychainGuard.h"
#include "fakes/LogRecorder.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/WidgetImage.h"
#include "model/AppSettings.h"
#include "model/EtatBase.h"
#include "model/vault/Credential.h"
#include "platform/async/VirtualClock.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/secrets/SecretServiceKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/WindowAppearance.h"
#include "vault/Vault.h"
#include "vault/VaultSession.h"
#include "vault/editor/ChampExtensible.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = OwnerAuthenticator::Answer;

namespace
{
// Fixture shared by the sheet tests. `m_guard` and `m_session` take the addresses of members
// declared above them, so they must stay declared after those members.
class CredentialEditViewTest : public testing::Test
{
protected:
    // `AppSettings::shared()` outlives each test, so language and appearance are reset here. Every
    // expected string below is French, and some tests switch the language or the appearance choice
    // mid-test.
    void SetUp() override
    {
        ASSERT_TRUE(m_store);
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        AppSettings::shared().setApparenceChoix(u"auto"_s);
    }

    store::ModelContext& context()
    {
        return m_store->mainContext();
    }

    // Uses EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
    // returning void. The returned entry belongs to the context.
    Credential* inserer(CredentialKind kind, const QString& label)
    {
        Credential* entree = context().insert(std::make_unique<Credential>(kind, label, nullptr));
        EXPECT_TRUE(context().save().ok());
        return entree;
    }

    /// The sheet on `entree` (null: new), shown.
    std::unique_ptr<CredentialEditView> ouvrir(Credential* entree, CredentialKind kind, VaultSession& session)
    {
        // `std::nullopt` leaves the database entry type unset; the registry test passes
        // `DBEntryType::identifiant` in this slot.
        auto vue = std::make_unique<CredentialEditView>(context(), entree, kind, std::nullopt, nullptr, session);
        vue->show();
        return vue;
    }

    // Each secret is a pair of widgets: a plain `ChampExtensible` named "secretClair" and a masked
    // `QLineEdit` named "secretMasque". The eye button hides one and shows the other.
    static QList<ChampExtensible*> secretsClairs(QWidget& vue)
    {
        return vue.findChildren<ChampExtensible*>(u"secretClair"_s);
    }
    static QList<QLineEdit*> secretsMasques(QWidget& vue)
    {
        return vue.findChildren<QLineEdit*>(u"secretMasque"_s);
    }

    // Opened at construction; SetUp fails the test if this is null.
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    MemoryKeychain m_keychain;
    // While the guard lives, secrets written through `Vault` land in `m_keychain`, which the tests
    // read back directly.
    KeychainGuard m_guard{&m_keychain};
    FakeOwnerAuthenticator m_authenticator;
    VirtualClock m_clock;
    // The session asks `m_authenticator` whenever the vault is locked and reads time from
    // `m_clock`. Both are fakes, so prompts and elapsed time stay under the test's control.
    VaultSession m_session{{&m_authenticator,
                            &m_clock,
                            [] { return qint64(15); },
                            [] {
                                return Language::fr;
                            }}};
};
} // namespace

// Checks the frame, the header label and icon, and that the sheet loads its state once, on its
// first show.
TEST_F(CredentialEditViewTest, TheFrameHasItsSizeNoTitleTheKindInItsHeaderAndLoadsOnceWhenShown)
{
    Credential* entree = inserer(CredentialKind::ai, u"Clé Gemini"_s);
    entree->notes = u"première"_s;
    entree->aiProviderRaw = qint64(AIProvider::mistral);
    ASSERT_TRUE(context().save().ok());
    // Built on the stack and not yet shown, so its fields are still empty.
    CredentialEditView vue(context(), entree, CredentialKind::ai, std::nullopt, nullptr, m_session);
    EXPECT_GE(vue.minimumWidth(), 460);
    EXPECT_GE(vue.minimumHeight(), 480);
    EXPECT_TRUE(vue.windowTitle().isEmpty());
    EXPECT_TRUE(vue.isModal());
    EXPECT_EQ(vue.findChild<QLabel*>(u"genreLabel"_s)->text(), u"Clés IA"_s);
    auto* notes = vue.findChild<ChampExtensible*>(u"notesField"_s);
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->toPlainText().isEmpty()); // not loaded before it shows
    EXPECT_EQ(notes->placeholderText(), u"Notes"_s);

    // The first show loads the entry into the fields.
    vue.show();
    EXPECT_EQ(notes->toPlainText(), u"première"_s);
    EXPECT_FALSE(vue.section(SectionEditeur::nom)->isHidden());
    EXPECT_TRUE(vue.section(SectionEditeur::typeAcces)->isHidden()); // a site access's: no room
    // An ai entry whose provider is mistral shows the "wind" icon.
    EXPECT_EQ(vue.findChild<QWidget*>(u"ficheIcone"_s)->accessibleName(), u"wind"_s);

    // Typed text goes to the state; hiding and showing again does not load a second time.
    notes->selectAll();
    QTest::keyClicks(notes, u"seconde"_s);
    EXPECT_EQ(vue.etat().notes, u"seconde"_s);
    // A second show must not reload, or the unsaved "seconde" would be lost.
    vue.hide();
    vue.show();
    EXPECT_EQ(notes->toPlainText(), u"seconde"_s);
    EXPECT_EQ(entree->notes, u"première"_s); // nothing written before the save

    // The notes grow from 2 to 6 lines.
    const int deux = notes->height();
    EXPECT_EQ(deux, notes->hauteurPour(2));
    // The state is edited directly, so `rafraichir()` is needed to push it into the widgets.
    vue.etat().notes = u"1\n2\n3\n4\n5\n6\n7\n8"_s;
    vue.rafraichir();
    EXPECT_EQ(notes->height(), notes->hauteurPour(6));
}

TEST_F(CredentialEditViewTest, SectionsShowWhileTheirConditionHoldsAndDeleteComesLast)
{
    CredentialEditView nouvelle(context(), nullptr, CredentialKind::database, std::nullopt, nullptr, m_session);
    nouvelle.show();
    // A new entry has nothing to delete, so the delete section stays hidden.
    EXPECT_TRUE(nouvelle.section(SectionEditeur::suppression)->isHidden());
    EXPECT_FALSE(nouvelle.section(SectionEditeur::lignesCompte)->isHidden());
    EXPECT_TRUE(nouvelle.section(SectionEditeur::cleGoogle)->isHidden());
    // Switching the database entry to an identifiant hides the account lines.
    nouvelle.etat().dbEntryType = DBEntryType::identifiant;
    nouvelle.rafraichir();
    EXPECT_TRUE(nouvelle.section(SectionEditeur::lignesCompte)->isHidden());
    EXPECT_TRUE(nouvelle.section(SectionEditeur::basesDuCompte)->isHidden()); // no base lists the name
    // This base lists "Admin" as a user, but the sheet's username is still empty, so the section
    // stays hidden.
    Credential* base = inserer(CredentialKind::database, u"prod"_s);
    base->dbUsers = u"Admin"_s;
    ASSERT_TRUE(context().save().ok()); // the live query redraws the sheet
    EXPECT_TRUE(nouvelle.section(SectionEditeur::basesDuCompte)->isHidden());
    // "admin" matches the base's "Admin", so the name match ignores case.
    nouvelle.etat().username = u"admin"_s;
    nouvelle.rafraichir();
    EXPECT_FALSE(nouvelle.section(SectionEditeur::basesDuCompte)->isHidden());
    EXPECT_EQ(nouvelle.findChild<QWidget*>(u"ficheIcone"_s)->accessibleName(), u"person.badge.key.fill"_s);

    Credential* entree = inserer(CredentialKind::google, u"clé"_s);
    entree->googleTypeRaw = qint64(GoogleKeyType::apiKey);
    ASSERT_TRUE(context().save().ok());
    CredentialEditView existante(context(), entree, CredentialKind::google, std::nullopt, nullptr, m_session);
    existante.show();
    QWidget* suppression = existante.section(SectionEditeur::suppression);
    EXPECT_FALSE(suppression->isHidden());
    // Geometry is only valid after the layout has run, so pending events are processed before
    // reading `y()`.
    QCoreApplication::processEvents(); // the column lays its sections out
    QWidget* colonne = suppression->parentWidget();
    // Finds the largest `y` among the column's visible direct children. Equality with the delete
    // section's `y` means delete is the lowest one.
    int dernier = -1;
    for (QWidget* enfant : colonne->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!enfant->isHidden()) {
            dernier = std::max(dernier, enfant->y());
        }
    }
    EXPECT_EQ(dernier, suppression->y());
    EXPECT_TRUE(existante.section(SectionEditeur::redirections)->isHidden());
    // Redirections belong only to OAuth Google keys.
    existante.etat().googleType = GoogleKeyType::oauth;
    existante.rafraichir();
    EXPECT_FALSE(existante.section(SectionEditeur::redirections)->isHidden());

    auto* supprimer = existante.findChild<QPushButton*>(u"deleteButton"_s);
    ASSERT_NE(supprimer, nullptr);
    EXPECT_EQ(supprimer->text(), u"Supprimer"_s);
}

// Reveals with the vault already unlocked, so no owner prompt should appear.
TEST_F(CredentialEditViewTest, TheEyeWithTheVaultOpenShowsBothSecretsWithoutAPrompt)
{
    Credential* entree = inserer(CredentialKind::siteAccess, u"admin"_s);
    // Writes the secrets through `Vault` into `m_keychain`, before the sheet opens.
    Vault::setPassword(u"p1"_s, *entree);
    Vault::setPrivateKey(u"k1"_s, *entree);
    // With the session unlocked, revealing needs no prompt.
    m_session.setUnlocked(true);
    auto vue = ouvrir(entree, CredentialKind::siteAccess, m_session);
    const QList<QLineEdit*> masques = secretsMasques(*vue);
    const QList<ChampExtensible*> clairs = secretsClairs(*vue);
    ASSERT_EQ(masques.size(), 1); // a site access has a password and no private key
    ASSERT_EQ(clairs.size(), 1);
    EXPECT_EQ(masques[0]->echoMode(), QLineEdit::Password);
    EXPECT_EQ(masques[0]->text(), u"p1"_s);
    EXPECT_TRUE(clairs[0]->isHidden());

    auto* oeil = vue->findChild<SymbolButton*>(u"revealButton"_s);
    EXPECT_EQ(oeil->symbol(), u"eye"_s);
    // One click loads the stored secrets and swaps the masked field for the plain one.
    QTest::mouseClick(oeil, Qt::LeftButton);
    EXPECT_TRUE(m_authenticator.prompts.isEmpty());
    EXPECT_TRUE(masques[0]->isHidden());
    EXPECT_FALSE(clairs[0]->isHidden());
    EXPECT_EQ(clairs[0]->toPlainText(), u"p1"_s);
    // The private key reaches the state even though a site access shows no field for it.
    EXPECT_EQ(vue->etat().privateKey, u"k1"_s); // both secrets come in together
    // Every reveal button changes its symbol, not only the one clicked.
    for (SymbolButton* bouton : vue->findChildren<SymbolButton*>(u"revealButton"_s)) {
        EXPECT_EQ(bouton->symbol(), u"eye.slash"_s);
    }

    // Clearing the shown password and saving deletes the stored one, and closes the sheet.
    clairs[0]->clear();
    EXPECT_TRUE(vue->etat().password.isEmpty());
    vue->enregistrer();
    EXPECT_FALSE(vue->isVisible());
    EXPECT_EQ(vue->result(), QDialog::Accepted);
    // The password's account is gone; only the account from `Vault::compteCle` for this entry
    // remains.
    EXPECT_EQ(m_keychain.tousLesComptes().valueOr({}), QStringList{Vault::compteCle(*entree)});
}

// The session is never unlocked here, so each reveal has to prompt.
TEST_F(CredentialEditViewTest, ARevealWhileLockedAsksOnceAndARefusalLeavesBothFieldsMaskedAndEmpty)
{
    Credential* entree = inserer(CredentialKind::email, u"boîte"_s);
    Vault::setPassword(u"p1"_s, *entree);
    // The answer list holds a single refusal; the next prompt after it is granted.
    m_authenticator.answers = {Answer::refused};
    auto vue = ouvrir(entree, CredentialKind::email, m_session);
    QTest::mouseClick(vue->findChild<SymbolButton*>(u"revealButton"_s), Qt::LeftButton);
    // The prompt's answer arrives through the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_authenticator.prompts.size(), 1);
    for (QLineEdit* masque : secretsMasques(*vue)) {
        EXPECT_FALSE(masque->isHidden());
        EXPECT_TRUE(masque->text().isEmpty());
    }
    // After the refusal nothing was loaded, so the masked fields stay empty.
    EXPECT_FALSE(vue->etat().secretsCharges);

    QTest::mouseClick(vue->findChild<SymbolButton*>(u"revealButton"_s), Qt::LeftButton); // granted now
    QCoreApplication::processEvents();
    EXPECT_EQ(m_authenticator.prompts.size(), 2);
    EXPECT_TRUE(vue->etat().montrerSecrets);
    EXPECT_EQ(secretsClairs(*vue)[0]->toPlainText(), u"p1"_s);
}

// A delayed authenticator keeps the prompt pending until its own clock advances.
TEST_F(CredentialEditViewTest, ARevealEndingAfterTheSheetClosedTouchesNothing)
{
    Credential* entree = inserer(CredentialKind::email, u"boîte"_s);
    Vault::setPassword(u"p1"_s, *entree);
    VirtualClock clock;
    DelayedOwnerAuthenticator lent(clock);
    VaultSession session({&lent,
                          &clock,
                          [] { return qint64(15); },
                          [] {
                              return Language::fr;
                          }});
    auto vue = ouvrir(entree, CredentialKind::email, session);
    QTest::mouseClick(vue->findChild<SymbolButton*>(u"revealButton"_s), Qt::LeftButton);
    // `prompts` is a plain count on this fake.
    EXPECT_EQ(lent.prompts, 1);
    // Records the keychain read count before the sheet goes away, to compare after the answer
    // arrives.
    const int lectures = m_keychain.loads();
    // Destroys the sheet while its prompt is still pending.
    vue.reset();
    // Advancing the clock lets the delayed grant arrive. The session unlocks, but the destroyed
    // sheet must read no secret.
    clock.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(session.unlocked());
    EXPECT_EQ(m_keychain.loads(), lectures); // no secret read for a sheet that is gone
}

// Uses a new email entry, whose username field is found by its accessible name.
TEST_F(CredentialEditViewTest, CopyButtonsFollowTheTextCopyItAndNoteTheFieldsTitle)
{
    auto vue = ouvrir(nullptr, CredentialKind::email, m_session);
    QLineEdit* champ = nullptr;
    for (QLineEdit* candidat : vue->findChildren<QLineEdit*>()) {
        if (candidat->accessibleName() == u"Identifiant"_s) {
            champ = candidat;
        }
    }
    ASSERT_NE(champ, nullptr);
    QList<SymbolButton*> copies = vue->findChildren<SymbolButton*>(u"copyButton"_s);
    // Three copy buttons, each hidden while its field is empty.
    ASSERT_EQ(copies.size(), 3);
    for (SymbolButton* copie : copies) {
        EXPECT_TRUE(copie->isHidden());
        EXPECT_EQ(copie->toolTip(), u"Copier"_s);
        EXPECT_EQ(copie->symbol(), u"doc.on.doc"_s);
    }
    QTest::keyClicks(champ, u"jo@example.org"_s);
    EXPECT_EQ(vue->etat().username, u"jo@example.org"_s);
    EXPECT_FALSE(copies[0]->isHidden());
    // Copying puts the text on the general pasteboard and records the field's title in
    // `etat().copie`.
    QTest::mouseClick(copies[0], Qt::LeftButton);
    EXPECT_EQ(Pasteboard::general().string(), u"jo@example.org"_s);
    EXPECT_EQ(vue->etat().copie, u"Identifiant"_s);

    // A new entry's secrets count as loaded: the eye shows them at once.
    QTest::keyClicks(secretsMasques(*vue)[0], u"s3cret"_s);
    QTest::mouseClick(vue->findChild<SymbolButton*>(u"revealButton"_s), Qt::LeftButton);
    EXPECT_TRUE(m_authenticator.prompts.isEmpty());
    EXPECT_EQ(secretsClairs(*vue)[0]->toPlainText(), u"s3cret"_s);
    // Relies on `findChildren` returning the password's copy button second.
    QTest::mouseClick(copies[1], Qt::LeftButton);
    EXPECT_EQ(Pasteboard::general().string(), u"s3cret"_s);
    EXPECT_EQ(vue->etat().copie, u"Mot de passe"_s);
}

TEST_F(CredentialEditViewTest, ARefusedSaveIsLoggedWithTheEditorsCallSiteShownAndTheSheetStillCloses)
{
    // Clears any state left in the shared `EtatBase` by earlier tests before checking what this
    // save records.
    EtatBase::shared().reussite();
    auto vue = ouvrir(nullptr, CredentialKind::siteAccess, m_session);
    vue->etat().label = u"Admin"_s;
    vue->etat().password = u"p1"_s;
    // Makes the store's saves fail, so the save below is refused.
    fakes::refuseWrites(*m_store, true);
    // Captures log messages from this point on.
    const LogRecorder log;
    // The refused store save still closes the sheet, and the log line names the call site in
    // `CredentialEditState.cpp`.
    vue->enregistrer();
    EXPECT_FALSE(vue->isVisible());
    const QStringList lignes = log.messages(u"base"_s);
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_TRUE(lignes[0].startsWith(u"Enregistrement refusé (vault/editor/CredentialEditState.cpp:"_s))
        << lignes[0].toStdString();
    // `EtatBase` only shows the origin and error after pending events are processed.
    QCoreApplication::processEvents();
    ASSERT_TRUE(EtatBase::shared().origine().has_value());
    EXPECT_TRUE(EtatBase::shared().origine()->startsWith(u"vault/editor/CredentialEditState.cpp:"_s));
    EXPECT_TRUE(EtatBase::shared().derniereErreur().has_value());
    const QList<Credential*> fiches = context().fetch<Credential>();
    ASSERT_EQ(fiches.size(), 1); // still pending in the context
    // The keychain write went through even though the store save failed.
    EXPECT_EQ(Vault::password(*fiches[0]), u"p1"_s);
}

// The keychain refuses the secret, so the whole save must stop: the sheet stays open, shows why,
// and stores nothing.
TEST_F(CredentialEditViewTest, APasswordTheKeychainRefusesKeepsTheSheetOpenSaysWhyAndStoresNoEntry)
{
    m_keychain.setRefusesWrites(true);
    auto vue = ouvrir(nullptr, CredentialKind::ai, m_session);
    auto* refus = vue->findChild<QLabel*>(u"erreurTrousseauLabel"_s);
    ASSERT_NE(refus, nullptr);
    EXPECT_TRUE(refus->isHidden());
    QTest::keyClicks(vue->findChild<QLineEdit*>(u"nomField"_s), u"Gemini"_s);
    QTest::keyClicks(secretsMasques(*vue)[0], u"AIza-s3cret"_s);
    // Clicks the real save button rather than calling `enregistrer()` directly.
    QTest::mouseClick(vue->findChild<QPushButton*>(u"saveButton"_s), Qt::LeftButton);

    EXPECT_TRUE(vue->isVisible());
    EXPECT_FALSE(refus->isHidden());
    EXPECT_EQ(refus->text(),
              u"Le trousseau n'a pas accepté « Clé API » : il est indisponible ou a refusé l'écriture. Rien n'a été "
              "enregistré."_s);
    // The inserted entry was taken back out: it is not in the store, and the context has no
    // pending change.
    EXPECT_TRUE(context().fetch<Credential>().isEmpty());
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(secretsMasques(*vue)[0]->text(), u"AIza-s3cret"_s); // what was typed stays for another try
    // Saves a screenshot only when VARNETHOLM_CAPTURES names a directory.
    if (const QString captures = qEnvironmentVariable("VARNETHOLM_CAPTURES"); !captures.isEmpty()) {
        QCoreApplication::processEvents(); // the layout makes room for the message
        fakes::paintedImage(*vue).save(QDir(captures).filePath(u"editeur-trousseau-refuse.png"_s));
    }

    // The message follows the language; a later save that the keychain takes closes the sheet.
    AppSettings::shared().setLanguageChoice(u"de"_s);
    vue->rafraichir();
    EXPECT_EQ(refus->text(),
              u"Der Schlüsselbund hat „API-Schlüssel“ nicht angenommen: Er ist nicht verfügbar oder hat das "
              "Schreiben abgelehnt. Es wurde nichts gespeichert."_s);
    // Restores French and lets the keychain accept writes, so the retry succeeds.
    AppSettings::shared().setLanguageChoice(u"fr"_s);
    m_keychain.setRefusesWrites(false);
    QTest::mouseClick(vue->findChild<QPushButton*>(u"saveButton"_s), Qt::LeftButton);
    EXPECT_FALSE(vue->isVisible());
    const QList<Credential*> fiches = context().fetch<Credential>();
    ASSERT_EQ(fiches.size(), 1);
    EXPECT_EQ(Vault::password(*fiches[0]), u"AIza-s3cret"_s);
}

TEST_F(CredentialEditViewTest, AnUnreadablePasswordSaysSoInItsFieldAndSurvivesANotesEdit)
{
    Credential* entree = inserer(CredentialKind::email, u"boîte"_s);
    // These bytes are not valid UTF-8, so the sheet cannot show them as text.
    const QByteArray latin1("caf\xe9");
    // Written straight into the password's account, bypassing `Vault::setPassword`.
    ASSERT_TRUE(m_keychain.save(Vault::comptePassword(*entree), latin1).ok());
    m_session.setUnlocked(true);
    auto vue = ouvrir(entree, CredentialKind::email, m_session);
    QLineEdit* masque = secretsMasques(*vue)[0];
    // The field stays empty, and its placeholder says the stored value is kept.
    EXPECT_TRUE(masque->text().isEmpty());
    EXPECT_EQ(masque->placeholderText(),
              u"Illisible dans le trousseau — conservé tant qu'aucune valeur n'est saisie"_s);

    QTest::keyClicks(vue->findChild<ChampExtensible*>(u"notesField"_s), u"rappel"_s);
    QTest::mouseClick(vue->findChild<QPushButton*>(u"saveButton"_s), Qt::LeftButton);
    EXPECT_FALSE(vue->isVisible());
    EXPECT_EQ(entree->notes, u"rappel"_s);
    // A save with the password field untouched leaves the unreadable bytes unchanged.
    EXPECT_EQ(m_keychain.load(Vault::comptePassword(*entree)), latin1);
}

// Checks that the sheet's appearance follows the settings on top of the desktop's appearance, and
// that it repaints on its night background.
TEST_F(CredentialEditViewTest, TheSheetTakesTheAppearanceTheSettingsPreferOnItsNightBackground)
{
    // The test replaces the application palette, so the original is saved and restored at the end.
    const QPalette avant = QApplication::palette();
    const QString captures = qEnvironmentVariable("VARNETHOLM_CAPTURES");
    Credential* entree = inserer(CredentialKind::database, u"Production"_s);
    entree->databaseName = u"prod"_s;
    entree->notes = u"Serveur principal\nsauvegarde chaque nuit"_s;
    ASSERT_TRUE(context().save().ok());
    Vault::setPassword(u"correct horse battery"_s, *entree);
    Vault::setPrivateKey(u"-----BEGIN KEY-----\nMIIB\n-----END KEY-----"_s, *entree);
    m_session.setUnlocked(true);
    struct Case
    {
        const char* nom;
        Appearance bureau; // the desktop's
        QString choix;     // the setting
        Appearance attendue;
    };
    // "auto" follows the desktop; "sombre" and "clair" force an appearance regardless of the
    // desktop.
    const Case cases[] = {
        {"clair", Appearance::light, u"auto"_s, Appearance::light},
        {"sombre", Appearance::dark, u"auto"_s, Appearance::dark},
        {"bureau-clair-force-sombre", Appearance::light, u"sombre"_s, Appearance::dark},
        {"bureau-sombre-force-clair", Appearance::dark, u"clair"_s, Appearance::light},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nom);
        // The desktop's appearance is simulated through the application palette.
        QApplication::setPalette(windowappearance::palette(c.bureau, avant, Theme::sky()));
        AppSettings::shared().setApparenceChoix(c.choix);
        // Each case is checked on a new sheet and on an existing one. The existing one is revealed
        // first so its secrets are painted too.
        for (const bool existante : {false, true}) {
            auto vue = ouvrir(existante ? entree : nullptr, CredentialKind::database, m_session);
            if (existante) {
                QTest::mouseClick(vue->findChild<SymbolButton*>(u"revealButton"_s), Qt::LeftButton);
            }
            vue->resize(520, 640);
            QCoreApplication::processEvents();
            EXPECT_EQ(appearanceOf(vue.get()), c.attendue);
            const QImage image = fakes::paintedImage(*vue);
            const QColor nuit = Theme::night().resolved(c.attendue);
            // Samples a pixel near the bottom-left corner, which should be the night background in
            // the expected appearance.
            EXPECT_TRUE(fakes::near(image.pixelColor(2, image.height() - 3), nuit));
            // Counts the pixels close to the database tint; more than 20 means the header symbol
            // was painted.
            EXPECT_GT(fakes::pixelsNear(image, credentialKind::tint(CredentialKind::database).resolved(c.attendue)),
                      20); // the header's symbol
            if (!captures.isEmpty()) {
                image.save(QDir(captures).filePath(
                    u"%1-%2.png"_s.arg(QLatin1String(c.nom), existante ? u"existante"_s : u"nouvelle"_s)));
            }
        }
        // The setting changed while the sheet is open: it follows.
        auto vue = ouvrir(nullptr, CredentialKind::email, m_session);
        // Flips the setting to the opposite forced choice while the sheet is open; the sheet's
        // appearance must change with it.
        AppSettings::shared().setApparenceChoix(c.attendue == Appearance::dark ? u"clair"_s : u"sombre"_s);
        EXPECT_NE(appearanceOf(vue.get()), c.attendue);
    }
    QApplication::setPalette(avant);
}

// The registry maps a sheet kind to a factory that takes a `Feuille`, a context and a parent, and
// returns a `QDialog`.
TEST_F(CredentialEditViewTest, TheSheetRegistryBuildsTheEditorFromItsFourValues)
{
    Credential* entree = inserer(CredentialKind::maquette, u"Maquette"_s);
    const AppServices services = appServices();
    const auto fabrique = services.feuilles.find(Feuille::Kind::credentialEditView);
    ASSERT_NE(fabrique, services.feuilles.end());
    QWidget parent;
    // Both dialogs are children of `parent`, which deletes them when it leaves scope.
    QDialog* dialogue =
        fabrique->second(Feuille(Feuille::CredentialEditView{entree, CredentialKind::maquette, std::nullopt, nullptr}),
                         context(),
                         &parent);
    auto* vue = qobject_cast<CredentialEditView*>(dialogue);
    ASSERT_NE(vue, nullptr);
    EXPECT_EQ(vue->parentWidget(), &parent);
    EXPECT_EQ(vue->etat().credential(), entree);
    EXPECT_EQ(vue->etat().kind(), CredentialKind::maquette);

    dialogue = fabrique->second(
        Feuille(Feuille::CredentialEditView{nullptr, CredentialKind::database, DBEntryType::identifiant, nullptr}),
        context(),
        &parent);
    vue = qobject_cast<CredentialEditView*>(dialogue);
    ASSERT_NE(vue, nullptr);
    // Shown first, because the sheet loads its state on show, before the entry type is checked.
    vue->show();
    EXPECT_EQ(vue->etat().dbEntryType, DBEntryType::identifiant);
    EXPECT_EQ(vue->etat().credential(), nullptr);
}

// Runs against the real Secret Service, under a collection name made unique by the process id.
TEST(CredentialEditSecretService, ASaveStoresThePasswordUnderTheEntrysAccountInTheDesktopKeychain)
{
    SecretServiceKeychain keychain(u"com.morvesk.varnetholm.test-editor-%1"_s.arg(QCoreApplication::applicationPid()));
    const Result<void> available = keychain.available();
    // Fails with the reason when the desktop keychain is unreachable.
    ASSERT_TRUE(available.ok()) << "run the tests with scripts/test: " << available.errorMessage().toStdString();
    KeychainGuard guard(&keychain);
    auto store = fakes::openMemoryStore();
    // Drives the edit state without any view: `charger` runs before the fields are set, and
    // `enregistrer` returns the saved entry.
    CredentialEditState etat(store->mainContext(), nullptr, CredentialKind::siteAccess);
    etat.charger(false);
    etat.label = u"Admin"_s;
    etat.password = u"p1 é"_s;
    Credential* entree = etat.enregistrer();
    // Reads the password back from the account named "vault.<uid>.pass".
    const std::optional<QByteArray> lu = keychain.load(u"vault.%1.pass"_s.arg(entree->uid));
    ASSERT_TRUE(lu.has_value());
    EXPECT_EQ(QString::fromUtf8(*lu), u"p1 é"_s);
    EXPECT_FALSE(keychain.load(u"vault.%1.key"_s.arg(entree->uid)).has_value()); // empty: none made
    // Uses a non-empty fallback, so a failed account listing cannot pass as an empty one.
    Vault::purgeSecrets(*entree);
    EXPECT_TRUE(keychain.tousLesComptes().valueOr({u"left"_s}).isEmpty());
}
