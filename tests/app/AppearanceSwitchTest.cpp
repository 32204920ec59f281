#include "app/AppServices.h"
#include "app/navigation/Destination.h"
#include "app/navigation/pages/DestinationPage.h"
#include "app/window/AppAppearance.h"
#include "fakes/MemoryStore.h"
#include "fakes/RecordingMonitor.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/PublicVersionsFake.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "model/sites/Site.h"
#include "navigation/FamilleLiens.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/store/Store.h"
#include "platform/ui/controls/CardBackground.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TitrePastille.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <set>

namespace
{
struct SwitchFixture
{
    QTemporaryDir folder;
    PublicVersionsFake publicServices; // the sites list asks for the latest versions when shown
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.plist"))};
    AppSettings settings{defaults};
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    RecordingMonitor monitor;
    AppServices services = appServices();
    QWidget window;

    // The one site of the store, whose page is among the pages opened.
    Site* site = store->mainContext().insert(std::make_unique<Site>(QStringLiteral("Blog"),
                                                                    QStringLiteral("https://blog.example.com/"),
                                                                    QString(),
                                                                    QString(),
                                                                    QString(),
                                                                    0,
                                                                    200,
                                                                    nullptr));

    // A cPanel host with one domain, whose page is among the pages opened.
    Fournisseur* hebergeur =
        store->mainContext().insert(std::make_unique<Fournisseur>(QStringLiteral("o2switch"),
                                                                  QStringLiteral("https://www.o2switch.fr"),
                                                                  0,
                                                                  QString(),
                                                                  QString(),
                                                                  true,
                                                                  true));
    DomaineGere* domaine = store->mainContext().insert(
        std::make_unique<DomaineGere>(QStringLiteral("example.com"), std::nullopt, 0, QStringLiteral("o2switch")));

    SwitchFixture()
    {
        window.resize(900, 700);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
    }

    QWidget* open(const Destination& destination)
    {
        const PageArguments arguments{store->mainContext(), monitor, {}};
        QWidget* page = destinationPage(destination, services, arguments, &window);
        window.layout()->addWidget(page);
        window.show();
        return page;
    }
};

const char* nameOf(Appearance appearance)
{
    return appearance == Appearance::dark ? "dark" : "light";
}

// The colour painted at `point` of `widget` (in its own coordinates), read from the whole window's drawing.
QColor paintedAt(const QImage& image, const QWidget& widget, QPoint point)
{
    return image.pixelColor(widget.mapTo(widget.window(), point));
}

// The window's drawing, clipped to `widget`.
QImage paintedPart(const QImage& image, const QWidget& widget)
{
    return image.copy(QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size()));
}

void expectTitleAndCardIn(const QImage& image, QWidget& page, Appearance appearance)
{
    SCOPED_TRACE(nameOf(appearance));
    if (auto* pill = page.findChild<TitrePastille*>()) {
        const QColor fill = paintedAt(image, *pill, QPoint(8, pill->height() / 2));
        EXPECT_TRUE(fakes::near(fill, Theme::panel().resolved(appearance))) << fill.name().toStdString();
        const QImage drawn = paintedPart(image, *pill);
        EXPECT_GT(fakes::pixelsNear(drawn, Theme::text().resolved(appearance), 8), 10) << "the title's text";
        EXPECT_GT(fakes::pixelsNear(drawn, pill->couleur().resolved(appearance), 8), 10) << "the title's symbol";
    } else {
        // The placeholder's title is a plain label in the window's text colour.
        auto* title = page.findChild<QLabel*>(QStringLiteral("titleLabel"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(appearanceOf(title), appearance);
        const QColor text = title->palette().color(QPalette::WindowText);
        EXPECT_GT(fakes::pixelsNear(paintedPart(image, *title), text, 8), 10);
        return; // it shows no card
    }
    // The cards shown (a page behind the vault lock keeps its cards hidden).
    QList<CardBackground*> cards = page.findChildren<CardBackground*>();
    cards.removeIf([&page](const CardBackground* each) { return !each->isVisibleTo(&page); });
    CardBackground* card = cards.isEmpty() ? nullptr : cards.first();
    if (!card) {
        // A page of rows without cards, or a lock screen: its backdrop is the night colour.
        const QColor backdrop = paintedAt(image, page, QPoint(page.width() / 2, page.height() - 4));
        EXPECT_TRUE(fakes::near(backdrop, Theme::night().resolved(appearance))) << backdrop.name().toStdString();
        return;
    }
    const QColor fill = paintedAt(image, *card, QPoint(card->width() / 2, CardBackground::padding / 2));
    EXPECT_TRUE(fakes::near(fill, Theme::panel().resolved(appearance))) << fill.name().toStdString();
    // The labels of the cards that bake their Theme colour follow too: one at least is in the text colour
    // (the first card may show only status and secondary texts), and none kept the other appearance's.
    const Appearance other = appearance == Appearance::dark ? Appearance::light : Appearance::dark;
    bool themedText = false;
    for (const CardBackground* each : cards) {
        for (const QLabel* label : each->findChildren<QLabel*>()) {
            const QColor text = label->palette().color(QPalette::WindowText);
            themedText = themedText || text == Theme::text().resolved(appearance);
            EXPECT_NE(text, Theme::text().resolved(other)) << label->text().toStdString();
            EXPECT_NE(text, Theme::secondaryText().resolved(other)) << label->text().toStdString();
        }
    }
    EXPECT_TRUE(themedText);
}
} // namespace

TEST(AppearanceSwitch, EveryRegisteredPageAndThePlaceholderTakeTheNewAppearance)
{
    // A repository backup made once: the Xcode apps page's only card then shows its date in the text colour.
    AppSettings::shared().setLastXcodeBackupAt(1.7e9);
    const std::vector<Destination> destinations = {
        Destination(Destination::HelpView{}),
        Destination(Destination::LiensView{FamilleLiens::google}),
        Destination(Destination::SiteDetailView{SwitchFixture().site->persistentId()}),
        Destination(Destination::SitesListView{}),
        Destination(Destination::DomainView{QStringLiteral("example.com")}),
        Destination(Destination::SiteAccessDomainView{QStringLiteral("example.com")}),
        Destination(Destination::ContactsView{}),  // not configured: the notice
        Destination(Destination::HelpdeskView{}),  // not configured: the notice
        Destination(Destination::BoutiquesView{}), // not configured: the notice
        Destination(Destination::VaultView{}),
        Destination(Destination::MaquettesView{}),
        Destination(Destination::FournisseurView{QStringLiteral("o2switch")}),
        Destination(Destination::AnalyticsView{}),        // no client ID: the setup card
        Destination(Destination::MailboxView{}),          // locked: the lock screen
        Destination(Destination::EmailsParDomaineView{}), // behind the vault lock
        Destination(Destination::DeveloppementView{}),
        Destination(Destination::XcodeAppsView{}),   // no project: the backup card and the folder line
        Destination(Destination::SettingsView{}),    // the settings window's page, also the section's
        Destination(Destination::DashboardView{}),   // the home page and its tiles
        Destination(Destination::AffiliationView{}), // behind the vault lock
    };
    std::set<Destination::Page> covered;
    for (const Destination& destination : destinations) {
        covered.insert(destination.page());
    }
    for (const auto& [page, factory] : appServices().pages) {
        EXPECT_TRUE(covered.contains(page)) << "a registered page this test does not open";
    }

    // The screenshots of the help page after each switch, for a person to look at.
    const QString shots = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    const std::pair<const char*, Appearance> switches[] = {
        {"clair", Appearance::light},
        {"sombre", Appearance::dark},
    };
    for (const Destination& destination : destinations) {
        for (const auto& [choix, appearance] : switches) {
            SCOPED_TRACE(
                QStringLiteral("%1 to %2").arg(pageTitle(destination.page()).en, QLatin1String(choix)).toStdString());
            SwitchFixture f;
            f.settings.setApparenceChoix(QLatin1String(appearance == Appearance::dark ? "clair" : "sombre"));
            AppAppearance follower(f.settings, nullptr);
            follower.follow(f.window);
            QWidget* page = f.open(destination);
            expectTitleAndCardIn(fakes::paintedImage(f.window),
                                 *page,
                                 appearance == Appearance::dark ? Appearance::light : Appearance::dark);

            f.settings.setApparenceChoix(QLatin1String(choix));
            // A page that builds its cards anew lays them out on the next turn of the event loop, as the
            // window's next paint would see them.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QImage after = fakes::paintedImage(f.window);
            expectTitleAndCardIn(after, *page, appearance);
            if (!shots.isEmpty() && destination.page() == Destination::Page::helpView) {
                QDir().mkpath(shots);
                f.window.grab().save(QDir(shots).filePath(
                    QStringLiteral("help-after-switch-to-%1.png").arg(QLatin1String(nameOf(appearance)))));
            }
        }
    }
}
