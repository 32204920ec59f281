// The app's own vault page for one brand's social accounts, on a store in a temporary folder: the account
// check reads the profile page from a loopback server and the state line shows what it said.
#include "app/AppServices.h"
#include "app/navigation/Router.h"
#include "app/startup/AppSchema.h"
#include "fakes/EventLoop.h"
#include "fakes/QtPrinters.h"
#include "fakes/RecordingMonitor.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/FakeHttpServer.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/theme/Theme.h"
#include "vault/VaultSession.h"
#include "vault/VaultView.h"
#include "vault/social/MesureSociale.h"
#include "vault/social/Presence.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(VaultSocialPage, TheAccountCheckRunsFromTheBrandsPageAndItsStateLinesShowTheMeasure)
{
    // Sets French so that the expected state texts and the date format match. The choice is global
    // to AppSettings and is not reset at the end.
    AppSettings::shared().setLanguageChoice(u"fr"_s);
    QTemporaryDir dir;
    // store is declared after dir, so it is destroyed first, before QTemporaryDir removes the
    // folder that holds the store file.
    auto opened = store::Store::open(dir.filePath(u"Varnetholm.store"_s), appSchema());
    ASSERT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
    std::unique_ptr<store::Store> store = std::move(opened).value();
    store::ModelContext& context = store->mainContext();

    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    // The account name and the follower count sit in og meta tags in the head, ahead of a
    // 6000-byte filler body. The test expects only the part of the description before the middle
    // dot to reach the followers line.
    const QByteArray profile = "<html><head><meta property=\"og:title\" content=\"Acme sur X\">"
                               "<meta property=\"og:description\" content=\"1234 abonnés · 12 publications\">"
                               "</head><body>"
                               + QByteArray(6000, 'x') + "</body></html>";
    // Only GET /acme is routed. The credential's hostText below is this exact URL, so the check
    // reads from the loopback server.
    server.on("GET", u"/acme"_s, FakeResponse::ok(profile).header("Content-Type", "text/html; charset=utf-8"));
    auto* compte = context.insert(std::make_unique<Credential>(CredentialKind::social, u"Acme sur X"_s, nullptr));
    compte->socialRaw = 2;
    // The account belongs to acme.test, the same domain the sidebar destination below names, so
    // the page for that brand lists it.
    compte->domainScope = u"acme.test"_s;
    compte->hostText = server.url(u"/acme"_s).toString();
    ASSERT_TRUE(context.save().ok());

    // The page is built with the shared session unlocked. The session is locked again at the end
    // so later tests see the default state.
    VaultSession::shared().setUnlocked(true);
    const AppServices services = appServices();
    RecordingMonitor monitor;
    const Destination destination = router::destination(SidebarItem::socialDomaine(u"acme.test"_s));
    std::unique_ptr<QWidget> page(
        services.pages.at(Destination::Page::vaultView)(destination, PageArguments{context, monitor}, nullptr));
    auto* vault = qobject_cast<VaultView*>(page.get());
    ASSERT_NE(vault, nullptr);
    page->resize(760, 520);
    page->show();
    // Lets layout and show events run so the button has real geometry and visibility before it is
    // checked and clicked.
    QCoreApplication::processEvents();

    QToolButton* check = vault->barre(u"verifierButton"_s);
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->isVisible());
    QTest::mouseClick(check, Qt::LeftButton);
    // Checked right after the click, before any event is processed: the button is disabled while
    // the check runs.
    EXPECT_FALSE(check->isEnabled());
    // The app's own clock: the one page read, then its pause of 0.7 s.
    ASSERT_TRUE(processEventsUntil([] { return !Presence::shared().enCours(); }, std::chrono::seconds(60)));
    // One more pass delivers anything posted as the run ended, before the button and labels are
    // read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(check->isEnabled());

    // One check of the one account stores exactly one measure.
    const QList<MesureSociale*> mesures = context.fetch<MesureSociale>();
    ASSERT_EQ(mesures.size(), 1);
    // A missing label and a hidden label both read "(absent)", so a failed comparison shows that
    // no visible text was found.
    auto texte = [&](const QString& name) {
        auto* label = vault->findChild<QLabel*>(name);
        return label && label->isVisible() ? label->text() : u"(absent)"_s;
    };
    EXPECT_EQ(texte(u"etatText"_s), u"En ligne"_s);
    EXPECT_EQ(texte(u"abonnesText"_s), u"1234 abonnés"_s);
    // The date line must be the French format of the stored measure's own date.
    EXPECT_EQ(texte(u"dateText"_s), vrnFormatted(mesures.first()->date, Language::fr));

    const QString shots = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const QImage image = fakes::paintedImage(*page, appearance);
        // More than 10 pixels within distance 8 of the theme's ok colour, in each appearance, show
        // that the online state is drawn in that colour.
        EXPECT_GT(fakes::pixelsNear(image, Theme::ok().resolved(appearance), 8), 10) << "the online state";
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            image.save(QDir(shots).filePath(
                u"vault-social-%1.png"_s.arg(appearance == Appearance::dark ? u"dark"_s : u"light"_s)));
        }
    }
    // The page is destroyed while the session is still unlocked. Only then is the vault locked.
    page.reset();
    VaultSession::shared().setUnlocked(false);
}
