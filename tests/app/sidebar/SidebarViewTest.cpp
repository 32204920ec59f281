/*
 * Tests SidebarView against a small tree built by Sample: clicks and programmatic selection,
 * groups that share an open flag, groups that keep their own open state, coalesced rebuilds,
 * header controls, and row context menus. ViewFixture owns a Sample and a view whose builder reads
 * that sample on every rebuild. A test therefore changes Sample's switches and then calls
 * rebuild() to get a different tree. A QAbstractItemModelTester watches the view's model for the
 * fixture's whole life and stops the test on any inconsistent model signal. Rows are found by tag
 * with at(), never by fixed position, so each lookup stays valid after a model reset.
 */
#include "app/sidebar/SidebarView.h"

#include "app/sidebar/SidebarHeaderWidget.h"
#include "app/sidebar/SidebarModel.h"
#include "fakes/AppPrinters.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/theme/Theme.h"

#include <QAbstractItemModelTester>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// A row with no children, no flag and no own-state key; every leaf gets the same icon.
SidebarNode leaf(const SidebarItem& tag, const QString& title)
{
    return {sidebarRow(tag, title, QStringLiteral("globe")), {}, std::nullopt, {}};
}

// A group whose open state follows `flag`: the tests show that every group built with the same
// flag opens and closes together.
SidebarNode flagged(const SidebarItem& tag, const QString& title, SidebarFlag flag, QList<SidebarNode> children)
{
    return {sidebarRow(tag, title, QStringLiteral("key.fill")), std::move(children), flag, {}};
}

// A group that keeps its own open state under `key`; the key is also shown as its title.
SidebarNode owned(const SidebarItem& tag, const QString& key, QList<SidebarNode> children)
{
    return {sidebarRow(tag, key, QStringLiteral("bubble.left.fill")), std::move(children), std::nullopt, key};
}

// A sidebar with two groups on the same flag (as the vault's social sub-group and the console's social
// group), a group with its own state, and a header with an add button and one with an add menu.
struct Sample
{
    // Controls the owned example.org group under the console's social group, so a test can remove
    // it from the tree and bring it back.
    bool withBrand = true;
    // Appending a row makes the tree differ, so a rebuild resets the model and invalidates every
    // index taken before it.
    bool withExtraRow = false;

    // Builds a fresh tree on each call, with sections in the order features, console, maquettes,
    // gestion.
    SidebarTree tree() const
    {
        // The features section has no header, so the view makes no header widget for it.
        SidebarSection features{QStringLiteral("features"), std::nullopt, {}};
        features.nodes.append(leaf(SidebarItem::section(AppSection::dashboard), QStringLiteral("Tableau de bord")));
        features.nodes.append(leaf(SidebarItem::section(AppSection::sites), QStringLiteral("Sites")));
        // The vault group holds a social sub-group flagged socialOuvert, the same flag as the
        // console's social group below. In at() order the vault's sub-group is occurrence 0 and
        // the console's group is occurrence 1.
        features.nodes.append(
            flagged(SidebarItem::section(AppSection::vault),
                    QStringLiteral("Coffre"),
                    SidebarFlag::coffreOuvert,
                    {flagged(SidebarItem::vaultKind(CredentialKind::social),
                             QStringLiteral("Réseaux sociaux (coffre)"),
                             SidebarFlag::socialOuvert,
                             {leaf(SidebarItem::socialDomaine(QStringLiteral("a.org")), QStringLiteral("a.org"))})}));
        if (withExtraRow) {
            features.nodes.append(leaf(SidebarItem::section(AppSection::apps), QStringLiteral("Apps Xcode")));
        }

        // Control::none gives a header without a control; the header test expects control() to be
        // null here.
        SidebarSection console{
            QStringLiteral("console"),
            SidebarHeader{QStringLiteral("Console (serveur)"), SidebarHeader::Control::none, {}, std::nullopt, {}},
            {}};
        QList<SidebarNode> brands{leaf(SidebarItem::socialDomaine(QStringLiteral("b.org")), QStringLiteral("b.org"))};
        if (withBrand) {
            brands.append(
                owned(SidebarItem::socialDomaine(QStringLiteral("example.org")),
                      QStringLiteral("social:example.org"),
                      {leaf(SidebarItem::socialReseau(QStringLiteral("example.org"), 0), QStringLiteral("Facebook"))}));
        }
        console.nodes.append(flagged(SidebarItem::vaultKind(CredentialKind::social),
                                     QStringLiteral("Réseaux sociaux"),
                                     SidebarFlag::socialOuvert,
                                     brands));

        // A header with a direct button: its text becomes the tooltip and accessible name, and a
        // click asks for ajoutMaquette.
        SidebarHeader maquettes{QStringLiteral("Maquettes"),
                                SidebarHeader::Control::button,
                                QStringLiteral("Ajouter une maquette"),
                                SidebarSheet::ajoutMaquette,
                                {}};
        SidebarNode mockup = leaf(SidebarItem::maquettes(), QStringLiteral("Maquettes"));
        // The only row in the tree with an action, so it is the only row whose context menu opens.
        mockup.row.actions.append({QStringLiteral("Supprimer l'adresse"), QStringLiteral("trash"), true, nullptr});
        // A header with a menu instead of a single sheet. The three entries keep this order in the
        // menu, and the header test checks their sheets in the same order.
        SidebarHeader gestion{QStringLiteral("Gestion"),
                              SidebarHeader::Control::menu,
                              QStringLiteral("Ajouter un fournisseur…"),
                              std::nullopt,
                              {{QStringLiteral("Ajouter un fournisseur…"), SidebarSheet::ajoutFournisseur},
                               {QStringLiteral("Ajouter une adresse e-mail…"), SidebarSheet::ajoutEmail},
                               {QStringLiteral("Ajouter un domaine…"), SidebarSheet::ajoutDomaine}}};
        return {{features,
                 console,
                 {QStringLiteral("maquettes"), maquettes, {mockup}},
                 {QStringLiteral("gestion"), gestion, {}}}};
    }
};

// Members are initialised in declaration order. The sample exists before the builder can read it,
// and the tester is built from a model the view already owns.
struct ViewFixture
{
    Sample sample;
    SidebarView view;
    QAbstractItemModelTester tester{view.sidebarModel(), QAbstractItemModelTester::FailureReportingMode::Fatal};

    ViewFixture()
    {
        // Gives the view a fixed size so row rectangles and clicks do not depend on a default
        // geometry.
        view.resize(260, 700);
        // The builder captures the fixture, so a change to `sample` applies from the next rebuild
        // on.
        view.setBuilder([this] { return sample.tree(); });
        view.show();
    }

    // Returns the `occurrence`-th index (counted from 0) whose node tag equals `tag`, in
    // allIndexes() order, or an invalid index if there are fewer matches. `seen` only grows on a
    // match, because `&&` stops before `seen++` otherwise. For social with occurrence 1, the first
    // match tests 0 == 1 and fails, and the second tests 1 == 1 and returns.
    QModelIndex at(const SidebarItem& tag, int occurrence = 0) const
    {
        int seen = 0;
        for (const QModelIndex& index : view.sidebarModel()->allIndexes()) {
            if (const SidebarNode* node = view.sidebarModel()->node(index);
                node && node->row.tag == tag && seen++ == occurrence) {
                return index;
            }
        }
        return {};
    }

    void click(const QModelIndex& index)
    {
        // Scrolls first so the row's visual rectangle lies inside the viewport that receives the
        // click.
        view.scrollTo(index);
        const QRect rect = view.visualRect(index);
        // Clicks 20 pixels in from the row's right edge, at its vertical centre.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 20, rect.center().y()));
    }
};
} // namespace

// A click emits exactly one selectionRequested with the row's tag. A rebuild restores the current
// and selected row by tag without asking again. A page with no row clears the highlight and also
// asks for nothing.
TEST(SidebarView, AClickSelectsTheRowsPageAndTheSelectionSurvivesARebuild)
{
    ViewFixture f;
    QSignalSpy requests(&f.view, &SidebarView::selectionRequested);
    const SidebarItem sites = SidebarItem::section(AppSection::sites);
    f.click(f.at(sites));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.at(0).at(0).value<SidebarItem>(), sites);
    EXPECT_EQ(f.view.selection(), sites);

    f.sample.withExtraRow = true; // a new tree: the model is reset
    f.view.rebuild();
    // Looks the row up again after the rebuild, because indexes from before the model reset are no
    // longer valid.
    EXPECT_EQ(f.view.currentIndex(), f.at(sites));
    EXPECT_TRUE(f.view.selectionModel()->isSelected(f.at(sites)));
    EXPECT_EQ(requests.size(), 1) << "a rebuild asks for nothing";

    // A page without a row of its own (settings from the footer) leaves no row highlighted.
    f.view.setSelection(SidebarItem::section(AppSection::settings));
    EXPECT_TRUE(f.view.selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(requests.size(), 1);
}

// Expanding or collapsing either social group moves the other one too, and emits one
// ouvertRequested for the flag. The open state survives a model reset.
TEST(SidebarView, GroupsOfOneFlagOpenAndCloseTogetherAndStayOpenAcrossRebuilds)
{
    ViewFixture f;
    QSignalSpy requests(&f.view, &SidebarView::ouvertRequested);
    // Opens only the vault group; the social flag stays closed, so both social groups start
    // collapsed.
    f.view.setOuvert(SidebarFlag::coffreOuvert, true);
    const SidebarItem social = SidebarItem::vaultKind(CredentialKind::social);
    ASSERT_TRUE(f.at(social, 1).isValid());
    EXPECT_FALSE(f.view.isExpanded(f.at(social, 0)));
    EXPECT_FALSE(f.view.isExpanded(f.at(social, 1)));

    f.view.expand(f.at(social, 1)); // the console's group, as its arrow does
    EXPECT_TRUE(f.view.isExpanded(f.at(social, 0))) << "the vault's social sub-group follows";
    // One request even though two groups opened: the group that follows does not emit again.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.at(0).at(0).value<SidebarFlag>(), SidebarFlag::socialOuvert);
    EXPECT_TRUE(requests.at(0).at(1).toBool());

    f.sample.withExtraRow = true;
    f.view.rebuild();
    EXPECT_TRUE(f.view.isExpanded(f.at(social, 0)));
    EXPECT_TRUE(f.view.isExpanded(f.at(social, 1)));
    EXPECT_TRUE(f.view.isExpanded(f.at(SidebarItem::section(AppSection::vault))));

    // Collapses the vault's sub-group this time, to show the link works in both directions and
    // clears the flag.
    f.view.collapse(f.at(social, 0));
    EXPECT_FALSE(f.view.isExpanded(f.at(social, 1)));
    EXPECT_FALSE(f.view.ouvert(SidebarFlag::socialOuvert));
    EXPECT_EQ(requests.size(), 2);
}

// An owned group starts closed even while its parent's flag is open, and opening it emits no flag
// request. Its state survives rebuilds while it stays in the tree, but is forgotten once it
// leaves.
TEST(SidebarView, AGroupWithItsOwnStateKeepsItWhileListedAndStartsClosedWhenItComesBack)
{
    ViewFixture f;
    f.view.setOuvert(SidebarFlag::socialOuvert, true);
    const SidebarItem brand = SidebarItem::socialDomaine(QStringLiteral("example.org"));
    EXPECT_FALSE(f.view.isExpanded(f.at(brand))) << "closed at first";
    QSignalSpy requests(&f.view, &SidebarView::ouvertRequested);
    f.view.expand(f.at(brand));
    EXPECT_TRUE(requests.isEmpty()) << "not a flag of the split root";

    f.sample.withExtraRow = true;
    f.view.rebuild();
    EXPECT_TRUE(f.view.isExpanded(f.at(brand)));

    f.sample.withBrand = false; // the brand leaves the list
    f.view.rebuild();
    EXPECT_FALSE(f.at(brand).isValid());
    f.sample.withBrand = true;
    f.view.rebuild();
    // Back in the tree after being absent for one rebuild, the group starts closed again.
    EXPECT_FALSE(f.view.isExpanded(f.at(brand)));
}

// invalidate() does not rebuild at once. Five calls in one turn lead to a single rebuild on the
// next event processing, and a second pass finds nothing pending.
TEST(SidebarView, ManyChangesInOneTurnRebuildOnce)
{
    ViewFixture f;
    const int before = f.view.rebuilds();
    for (int i = 0; i < 5; ++i) {
        f.view.invalidate();
    }
    EXPECT_EQ(f.view.rebuilds(), before);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.view.rebuilds(), before + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.view.rebuilds(), before + 1);
}

// Each header control emits sheetRequested with its sheet. The button asks directly, and the menu
// asks once for each entry it triggers.
TEST(SidebarView, HeaderControlsAskForTheirSheets)
{
    ViewFixture f;
    QSignalSpy sheets(&f.view, &SidebarView::sheetRequested);

    SidebarHeaderWidget* maquettes = f.view.headerWidget(QStringLiteral("maquettes"));
    ASSERT_NE(maquettes, nullptr);
    ASSERT_NE(maquettes->control(), nullptr);
    EXPECT_EQ(maquettes->control()->toolTip(), QStringLiteral("Ajouter une maquette"));
    EXPECT_EQ(maquettes->control()->accessibleName(), QStringLiteral("Ajouter une maquette"));
    EXPECT_EQ(maquettes->control()->symbol(), QStringLiteral("plus.circle"));
    EXPECT_EQ(maquettes->control()->colour(), Theme::sky());
    QTest::mouseClick(maquettes->control(), Qt::LeftButton);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets.at(0).at(0).value<SidebarSheet>(), SidebarSheet::ajoutMaquette);

    SidebarHeaderWidget* console = f.view.headerWidget(QStringLiteral("console"));
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->control(), nullptr) << "a plain header";

    SidebarHeaderWidget* gestion = f.view.headerWidget(QStringLiteral("gestion"));
    ASSERT_NE(gestion, nullptr);
    // The click must return without blocking, since the menu is read right after it.
    QTest::mouseClick(gestion->control(), Qt::LeftButton);
    ASSERT_NE(gestion->menu(), nullptr);
    const QList<QAction*> items = gestion->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[2]->text(), QStringLiteral("Ajouter un domaine…"));
    for (QAction* item : items) {
        item->trigger();
    }
    gestion->menu()->close();
    // Four requests in all: index 0 is the button's, and indexes 1 to 3 follow the menu's entry
    // order.
    ASSERT_EQ(sheets.size(), 4);
    EXPECT_EQ(sheets.at(1).at(0).value<SidebarSheet>(), SidebarSheet::ajoutFournisseur);
    EXPECT_EQ(sheets.at(2).at(0).value<SidebarSheet>(), SidebarSheet::ajoutEmail);
    EXPECT_EQ(sheets.at(3).at(0).value<SidebarSheet>(), SidebarSheet::ajoutDomaine);
}

// A context-menu request over a row with actions opens a menu named "rowMenu" under the view.
// Triggering an entry emits actionRequested with that action.
TEST(SidebarView, ARowsContextMenuAsksForItsAction)
{
    ViewFixture f;
    QSignalSpy actions(&f.view, &SidebarView::actionRequested);
    const QModelIndex row = f.at(SidebarItem::maquettes());
    f.view.scrollTo(row);
    Q_EMIT f.view.customContextMenuRequested(f.view.visualRect(row).center());
    auto* menu = f.view.findChild<QMenu*>(QStringLiteral("rowMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Supprimer l'adresse"));
    menu->actions().first()->trigger();
    menu->close();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.at(0).at(0).value<SidebarRowAction>().title, QStringLiteral("Supprimer l'adresse"));

    // A row without actions has no menu.
    delete menu;
    Q_EMIT f.view.customContextMenuRequested(f.view.visualRect(f.at(SidebarItem::section(AppSection::sites))).center());
    EXPECT_EQ(f.view.findChild<QMenu*>(QStringLiteral("rowMenu")), nullptr);
}
