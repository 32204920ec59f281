/*
 * Tests the affiliation screen against an in-memory store, a memory keychain, a virtual clock and
 * a vault session built by one fixture. The fixture creates the view with a copy callback that
 * goes through copierPresse on the fixture's pasteboard and clock, and a sheet callback that
 * records each requested Feuille. Helper functions find the program cards by object name, skip
 * cards waiting for deletion, and read their titles in screen order. The tests then save, rename
 * or remove entries, lock and unlock the session, and advance the clock, and check what the view
 * shows, copies and opens.
 */
#include "console/affiliation/AffiliationView.h"

#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/RecordingWebHandler.h"
#include "kit/FaceListe.h"
#include "kit/Verrou.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "navigation/Feuille.h"
#include "platform/async/VirtualClock.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/theme/Theme.h"
#include "vault/VaultSession.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
struct AffiliationFixture
{
    AffiliationFixture()
    {
        // Every expected text below is French, so the language is fixed before any view is built.
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        // Clearing the pasteboard keeps a previous test's copy from affecting the string() checks.
        pasteboard.clearContents();
    }

    store::ModelContext& context() const
    {
        // The view is given this same context in view(), which is how the saves made here reach
        // the list in the tests.
        return store->mainContext();
    }
    /// An entry of `kind` labelled `label`, inserted and saved.
    Credential& entry(CredentialKind kind, const QString& label)
    {
        // insert is handed the unique_ptr and returns the pointer the test keeps; EXPECT rather
        // than ASSERT because gtest's ASSERT macros only compile in functions that return void.
        Credential* made = context().insert(std::make_unique<Credential>(kind, label, nullptr));
        EXPECT_TRUE(context().save().ok());
        return *made;
    }
    std::unique_ptr<AffiliationView> view()
    {
        // Copies go through copierPresse with the fixture's pasteboard and virtual clock, so
        // advancing the clock drives when the pasteboard is cleared; sheet requests are only
        // recorded.
        auto made = std::make_unique<AffiliationView>(
            AffiliationView::Environment{context(),
                                         session,
                                         [this](const QString& text) { copierPresse(text, pasteboard, clock); },
                                         [this](const Feuille& feuille) {
                                             feuilles.append(feuille);
                                         }});
        // A fixed size and show() give the layout real geometry and make isVisible() meaningful,
        // since a widget that was never shown reports false.
        made->resize(900, 640);
        made->show();
        return made;
    }

    MemoryKeychain keychain;
    // Declared after keychain because it takes that keychain's address: members are built in
    // declaration order and destroyed in reverse.
    KeychainGuard guard{&keychain};
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    FakeOwnerAuthenticator authenticator;
    VirtualClock clock;
    // The session receives pointers to the authenticator and the clock, so both must be declared
    // above it; its last two arguments are constant callbacks.
    VaultSession session{{&authenticator,
                          &clock,
                          [] { return qint64(5); },
                          [] {
                              return Language::fr;
                          }}};
    // Wraps the application clipboard, so a QGuiApplication must already exist when the fixture is
    // built.
    Pasteboard pasteboard{*QGuiApplication::clipboard()};
    RecordingWebHandler web;
    // Every sheet the view asks to open, in request order.
    QList<Feuille> feuilles;
};

QList<CardBackground*> affiliationCards(const AffiliationView& view)
{
    // A replaced card waits for its deletion out of the list, and a new one is only shown by the next turn of
    // the event loop: the cards are those not thrown away.
    QList<CardBackground*> cards = view.findChildren<CardBackground*>(u"programmeCard"_s);
    // estJete marks cards that were replaced and are waiting for deletion; counting them would
    // duplicate titles after a rebuild.
    cards.removeIf([](const CardBackground* card) { return estJete(*card); });
    return cards;
}

QStringList affiliationTitles(const AffiliationView& view)
{
    QStringList titles;
    QList<CardBackground*> cards = affiliationCards(view);
    // findChildren returns creation order, not layout order, so cards are sorted by their y
    // position to read titles top to bottom.
    std::sort(cards.begin(), cards.end(), [](const CardBackground* a, const CardBackground* b) {
        return a->y() < b->y();
    });
    for (const CardBackground* card : cards) {
        titles.append(card->findChild<QLabel*>(u"titleLabel"_s)->text());
    }
    return titles;
}

CardBackground* affiliationCard(const AffiliationView& view, const QString& title)
{
    // Returns the first live card whose title matches exactly, or nullptr when none does.
    for (CardBackground* card : affiliationCards(view)) {
        if (card->findChild<QLabel*>(u"titleLabel"_s)->text() == title) {
            return card;
        }
    }
    return nullptr;
}

/// The copy button of the field labelled `label` on `card`.
SymbolButton* affiliationCopyButton(const CardBackground& card, const QString& label)
{
    for (QWidget* field : card.findChildren<QWidget*>(u"champ"_s)) {
        // Labels are compared as displayed, so the French label is used while the language is fr.
        if (field->findChild<QLabel*>(u"champLabel"_s)->text() == label) {
            return field->findChild<SymbolButton*>(u"copyButton"_s);
        }
    }
    return nullptr;
}
} // namespace

TEST(Affiliation, ListsOnlyAffiliateEntriesByLabelAndFollowsTheStore)
{
    AffiliationFixture f;
    // Unlocked before the view exists so the list, not the lock card, is built.
    f.session.setUnlocked(true);
    f.entry(CredentialKind::siteAccess, u"Aardvark"_s);
    f.entry(CredentialKind::email, u"Alpha mail"_s);
    f.entry(CredentialKind::affiliation, u"Zanox"_s);
    Credential& awin = f.entry(CredentialKind::affiliation, u"Awin"_s);
    f.entry(CredentialKind::affiliation, u"Booking"_s);
    auto view = f.view();
    // Rebuilt cards are only shown on the next turn of the event loop, so events are processed
    // before reading titles.
    QCoreApplication::processEvents();
    // The site access and email entries are left out, and the three affiliations come sorted by
    // label, not by insertion order.
    EXPECT_EQ(affiliationTitles(*view), (QStringList{u"Awin"_s, u"Booking"_s, u"Zanox"_s}));

    // After the rename and save, "Zz partner" sorts last, so the card moves from first to third
    // place.
    awin.label = u"Zz partner"_s;
    ASSERT_TRUE(f.context().save().ok());
    QCoreApplication::processEvents();
    EXPECT_EQ(affiliationTitles(*view), (QStringList{u"Booking"_s, u"Zanox"_s, u"Zz partner"_s})) << "renamed: moved";

    Credential& added = f.entry(CredentialKind::affiliation, u"Cashback"_s); // saved elsewhere
    QCoreApplication::processEvents();
    EXPECT_EQ(affiliationTitles(*view), (QStringList{u"Booking"_s, u"Cashback"_s, u"Zanox"_s, u"Zz partner"_s}));
    // Removing and saving takes the card out again, back to three titles.
    f.context().remove(added);
    ASSERT_TRUE(f.context().save().ok());
    QCoreApplication::processEvents();
    EXPECT_EQ(affiliationTitles(*view), (QStringList{u"Booking"_s, u"Zanox"_s, u"Zz partner"_s}));
    // The empty text stays hidden as long as at least one card is listed.
    EXPECT_TRUE(view->findChild<QLabel*>(u"emptyLabel"_s)->isHidden());
}

TEST(Affiliation, EmptyVaultShowsTheEmptyTextAndTheToolbarButtonThatOpensANewEditor)
{
    AffiliationFixture f;
    f.session.setUnlocked(true);
    // Only a non-affiliation entry exists, so the list is empty even though the vault is not.
    f.entry(CredentialKind::siteAccess, u"Not one"_s);
    auto view = f.view();
    auto* empty = view->findChild<QLabel*>(u"emptyLabel"_s);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), u"Aucun programme d'affiliation enregistré dans le coffre."_s);
    auto* nouveau = view->findChild<QPushButton*>(u"newAccessButton"_s);
    ASSERT_TRUE(nouveau->isVisible());
    EXPECT_EQ(nouveau->text(), u"Nouvel accès"_s);
    EXPECT_TRUE(affiliationCards(*view).isEmpty());

    QTest::mouseClick(nouveau, Qt::LeftButton);
    // One click gives exactly one sheet: an editor with no credential and the affiliation kind
    // preset.
    ASSERT_EQ(f.feuilles.size(), 1);
    EXPECT_EQ(f.feuilles[0],
              Feuille(Feuille::CredentialEditView{nullptr, CredentialKind::affiliation, std::nullopt, nullptr}));

    // Adding an entry after the view exists hides the empty text once events are processed.
    Credential& awin = f.entry(CredentialKind::affiliation, u"Awin"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(empty->isHidden());
    // A card's edit button asks for the same editor, this time for that credential.
    QTest::mouseClick(affiliationCard(*view, u"Awin"_s)->findChild<SymbolButton*>(u"editButton"_s), Qt::LeftButton);
    ASSERT_EQ(f.feuilles.size(), 2);
    EXPECT_EQ(f.feuilles[1],
              Feuille(Feuille::CredentialEditView{&awin, CredentialKind::affiliation, std::nullopt, nullptr}));
}

TEST(Affiliation, LockCardFollowsTheSessionAndTheBannerSurvivesIt)
{
    AffiliationFixture f;
    Credential& awin = f.entry(CredentialKind::affiliation, u"Awin"_s);
    // Setting a public key makes the card show a tracking code field, used for the copy later in
    // the test.
    awin.publicKey = u"ABC123"_s;
    ASSERT_TRUE(f.context().save().ok());
    auto view = f.view();

    // The session was never unlocked, so the lock card is shown and no list is built behind it.
    EXPECT_FALSE(view->listeVisible());
    EXPECT_TRUE(view->verrou().isVisible());
    EXPECT_FALSE(view->findChild<QPushButton*>(u"newAccessButton"_s)->isVisible()) << "no toolbar button";
    EXPECT_TRUE(affiliationCards(*view).isEmpty()) << "no card behind the lock";
    auto* unlock = view->findChild<QPushButton*>(u"unlockButton"_s);
    EXPECT_EQ(unlock->text(), u"Déverrouiller"_s);
    EXPECT_EQ(view->findChild<QLabel*>(u"verrouExplication"_s)->text(),
              u"Les accès sont protégés par le mot de passe de session. Les secrets vivent dans le trousseau, jamais "
              u"dans la base."_s);

    // The fake authenticator will refuse the first prompt.
    f.authenticator.answers.push_back(OwnerAuthenticator::Answer::refused);
    QCoreApplication::processEvents(); // nothing pending before the press
    // QCoro::waitFor runs the unlock coroutine to completion before the checks.
    QCoro::waitFor(view->verrou().deverrouiller());
    EXPECT_FALSE(view->listeVisible()) << "refused: the lock card stays";
    EXPECT_TRUE(view->findChild<QLabel*>(u"refusalLabel"_s)->isHidden()) << "and says nothing";
    // A refusal still counts as one prompt and leaves the lock card in place without an error
    // text.
    EXPECT_EQ(f.authenticator.prompts.size(), 1);

    // No refusal is queued any more, and this second attempt unlocks and lists the card.
    QCoro::waitFor(view->verrou().deverrouiller());
    EXPECT_TRUE(view->listeVisible());
    EXPECT_EQ(affiliationTitles(*view), QStringList{u"Awin"_s});

    QTest::mouseClick(affiliationCopyButton(*affiliationCard(*view, u"Awin"_s), u"Code de suivi"_s), Qt::LeftButton);
    EXPECT_EQ(view->findChild<QLabel*>(u"copyBanner"_s)->text(), u"Code de suivi — copié"_s);

    // Advancing the virtual clock by five minutes locks the session, and the view drops its cards
    // at once without waiting for the event loop.
    f.clock.advance(5min); // the auto-lock
    EXPECT_FALSE(view->listeVisible()) << "the lock card comes back at once";
    EXPECT_TRUE(affiliationCards(*view).isEmpty());
    QCoro::waitFor(view->verrou().deverrouiller());
    EXPECT_TRUE(view->listeVisible());
    // After unlocking again, the banner from the copy made before the lock is still shown with the
    // same text.
    EXPECT_TRUE(view->findChild<QWidget*>(u"copyBannerRow"_s)->isVisible());
    EXPECT_EQ(view->findChild<QLabel*>(u"copyBanner"_s)->text(), u"Code de suivi — copié"_s) << "survives the lock";
}

TEST(Affiliation, CardsShowOnlyTheFieldsThatAreSet)
{
    AffiliationFixture f;
    Credential& bare = f.entry(CredentialKind::affiliation, u"Bare"_s);
    Credential& full = f.entry(CredentialKind::affiliation, u"Full"_s);
    full.partner = u"Rakuten"_s;
    full.username = u" owner@example.com "_s;
    full.publicKey = u"ABC123"_s;
    full.hostText = u"partners.example.com/dash"_s;
    ASSERT_TRUE(f.context().save().ok());

    // carte is called directly with no view; a bare entry gives its title and nothing else.
    const CarteProgramme empty = affiliation::carte(bare, Language::fr);
    EXPECT_EQ(empty.titre, u"Bare"_s);
    EXPECT_TRUE(empty.partenaire.isEmpty());
    EXPECT_TRUE(empty.champs.isEmpty());
    EXPECT_TRUE(empty.adresseTableau.isEmpty());
    const CarteProgramme filled = affiliation::carte(full, Language::en);
    EXPECT_EQ(filled.partenaire, u"Rakuten"_s);
    // Only username and tracking code become fields; partner and host go to their own members, and
    // the username keeps its surrounding spaces.
    EXPECT_EQ(filled.champs,
              (QList<ChampAffiliation>{{u"Username"_s, u" owner@example.com "_s}, {u"Tracking code"_s, u"ABC123"_s}}))
        << "values kept as stored";

    f.session.setUnlocked(true);
    auto view = f.view();
    CardBackground* bareCard = affiliationCard(*view, u"Bare"_s);
    // The partner label is not created at all when there is no partner, rather than created and
    // hidden.
    EXPECT_EQ(bareCard->findChild<QLabel*>(u"partnerLabel"_s), nullptr) << "the title alone";
    EXPECT_TRUE(bareCard->findChildren<QWidget*>(u"champ"_s).isEmpty()) << "the divider with nothing under it";
    EXPECT_EQ(bareCard->findChild<QPushButton*>(u"openDashboardButton"_s), nullptr);
    CardBackground* fullCard = affiliationCard(*view, u"Full"_s);
    EXPECT_EQ(fullCard->findChild<QLabel*>(u"partnerLabel"_s)->text(), u"Rakuten"_s);
    EXPECT_EQ(fullCard->findChildren<QWidget*>(u"champ"_s).size(), 2);
    QTest::mouseClick(fullCard->findChild<QPushButton*>(u"openDashboardButton"_s), Qt::LeftButton);
    EXPECT_EQ(f.web.openedTexts(), QStringList{u"https://partners.example.com/dash"_s});
}

TEST(Affiliation, DashboardAddressesGetASchemeOnlyWhenTheyLackOne)
{
    const struct
    {
        QString hostText;
        // An empty value means adresseTableau returns an empty address and no open button is
        // shown.
        QString opened; // empty: no open button
    } cases[] = {
        {u"partners.example.com/dash"_s, u"https://partners.example.com/dash"_s},
        {u"http://x.example"_s, u"http://x.example"_s},
        {u"https://ui.example/a?b=c"_s, u"https://ui.example/a?b=c"_s},
        {u"HTTPS://ui.example"_s, u"https://ui.example"_s}, // a scheme in capitals is a scheme
        {u"httpbin.org"_s, u"https://httpbin.org"_s},       // a host that begins with "http" is a host
        {QString(), QString()},
        {u"https://"_s, QString()},
        {u"javascript:alert(1)"_s, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hostText.toStdString());
        const QString adresse = affiliation::adresseTableau(c.hostText);
        // Only emptiness is compared here; the exact text opened is checked against the handler
        // below.
        EXPECT_EQ(adresse.isEmpty(), c.opened.isEmpty()) << adresse.toStdString();
        if (!c.opened.isEmpty()) {
            // Each case gets its own recording handler, so openedTexts holds just this case's
            // address.
            RecordingWebHandler web;
            EXPECT_TRUE(workspace::openWebAddress(adresse));
            EXPECT_EQ(web.openedTexts(), QStringList{c.opened});
        }
    }
}

TEST(Affiliation, CopyPutsTheStoredValueOnThePasteboardAndTheBannerStays)
{
    AffiliationFixture f;
    Credential& awin = f.entry(CredentialKind::affiliation, u"Awin"_s);
    awin.username = u"owner"_s;
    awin.publicKey = u"ABC123"_s;
    ASSERT_TRUE(f.context().save().ok());
    f.session.setUnlocked(true);
    auto view = f.view();
    // The banner row stays hidden until the first copy.
    EXPECT_TRUE(view->findChild<QWidget*>(u"copyBannerRow"_s)->isHidden()) << "no banner before a copy";

    QTest::mouseClick(affiliationCopyButton(*affiliationCard(*view, u"Awin"_s), u"Code de suivi"_s), Qt::LeftButton);
    // The pasteboard receives the stored value, and copie() holds the field's label.
    EXPECT_EQ(f.pasteboard.string(), u"ABC123"_s);
    EXPECT_EQ(view->copie(), u"Code de suivi"_s);
    EXPECT_EQ(view->findChild<QLabel*>(u"copyBanner"_s)->text(), u"Code de suivi — copié"_s);
    // affiliationContent translates only the word after the dash: the label passed in is shown as
    // given, so a French label stays French in an English banner.
    EXPECT_EQ(affiliationContent({&awin}, true, view->copie(), Language::en).banniere, u"Code de suivi — copied"_s)
        << "the banner's word follows the language; the label is the one stored";
    EXPECT_EQ(affiliationContent({&awin}, true, u"Tracking code"_s, Language::en).banniere,
              u"Tracking code — copied"_s);

    // The second copy happens 10 s after the first.
    f.clock.advance(10s);
    QCoreApplication::processEvents();
    QTest::mouseClick(affiliationCopyButton(*affiliationCard(*view, u"Awin"_s), u"Identifiant"_s), Qt::LeftButton);
    EXPECT_EQ(f.pasteboard.string(), u"owner"_s);
    EXPECT_EQ(view->findChild<QLabel*>(u"copyBanner"_s)->text(), u"Identifiant — copié"_s);

    // At t = 35 s the first copy's clearing time has come, but the pasteboard now holds the second
    // value, so it is left as is.
    f.clock.advance(25s); // 35 s after the first copy: the pasteboard has changed since
    EXPECT_EQ(f.pasteboard.string(), u"owner"_s);
    // At t = 45 s, 35 s after the second copy, its value is still there and is cleared.
    f.clock.advance(10s); // 35 s after the last copy
    EXPECT_EQ(f.pasteboard.string(), QString());

    QCoreApplication::processEvents();
    QTest::mouseClick(affiliationCopyButton(*affiliationCard(*view, u"Awin"_s), u"Identifiant"_s), Qt::LeftButton);
    // Another value written after the copy must not be erased when the copy's 35 s run out.
    f.pasteboard.setString(u"something else"_s);
    f.clock.advance(35s);
    EXPECT_EQ(f.pasteboard.string(), u"something else"_s) << "another copy meanwhile is left alone";

    f.clock.advance(10min);
    f.session.setUnlocked(true);
    // Ten minutes later the banner still shows the last copy, so it is not hidden by any timeout.
    EXPECT_EQ(view->findChild<QLabel*>(u"copyBanner"_s)->text(), u"Identifiant — copié"_s) << "no timer";
}

TEST(Affiliation, ScreenshotsOfTheLockCardAndTheList)
{
    AffiliationFixture f;
    const struct
    {
        const char* label;
        const char* partner;
        const char* user;
        const char* code;
        const char* host;
    } programmes[] = {
        {"Awin", "Awin AG", "owner-42", "AW-7781", "ui.awin.com"},
        {"Booking", "", "", "BK-993", "https://partner.booking.com"},
        {"Zanox", "Rakuten", "", "", ""},
    };
    // Fields are set on all three entries and saved once after the loop.
    for (const auto& p : programmes) {
        Credential& entry = f.entry(CredentialKind::affiliation, QString::fromUtf8(p.label));
        entry.partner = QString::fromUtf8(p.partner);
        entry.username = QString::fromUtf8(p.user);
        entry.publicKey = QString::fromUtf8(p.code);
        entry.hostText = QString::fromUtf8(p.host);
    }
    ASSERT_TRUE(f.context().save().ok());
    // When the variable is unset or empty, images are painted and checked but not written.
    const QString folder = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    auto view = f.view();
    QImage locked[2];
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        locked[int(appearance)] = fakes::paintedImage(*view, appearance);
        if (!folder.isEmpty()) {
            locked[int(appearance)].save(QDir(folder).filePath(
                appearance == Appearance::dark ? u"affiliation-lock-dark.png"_s : u"affiliation-lock-light.png"_s));
        }
    }
    // The lock card must look different in the two appearances.
    EXPECT_NE(locked[0], locked[1]);

    f.session.setUnlocked(true);
    // Copying shows the banner, and the cards are rebuilt for the list images.
    QTest::mouseClick(affiliationCopyButton(*affiliationCard(*view, u"Awin"_s), u"Code de suivi"_s), Qt::LeftButton);
    QCoreApplication::processEvents(); // the rebuilt cards show on the next turn of the event loop
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const QImage image = fakes::paintedImage(*view, appearance);
        // The pixel near the bottom-left corner must be the page backdrop for the appearance being
        // painted.
        EXPECT_TRUE(fakes::near(image.pixelColor(2, image.height() - 3), Theme::night().resolved(appearance)));
        // Counts pixels within a tolerance of 8 of the given colour; at least one is required.
        EXPECT_GT(fakes::pixelsNear(image, QColor(0xe3, 0x7b, 0xd4), 8), 0) << "the programmes' tint";
        if (!folder.isEmpty()) {
            image.save(QDir(folder).filePath(appearance == Appearance::dark ? u"affiliation-list-dark.png"_s
                                                                            : u"affiliation-list-light.png"_s));
        }
    }
}
