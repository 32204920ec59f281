// The rows of the vault list on the page that owns their state, clicked as a user would, and a small host
// that stacks a few sections for a person to look at (saved when VARNETHOLM_SCREENSHOTS names a folder).
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/MemoryStore.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/RecordingWebHandler.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "platform/async/VirtualClock.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "vault/VaultSession.h"
#include "vault/VaultView.h"
#include "vault/liste/LibelleElide.h"
#include "vault/liste/LigneCoffre.h"
#include "vault/liste/LigneSociale.h"
#include "vault/social/MesureSociale.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
struct VaultLignesFixture
{
    // The language is set before the page is built, so every tooltip and state text compared below
    // is in French.
    VaultLignesFixture()
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
    }

    // The entry is inserted but not saved; tests that need it stored call context().save()
    // themselves.
    Credential& add(CredentialKind kind, const QString& label)
    {
        return *context().insert(std::make_unique<Credential>(kind, label, nullptr));
    }

    store::ModelContext& context()
    {
        return store->mainContext();
    }

    // The three hooks set to null are not used by these pages. Copying goes through copierPresse
    // with the fixture's pasteboard and virtual clock, which lets a test advance time and see the
    // clipboard cleared.
    std::unique_ptr<VaultView> view(VaultFiltres filtres = {})
    {
        VaultView::Environment environment{context(), session};
        environment.classerClesGoogle = nullptr;
        environment.separerBasesEtComptes = nullptr;
        environment.importInitial = nullptr;
        environment.copier = [this](const QString& text) {
            copierPresse(text, pasteboard, clock);
        };
        return std::make_unique<VaultView>(std::move(filtres), environment);
    }

    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    FakeOwnerAuthenticator authenticator;
    VirtualClock clock;
    // Takes the addresses of authenticator and clock, which are declared above and so are built
    // first. The two lambdas give a fixed 5 and French.
    VaultSession session{{&authenticator,
                          &clock,
                          [] { return qint64(5); },
                          [] {
                              return Language::fr;
                          }}};
    // Wraps the application clipboard, which the copy test reads back directly.
    Pasteboard pasteboard{*QGuiApplication::clipboard()};
};

// Stands in for the vault list of a later page: section headers over their rows, on the page's backdrop.
class VaultLignesHost : public QWidget
{
public:
    // The layout is parented to this widget at once. The width stays 560 and finish() later sets
    // the height.
    VaultLignesHost()
        : m_column(new QVBoxLayout(this))
    {
        m_column->setContentsMargins(16, 12, 16, 12);
        m_column->setSpacing(6);
        // A small first height; finish() replaces it with the size hint.
        resize(560, 10);
    }

    void header(const QString& text)
    {
        auto* label = new QLabel(text);
        label->setFont(textstyle::font(TextStyle::caption, QFont::DemiBold));
        themed::setTextColour(*label, Theme::secondaryText());
        m_column->addWidget(label);
    }

    void row(QWidget* widget)
    {
        m_column->addWidget(widget);
    }

    void finish()
    {
        // The stretch keeps the rows at the top. The widget is then sized to its hint, so the
        // painted image holds the sections and no empty band.
        m_column->addStretch(1);
        resize(width(), sizeHint().height());
    }

protected:
    // Fills the widget with the night colour resolved for it, giving the page's backdrop in either
    // appearance.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::night().resolved(this));
    }

private:
    QVBoxLayout* m_column;
};

// Finds a descendant by type and object name. When none exists it records a gtest failure and
// throws, since a reference cannot be null; the throw ends the test body.
template <typename T>
T& vaultLignesChild(const QWidget& parent, const QString& name)
{
    auto* child = parent.findChild<T*>(name);
    if (!child) {
        ADD_FAILURE() << "no " << name.toStdString();
        throw std::runtime_error("missing child");
    }
    return *child;
}

// The texts of every QLabel named detailText under the row, in findChildren order, which the tests
// expect to be line order.
QStringList vaultLignesDetailTexts(const QWidget& row)
{
    QStringList texts;
    for (const QLabel* label : row.findChildren<QLabel*>(u"detailText"_s)) {
        texts.append(label->text());
    }
    return texts;
}

// Writes nothing unless the variable is set, and creates the folder first when it is.
void vaultLignesSave(const QImage& image, const QString& name)
{
    const QString shots = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        image.save(QDir(shots).filePath(name));
    }
}
} // namespace

// The redirect text is split on newlines, with blank lines dropped and spaces trimmed, leaving two
// detail lines. On a row with lines the main button toggles the entry in the page's deplies set
// instead of opening it, while the open button always opens. A row rebuilt by the page reads that
// set. A row without lines has no chevron and opens on click.
TEST(VaultLignes, ARowWithLinesUnfoldsInThePageAndOpensItsEntryFromItsButton)
{
    VaultLignesFixture f;
    Credential& oauth = f.add(CredentialKind::google, u"Google sign-in"_s);
    oauth.redirectURIs = u"https://a.example/cb\n\n  https://b.example/cb  "_s;
    Credential& mail = f.add(CredentialKind::email, u"Mail"_s);
    ASSERT_TRUE(f.context().save().ok());
    auto page = f.view();

    // The page builds the row from the content vaultSections::ligne makes of the entry and the
    // page's source; the test owns the row.
    std::unique_ptr<LigneCoffre> row(page->ligne(vaultSections::ligne(oauth, page->source())));
    row->resize(520, row->sizeHint().height());
    // Showing the row makes isVisible on the details report their own state; a hidden parent would
    // make it false either way.
    row->show();
    QWidget& details = vaultLignesChild<QWidget>(*row, u"detailLines"_s);
    ASSERT_NE(row->findChild<QWidget*>(u"chevron"_s), nullptr);
    EXPECT_EQ(row->chevronAngle(), LigneCoffre::angleReplie);
    EXPECT_FALSE(details.isVisible());
    EXPECT_EQ(vaultLignesDetailTexts(*row), (QStringList{u"https://a.example/cb"_s, u"https://b.example/cb"_s}));

    auto& principal = vaultLignesChild<QAbstractButton>(*row, u"ligneButton"_s);
    auto& ouvrir = vaultLignesChild<SymbolButton>(*row, u"openButton"_s);
    EXPECT_EQ(ouvrir.toolTip(), u"Ouvrir la fiche"_s);
    QTest::mouseClick(&principal, Qt::LeftButton);
    // The unfolded state lives in the page, keyed by the entry's uid, not in the row widget.
    EXPECT_TRUE(page->deplies().contains(oauth.uid));
    EXPECT_TRUE(details.isVisible());
    EXPECT_EQ(row->chevronAngle(), 0);
    EXPECT_EQ(page->editing(), nullptr) << "a row with lines unfolds instead of opening";
    QTest::mouseClick(&ouvrir, Qt::LeftButton);
    EXPECT_EQ(page->editing(), &oauth);

    // A redrawn row reads the page's set: still unfolded.
    std::unique_ptr<LigneCoffre> redrawn(page->ligne(vaultSections::ligne(oauth, page->source())));
    EXPECT_TRUE(redrawn->content().detailsVisibles());

    // Clearing the edited entry lets the next click on the open button be seen to set it again.
    page->setEditing(nullptr);
    QTest::mouseClick(&principal, Qt::LeftButton);
    EXPECT_FALSE(page->deplies().contains(oauth.uid));
    EXPECT_FALSE(details.isVisible());
    EXPECT_EQ(row->chevronAngle(), LigneCoffre::angleReplie);
    QTest::mouseClick(&ouvrir, Qt::LeftButton);
    EXPECT_EQ(page->editing(), &oauth);

    // Without lines: no chevron, and choosing the row opens its entry.
    std::unique_ptr<LigneCoffre> bare(page->ligne(vaultSections::ligne(mail, page->source())));
    bare->show();
    EXPECT_EQ(bare->findChild<QWidget*>(u"chevron"_s), nullptr);
    EXPECT_EQ(bare->findChild<QWidget*>(u"detailLines"_s), nullptr);
    // Without lines the same main button opens the entry and leaves deplies empty.
    QTest::mouseClick(&vaultLignesChild<QAbstractButton>(*bare, u"ligneButton"_s), Qt::LeftButton);
    EXPECT_EQ(page->editing(), &mail);
    EXPECT_TRUE(page->deplies().isEmpty());
}

// dbUsers is split into lines with the surrounding whitespace trimmed, and markup stays literal
// text. Each line has its own copy button, a click puts exactly that line on the clipboard, and by
// 35 seconds of virtual time the clipboard is empty again.
TEST(VaultLignes, CopyingALinePutsExactlyItsTextOnThePasteboard)
{
    VaultLignesFixture f;
    Credential& base = f.add(CredentialKind::database, u"shop"_s);
    base.dbUsers = u"  alice\t\nshop_<b>bob</b>"_s;
    ASSERT_TRUE(f.context().save().ok());
    auto page = f.view();
    // The entry is toggled through the page before the row exists, so the row is built from the
    // page's state.
    page->basculer(base);
    std::unique_ptr<LigneCoffre> row(page->ligne(vaultSections::ligne(base, page->source())));
    row->show();

    const QList<SymbolButton*> copies = row->findChildren<SymbolButton*>(u"copyButton"_s);
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[0]->toolTip(), u"Copier"_s);
    EXPECT_EQ(vaultLignesDetailTexts(*row), (QStringList{u"alice"_s, u"shop_<b>bob</b>"_s})) << "plain text";
    QTest::mouseClick(copies[0], Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"alice"_s);
    QTest::mouseClick(copies[1], Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"shop_<b>bob</b>"_s);
    // The clearing is driven by the fixture's virtual clock through copierPresse, so advancing it
    // is enough.
    f.clock.advance(std::chrono::seconds(35));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString()) << "cleared again later";
}

// Among these cases only the https address enables the profile button. It shows without scheme,
// www or trailing slash, and a click passes the raw host text on to be opened. The bare host path
// and the other schemes are shown as written, with the button disabled and grey. An empty host
// text shows a dash instead of an address.
TEST(VaultLignes, TheProfileButtonOpensOnlyWebAddresses)
{
    VaultLignesFixture f;
    struct Case
    {
        QString hostText;
        QString shown; // empty: the amber dash
        bool enabled;
    };
    const Case cases[] = {
        {u"https://www.instagram.com/acme/"_s, u"instagram.com/acme"_s, true},
        {u"instagram.com/acme"_s, u"instagram.com/acme"_s, false},
        {u"ftp://example.org/acme"_s, u"ftp://example.org/acme"_s, false},
        {u"file:///usr/bin/xterm"_s, u"file:///usr/bin/xterm"_s, false},
        {u""_s, u""_s, false},
    };
    auto page = f.view({CredentialKind::social});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostText.toStdString());
        Credential& entry = f.add(CredentialKind::social, u"Acme"_s);
        entry.hostText = c.hostText;
        std::unique_ptr<LigneSociale> row(
            page->ligneSociale(vaultSections::ligneSociale(entry, page->source().index, Language::fr)));
        row->resize(520, row->sizeHint().height());
        row->show();
        if (c.shown.isEmpty()) {
            EXPECT_EQ(vaultLignesChild<QLabel>(*row, u"addressDash"_s).text(), u"—"_s);
        } else {
            auto& address = vaultLignesChild<LibelleElide>(*row, u"addressText"_s);
            EXPECT_EQ(address.texteEntier(), c.shown);
            EXPECT_EQ(address.text(), c.shown) << "room enough: shown whole";
        }
        auto& profil = vaultLignesChild<SymbolButton>(*row, u"profileButton"_s);
        EXPECT_EQ(profil.isEnabled(), c.enabled);
        EXPECT_EQ(profil.colour(), c.enabled ? Theme::sky() : Theme::secondaryText());
        EXPECT_EQ(profil.toolTip(), u"Ouvrir le profil"_s);
        // A new recorder for each case, so its list holds only this case's click.
        RecordingWebHandler browser;
        QTest::mouseClick(&profil, Qt::LeftButton);
        EXPECT_EQ(browser.openedTexts(), c.enabled ? QStringList{c.hostText} : QStringList{});

        auto& fiche = vaultLignesChild<QAbstractButton>(*row, u"ficheButton"_s);
        EXPECT_EQ(fiche.toolTip(), u"Ouvrir la fiche et ses réglages"_s);
        page->setEditing(nullptr);
        // Clicks the centre of the fiche button, which the message places in the gap between label
        // and address.
        QTest::mouseClick(&fiche, Qt::LeftButton, {}, QPoint(fiche.width() / 2, fiche.height() / 2));
        EXPECT_EQ(page->editing(), &entry) << "a click in the gap between label and address opens the entry";
    }
}

// A measure inserted and saved after the page is built changes the page's social sections, with no
// call on the page in between. The state text goes from never checked to not found, and derniere
// then returns the measure.
TEST(VaultLignes, AMeasureSavedWhileThePageIsOpenShowsAtOnce)
{
    VaultLignesFixture f;
    Credential& acme = f.add(CredentialKind::social, u"Acme"_s);
    acme.hostText = u"https://x.com/acme"_s;
    acme.socialRaw = 2;
    ASSERT_TRUE(f.context().save().ok());
    auto page = f.view({CredentialKind::social});
    const auto line = [&page] {
        return page->socialSections().sections.value(0).lignes.value(0).etat;
    };
    EXPECT_EQ(line().etat, u"Jamais vérifié"_s);
    EXPECT_EQ(page->derniere(acme), nullptr);

    // The uid ties the measure to the entry.
    f.context().insert(std::make_unique<MesureSociale>(acme.uid, 0, EtatCompte::introuvable, u"HTTP 404"_s));
    ASSERT_TRUE(f.context().save().ok());
    EXPECT_EQ(line().etat, u"Introuvable"_s);
    EXPECT_EQ(line().abonnes, u"0 abonnés"_s);
    ASSERT_NE(page->derniere(acme), nullptr);

    EtatDuCompteVue* shown = page->etatDuCompte(line());
    // The test takes over the returned view, so it is deleted at the end of the test.
    std::unique_ptr<EtatDuCompteVue> owned(shown);
    EXPECT_EQ(vaultLignesChild<QLabel>(*shown, u"etatText"_s).text(), u"Introuvable"_s);
    EXPECT_EQ(vaultLignesChild<QLabel>(*shown, u"abonnesText"_s).text(), u"0 abonnés"_s);
    EXPECT_EQ(vaultLignesChild<LibelleElide>(*shown, u"detailText"_s).texteEntier(), u"HTTP 404"_s);
    // Only checked for being non-empty.
    EXPECT_FALSE(vaultLignesChild<QLabel>(*shown, u"dateText"_s).text().isEmpty());
}

// Fills a host with the google, database and social sections of a page where one google row and
// one database row are unfolded. It then paints the host in light and dark and counts pixels near
// each expected colour: sky for the buttons, the ok colour of the online state, amber for the
// empty-address dash and a fixed badge colour. The counts are floors, so a missing element fails
// while small layout changes still pass.
TEST(VaultLignes, ScreenshotsOfAnUnfoldedRowTheDatabaseSectionsAndASocialSection)
{
    VaultLignesFixture f;
    Credential& oauth = f.add(CredentialKind::google, u"Google sign-in"_s);
    oauth.oauthTypeRaw = 1;
    oauth.redirectURIs = u"https://app.example.com/auth/callback\nhttps://staging.example.com/auth/callback"_s;
    Credential& login = f.add(CredentialKind::database, u"Login shop"_s);
    login.dbTypeRaw = 1;
    login.username = u"shop_admin"_s;
    Credential& shop = f.add(CredentialKind::database, u"Shop"_s);
    shop.databaseName = u"shop_prod"_s;
    shop.dbUsers = u"shop_admin\nshop_readonly"_s;
    f.add(CredentialKind::database, u"Archive"_s);
    Credential& insta = f.add(CredentialKind::social, u"Acme"_s);
    insta.socialRaw = 1;
    insta.hostText = u"https://www.instagram.com/acme/"_s;
    // This second social entry has no host text, which gives the amber dash counted below.
    Credential& other = f.add(CredentialKind::social, u"Acme (old)"_s);
    other.socialRaw = 1;
    ASSERT_TRUE(f.context().save().ok());
    // Only the first social entry gets a measure, for the online state.
    f.context().insert(
        std::make_unique<MesureSociale>(insta.uid, 12345, EtatCompte::enLigne, u"Acme (@acme) • Instagram"_s));
    ASSERT_TRUE(f.context().save().ok());
    auto page = f.view();
    page->basculer(oauth);
    page->basculer(login);

    VaultLignesHost host;
    // One source snapshot feeds all three section builders.
    const VaultListeSource source = page->source();
    for (const VaultSection& section : vaultSections::googleSections(source)) {
        host.header(section.titre);
        for (const LigneCoffreContent& row : section.lignes) {
            // Adding a row to the host's layout reparents it to the host, which then owns and
            // deletes every widget made here.
            host.row(page->ligne(row));
        }
    }
    for (const VaultSection& section : vaultSections::dbSections(source)) {
        host.header(section.titre);
        for (const LigneCoffreContent& row : section.lignes) {
            host.row(page->ligne(row));
        }
    }
    for (const SectionSociale& section : vaultSections::socialSections(source).sections) {
        host.header(section.titre);
        for (const LigneSocialeContent& row : section.lignes) {
            host.row(page->ligneSociale(row));
            // Each social row is followed by its account state view, built from the same row's
            // etat.
            host.row(page->etatDuCompte(row.etat));
        }
    }
    host.finish();

    // Both appearances are painted from the same widgets by fakes::paintedImage.
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const char* name = appearance == Appearance::dark ? "dark" : "light";
        SCOPED_TRACE(name);
        const QImage image = fakes::paintedImage(host, appearance);
        EXPECT_GT(fakes::pixelsNear(image, Theme::sky().resolved(appearance), 8), 60) << "open and copy buttons";
        EXPECT_GT(fakes::pixelsNear(image, Theme::ok().resolved(appearance), 8), 10) << "the online state";
        EXPECT_GT(fakes::pixelsNear(image, Theme::amber().resolved(appearance), 30), 3) << "the empty address";
        EXPECT_GT(fakes::pixelsNear(image, ThemeColor::fixed(u"E1306C"_s).resolved(appearance), 8), 20)
            << "the network badge";
        vaultLignesSave(image, u"vault-sections-%1.png"_s.arg(QLatin1String(name)));
    }
}
