#include "vault/VaultView.h"

#include "fakes/DesktopWording.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/WidgetImage.h"
#include "kit/Verrou.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "platform/async/VirtualClock.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/controls/InfoBulle.h"
#include "platform/ui/controls/InfoBullePopover.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TitrePastille.h"
#include "sites/domains/SiteAccessDomainContent.h"
#include "vault/VaultContent.h"
#include "vault/VaultSession.h"
#include "vault/liste/CredentialRow.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
struct VaultViewFixture
{
    VaultViewFixture()
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
    }

    std::unique_ptr<VaultView> view(VaultFiltres filtres = {})
    {
        VaultView::Environment environment{store->mainContext(), session};
        environment.classerClesGoogle = [this](store::ModelContext&) {
            work.append(u"classerClesGoogle"_s);
        };
        environment.separerBasesEtComptes = [this](store::ModelContext&) {
            work.append(u"separerBasesEtComptes"_s);
        };
        environment.importInitial = [this](store::ModelContext&) {
            work.append(u"importInitial"_s);
        };
        auto page = std::make_unique<VaultView>(std::move(filtres), environment);
        page->resize(700, 500);
        return page;
    }

    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    FakeOwnerAuthenticator authenticator;
    VirtualClock clock;
    VaultSession session{{&authenticator,
                          &clock,
                          [] { return qint64(5); },
                          [] {
                              return Language::fr;
                          }}};
    QStringList work; // what the page started, in order
};

void vaultViewSettle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::processEvents();
    }
}

QLabel& vaultViewRefusal(VaultView& page)
{
    auto* label = page.findChild<QLabel*>(u"refusalLabel"_s);
    EXPECT_NE(label, nullptr);
    return *label;
}

void vaultViewUnlockClick(VaultView& page)
{
    auto* button = page.findChild<QPushButton*>(u"unlockButton"_s);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    vaultViewSettle();
}
} // namespace

TEST(VaultView, TheLockScreenFollowsTheSessionAndKeepsTheLastRefusal)
{
    VaultViewFixture f;
    auto page = f.view();
    page->show();
    vaultViewSettle();
    EXPECT_FALSE(page->listeVisible());
    EXPECT_TRUE(page->verrou().isVisible());
    EXPECT_FALSE(vaultViewRefusal(*page).isVisibleTo(page.get()));

    f.authenticator.answers.push_back(OwnerAuthenticator::Answer::refused);
    vaultViewUnlockClick(*page);
    EXPECT_FALSE(f.session.unlocked());
    EXPECT_FALSE(page->listeVisible());
    EXPECT_TRUE(page->verrou().refusee());
    EXPECT_TRUE(vaultViewRefusal(*page).isVisible());
    EXPECT_EQ(vaultViewRefusal(*page).text(), u"Authentification refusée."_s);

    // Opened from another screen: the list shows, the refusal is left as it was.
    ASSERT_TRUE(QCoro::waitFor(f.session.unlock()));
    EXPECT_TRUE(page->listeVisible());
    EXPECT_TRUE(page->verrou().refusee());

    // The auto-lock closes the vault: back to the lock screen, the refusal line unchanged.
    f.clock.advance(5min);
    vaultViewSettle();
    EXPECT_FALSE(f.session.unlocked());
    EXPECT_FALSE(page->listeVisible());
    EXPECT_TRUE(vaultViewRefusal(*page).isVisible());

    // A later success opens the list and clears the refusal.
    vaultViewUnlockClick(*page);
    EXPECT_TRUE(f.session.unlocked());
    EXPECT_TRUE(page->listeVisible());
    EXPECT_FALSE(page->verrou().refusee());

    // Closing by itself after a success shows the lock screen without the refusal line.
    f.clock.advance(5min);
    vaultViewSettle();
    EXPECT_FALSE(page->listeVisible());
    EXPECT_FALSE(vaultViewRefusal(*page).isVisibleTo(page.get()));
}

TEST(VaultView, EachShowingRunsTheMigrationsAndTheOpenListTheImport)
{
    VaultViewFixture f;
    auto page = f.view();
    page->show();
    vaultViewSettle();
    EXPECT_EQ(f.work, (QStringList{u"classerClesGoogle"_s, u"separerBasesEtComptes"_s})) << "locked";
    page->hide();
    page->show();
    vaultViewSettle();
    EXPECT_EQ(f.work.count(u"classerClesGoogle"_s), 2);
    EXPECT_EQ(f.work.count(u"separerBasesEtComptes"_s), 2);
    EXPECT_FALSE(f.work.contains(u"importInitial"_s)) << "nothing is imported while the vault is closed";

    f.work.clear();
    ASSERT_TRUE(QCoro::waitFor(f.session.unlock()));
    vaultViewSettle();
    EXPECT_EQ(f.work, QStringList{u"importInitial"_s}) << "the list came on screen";

    f.work.clear();
    page->hide();
    page->show();
    vaultViewSettle();
    EXPECT_EQ(f.work.count(u"importInitial"_s), 1);
    EXPECT_EQ(f.work.filter(u"classer"_s).size() + f.work.filter(u"separer"_s).size(), 2);
    EXPECT_LT(f.work.indexOf(u"classerClesGoogle"_s), f.work.indexOf(u"separerBasesEtComptes"_s));

    // Locked again while shown: nothing more runs until the page or the list is shown again.
    f.work.clear();
    f.session.setUnlocked(false);
    vaultViewSettle();
    EXPECT_TRUE(f.work.isEmpty());
}

TEST(VaultView, HeaderListsAndQueriesOfThePage)
{
    VaultViewFixture f;
    store::ModelContext& context = f.store->mainContext();
    context.insert(std::make_unique<Credential>(CredentialKind::social, u"b-social"_s, nullptr))->domainScope =
        u"acme.com"_s;
    context.insert(std::make_unique<Credential>(CredentialKind::email, u"a-mail"_s, nullptr));
    context.insert(std::make_unique<Credential>(CredentialKind::social, u"c-other"_s, nullptr))->domainScope =
        u"other.org"_s;
    auto older = std::make_unique<MesureSociale>(u"UID"_s, 10, EtatCompte::enLigne, u"Acme"_s);
    older->date = QDateTime::currentDateTimeUtc().addDays(-1);
    context.insert(std::move(older));
    context.insert(std::make_unique<MesureSociale>(u"UID"_s, 12, EtatCompte::enLigne, u"Acme"_s));
    ASSERT_TRUE(context.save().ok());

    auto page = f.view({CredentialKind::social, std::nullopt, std::nullopt, std::nullopt, u"acme.com"_s});
    EXPECT_EQ(page->titre(), u"Réseaux sociaux — acme.com"_s);
    auto* pill = page->findChild<TitrePastille*>();
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->couleur(), ThemeColor::fixed(u"3fb1a8"_s));
    ASSERT_EQ(page->credentials().size(), 3);
    EXPECT_EQ(page->credentials().first()->label, u"a-mail"_s);
    EXPECT_EQ(page->filtres().size(), 3);
    ASSERT_EQ(page->visibles().size(), 1);
    EXPECT_EQ(page->visibles().first()->label, u"b-social"_s);
    page->setSearch(u"MAIL"_s);
    EXPECT_EQ(page->filtres().size(), 1);
    EXPECT_TRUE(page->visibles().isEmpty());
    ASSERT_EQ(page->mesures().size(), 2);
    EXPECT_EQ(page->mesures().first()->abonnes, 12) << "newest first";

    // A measure saved later shows at once.
    context.insert(std::make_unique<MesureSociale>(u"UID"_s, 13, EtatCompte::enLigne, u"Acme"_s));
    ASSERT_TRUE(context.save().ok());
    ASSERT_EQ(page->mesures().size(), 3);
    EXPECT_EQ(page->mesures().first()->abonnes, 13);
}

TEST(VaultView, LockScreenAndRowsDrawnInBothAppearances)
{
    VaultViewFixture f;
    auto page = f.view();
    f.authenticator.answers.push_back(OwnerAuthenticator::Answer::refused);
    page->show();
    vaultViewSettle();
    vaultViewUnlockClick(*page);
    ASSERT_TRUE(vaultViewRefusal(*page).isVisible());

    Credential base(CredentialKind::database, u"shop_db"_s, nullptr);
    base.dbUsers = u"alice\nbob"_s;
    Credential empty(CredentialKind::database, u"empty_db"_s, nullptr);
    Credential oauth(CredentialKind::google, u"Google sign-in"_s, nullptr);
    oauth.oauthTypeRaw = 1;
    oauth.redirectURIs = u"https://Api.Example.com/cb\nhttps://b.example/x"_s;
    Credential claude(CredentialKind::ai, u"Claude"_s, nullptr);
    claude.aiProviderRaw = 2;
    claude.username = u"ops"_s;
    QWidget rows;
    rows.resize(520, 5 * (CredentialRow::rowHeight() + 6));
    auto* column = new QVBoxLayout(&rows);
    for (Credential* entry : {&base, &empty, &oauth, &claude}) {
        column->addWidget(new CredentialRow(credentialRow::content(*entry, Language::fr)));
    }

    const QString shots = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const char* name = appearance == Appearance::dark ? "dark" : "light";
        SCOPED_TRACE(name);
        const QImage lock = fakes::paintedImage(*page, appearance);
        EXPECT_GT(fakes::pixelsNear(lock, Theme::amber().resolved(appearance), 30), 5) << "the refusal line";
        EXPECT_GT(fakes::pixelsNear(lock, Theme::sky().resolved(appearance), 8), 200) << "the lock symbol";
        EXPECT_TRUE(
            fakes::near(lock.pixelColor(lock.width() / 2, lock.height() - 4), Theme::night().resolved(appearance)));
        const QImage drawn = fakes::paintedImage(rows, appearance);
        EXPECT_GT(fakes::pixelsNear(drawn, Theme::horizon().resolved(appearance), 8), 20) << "database tiles";
        EXPECT_GT(fakes::pixelsNear(drawn, Theme::ok().resolved(appearance), 8), 10) << "the accounts badge";
        EXPECT_GT(fakes::pixelsNear(drawn, Theme::text().resolved(appearance), 8), 20) << "the labels";
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            lock.save(QDir(shots).filePath(u"vault-lock-%1.png"_s.arg(QLatin1String(name))));
            drawn.save(QDir(shots).filePath(u"vault-rows-%1.png"_s.arg(QLatin1String(name))));
        }
    }
}

TEST(VaultView, TheLockScreenAsksForTheSessionPasswordInEachLanguage)
{
    const QString shots = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    for (const Language language : language::allCases) {
        const QString code = language::rawValue(language);
        SCOPED_TRACE(code.toStdString());
        VaultViewFixture f;
        AppSettings::shared().setLanguageChoice(code);
        auto page = f.view();
        page->show();
        vaultViewSettle();
        ASSERT_TRUE(page->verrou().isVisible());

        auto* explication = page->findChild<QLabel*>(u"verrouExplication"_s);
        ASSERT_NE(explication, nullptr);
        EXPECT_EQ(explication->text(), siteAccess::explication(language));
        const QStringList texts = fakes::shownTexts(*page);
        EXPECT_TRUE(texts.contains(siteAccess::deverrouiller(language)));
        const QStringList named = fakes::textsNamingTheMac(texts);
        EXPECT_TRUE(named.isEmpty()) << named.join(u'\n').toStdString();

        // The page's bubble, opened by a click, says where the secrets live and what shows them.
        auto* bulle = page->findChild<InfoBulle*>();
        ASSERT_NE(bulle, nullptr);
        QTest::mouseClick(bulle, Qt::LeftButton);
        ASSERT_NE(bulle->popover(), nullptr);
        EXPECT_EQ(bulle->popover()->texteLabel()->text(), vaultContent::info({}, language));

        if (!shots.isEmpty() && (language == Language::fr || language == Language::en)) {
            QDir().mkpath(shots);
            fakes::paintedImage(*page, Appearance::light)
                .save(QDir(shots).filePath(u"coffre-verrou-%1.png"_s.arg(code)));
            bulle->popover()->grab().save(QDir(shots).filePath(u"coffre-bulle-%1.png"_s.arg(code)));
        }
        QTest::mouseClick(bulle, Qt::LeftButton);
    }
}
