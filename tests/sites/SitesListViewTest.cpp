/*
 * Tests the sites list page at two levels: the functions sitesListContent and blogs, fed groups
 * and sites directly, and a live SitesListView wired to an in-memory store, a recording monitor
 * and analytics. SitesListFixture answers the public-version requests and waits for
 * DernieresVersions to fetch them before any page is built. Its clock, maintenant, can later be
 * moved forward so that a new fetch goes out. Pages report pushed sites into pushed, presented
 * sheets into a test's own list, and opened addresses into a RecordingWebHandler. Each test then
 * checks these effects together with the model content and the widgets, found by object name.
 */
#include "sites/list/SitesListView.h"

#include "SitesFixture.h"
#include "analytics/AnalyticsStore.h"
#include "fakes/RecordingMonitor.h"
#include "fakes/net/PublicVersionsFake.h"
#include "fakes/net/RecordingWebHandler.h"
#include "model/AppSettings.h"
#include "model/sites/SiteGroup.h"
#include "monitor/versions/DernieresVersions.h"
#include "navigation/Feuille.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/Presenter.h"
#include "sites/detail/SiteEditForm.h"
#include "sites/list/SiteRowList.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
struct SitesListFixture
{
    SitesListFixture()
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        Presenter::reset();
        // Known once, so that showing the page asks nobody again within the hour.
        services.answer(PublicVersionsFake::wordPressPath, PublicVersionsFake::wordPress(u"6.5"_s));
        services.answer(PublicVersionsFake::wooCommercePath, PublicVersionsFake::plugin(u"8.5.1"_s));
        // waitFor blocks until the fetch coroutine finishes, so the latest versions are known
        // before the first view reads them.
        QCoro::waitFor(dernieres.recuperer());
    }
    ~SitesListFixture()
    {
        Presenter::reset();
    }

    // Inserted but not saved. The order value decides section order, and names may repeat across
    // groups.
    SiteGroup& group(const QString& name, qint64 order)
    {
        return *fixture.context().insert(std::make_unique<SiteGroup>(name, order, u"7c5cff"_s));
    }
    // A null group makes the site ungrouped: it appears in no section but can still be offered for
    // writing.
    Site& site(SiteGroup* group,
               const QString& name,
               const QString& url = u"https://x.test"_s,
               const QString& technology = QString())
    {
        Site& site = fixture.site(url, name);
        site.group = group;
        site.technology = technology;
        return site;
    }
    // The Environment fields are taken in order: context, monitor, analytics, latest versions, a
    // push callback that records into pushed, and an empty sheet callback.
    std::unique_ptr<SitesListView> view()
    {
        return std::make_unique<SitesListView>(SitesListView::Environment{fixture.context(),
                                                                          monitor,
                                                                          analytics,
                                                                          dernieres,
                                                                          [this](Site& site) { pushed.append(&site); },
                                                                          {}});
    }

    PublicVersionsFake services;
    SitesFixture fixture;
    RecordingMonitor monitor;
    AnalyticsStore analytics;
    QDateTime maintenant = QDateTime::currentDateTimeUtc(); // the wall clock of the latest versions' refreshes
    // The clock lambda captures this and reads maintenant on each call, so moving maintenant
    // forward later in a test changes the time seen by the next fetch.
    DernieresVersions dernieres{{nullptr, [this] {
                                     return maintenant;
                                 }}};
    QList<Site*> pushed;
};

QStringList sitesListNames(const QList<Site*>& sites)
{
    QStringList names;
    for (const Site* site : sites) {
        names.append(site->name);
    }
    return names;
}

// The list as lines: "# group (count)" for a header, the site's name for a row.
QStringList sitesListLines(const SitesListContent& content)
{
    QStringList lines;
    for (const SitesListSection& section : content.sections) {
        // section.count is already worded, as in 2 sites, and %3 appends " >" to a collapsed
        // header, giving lines such as "# Clients (2 sites) >".
        lines.append(u"# %1 (%2)%3"_s.arg(section.name, section.count, section.collapsed ? u" >"_s : QString()));
        lines.append(sitesListNames(section.sites));
    }
    return lines;
}
} // namespace

// The two Clients groups are distinct objects. They get separate sections with their own counts,
// but collapsing the name Clients collapses both. The empty group gets no section and the
// ungrouped site appears in none. A search matches the name, the technology or the address,
// ignores case but not accents, and shows collapsed groups expanded.
TEST(SitesList, SectionsFollowTheSearchAndTheCollapsedNames)
{
    SitesListFixture f;
    SiteGroup& clients = f.group(u"Clients"_s, 0);
    SiteGroup& twin = f.group(u"Clients"_s, 1);
    SiteGroup& perso = f.group(u"Perso"_s, 2);
    f.group(u"Vide"_s, 3);
    f.site(&clients, u"Été"_s, u"https://ete.test"_s);
    f.site(&clients, u"Boulangerie"_s, u"https://pain.test"_s, u"Shopify"_s);
    f.site(&twin, u"Autre"_s, u"https://autre.test"_s);
    f.site(&perso, u"Blog"_s, u"https://blog.test"_s);
    f.site(&perso, u"Mon site"_s, u"https://mon.test"_s);
    f.site(nullptr, u"Orphelin"_s, u"https://orphelin.test"_s);
    const QList<SiteGroup*> groups{&clients, &twin, &perso, f.fixture.context().fetch<SiteGroup>().last()};
    const QList<Site*> all = f.fixture.context().fetch<Site>();

    const struct
    {
        const char* why;
        QString search;
        QSet<QString> replies;
        QStringList expected;
    } cases[] = {
        {"no search: every group with sites, none of the empty one",
         QString(),
         {},
         {u"# Clients (2 sites)"_s,
          u"Boulangerie"_s,
          u"Été"_s,
          u"# Clients (1 site)"_s,
          u"Autre"_s,
          u"# Perso (2 sites)"_s,
          u"Blog"_s,
          u"Mon site"_s}},
        {"same-name groups collapse together, counts stay",
         QString(),
         {u"Clients"_s},
         {u"# Clients (2 sites) >"_s, u"# Clients (1 site) >"_s, u"# Perso (2 sites)"_s, u"Blog"_s, u"Mon site"_s}},
        {"a search expands collapsed groups", u"blog"_s, {u"Perso"_s}, {u"# Perso (1 site)"_s, u"Blog"_s}},
        {"the technology alone matches", u"shopify"_s, {}, {u"# Clients (1 site)"_s, u"Boulangerie"_s}},
        {"one space", u" "_s, {}, {u"# Perso (1 site)"_s, u"Mon site"_s}},
        {"case ignored", u"ÉTÉ"_s, {}, {u"# Clients (1 site)"_s, u"Été"_s}},
        {"accents count", u"ete"_s, {}, {u"# Clients (1 site)"_s, u"Été"_s}}, // by its address "ete.test"
        {"accents count, no address", u"eté"_s, {}, {}},
    };
    SitesListSearch kept; // the folded texts a page keeps from one keystroke to the next
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const SitesListContent content =
            sitesListContent(groups, all, c.search, c.replies, Language::fr, QLocale(u"fr"_s));
        EXPECT_EQ(sitesListLines(content), c.expected);
        EXPECT_FALSE(content.emptyState);
        EXPECT_TRUE(content.canAddSite);
        // The overload that keeps folded texts in kept must give the same lines as the direct
        // call, including when kept carries over from the previous case's search.
        EXPECT_EQ(sitesListLines(sitesListContent(groups, c.search, c.replies, Language::fr, QLocale(u"fr"_s), kept)),
                  c.expected);
    }

    // Without groups the page shows its empty state and cannot add a site. The blog list is built
    // from the sites alone, so the ungrouped site is still there.
    const SitesListContent none = sitesListContent({}, all, QString(), {}, Language::fr, QLocale(u"fr"_s));
    EXPECT_TRUE(none.emptyState);
    EXPECT_FALSE(none.canAddSite);
    EXPECT_TRUE(none.sections.isEmpty());
    EXPECT_TRUE(sitesListNames(none.blogs).contains(u"Orphelin"_s)) << "an ungrouped site is offered to write";
}

// blogs drops kinds 2 and 3 and keeps kinds 0, 1 and 7. It sorts without regard to case and keeps
// equal names in insertion order, so alpha, inserted before ALPHA, stays first.
TEST(SitesList, BlogsLeaveOutFlarumAndUntrackedAndSortStablyIgnoringCase)
{
    SitesListFixture f;
    const std::pair<QString, qint64> sites[] =
        {{u"zeta"_s, 0}, {u"Forum"_s, 2}, {u"alpha"_s, 1}, {u"Sans"_s, 3}, {u"Beta"_s, 7}, {u"ALPHA"_s, 0}};
    for (const auto& [name, kind] : sites) {
        f.site(nullptr, name).contentKindRaw = kind;
    }
    EXPECT_EQ(sitesListNames(blogs(f.fixture.context().fetch<Site>(), QLocale(u"fr"_s))),
              (QStringList{u"alpha"_s, u"ALPHA"_s, u"Beta"_s, u"zeta"_s}));
}

// With both sites in Perso the model holds three rows: one header and two sites. Clicking the
// header collapses the group, a search expands it again, and clearing the search restores the
// collapse that was kept.
TEST(SitesList, PageTogglesSectionsPushesSitesAndKeepsACollapseUnderASearch)
{
    SitesListFixture f;
    SiteGroup& perso = f.group(u"Perso"_s, 0);
    Site& blog = f.site(&perso, u"Blog"_s, u"https://blog.test"_s);
    f.site(&perso, u"Shop"_s, u"https://shop.test"_s);
    auto view = f.view();
    // Fatal mode stops at the first inconsistent model signal, so every row insertion and removal
    // below is checked as it happens.
    QAbstractItemModelTester tester(&view->list().rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    view->resize(800, 500);
    view->show();
    SiteRowList& list = view->list();
    ASSERT_EQ(list.rows().rowCount(), 3);

    // The row's far right, away from its address link.
    list.clickAt(QPoint(list.viewport()->width() - 40, list.visualRect(list.rows().index(1)).center().y()));
    // Row 1 is Blog because rows are sorted by name, and clicking away from the link pushes that
    // site rather than opening its address.
    EXPECT_EQ(f.pushed, QList<Site*>{&blog});

    list.clickAt(list.visualRect(list.rows().index(0)).center());
    EXPECT_EQ(view->groupesReplies(), QSet<QString>{u"Perso"_s});
    EXPECT_EQ(list.rows().rowCount(), 1) << "collapsed: the header alone";

    QTest::keyClicks(view->findChild<QLineEdit*>(u"searchField"_s), u"sh"_s);
    EXPECT_EQ(list.rows().rowCount(), 2) << "a search shows the group expanded";
    view->findChild<QLineEdit*>(u"searchField"_s)->clear();
    EXPECT_EQ(list.rows().rowCount(), 1) << "emptying the search shows it collapsed again";
    EXPECT_TRUE(view->findChild<QLabel*>(u"emptyLabel"_s)->isHidden());
}

// The view is built after the first save, and the search must pick up a rename saved between two
// keystrokes without any typing. A match by the old address still counts, so blog finds Carnet
// through blog.test, while bloge matches nothing.
TEST(SitesList, SearchSeesASiteRenamedBetweenTwoKeystrokes)
{
    SitesListFixture f;
    SiteGroup& perso = f.group(u"Perso"_s, 0);
    Site& blog = f.site(&perso, u"Blog"_s, u"https://blog.test"_s);
    f.site(&perso, u"Shop"_s, u"https://shop.test"_s);
    ASSERT_TRUE(f.fixture.context().save().ok());
    auto view = f.view();
    auto* search = view->findChild<QLineEdit*>(u"searchField"_s);
    search->setText(u"carn"_s);
    // Nothing matches carn before the rename.
    EXPECT_EQ(view->list().rows().rowCount(), 0);

    blog.name = u"Carnet"_s;
    ASSERT_TRUE(f.fixture.context().save().ok());
    // content() already reflects the saved rename before the search text changes again.
    EXPECT_EQ(sitesListLines(view->content()), (QStringList{u"# Perso (1 site)"_s, u"Carnet"_s}));
    search->setText(u"carne"_s);
    EXPECT_EQ(sitesListLines(view->content()), (QStringList{u"# Perso (1 site)"_s, u"Carnet"_s}));
    search->setText(u"blog"_s);
    EXPECT_EQ(sitesListLines(view->content()), (QStringList{u"# Perso (1 site)"_s, u"Carnet"_s}))
        << "still found by its address";
    search->setText(u"bloge"_s);
    EXPECT_TRUE(view->content().sections.isEmpty());
}

// The toolbar follows the model and the monitor. New site needs a group, the compose menu needs at
// least one site, and while a check runs the check button gives way to a progress bar.
TEST(SitesList, ToolbarFollowsTheMonitorAndTheGroups)
{
    SitesListFixture f;
    auto view = f.view();
    view->show();
    EXPECT_FALSE(view->findChild<QToolButton*>(u"newSiteMenu"_s)->isEnabled()) << "no group";
    EXPECT_FALSE(view->findChild<QLabel*>(u"emptyLabel"_s)->isHidden());
    EXPECT_TRUE(view->findChild<QToolButton*>(u"composeMenu"_s)->isHidden()) << "no site to write for";

    f.group(u"Perso"_s, 0);
    f.site(nullptr, u"Seul"_s);
    ASSERT_TRUE(f.fixture.context().save().ok());
    EXPECT_TRUE(view->findChild<QToolButton*>(u"newSiteMenu"_s)->isEnabled());
    EXPECT_FALSE(view->findChild<QToolButton*>(u"composeMenu"_s)->isHidden());
    // The only group is empty and the only site is ungrouped, so the list stays empty even though
    // the toolbar now enables both menus.
    EXPECT_EQ(view->list().rows().rowCount(), 0) << "a group without sites shows nothing";

    auto* checkNow = view->findChild<QPushButton*>(u"checkNowButton"_s);
    QTest::mouseClick(checkNow, Qt::LeftButton);
    // One click asks the monitor for exactly one check.
    EXPECT_EQ(f.monitor.checks.size(), 1);
    f.monitor.setRunning(true);
    EXPECT_TRUE(checkNow->isHidden());
    EXPECT_FALSE(view->findChild<QProgressBar*>(u"checkProgress"_s)->isHidden());
    f.monitor.setRunning(false);
    EXPECT_FALSE(checkNow->isHidden());
}

TEST(SitesList, NamesInTheComposeAndNewSiteMenusShowTheirAmpersands)
{
    SitesListFixture f;
    const QStringList names{u"R&D"_s, u"&Shortcut"_s, u"Tom && Jerry"_s, u"Plain"_s};
    QHash<QString, Site*> sites;
    for (const QString& name : names) {
        // Each group's order is its index in names, so the new-site menu lists groups in that
        // order while the compose menu is sorted; the lists are sorted below before comparing.
        SiteGroup& group = f.group(name, names.indexOf(name));
        sites.insert(name, &f.site(&group, name));
    }
    ASSERT_TRUE(f.fixture.context().save().ok());
    QList<Feuille> presented;
    // This page takes no push callback and records presented sheets instead.
    SitesListView view(
        {f.fixture.context(), f.monitor, f.analytics, f.dernieres, {}, [&presented](const Feuille& feuille) {
             presented.append(feuille);
         }});
    view.show();
    // iconText drops a lone & as a shortcut marker and collapses && into &. For shown to equal
    // names, each menu entry must therefore escape every ampersand in its name.
    for (const char* button : {"composeMenu", "newSiteMenu"}) {
        SCOPED_TRACE(button);
        QMenu* menu = view.findChild<QToolButton*>(QLatin1String(button))->menu();
        ASSERT_NE(menu, nullptr);
        menu->popup(QPoint(0, 0));
        QStringList shown;
        for (const QAction* action : menu->actions()) {
            shown.append(action->iconText()); // the label as drawn: a lone "&" marks a shortcut and vanishes
        }
        menu->hide();
        QStringList expected = names;
        std::sort(expected.begin(), expected.end()); // the compose menu is sorted, the groups are in order
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, expected);
    }
    // The entry leads to its own site.
    QMenu* compose = view.findChild<QToolButton*>(u"composeMenu"_s)->menu();
    compose->popup(QPoint(0, 0));
    for (QAction* action : compose->actions()) {
        if (action->iconText() == u"R&D"_s) {
            // The match on R&D relies on the same escaping, so triggering that entry must present
            // the compose sheet for the R&D site and no other.
            action->trigger();
        }
    }
    compose->hide();
    EXPECT_EQ(presented, QList<Feuille>{Feuille(Feuille::ComposeView{sites.value(u"R&D"_s)})});
}

// An address-bearing site with an admin address gets three actions: open the site, open the
// console and check. A site with a javascript address and no admin address gets two. Triggering
// its open action adds nothing, so the count of opened addresses stays at two.
TEST(SitesList, RowMenuOpensOnlyWebAddressesAndChecksTheSite)
{
    SitesListFixture f;
    RecordingWebHandler web;
    Site& site = f.site(nullptr, u"A"_s, u"https://a.test/"_s);
    Site& bare = f.site(nullptr, u"B"_s, u"javascript:alert(1)"_s);
    site.adminURLString = u"https://a.test/wp-admin/"_s;
    auto view = f.view();
    QObject owner;
    const QList<QAction*> actions = view->menuActions(site, &owner);
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), u"Ouvrir le site"_s);
    EXPECT_EQ(actions[1]->text(), u"Ouvrir la console"_s);
    EXPECT_EQ(actions[2]->text(), u"Vérifier"_s);
    for (QAction* action : actions) {
        action->trigger();
    }
    EXPECT_EQ(web.openedTexts(), (QStringList{u"https://a.test/"_s, u"https://a.test/wp-admin/"_s}));
    // Only the check action reaches the monitor, once, for the site it was built for.
    EXPECT_EQ(f.monitor.sitesChecked, QList<Site*>{&site});

    const QList<QAction*> bareActions = view->menuActions(bare, &owner);
    ASSERT_EQ(bareActions.size(), 2) << "no console without an admin address";
    bareActions[0]->trigger();
    EXPECT_EQ(web.opened.size(), 2) << "only http and https leave";
}

// Alpha is behind on both of its entries, which gives two pending updates. They are computed only
// by rafraichirAttentes, not at construction. Confirming opens the two admin pages without
// touching the network, the model or the monitor, and deleting Alpha empties the pending list at
// once.
TEST(SitesList, PendingUpdatesBannerDialogAndUpdateAll)
{
    SitesListFixture f;
    RecordingWebHandler web;
    SiteGroup& perso = f.group(u"Perso"_s, 0);
    Site& alpha = f.site(&perso, u"Alpha"_s, u"https://alpha.test/blog"_s);
    alpha.setVersions({{u"WordPress"_s, u"6.4.2"_s}, {u"WooCommerce"_s, u"8.0.0"_s}});
    Site& other = f.site(&perso, u"Beta"_s, u"https://beta.test"_s);
    ASSERT_TRUE(f.fixture.context().save().ok());

    auto view = f.view();
    EXPECT_TRUE(view->attentes().isEmpty()) << "nothing known before the page is shown";
    QCoro::waitFor(view->rafraichirAttentes());
    view->show();
    ASSERT_EQ(view->attentes().size(), 2);
    EXPECT_FALSE(view->findChild<QWidget*>(u"bandeauMisesAJour"_s)->isHidden());
    EXPECT_EQ(view->findChild<QLabel*>(u"bandeauTitre"_s)->text(), u"Tout mettre à jour (2)"_s);
    // The software names are joined by a middle dot in alphabetical order.
    EXPECT_EQ(view->findChild<QLabel*>(u"bandeauLogiciels"_s)->text(), u"WooCommerce · WordPress"_s);
    EXPECT_EQ(view->findChild<QPushButton*>(u"updateAllButton"_s)->text(), u"Tout mettre à jour (2)"_s);

    // Counts of requests and pending changes are taken before confirming, so the checks below show
    // that confirming adds to neither.
    const int requests = int(f.services.server.requests().size());
    const bool changesBefore = f.fixture.context().hasChanges();
    Presenter::setNextChoice(std::nullopt);
    view->confirmerMisesAJour();
    EXPECT_TRUE(web.opened.isEmpty()) << "cancelled";
    Presenter::setNextChoice(0);
    view->confirmerMisesAJour();
    // Both confirmations, the cancelled one and the accepted one, are recorded as messages. The
    // second lists one line per pending update in the form site · software old → new.
    ASSERT_EQ(Presenter::messages().size(), 2);
    EXPECT_EQ(Presenter::messages()[1].title, u"Mises à jour en attente"_s);
    EXPECT_EQ(Presenter::messages()[1].text, u"Alpha · WooCommerce 8.0.0 → 8.5.1\nAlpha · WordPress 6.4.2 → 6.5"_s);
    EXPECT_EQ(web.openedTexts(),
              (QStringList{u"https://alpha.test/blog/wp-admin/plugins.php"_s,
                           u"https://alpha.test/blog/wp-admin/update-core.php"_s}));
    EXPECT_EQ(int(f.services.server.requests().size()), requests) << "nothing asked of anyone";
    EXPECT_EQ(f.fixture.context().hasChanges(), changesBefore);
    EXPECT_TRUE(f.monitor.sitesChecked.isEmpty());

    // Deleting a site changes the number of sites: recomputed at once.
    ASSERT_TRUE(deleteSite(alpha, f.fixture.context()));
    EXPECT_TRUE(view->attentes().isEmpty());
    EXPECT_TRUE(view->findChild<QWidget*>(u"bandeauMisesAJour"_s)->isHidden());
    (void)other;
}

// A newer release fetched while the page is open must reach the page without any call on the view.
// The row's badges must change to match a freshly computed row, and the banner must reappear with
// one pending update.
TEST(SitesList, ANewerReleaseRedrawsTheBadgesAndThePendingUpdatesOfAnOpenPage)
{
    SitesListFixture f;
    SiteGroup& perso = f.group(u"Perso"_s, 0);
    Site& alpha = f.site(&perso, u"Alpha"_s, u"https://alpha.test"_s);
    alpha.setVersions({{u"WordPress"_s, u"6.5"_s}});
    ASSERT_TRUE(f.fixture.context().save().ok());
    auto view = f.view();
    view->show();
    QCoro::waitFor(view->rafraichirAttentes());
    ASSERT_TRUE(view->attentes().isEmpty()) << "6.5 is the latest";
    // Rows are looked up again on each call because the page replaces a row's shared content
    // instead of editing it, so a kept pointer would still show the old badges.
    const auto rowOf = [&view](const Site& site) -> std::shared_ptr<const SiteRowContent> {
        for (const SiteRowListEntry& entry : view->list().rows().entries()) {
            if (entry.site == &site) {
                return entry.row;
            }
        }
        return nullptr;
    };
    ASSERT_NE(rowOf(alpha), nullptr);
    const QList<SiteRowBadge> before = rowOf(alpha)->badges;

    // An hour later WordPress 6.6 is out, fetched by another screen while this page stays open.
    f.services.answer(PublicVersionsFake::wordPressPath, PublicVersionsFake::wordPress(u"6.6"_s));
    // Moving the clock two hours past the first fetch takes it beyond the hour in which no new
    // request would be made, so this fetch actually reads 6.6.
    f.maintenant = f.maintenant.addSecs(2 * 3600);
    QCoro::waitFor(f.dernieres.recuperer());
    ASSERT_EQ(f.dernieres.wordpress(), u"6.6"_s);

    // The expected badges are built from the same latest-version source the page uses, so the
    // check compares against 6.6 and not a hand-written list.
    const DerniereVersion derniere = [&f](const QString& logiciel) {
        return f.dernieres.derniere(logiciel);
    };
    const QList<SiteRowBadge> after = rowOf(alpha)->badges;
    EXPECT_NE(after, before);
    EXPECT_EQ(after, siteRowContent(alpha, Language::fr, derniere).badges);
    ASSERT_EQ(view->attentes().size(), 1);
    EXPECT_FALSE(view->findChild<QWidget*>(u"bandeauMisesAJour"_s)->isHidden());
}
