// The sidebar in a real main window, offscreen: clicking rows shows their pages, the day/night switch
// repaints the window, and a screenshot of each appearance is kept under the build folder.
#include "app/help/HelpView.h"
#include "app/help/LiensView.h"
#include "app/navigation/DetailStack.h"
#include "app/navigation/SplitRoot.h"
#include "app/sidebar/SidebarModel.h"
#include "app/sidebar/SidebarPane.h"
#include "app/sidebar/SidebarView.h"
#include "app/sidebar/footer/BoutonApparence.h"
#include "app/sidebar/footer/SidebarFooter.h"
#include "app/startup/VarnetholmApp.h"
#include "app/window/MainWindow.h"
#include "fakes/AppPrinters.h"
#include "fakes/QtPrinters.h"
#include "fakes/RecordingMonitor.h"
#include "fakes/WidgetImage.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TitrePastille.h"
#include "sites/detail/SiteDetailView.h"
#include "sites/domains/DomainView.h"
#include "sites/domains/SiteAccessDomainView.h"
#include "sites/list/SiteRowList.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Builds a whole app in a temporary home: its defaults file and data folder sit under home, and it
// has six sites and four credentials. The main window is opened at 1280 by 800 and is not shown.
struct Window
{
    QTemporaryDir home;
    UserDefaults defaults{home.filePath(QStringLiteral("config/defaults.plist"))};
    std::unique_ptr<VarnetholmApp> app;
    MainWindow* window = nullptr;

    explicit Window(const QString& apparence)
    {
        // These are the shared settings, so each Window sets the language and appearance again
        // before the app reads them.
        AppSettings::shared().setLanguageChoice(QStringLiteral("fr"));
        AppSettings::shared().setApparenceChoix(apparence);
        AppServices services = appServices();
        // Each monitor the app asks for is a RecordingMonitor from the test fakes.
        services.makeMonitor = [] {
            return std::make_unique<RecordingMonitor>();
        };
        VarnetholmApp::Environment environment;
        environment.host = VarnetholmApp::Host::unitTest;
        // Data is kept under the temporary home, so it is removed when the fixture goes.
        environment.dossier = home.filePath(QStringLiteral("data/Varnetholm"));
        environment.defaults = &defaults;
        app = std::make_unique<VarnetholmApp>(std::move(services), environment);
        // Sites are added before the window opens, so the sidebar is first built with them.
        addSites();
        window = app->openMainWindow();
        window->resize(1280, 800);
        // Lets the work queued by opening the window run before the test looks at it.
        QCoreApplication::processEvents();
    }

    void addSites()
    {
        // The list covers each status, one unmonitored site, a localhost address with a port, and
        // four addresses under example.org, one with a capitalised host.
        const struct
        {
            const char* url;
            SiteStatus status;
            bool monitored;
        } sites[] = {
            {"https://www.Example.org", SiteStatus::ok, true},
            {"https://shop.example.org", SiteStatus::ok, true},
            {"https://blog.example.org", SiteStatus::down, true},
            {"https://old.example.org", SiteStatus::ok, false},
            {"http://localhost:8080", SiteStatus::unknown, true},
            {"https://atelier-bois.fr", SiteStatus::warn, true},
        };
        store::ModelContext& context = *app->context();
        Site* first = nullptr;
        for (const auto& s : sites) {
            auto site = std::make_unique<Site>();
            site->name = QString::fromLatin1(s.url);
            site->urlString = site->name;
            // The status is stored as its raw integer value.
            site->lastStatusRaw = qint64(s.status);
            site->isMonitored = s.monitored;
            Site* inserted = context.insert(std::move(site));
            first = first ? first : inserted;
        }
        for (const char* label : {"Boulangerie Martin", "Cave à vins"}) {
            // Two maquette credentials with no site.
            context.insert(std::make_unique<Credential>(CredentialKind::maquette, QString::fromUtf8(label), nullptr));
        }
        // One social account for each network value, 0 and 1, both on the first site.
        for (const qint64 network : {0, 1}) {
            auto account = std::make_unique<Credential>(CredentialKind::social, QStringLiteral("compte"), first);
            account->socialRaw = network;
            context.insert(std::move(account));
        }
        // On failure ASSERT_TRUE returns from addSites only; gtest still records the failure for
        // the test.
        ASSERT_TRUE(context.save().ok());
    }

    SplitRoot* splitRoot() const
    {
        return window->findChild<SplitRoot*>();
    }
    SidebarView* list() const
    {
        return window->findChild<SidebarView*>();
    }

    void click(const SidebarItem& tag)
    {
        // indexOf gives an invalid index when the tag's row is not built, for example inside a
        // closed group.
        const QModelIndex index = list()->indexOf(tag);
        ASSERT_TRUE(index.isValid()) << tag.debugText().toStdString();
        // Scrolls first so the row's visualRect lies inside the viewport; otherwise the click
        // point would miss it.
        list()->scrollTo(index);
        // Item views take mouse events on their viewport, not on the view itself.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(index).center());
    }

    // Opens a group by its chevron; its rows are built on the next turn.
    void open(const SidebarItem& group)
    {
        const QModelIndex index = list()->indexOf(group);
        ASSERT_TRUE(index.isValid()) << group.debugText().toStdString();
        // The group must start closed, because the chevron click toggles it.
        ASSERT_FALSE(list()->isExpanded(index));
        const QRect row = list()->visualRect(index);
        QTest::mouseClick(list()->viewport(),
                          Qt::LeftButton,
                          {},
                          QPoint(row.left() - list()->indentation() / 2, row.center().y()));
        QCoreApplication::processEvents();
        // The index is looked up again after the rows were built, rather than reused.
        ASSERT_TRUE(list()->isExpanded(list()->indexOf(group)));
    }

    QString pageTitle() const
    {
        // A page with a TitrePastille gives its text; otherwise a QLabel named titleLabel is used;
        // with neither, or with no page, the result is empty.
        const QWidget* page = splitRoot()->detail()->currentPage();
        if (const auto* pill = page ? page->findChild<TitrePastille*>() : nullptr) {
            return pill->texte(); // a page with its header
        }
        const auto* title = page ? page->findChild<QLabel*>(QStringLiteral("titleLabel")) : nullptr;
        return title ? title->text() : QString();
    }
};
} // namespace

// The rows cover a section, a domain and a standalone item; each click must leave exactly that one
// item in the detail stack.
TEST(MainWindowSidebar, ClickingARowSelectsItsPageAndTheFooterReachesSettings)
{
    Window w(QStringLiteral("sombre"));
    ASSERT_NE(w.list(), nullptr) << "the full sidebar is plugged in";
    const struct
    {
        SidebarItem item;
        const char* title;
    } rows[] = {
        {SidebarItem::section(AppSection::sites), "Sites"},
        {SidebarItem::domain(QStringLiteral("example.org")), "example.org"},
        {SidebarItem::affiliation(), "Affiliation"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        w.click(row.item);
        EXPECT_EQ(w.splitRoot()->state().selection(), row.item);
        // The stack holds only the clicked item, so a sidebar click replaces what was shown rather
        // than pushing onto it.
        EXPECT_EQ(w.splitRoot()->detail()->items(), QList<SidebarItem>{row.item});
        EXPECT_FALSE(w.pageTitle().isEmpty()) << "a page, or the page saying it is not available yet";
    }

    SidebarFooter* footer = w.window->findChild<SidebarFooter*>();
    ASSERT_NE(footer, nullptr);
    // Per the expectations below, the first footer row leads to settings and the last one to help.
    QTest::mouseClick(footer->rows().first(), Qt::LeftButton);
    EXPECT_EQ(w.splitRoot()->state().selection(), SidebarItem::section(AppSection::settings));
    EXPECT_EQ(w.splitRoot()->detail()->items(), QList<SidebarItem>{SidebarItem::section(AppSection::settings)});
    EXPECT_TRUE(w.list()->selectionModel()->selectedIndexes().isEmpty()) << "settings has no row of its own";

    QTest::mouseClick(footer->rows().last(), Qt::LeftButton);
    EXPECT_EQ(w.splitRoot()->state().selection(), SidebarItem::aide());
    EXPECT_NE(qobject_cast<HelpView*>(w.splitRoot()->detail()->currentPage()), nullptr);
    // The links row is then clickable and shows a LiensView in place of the help page.
    w.click(SidebarItem::liens(FamilleLiens::google));
    EXPECT_NE(qobject_cast<LiensView*>(w.splitRoot()->detail()->currentPage()), nullptr);
}

TEST(MainWindowSidebar, UnderAutoTheSwitchOffersTheDayAndAClickTurnsTheWindowLight)
{
    Window w(QStringLiteral("auto"));
    BoutonApparence* bouton = w.window->findChild<BoutonApparence*>();
    ASSERT_NE(bouton, nullptr);
    EXPECT_EQ(bouton->title(), QStringLiteral("Jour"));
    EXPECT_EQ(bouton->symbol(), QStringLiteral("sun.max.fill"));

    QTest::mouseClick(bouton, Qt::LeftButton);
    // The button writes to the same shared settings the window reads.
    EXPECT_EQ(AppSettings::shared().apparenceChoix(), QStringLiteral("clair"));
    EXPECT_EQ(appearanceOf(w.window), Appearance::light);
    EXPECT_EQ(bouton->title(), QStringLiteral("Nuit"));
    EXPECT_EQ(bouton->symbol(), QStringLiteral("moon.fill"));

    // Repainted light: the footer's own background now has its light colour on screen.
    SidebarFooter* footer = w.window->findChild<SidebarFooter*>();
    // grab renders the window even though it was never shown.
    const QImage shot = w.window->grab().toImage();
    // A point 3 px inside the footer's bottom-right corner, mapped into window coordinates so it
    // can be read from the window's grab.
    const QPoint corner = footer->mapTo(w.window, QPoint(footer->width() - 3, footer->height() - 3));
    EXPECT_TRUE(fakes::near(shot.pixelColor(corner), Theme::sidebarFooter().resolved(Appearance::light)));
}

TEST(MainWindowSidebar, AScreenshotOfEachAppearanceShowsNoMissingSymbol)
{
    // The folder sits beside the binary's parent folder; mkpath(".") creates it, or succeeds if it
    // already exists.
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    for (const char* choice : {"sombre", "clair"}) {
        SCOPED_TRACE(choice);
        // A fresh app per appearance; it is torn down at the end of each pass.
        Window w(QString::fromLatin1(choice));
        // Every group open, so that every row is built.
        for (int flag = 0; flag <= int(SplitRootState::Flag::mailboxOuvert); ++flag) {
            w.splitRoot()->state().setFlag(SplitRootState::Flag(flag), true);
        }
        QCoreApplication::processEvents();

        // Every row's symbol, the footer's and the drawer's have a glyph: no placeholder is drawn.
        QStringList missing;
        SidebarModel* model = w.list()->sidebarModel();
        for (const QModelIndex& index : model->allIndexes()) {
            const SidebarNode* node = model->node(index);
            // Rows drawn with a status dot carry no symbol to check; any other row whose symbol
            // has no glyph is listed.
            if (node && !node->row.statusDot && !symbols::glyph(node->row.symbol)) {
                missing.append(node->row.symbol);
            }
        }
        // Footer rows are checked from piedRows in French, as the window uses.
        for (const PiedRow& row : piedRows(Language::fr)) {
            if (!symbols::glyph(row.symbol)) {
                missing.append(row.symbol);
            }
        }
        // On failure the message names each missing symbol.
        EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();

        const Appearance appearance =
            QLatin1String(choice) == QLatin1String("sombre") ? Appearance::dark : Appearance::light;
        const QImage shot = w.window->grab().toImage();
        const QString path = folder.filePath(QStringLiteral("main-window-%1.png").arg(QLatin1String(choice)));
        ASSERT_TRUE(shot.save(path)) << path.toStdString();
        // The grab is in device pixels: at a ratio of 2 it is 2560 by 1600.
        EXPECT_EQ(shot.size(), QSize(1280, 800) * w.window->devicePixelRatio());
        SidebarFooter* footer = w.window->findChild<SidebarFooter*>();
        const QPoint corner = footer->mapTo(w.window, QPoint(footer->width() - 3, footer->height() - 3));
        // The same footer-corner check as the switch test, here for each appearance.
        EXPECT_TRUE(fakes::near(shot.pixelColor(corner), Theme::sidebarFooter().resolved(appearance)));
    }
}

TEST(MainWindowSidebar, TheDrawerButtonHidesTheSidebarAndStaysThereToShowItAgain)
{
    Window w(QStringLiteral("sombre"));
    // Shown this time, because isVisible is only true for a widget in a shown window.
    w.window->show();
    QCoreApplication::processEvents();
    auto* tiroir = w.window->findChild<QAbstractButton*>(QStringLiteral("boutonTiroir"));
    ASSERT_NE(tiroir, nullptr);
    QWidget* column = w.splitRoot()->sidebarColumn();
    ASSERT_TRUE(column->isVisible());
    // Global rectangles let widgets with different parents be compared.
    const auto global = [](const QWidget* widget) {
        return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    };
    EXPECT_TRUE(global(column).contains(global(tiroir))) << "in the sidebar's top band";
    EXPECT_FALSE(global(w.list()).intersects(global(tiroir))) << "above the list";

    QTest::mouseClick(tiroir, Qt::LeftButton);
    EXPECT_FALSE(column->isVisible());
    // The button stays visible while the column is hidden, so a second click can bring the column
    // back.
    EXPECT_TRUE(tiroir->isVisible());
    QTest::mouseClick(tiroir, Qt::LeftButton);
    EXPECT_TRUE(column->isVisible());
}

TEST(MainWindowSidebar, SitesOpenASitePageAndBackAndDomainEntriesOpenTheirPages)
{
    Window w(QStringLiteral("clair"));
    store::ModelContext& context = *w.app->context();
    SiteGroup* group =
        context.insert(std::make_unique<SiteGroup>(QStringLiteral("Clients"), 0, QStringLiteral("7c5cff")));
    // Every site is put in the one group "Clients" and saved before the sites list opens.
    for (Site* site : context.fetch<Site>()) {
        site->group = group;
    }
    ASSERT_TRUE(context.save().ok());
    DetailStack* detail = w.splitRoot()->detail();

    w.click(SidebarItem::section(AppSection::sites));
    ASSERT_EQ(detail->currentPage()->objectName(), QStringLiteral("sitesListView"));
    auto* list = detail->currentPage()->findChild<SiteRowList*>();
    ASSERT_NE(list, nullptr);
    // Entry 1 must hold a site; the test stops if it does not.
    const SiteRowListEntry* first = list->rows().entryAt(1);
    ASSERT_TRUE(first && first->site);
    // The row's far right, away from its address link.
    list->clickAt(QPoint(list->viewport()->width() - 20, list->visualRect(list->rows().index(1)).center().y()));
    auto* page = qobject_cast<SiteDetailView*>(detail->currentPage());
    ASSERT_NE(page, nullptr);
    // The page shows that same Site object, not a copy.
    EXPECT_EQ(&page->site(), first->site);
    // back returns to the sites list that pushed the site page.
    detail->back();
    EXPECT_EQ(detail->currentPage()->objectName(), QStringLiteral("sitesListView"));

    w.click(SidebarItem::domain(QStringLiteral("example.org")));
    auto* domain = qobject_cast<DomainView*>(detail->currentPage());
    ASSERT_NE(domain, nullptr);
    // The four addresses under example.org, the capitalised one included.
    EXPECT_EQ(domain->content().members.size(), 4);

    // A closed group's rows are built when it opens.
    EXPECT_FALSE(w.list()->indexOf(SidebarItem::siteAccessDomain(QStringLiteral("example.org"))).isValid());
    // The vault is opened before its site-access group, whose row only exists inside the open
    // vault.
    w.open(SidebarItem::section(AppSection::vault));
    w.open(SidebarItem::vaultKind(CredentialKind::siteAccess));
    w.click(SidebarItem::siteAccessDomain(QStringLiteral("example.org")));
    auto* access = qobject_cast<SiteAccessDomainView*>(detail->currentPage());
    ASSERT_NE(access, nullptr);
    EXPECT_FALSE(access->listeVisible()) << "the vault starts locked";
}
