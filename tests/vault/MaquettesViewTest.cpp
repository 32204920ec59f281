/*
 * Tests the page of mockup entries. MaquettesView shows one MaquetteCard per credential of the
 * mockup kind from the store context, in label order or filtered to one uid, with an empty state
 * and add controls that open an editor sheet. Each card has address, login and password rows with
 * open, copy, reveal and edit buttons. The fixture wires an in-memory store, a memory keychain
 * installed by KeychainGuard, a scripted owner authenticator, a virtual clock and a VaultSession;
 * advancing that clock by 15 minutes locks the session. Widgets are reached by object name, and
 * each click is followed by processEvents so that its effects are visible before the checks.
 */
#include "vault/maquettes/MaquettesView.h"

#include "fakes/DelayedOwnerAuthenticator.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/RecordingWebHandler.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "platform/async/VirtualClock.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/controls/BoutonBarre.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TitrePastille.h"
#include "vault/Vault.h"
#include "vault/VaultSession.h"
#include "vault/editor/CredentialEditView.h"
#include "vault/liste/LibelleElide.h"
#include "vault/maquettes/MaquetteCard.h"
#include "vault/maquettes/MaquettesContent.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = OwnerAuthenticator::Answer;

namespace
{
class MaquettesViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // French is chosen so that texts compare with French strings. The clipboard is cleared so
        // that no copy from an earlier test is still on it.
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        m_pasteboard.clearContents();
    }
    void TearDown() override
    {
        // Destroys widgets whose deletion was deferred while the store and session they use still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    store::ModelContext& context()
    {
        return m_store->mainContext();
    }

    // Inserts and saves a mockup entry. EXPECT rather than ASSERT is used because the helper must
    // still return a reference.
    Credential& maquette(const QString& label, const QString& hostText = QString(), const QString& username = QString())
    {
        auto made = std::make_unique<Credential>(CredentialKind::maquette, label, nullptr);
        made->hostText = hostText;
        made->username = username;
        Credential* inserted = context().insert(std::move(made));
        EXPECT_TRUE(context().save().ok());
        return *inserted;
    }

    // Opens the page, optionally filtered to one uid or bound to another session. It is resized
    // and shown so that isVisible checks reflect the layout.
    std::unique_ptr<MaquettesView> page(std::optional<QString> uidFiltre = std::nullopt,
                                        VaultSession* session = nullptr)
    {
        auto view = std::make_unique<MaquettesView>(
            std::move(uidFiltre),
            MaquettesView::Environment{context(), session ? *session : m_session, [this](const QString& text) {
                                           copierPresse(text, m_pasteboard, m_clock);
                                       }});
        view->resize(760, 640);
        view->show();
        return view;
    }

    // Card titles in the order the view holds its cards.
    static QStringList titres(const MaquettesView& view)
    {
        QStringList labels;
        for (const MaquetteCard* card : view.cartes()) {
            labels.append(card->findChild<QLabel*>(u"titleLabel"_s)->text());
        }
        return labels;
    }
    static MaquetteCard* carte(const MaquettesView& view, const Credential& fiche)
    {
        for (MaquetteCard* card : view.cartes()) {
            if (&card->fiche() == &fiche) {
                return card;
            }
        }
        return nullptr;
    }
    static void cliquer(QWidget* card, const QString& bouton)
    {
        ASSERT_NE(card, nullptr);
        auto* button = card->findChild<QAbstractButton*>(bouton);
        ASSERT_NE(button, nullptr) << bouton.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    static QString notice(const MaquetteCard& card)
    {
        auto* label = card.findChild<QLabel*>(u"copyNoticeLabel"_s);
        EXPECT_NE(label, nullptr);
        // Returns the notice text only while its container is visible within the card, so a hidden
        // notice reads as empty.
        return label && label->parentWidget()->isVisibleTo(&card) ? label->text() : QString();
    }
    static QString motDePasse(const MaquetteCard& card)
    {
        // Either the mask of dots or the password in clear.
        return card.findChild<QLabel*>(u"passwordLabel"_s)->text();
    }
    static QString oeil(const MaquetteCard& card)
    {
        return card.findChild<SymbolButton*>(u"revealButton"_s)->symbol();
    }

    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    MemoryKeychain m_keychain;
    KeychainGuard m_guard{&m_keychain};
    FakeOwnerAuthenticator m_authenticator;
    VirtualClock m_clock;
    // Session wired to the scripted authenticator and the virtual clock, with 15 returned as its
    // timeout and French as its language.
    VaultSession m_session{{&m_authenticator,
                            &m_clock,
                            [] { return qint64(15); },
                            [] {
                                return Language::fr;
                            }}};
    // Wraps the application's real clipboard, so copies can be read back with string().
    Pasteboard m_pasteboard{*QGuiApplication::clipboard()};
};
} // namespace

TEST_F(MaquettesViewTest, WithoutEntriesThePageShowsItsEmptyStateAndBothAddControlsOpenANewMockup)
{
    // The entry is saved again with kind raw 0, and the page must not list it.
    maquette(u"pas une maquette"_s).kindRaw = 0; // another kind is not listed
    ASSERT_TRUE(context().save().ok());
    auto view = page();
    EXPECT_EQ(view->titre(), u"Maquettes"_s);
    EXPECT_EQ(view->findChild<TitrePastille*>()->texte(), u"Maquettes"_s);
    EXPECT_TRUE(view->cartes().isEmpty());
    EXPECT_TRUE(view->findChild<QWidget*>(u"emptyState"_s)->isVisible());
    EXPECT_TRUE(view->findChild<QLabel*>(u"emptySymbol"_s)->isVisible());
    EXPECT_EQ(view->findChild<QLabel*>(u"emptyLabel"_s)->text(),
              u"Aucune maquette pour l'instant. Le « + » crée la première fiche : nom, adresse, identifiant et mot de "
              u"passe."_s);
    EXPECT_FALSE(view->findChild<QLabel*>(u"introductionLabel"_s)->isVisible());
    auto* plus = view->findChild<BoutonBarre*>(u"addButton"_s);
    EXPECT_EQ(plus->symbol(), u"plus.circle"_s);
    EXPECT_EQ(plus->toolTip(), u"Ajouter une maquette"_s);

    // Each add control opens a sheet for a new mockup with no credential and no site. Rejecting it
    // and flushing deferred deletions clears ajout() before the next control is tried.
    for (const QString& bouton : {u"emptyAddButton"_s, u"addButton"_s}) {
        SCOPED_TRACE(bouton.toStdString());
        cliquer(view.get(), bouton);
        ASSERT_NE(view->ajout(), nullptr);
        EXPECT_EQ(view->ajout()->etat().credential(), nullptr);
        EXPECT_EQ(view->ajout()->etat().kind(), CredentialKind::maquette);
        EXPECT_EQ(view->ajout()->etat().initialSite(), nullptr);
        EXPECT_EQ(view->ajout()->etat().siteRef, nullptr);
        view->ajout()->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(view->ajout(), nullptr);
    }

    // Created through the sheet: the card comes, the empty state goes.
    cliquer(view.get(), u"addButton"_s);
    view->ajout()->etat().label = u"Nouvelle"_s;
    // Saving the sheet writes to the store, and the page redraws with the new card.
    view->ajout()->enregistrer();
    QCoreApplication::processEvents();
    EXPECT_EQ(titres(*view), QStringList{u"Nouvelle"_s});
    EXPECT_FALSE(view->findChild<QWidget*>(u"emptyState"_s)->isVisible());
}

// Checks label order and the uid filter.
TEST_F(MaquettesViewTest, CardsComeInLabelOrderAndTheFilterShowsOneEntryOrNone)
{
    // Inserted out of order, so the expected a, b, c proves the page sorts by label.
    maquette(u"b"_s);
    Credential& a = maquette(u"a"_s);
    maquette(u"c"_s);
    {
        auto view = page();
        EXPECT_EQ(titres(*view), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
        EXPECT_TRUE(view->findChild<QLabel*>(u"introductionLabel"_s)->isVisible());
        EXPECT_FALSE(view->findChild<QWidget*>(u"emptyState"_s)->isVisible());
        EXPECT_EQ(view->titre(), u"Maquettes"_s);
    }
    {
        // A matching uid shows that single card, and its label replaces the page name in the title
        // pill.
        auto view = page(a.uid);
        EXPECT_EQ(titres(*view), QStringList{u"a"_s});
        EXPECT_EQ(view->findChild<TitrePastille*>()->texte(), u"a"_s);
        EXPECT_FALSE(view->findChild<QLabel*>(u"introductionLabel"_s)->isVisible());
    }
    {
        // An unknown uid shows the empty state under the generic title.
        auto view = page(u"no-such-uid"_s);
        EXPECT_TRUE(view->cartes().isEmpty());
        EXPECT_EQ(view->findChild<TitrePastille*>()->texte(), u"Maquettes"_s);
        EXPECT_TRUE(view->findChild<QWidget*>(u"emptyState"_s)->isVisible());
        EXPECT_FALSE(view->findChild<QLabel*>(u"introductionLabel"_s)->isVisible());
    }
}

// Checks which addresses get an open button and what that button opens.
TEST_F(MaquettesViewTest, TheOpenLinkShowsOnlyForAWebAddressTrimmedOfSpacesButNotOfLineBreaks)
{
    const struct
    {
        QString hostText;
        std::optional<QString> url;
    } cases[] = {
        {u" https://m.test "_s, u"https://m.test"_s},
        {u"\u00a0\thttps://m.test/client\u00a0"_s, u"https://m.test/client"_s},
        {u"m.test"_s, std::nullopt},            // no scheme is ever added
        {u"file:///home/x"_s, std::nullopt},    // would start a program, not a browser
        {u"vscode://open?x=1"_s, std::nullopt}, // a custom handler
        {u"https://m.test\n"_s, std::nullopt},  // a line break is not trimmed
        {u"   "_s, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hostText.toStdString());
        // maquettes::url trims spaces, tabs and no-break spaces but not a line break, accepts only
        // a web scheme, and never adds a scheme.
        EXPECT_EQ(maquettes::url(c.hostText), c.url);
    }

    RecordingWebHandler browser;
    Credential& web = maquette(u"web"_s, u" https://m.test "_s);
    Credential& nu = maquette(u"nu"_s, u"m.test"_s);
    Credential& fichier = maquette(u"fichier"_s, u"file:///home/x"_s);
    Credential& vide = maquette(u"vide"_s);
    auto view = page();

    MaquetteCard* card = carte(*view, web);
    // The address label and the copy keep the stored text with its spaces, while the open button
    // opens the trimmed URL.
    EXPECT_EQ(card->findChild<LibelleElide*>(u"addressLabel"_s)->texteEntier(), u" https://m.test "_s);
    ASSERT_TRUE(card->findChild<SymbolButton*>(u"openButton"_s)->isVisible());
    EXPECT_EQ(card->findChild<SymbolButton*>(u"openButton"_s)->toolTip(), u"Ouvrir la maquette"_s);
    cliquer(card, u"openButton"_s);
    EXPECT_EQ(browser.openedTexts(), QStringList{u"https://m.test"_s});
    cliquer(card, u"copyAddressButton"_s);
    EXPECT_EQ(m_pasteboard.string(), u" https://m.test "_s);
    EXPECT_EQ(notice(*card), u"Adresse (URL) — copié"_s);

    // Addresses without a web scheme still show their row and can be copied raw, but they have no
    // open button.
    for (Credential* sans : {&nu, &fichier}) {
        MaquetteCard* other = carte(*view, *sans);
        EXPECT_TRUE(other->findChild<QWidget*>(u"addressRow"_s)->isVisible());
        EXPECT_FALSE(other->findChild<SymbolButton*>(u"openButton"_s)->isVisible());
        cliquer(other, u"copyAddressButton"_s);
        EXPECT_EQ(m_pasteboard.string(), sans->hostText);
    }
    // Only the web entry's click reached the browser.
    EXPECT_EQ(browser.opened.size(), 1);

    // No address and no login: the header and the password row only.
    MaquetteCard* bare = carte(*view, vide);
    EXPECT_FALSE(bare->findChild<QWidget*>(u"addressRow"_s)->isVisible());
    EXPECT_FALSE(bare->findChild<QWidget*>(u"loginRow"_s)->isVisible());
    EXPECT_TRUE(bare->findChild<QWidget*>(u"passwordRow"_s)->isVisible());
    // The mask of dots shows even when no password is stored.
    EXPECT_EQ(motDePasse(*bare), u"••••••••"_s);
}

// Checks that a copy notice follows the current language.
TEST_F(MaquettesViewTest, CopyNoticesNameTheFieldInTheLanguageOfTheAction)
{
    Credential& fiche = maquette(u"m"_s, u"https://m.test"_s, u"client"_s);
    AppSettings::shared().setLanguageChoice(u"en"_s);
    auto view = page();
    MaquetteCard* card = carte(*view, fiche);
    EXPECT_EQ(card->findChild<QLabel*>(u"loginLabel"_s)->text(), u"client"_s);
    cliquer(card, u"copyLoginButton"_s);
    EXPECT_EQ(m_pasteboard.string(), u"client"_s);
    EXPECT_EQ(notice(*card), u"Username — copied"_s);
    // Copying the login asks for no authentication.
    EXPECT_TRUE(m_authenticator.prompts.isEmpty());

    AppSettings::shared().setLanguageChoice(u"de"_s);
    // The notice is translated at display time: changing the language after the copy relabels the
    // existing notice.
    EXPECT_EQ(notice(*card), u"Username — kopiert"_s);
    cliquer(card, u"copyAddressButton"_s);
    EXPECT_EQ(notice(*card), u"Adresse (URL) — kopiert"_s);
}

// Checks the reveal, the eye button, the editor and the automatic lock.
TEST_F(MaquettesViewTest, ThePasswordShowsAfterAuthenticationAndIsMaskedByTheEyeAndByTheLock)
{
    Credential& fiche = maquette(u"m"_s);
    Vault::setPassword(u"p1"_s, fiche);
    auto view = page();
    MaquetteCard* card = carte(*view, fiche);
    EXPECT_EQ(motDePasse(*card), u"••••••••"_s);
    EXPECT_EQ(oeil(*card), u"eye"_s);

    // Refused: still masked, the refusal alone; a later copy replaces it.
    m_authenticator.answers.push_back(Answer::refused);
    // Snapshot of keychain reads, proving that a refused reveal reads nothing.
    const int loads = m_keychain.loads();
    cliquer(card, u"revealButton"_s);
    EXPECT_EQ(m_authenticator.prompts.size(), 1);
    EXPECT_EQ(m_keychain.loads(), loads);
    EXPECT_FALSE(card->montre());
    EXPECT_EQ(motDePasse(*card), u"••••••••"_s);
    EXPECT_EQ(notice(*card), u"Authentification refusée."_s);

    // The scripted answers are used up, and this prompt grants access, so the password shows and
    // the eye changes symbol.
    cliquer(card, u"revealButton"_s);
    EXPECT_EQ(m_authenticator.prompts.size(), 2);
    EXPECT_TRUE(card->montre());
    EXPECT_EQ(motDePasse(*card), u"p1"_s);
    EXPECT_EQ(oeil(*card), u"eye.slash"_s);
    EXPECT_EQ(notice(*card), u"Authentification refusée."_s) << "a reveal is not a copy";

    // Changed in the editor while shown: read again only after masking and revealing.
    cliquer(card, u"editButton"_s);
    ASSERT_NE(card->editeur(), nullptr);
    EXPECT_EQ(card->editeur()->etat().credential(), &fiche);
    EXPECT_EQ(card->editeur()->etat().kind(), CredentialKind::maquette);
    card->editeur()->etat().password = u"p2"_s;
    card->editeur()->etat().secretsCharges = true;
    card->editeur()->enregistrer();
    QCoreApplication::processEvents();
    ASSERT_EQ(Vault::password(fiche), u"p2"_s);
    EXPECT_EQ(carte(*view, fiche), card) << "the card outlives the redrawing";
    // The shown text is not reread when the entry changes; only masking and revealing again picks
    // up p2.
    EXPECT_EQ(motDePasse(*card), u"p1"_s);

    cliquer(card, u"revealButton"_s); // masks, asking nothing
    EXPECT_EQ(m_authenticator.prompts.size(), 2);
    EXPECT_EQ(motDePasse(*card), u"••••••••"_s);
    // The session is still unlocked, so this reveal and the copy below ask nothing. The prompt
    // count stays at 2 until the lock, as the later count of 3 shows.
    cliquer(card, u"revealButton"_s);
    EXPECT_EQ(motDePasse(*card), u"p2"_s);

    cliquer(card, u"copyPasswordButton"_s);
    EXPECT_EQ(m_pasteboard.string(), u"p2"_s);
    EXPECT_EQ(notice(*card), u"Mot de passe — copié"_s);

    // The vault locks itself: the password is masked; the next reveal asks the owner again.
    m_clock.advance(15min);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_session.unlocked());
    EXPECT_FALSE(card->montre());
    EXPECT_EQ(motDePasse(*card), u"••••••••"_s);
    EXPECT_EQ(oeil(*card), u"eye"_s);
    cliquer(card, u"revealButton"_s);
    EXPECT_EQ(m_authenticator.prompts.size(), 3);
    EXPECT_EQ(motDePasse(*card), u"p2"_s);
}

// Checks a password copy and reveal when no password is stored.
TEST_F(MaquettesViewTest, WithoutAPasswordTheRevealShowsNothingAndTheCopyChangesNothing)
{
    Credential& fiche = maquette(u"m"_s, QString(), u"client"_s);
    auto view = page();
    MaquetteCard* card = carte(*view, fiche);
    cliquer(card, u"copyLoginButton"_s);
    ASSERT_EQ(notice(*card), u"Identifiant — copié"_s);

    // A password copy first asks the owner. With nothing stored, it copies nothing, so the
    // clipboard keeps the login and the notice stays.
    cliquer(card, u"copyPasswordButton"_s);
    EXPECT_EQ(m_authenticator.prompts.size(), 1);
    EXPECT_EQ(m_pasteboard.string(), u"client"_s);
    EXPECT_EQ(notice(*card), u"Identifiant — copié"_s);

    cliquer(card, u"revealButton"_s);
    EXPECT_TRUE(card->montre());
    EXPECT_EQ(motDePasse(*card), QString());
    EXPECT_EQ(oeil(*card), u"eye.slash"_s);

    // A refused password copy says so.
    m_session.setUnlocked(false);
    m_authenticator.answers.push_back(Answer::refused);
    cliquer(card, u"copyPasswordButton"_s);
    EXPECT_EQ(notice(*card), u"Authentification refusée."_s);
}

// Checks a keychain that refuses reads.
TEST_F(MaquettesViewTest, APasswordThatCannotBeReadIsNeitherShownAsEmptyNorCopied)
{
    Credential& fiche = maquette(u"m"_s, QString(), u"client"_s);
    ASSERT_TRUE(m_keychain.save(Vault::comptePassword(fiche), "s3cret").ok());
    // Unlocked up front, so only the keychain, not the authenticator, stands in the way.
    m_session.setUnlocked(true);
    auto view = page();
    MaquetteCard* card = carte(*view, fiche);
    // Puts the login on the clipboard to prove that the failed password copy leaves it there.
    cliquer(card, u"copyLoginButton"_s);
    m_keychain.setRefusesReads(true); // a locked keychain

    cliquer(card, u"copyPasswordButton"_s);
    EXPECT_EQ(m_pasteboard.string(), u"client"_s);
    EXPECT_EQ(notice(*card), u"Le trousseau n'a pas pu être lu."_s);

    // The login copy replaces the notice, and the failed reveal puts the keychain error back while
    // the password stays masked.
    cliquer(card, u"copyLoginButton"_s);
    cliquer(card, u"revealButton"_s);
    EXPECT_FALSE(card->montre());
    EXPECT_EQ(motDePasse(*card), u"••••••••"_s);
    EXPECT_EQ(notice(*card), u"Le trousseau n'a pas pu être lu."_s);

    m_keychain.setRefusesReads(false);
    // Once reads work again, the same reveal shows the stored password.
    cliquer(card, u"revealButton"_s);
    EXPECT_EQ(motDePasse(*card), u"s3cret"_s);
}

// Checks that cards are matched to entries by uid across redraws and disappear with their entry.
TEST_F(MaquettesViewTest, CardsKeepTheirStateByUidAndGoWithTheirEntry)
{
    Credential& a = maquette(u"a"_s);
    Credential& b = maquette(u"b"_s, QString(), u"client"_s);
    Vault::setPassword(u"pa"_s, a);
    auto view = page();
    MaquetteCard* cardA = carte(*view, a);
    MaquetteCard* cardB = carte(*view, b);
    cliquer(cardA, u"revealButton"_s);
    cliquer(cardB, u"copyLoginButton"_s);

    // Another entry relabelled elsewhere moves to its place; neither card loses its state.
    b.label = u"0"_s;
    ASSERT_TRUE(context().save().ok());
    EXPECT_EQ(titres(*view), (QStringList{u"0"_s, u"a"_s}));
    // The same card objects are reordered, not rebuilt, so the revealed password and the copy
    // notice survive the relabel.
    EXPECT_EQ(view->cartes(), (QList<MaquetteCard*>{cardB, cardA}));
    EXPECT_TRUE(cardA->montre());
    EXPECT_EQ(motDePasse(*cardA), u"pa"_s);
    EXPECT_EQ(notice(*cardB), u"Identifiant — copié"_s);

    // Deleted: its card goes; the other stays as it was.
    QPointer<MaquetteCard> gone(cardA);
    context().remove(a);
    ASSERT_TRUE(context().save().ok());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(view->cartes(), QList<MaquetteCard*>{cardB});
    EXPECT_EQ(notice(*cardB), u"Identifiant — copié"_s);
}

// Checks an authentication that answers after the page is gone.
TEST_F(MaquettesViewTest, ARevealOrCopyEndingAfterThePageIsGoneTouchesNothing)
{
    Credential& fiche = maquette(u"m"_s);
    Vault::setPassword(u"p1"_s, fiche);
    VirtualClock clock;
    // This authenticator answers only after its clock moves, so both prompts are still open when
    // the page is destroyed.
    DelayedOwnerAuthenticator lent(clock);
    VaultSession session({&lent,
                          &clock,
                          [] { return qint64(15); },
                          [] {
                              return Language::fr;
                          }});
    auto view = page(std::nullopt, &session);
    cliquer(carte(*view, fiche), u"revealButton"_s);
    cliquer(carte(*view, fiche), u"copyPasswordButton"_s);
    EXPECT_EQ(lent.prompts, 2);
    const int loads = m_keychain.loads();
    view.reset();
    clock.advance(1s);
    QCoreApplication::processEvents();
    // The late answer still unlocks the session, but the destroyed cards neither read the keychain
    // nor copy anything.
    EXPECT_TRUE(session.unlocked());
    EXPECT_EQ(m_keychain.loads(), loads);
    EXPECT_EQ(m_pasteboard.string(), QString());
}

// Paints the page in light and dark appearances, empty and with cards, and counts pixels near the
// expected theme colours within a tolerance.
TEST_F(MaquettesViewTest, ThePageIsDrawnInBothAppearancesWithCardsAndWithout)
{
    const std::pair<const char*, Appearance> appearances[] = {{"clair", Appearance::light},
                                                              {"sombre", Appearance::dark}};
    const auto draw = [](QWidget& widget, Appearance appearance, const QString& name) {
        const QImage image = fakes::paintedImage(widget, appearance);
        // When this environment variable names a folder, each image is also saved there as a PNG;
        // the checks do not depend on it.
        const QString folder = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            image.save(QDir(folder).filePath(name + u".png"_s));
        }
        return image;
    };
    {
        auto view = page();
        for (const auto& [name, appearance] : appearances) {
            SCOPED_TRACE(name);
            const QImage image = draw(*view, appearance, u"maquettes-vide-"_s + QLatin1String(name));
            // The empty page must be mostly background, with a few pixels of the fixed accent
            // colour used by the empty-state symbol.
            EXPECT_GT(fakes::pixelsNear(image, Theme::night().resolved(appearance), 4), 10000);
            EXPECT_GT(fakes::pixelsNear(image, ThemeColor::fixed(u"ff8a5c"_s).resolved(appearance), 6), 20)
                << "the palette symbol";
        }
    }
    Credential& a = maquette(u"Boulangerie Martin"_s, u"https://preview.martin.test/"_s, u"martin"_s);
    maquette(u"Cabinet Durand"_s, u"preview.durand.test"_s);
    maquette(u"Atelier Léa"_s, QString(), u"lea"_s);
    Vault::setPassword(u"tarte-aux-pommes"_s, a);
    auto view = page();
    // A revealed password and a copy notice bring more card elements and their colours into the
    // image.
    cliquer(carte(*view, a), u"revealButton"_s);
    cliquer(carte(*view, a), u"copyLoginButton"_s);
    for (const auto& [name, appearance] : appearances) {
        SCOPED_TRACE(name);
        const QImage image = draw(*view, appearance, u"maquettes-"_s + QLatin1String(name));
        for (const ThemeColor& colour : {Theme::panel(), Theme::sky(), Theme::amber(), Theme::ok(), Theme::horizon()}) {
            // Each of these theme colours must appear in more than 10 pixels within a tolerance of
            // 6.
            EXPECT_GT(fakes::pixelsNear(image, colour.resolved(appearance), 6), 10) << colour.dark().toStdString();
        }
    }
}
