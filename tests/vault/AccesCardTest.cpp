/*
 * Tests AccesCard, a widget that lists the credentials linked to one site, one line each with
 * buttons to copy the user name, copy the secret and open an editor. The fixture builds an
 * in-memory store, a memory keychain behind a KeychainGuard, a fake authenticator, a virtual
 * clock, a vault session and a pasteboard over the system clipboard; entree saves credentials
 * linked to one site, and carte builds a card on them. Tests find lines and buttons by object name
 * and click them, then check line order, symbols and tints by stored kind, copying with and
 * without authentication, localised notices, the editor, a card destroyed mid-copy and drawing in
 * both appearances.
 */
#include "vault/acces/AccesCard.h"

#include "fakes/DelayedOwnerAuthenticator.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/WidgetImage.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "platform/async/VirtualClock.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/theme/Theme.h"
#include "vault/Vault.h"
#include "vault/VaultSession.h"
#include "vault/editor/CredentialEditView.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = OwnerAuthenticator::Answer;

namespace
{
class AccesCardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // AppSettings::shared is one object for the whole run, so each test starts in French;
        // tests that change the language rely on this reset.
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        // The pasteboard wraps the real system clipboard, shared by every test, so it is emptied
        // before each one.
        m_pasteboard.clearContents();
        // Every credential made by entree links to this site, so it is the site the cards list.
        m_site = context().insert(std::make_unique<Site>(u"Blog"_s,
                                                         u"https://blog.example.com"_s,
                                                         QString(),
                                                         QString(),
                                                         QString(),
                                                         0,
                                                         200,
                                                         nullptr));
    }
    void TearDown() override
    {
        // Destroys widgets scheduled with deleteLater while the fixture's store and session still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    store::ModelContext& context()
    {
        return m_store->mainContext();
    }

    // Makes a siteAccess credential, then overwrites kindRaw with the raw value, so tests can
    // store a kind with no enum member, such as 12. It saves at once, so a card built later sees
    // the entry; the returned reference points into the context.
    Credential& entree(qint64 kindRaw, const QString& label, const QString& username = QString())
    {
        auto made = std::make_unique<Credential>(CredentialKind::siteAccess, label, m_site);
        made->kindRaw = kindRaw;
        made->username = username;
        Credential* inserted = context().insert(std::move(made));
        EXPECT_TRUE(context().save().ok());
        return *inserted;
    }

    // The copy callback routes every copy through copierPresse with the fixture's pasteboard and
    // clock, so copies clear on the virtual clock. The card is 520 wide at the height it asks for.
    std::unique_ptr<AccesCard> carte(VaultSession& session)
    {
        auto card = std::make_unique<AccesCard>(*m_site,
                                                AccesCard::Environment{context(), session, [this](const QString& text) {
                                                                           copierPresse(text, m_pasteboard, m_clock);
                                                                       }});
        card->resize(520, card->sizeHint().height());
        return card;
    }
    std::unique_ptr<AccesCard> carte()
    {
        return carte(m_session);
    }

    /// The labels of the lines, as drawn.
    static QStringList libelles(const AccesCard& card)
    {
        QStringList labels;
        // Labels come in the order findChildren returns them, which the order tests compare as
        // drawn order.
        for (const QLabel* label : card.findChildren<QLabel*>(u"labelLabel"_s)) {
            labels.append(label->text());
        }
        return labels;
    }
    /// The line of `entry`.
    static QWidget* ligne(const AccesCard& card, const Credential& entry)
    {
        // Rows are matched on their "uid" property; a row without a parent widget is skipped.
        for (QWidget* row : card.findChildren<QWidget*>(u"accesLine"_s)) {
            if (row->property("uid").toString() == entry.uid && row->parentWidget()) {
                return row;
            }
        }
        return nullptr;
    }
    static void cliquer(QWidget* row, const QString& bouton)
    {
        ASSERT_NE(row, nullptr);
        auto* button = row->findChild<QAbstractButton*>(bouton);
        ASSERT_NE(button, nullptr) << bouton.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        // Runs work queued by the click before the test looks at the result.
        QCoreApplication::processEvents();
    }
    static QString notice(const AccesCard& card)
    {
        auto* label = card.findChild<QLabel*>(u"copyNoticeLabel"_s);
        EXPECT_NE(label, nullptr);
        // A notice whose container is hidden within the card reads as empty, so the empty string
        // means nothing is shown.
        return label && label->parentWidget()->isVisibleTo(&card) ? label->text() : QString();
    }

    // Order matters: the guard takes the keychain and the session takes the authenticator and
    // clock, all declared above them, so each is built first and destroyed after.
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    MemoryKeychain m_keychain;
    KeychainGuard m_guard{&m_keychain};
    FakeOwnerAuthenticator m_authenticator;
    VirtualClock m_clock;
    // The session's two callbacks return fixed values, so it never depends on the settings.
    VaultSession m_session{{&m_authenticator,
                            &m_clock,
                            [] { return qint64(15); },
                            [] {
                                return Language::fr;
                            }}};
    Pasteboard m_pasteboard{*QGuiApplication::clipboard()};
    Site* m_site = nullptr;
};
} // namespace

TEST_F(AccesCardTest, LinesComeByStoredKindThenByLabelWithTheKindsSymbolAndTint)
{
    entree(qint64(CredentialKind::ai), u"K"_s);
    entree(12, u"Future"_s); // written by a newer version
    entree(qint64(CredentialKind::siteAccess), u"admin"_s, u"root"_s);
    entree(qint64(CredentialKind::other), u"O"_s);
    entree(qint64(CredentialKind::siteAccess), u"Admin"_s);
    // Linked to no site, with domainScope "*"; it must not appear, since the card lists only the
    // site's linked entries.
    Credential& unrelated =
        *context().insert(std::make_unique<Credential>(CredentialKind::siteAccess, u"A"_s, nullptr));
    unrelated.domainScope = u"*"_s; // concerns every site, but is linked to none: not listed
    ASSERT_TRUE(context().save().ok());

    auto card = carte();
    // Admin and admin share a kind and sort by label; the unknown kind 12 comes last.
    EXPECT_EQ(libelles(*card), (QStringList{u"Admin"_s, u"admin"_s, u"O"_s, u"K"_s, u"Future"_s}));

    // Each stored raw kind maps to a symbol and tint through accesCarte::ligne; the unknown 12
    // gets the same as other.
    const struct
    {
        qint64 kindRaw;
        const char* symbol;
        ThemeColor tint;
    } cases[] = {
        {qint64(CredentialKind::siteAccess), "person.badge.key.fill", Theme::sky()},
        {qint64(CredentialKind::ai), "brain.head.profile", ThemeColor::fixed(u"7c5cff"_s)},
        {qint64(CredentialKind::other), "lock.fill", Theme::secondaryText()},
        {12, "lock.fill", Theme::secondaryText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kindRaw);
        // A probe left outside the context shows the mapping depends only on kindRaw.
        Credential probe(CredentialKind::other, u"x"_s, nullptr);
        probe.kindRaw = c.kindRaw;
        const LigneAccesCarte line = accesCarte::ligne(probe);
        EXPECT_EQ(line.symbol, QLatin1String(c.symbol));
        EXPECT_EQ(line.tint, c.tint);
    }
    // The line of the unknown kind draws what its content says.
    const Credential* future = card->lignes().last();
    ASSERT_NE(ligne(*card, *future), nullptr);
    EXPECT_EQ(ligne(*card, *future)->findChild<QLabel*>(u"kindSymbol"_s)->property("symbol").toString(),
              u"lock.fill"_s);
}

TEST_F(AccesCardTest, CanonicallyEqualLabelsKeepTheRelationshipsOrder)
{
    // Every entry has kind 0, so only the labels decide the order.
    Credential& composed = entree(0, u"\u00e9t\u00e9"_s);
    Credential& decomposed = entree(0, u"e\u0301te\u0301"_s);
    Credential& zed = entree(0, u"z"_s);
    // Plain order puts "é" after "z"; the two spellings of "été" are equal and stay as linked.
    EXPECT_EQ(accesCarte::lignes(*m_site), (QList<Credential*>{&zed, &composed, &decomposed}));
}

TEST_F(AccesCardTest, AnEntryWithoutUserNameHasNoUserNameButtonAndTheUserNameCopiesAtOnce)
{
    Credential& sans = entree(0, u"sans"_s);
    Credential& avec = entree(0, u"avec"_s, u"jo@example.org"_s);
    auto card = carte();
    // An entry with no user name gets neither the copy button nor the label, but keeps its secret
    // button.
    EXPECT_EQ(ligne(*card, sans)->findChild<QAbstractButton*>(u"copyUserButton"_s), nullptr);
    EXPECT_EQ(ligne(*card, sans)->findChild<QLabel*>(u"usernameLabel"_s), nullptr);
    EXPECT_NE(ligne(*card, sans)->findChild<QAbstractButton*>(u"copySecretButton"_s), nullptr);
    EXPECT_EQ(ligne(*card, avec)->findChild<QLabel*>(u"usernameLabel"_s)->text(), u"jo@example.org"_s);
    EXPECT_EQ(ligne(*card, avec)->findChild<SymbolButton*>(u"copyUserButton"_s)->toolTip(), u"Identifiant"_s);
    EXPECT_EQ(ligne(*card, avec)->findChild<SymbolButton*>(u"copySecretButton"_s)->toolTip(), u"Copier"_s);
    EXPECT_EQ(notice(*card), QString());

    // A user name copies straight to the pasteboard and the notice names the field.
    cliquer(ligne(*card, avec), u"copyUserButton"_s);
    EXPECT_EQ(m_pasteboard.string(), u"jo@example.org"_s);
    EXPECT_EQ(notice(*card), u"Identifiant — copié"_s);
    EXPECT_TRUE(m_authenticator.prompts.isEmpty()) << "a user name needs no authentication";
}

TEST_F(AccesCardTest, TheSecretCopyTakesThePasswordOrAGoogleKeysPrivateKeyAndReportsFailuresAlone)
{
    Credential& site = entree(qint64(CredentialKind::siteAccess), u"admin"_s);
    Credential& google = entree(qint64(CredentialKind::google), u"clé"_s);
    Credential& vide = entree(qint64(CredentialKind::email), u"vide"_s);
    // The Google entry has both a password and a private key, so the test proves the secret button
    // takes the key for that kind.
    Vault::setPassword(u"s3cret"_s, site);
    Vault::setPassword(u"not-this"_s, google);
    Vault::setPrivateKey(u"-----KEY-----"_s, google);
    auto card = carte();

    // Refused: nothing read, nothing copied, the message alone.
    m_authenticator.answers.push_back(Answer::refused);
    // The keychain's load count is taken before the click, so an unchanged count proves a refused
    // request read nothing.
    const int loads = m_keychain.loads();
    cliquer(ligne(*card, site), u"copySecretButton"_s);
    EXPECT_EQ(m_authenticator.prompts.size(), 1);
    EXPECT_EQ(m_keychain.loads(), loads);
    EXPECT_EQ(m_pasteboard.string(), QString());
    EXPECT_EQ(notice(*card), u"Authentification refusée."_s);
    EXPECT_EQ(card->copie(), (CopieCarte{u"Authentification refusée."_s, true}));

    // Granted: the password, then with the vault open the private key of the Google entry, asking nobody.
    cliquer(ligne(*card, site), u"copySecretButton"_s);
    EXPECT_EQ(m_authenticator.prompts.size(), 2);
    EXPECT_EQ(m_pasteboard.string(), u"s3cret"_s);
    EXPECT_EQ(notice(*card), u"Mot de passe — copié"_s);
    cliquer(ligne(*card, google), u"copySecretButton"_s);
    // The refused prompt came first; the second click prompts and unlocks the session, so this
    // third click needs no prompt.
    EXPECT_EQ(m_authenticator.prompts.size(), 2) << "the open vault asks nobody";
    EXPECT_EQ(m_pasteboard.string(), u"-----KEY-----"_s);
    EXPECT_EQ(notice(*card), u"Clé privée — copié"_s);

    // No password: the pasteboard keeps what it had, the message alone; a later copy replaces it.
    cliquer(ligne(*card, vide), u"copySecretButton"_s);
    EXPECT_EQ(m_pasteboard.string(), u"-----KEY-----"_s);
    EXPECT_EQ(notice(*card), u"Aucun mot de passe enregistré."_s);
    cliquer(ligne(*card, site), u"copySecretButton"_s);
    EXPECT_EQ(notice(*card), u"Mot de passe — copié"_s);

    // The copy clears itself later, the notice stays.
    m_clock.advance(35s);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pasteboard.string(), QString());
    EXPECT_EQ(notice(*card), u"Mot de passe — copié"_s);
}

TEST_F(AccesCardTest, ASecretThatCannotBeReadIsNotCalledMissingAndNothingIsCopied)
{
    Credential& latin = entree(qint64(CredentialKind::siteAccess), u"latin"_s);
    Credential& google = entree(qint64(CredentialKind::google), u"clé"_s);
    // Saves bytes directly under the entry's password account that the vault cannot read as text.
    ASSERT_TRUE(m_keychain.save(Vault::comptePassword(latin), QByteArray("caf\xe9")).ok());
    Vault::setPrivateKey(u"-----KEY-----"_s, google);
    // The session is already unlocked, so no prompt runs and each failure comes from reading the
    // keychain.
    m_session.setUnlocked(true);
    // A value set beforehand, so an unchanged pasteboard proves nothing was copied.
    m_pasteboard.setString(u"before"_s);
    auto card = carte();
    const struct
    {
        Language language;
        QString texte;
    } langues[] = {
        {Language::fr, u"Le trousseau n'a pas pu être lu."_s},
        {Language::en, u"The keychain could not be read."_s},
        {Language::es, u"No se pudo leer el llavero."_s},
        {Language::de, u"Der Schlüsselbund konnte nicht gelesen werden."_s},
    };
    // Each language must give the same message for unreadable bytes and for a refused read.
    for (const auto& langue : langues) {
        SCOPED_TRACE(language::rawValue(langue.language).toStdString());
        AppSettings::shared().setLanguageChoice(language::rawValue(langue.language));
        cliquer(ligne(*card, latin), u"copySecretButton"_s); // bytes that are not text
        EXPECT_EQ(card->copie(), (CopieCarte{langue.texte, true}));
        m_keychain.setRefusesReads(true); // a locked keychain
        cliquer(ligne(*card, google), u"copySecretButton"_s);
        // Restored at once, so the next round's unreadable-bytes click fails for its own reason.
        m_keychain.setRefusesReads(false);
        EXPECT_EQ(card->copie(), (CopieCarte{langue.texte, true}));
        EXPECT_EQ(notice(*card), langue.texte); // alone, without the copied word
        EXPECT_EQ(m_pasteboard.string(), u"before"_s);
    }
}

TEST_F(AccesCardTest, TheFieldNameKeepsItsLanguageAndTheCopiedWordFollowsTheDrawing)
{
    Credential& entry = entree(0, u"admin"_s, u"root"_s);
    auto card = carte();
    // The notice's field name is fixed when the copy happens, while the word "copié" is drawn in
    // the current language.
    cliquer(ligne(*card, entry), u"copyUserButton"_s);
    EXPECT_EQ(notice(*card), u"Identifiant — copié"_s);
    AppSettings::shared().setLanguageChoice(u"de"_s);
    // Switching to German redraws "kopiert" without a new copy, while "Identifiant" stays French.
    EXPECT_EQ(notice(*card), u"Identifiant — kopiert"_s);

    // A failure message is shown alone in any language.
    Credential& vide = entree(0, u"vide"_s);
    // The failure message is fixed in the language of the moment, German here, and does not follow
    // later changes.
    cliquer(ligne(*card, vide), u"copySecretButton"_s);
    EXPECT_EQ(notice(*card), u"Kein Passwort hinterlegt."_s);
    AppSettings::shared().setLanguageChoice(u"en"_s);
    EXPECT_EQ(notice(*card), u"Kein Passwort hinterlegt."_s);
}

TEST_F(AccesCardTest, TheEditorOpensOnTheEntryAndTheLinesFollowItsSaveAndTheLastDeletion)
{
    Credential& b = entree(0, u"b"_s);
    Credential& future = entree(12, u"a"_s);
    auto card = carte();
    card->show();
    EXPECT_EQ(libelles(*card), (QStringList{u"b"_s, u"a"_s}));

    // Entry 12 has an unknown kind; its editor must open it as other.
    cliquer(ligne(*card, future), u"editEntryButton"_s);
    ASSERT_NE(card->editeur(), nullptr);
    EXPECT_EQ(card->editing(), &future);
    EXPECT_EQ(card->editeur()->etat().kind(), CredentialKind::other) << "an unknown kind opens as other";
    EXPECT_EQ(card->editeur()->etat().credential(), &future);
    card->editeur()->reject();
    // Lets the card see the editor close and clear editing.
    QCoreApplication::processEvents();
    EXPECT_EQ(card->editing(), nullptr);

    cliquer(ligne(*card, b), u"editEntryButton"_s);
    ASSERT_NE(card->editeur(), nullptr);
    EXPECT_EQ(card->editeur()->etat().kind(), CredentialKind::siteAccess);
    // Renamed in the editor's state and saved through enregistrer; the card re-sorts its lines
    // from the saved entry.
    card->editeur()->etat().label = u"0-premier"_s;
    card->editeur()->enregistrer();
    QCoreApplication::processEvents();
    EXPECT_EQ(card->editing(), nullptr);
    EXPECT_EQ(libelles(*card), (QStringList{u"0-premier"_s, u"a"_s}));

    // Deleting through the context alone and saving empties the card: it follows the context's
    // saves, not just its own edits.
    context().remove(b);
    context().remove(future);
    ASSERT_TRUE(context().save().ok());
    EXPECT_TRUE(card->lignes().isEmpty());
    EXPECT_TRUE(libelles(*card).isEmpty());
}

TEST_F(AccesCardTest, ACopyEndingAfterTheCardIsGoneTouchesNothing)
{
    Credential& entry = entree(0, u"admin"_s);
    Vault::setPassword(u"s3cret"_s, entry);
    VirtualClock clock;
    // This authenticator answers only after its own clock advances, leaving the copy waiting on
    // authentication.
    DelayedOwnerAuthenticator lent(clock);
    VaultSession session({&lent,
                          &clock,
                          [] { return qint64(15); },
                          [] {
                              return Language::fr;
                          }});
    auto card = carte(session);
    cliquer(ligne(*card, entry), u"copySecretButton"_s);
    EXPECT_EQ(lent.prompts, 1);
    const int loads = m_keychain.loads();
    // The card goes while its authentication is pending; when the answer arrives after 1 s the
    // session unlocks, yet no keychain load happens and nothing reaches the pasteboard.
    card.reset();
    clock.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(session.unlocked());
    EXPECT_EQ(m_keychain.loads(), loads);
    EXPECT_EQ(m_pasteboard.string(), QString());
}

TEST_F(AccesCardTest, TheCardIsDrawnInBothAppearances)
{
    entree(0, u"admin"_s, u"root"_s);
    entree(qint64(CredentialKind::google), u"Search Console"_s);
    entree(qint64(CredentialKind::maquette), u"Maquette client"_s, u"client"_s);
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(20, 20, 20, 20);
    // Released because the layout reparents it into host, which then deletes it.
    AccesCard* card = carte().release();
    layout->addWidget(card); // the host owns it now
    // Copies the first line's user name so the notice appears in the images.
    card->copierIdentifiant(*card->lignes().first());
    host.resize(560, host.sizeHint().height());
    const std::pair<const char*, Appearance> appearances[] = {{"clair", Appearance::light},
                                                              {"sombre", Appearance::dark}};
    for (const auto& [name, appearance] : appearances) {
        SCOPED_TRACE(name);
        const QImage image = fakes::paintedImage(host, appearance);
        // With this variable set, each image is also saved as a PNG there; otherwise nothing is
        // written.
        const QString folder = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            image.save(QDir(folder).filePath(u"acces-card-"_s + QLatin1String(name) + u".png"_s));
        }
        for (const ThemeColor& colour : {Theme::panel(), Theme::sky(), Theme::ok(), Theme::amber()}) {
            // Each colour must cover more than 10 pixels within tolerance 6 in the painted image.
            EXPECT_GT(fakes::pixelsNear(image, colour.resolved(appearance), 6), 10) << colour.dark().toStdString();
        }
        // The label and the user name of a line, drawn inside its edit button, keep their colours.
        for (const char* name : {"labelLabel", "usernameLabel"}) {
            QLabel* label = card->findChild<QLabel*>(QLatin1String(name));
            // Crops the label's own rectangle, mapped into the host's coordinates, so the colour
            // check sees only that label.
            const QImage part = image.copy(QRect(label->mapTo(&host, QPoint(0, 0)), label->size()));
            const ThemeColor& colour = QByteArray(name) == "labelLabel" ? Theme::text() : Theme::secondaryText();
            EXPECT_GT(fakes::pixelsNear(part, colour.resolved(appearance), 8), 0) << name;
        }
    }
}
