/*
 * Tests SplitRoot by building it over an in-memory store and checking its detail stack, sidebar
 * highlight and sheets. A fixture records what each page or sheet factory was asked to build. Each
 * test installs its factories in AppServices before calling root(), because the root reads them
 * while it is being built. The tests then drive the root through its state object (setSelection,
 * setFlag, setColonnes), through a page's push callback or through clicks. settle() makes sure
 * that widgets the root dropped are really deleted before a test counts them.
 */
#include "app/navigation/SplitRoot.h"

#include "app/navigation/DetailStack.h"
#include "app/navigation/pages/FeuilleIndisponible.h"
#include "app/sidebar/SimpleSidebar.h"
#include "console/Console.h"
#include "fakes/AppPrinters.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/RecordingMonitor.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "platform/store/Store.h"
#include "platform/ui/controls/AppBadge.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Flag = SplitRootState::Flag;
using D = Destination;

namespace
{
// The members are built in the order they are declared. The badge therefore exists before the
// MailboxStore that takes it, and the services exist before root() hands them to SplitRoot. built
// and sheets collect the destinations and sheets the factories were asked for, in call order, so a
// test can assert both what was built and how many times.
struct SplitFixture
{
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    RecordingMonitor monitor;
    AppBadge badge{QDBusConnection(u"no-bus"_s)};
    MailboxStore boites{badge};
    AppServices services;
    QList<Destination> built;
    QList<Feuille> sheets;

    // Every page records what it was built for and keeps the push it was given.
    void recordPages()
    {
        // Page(i) covers every index from 0 to pageCount - 1, so every page kind gets the same
        // recording factory. A test that skips recordPages leaves the pages unregistered.
        for (int i = 0; i < Destination::pageCount; ++i) {
            services.pages[Destination::Page(i)] =
                [this](const Destination& destination, const PageArguments& arguments, QWidget* parent) {
                    built.append(destination);
                    auto* page = new QWidget(parent);
                    page->setObjectName(pageName(destination.page()));
                    // Every page built overwrites pousser, so it holds the push of the most
                    // recently built page. Right after the first display that is the dashboard's
                    // push, and after a push it is the new page's.
                    pousser = arguments.pousser;
                    return page;
                };
        }
    }

    // The root is built with the services exactly as they stand now, so factories installed after
    // this call are never seen. It is resized to 1100x700 and shown so that isVisible() and the
    // widths the tests check, such as the 210 minimum of the sidebar column, are real.
    std::unique_ptr<SplitRoot> root()
    {
        auto made = std::make_unique<SplitRoot>(services, PageArguments{store->mainContext(), monitor, {}}, boites);
        made->resize(1100, 700);
        made->show();
        return made;
    }

    // This stays empty until some page has been built, which is why the push test first asserts
    // that it is set.
    std::function<void(const SidebarItem&)> pousser;
};

// Only instance and boite_id are filled in. The helpdesk test expects the item "support#3" to be
// matched with the mailbox whose instance is "support" and whose number is 3, not with ("ventes",
// 1).
Helpdesk mailboxOf(const QString& instance, qint64 number)
{
    Helpdesk helpdesk;
    helpdesk.instance = instance;
    helpdesk.boite_id = number;
    return helpdesk;
}

// Returns -1 when nothing is selected, the same convention as the row column of the steps table.
// If several rows are selected, it returns the row of the first one.
int selectedRow(const QListWidget& list)
{
    const QList<QListWidgetItem*> rows = list.selectedItems();
    return rows.isEmpty() ? -1 : list.row(rows.constFirst());
}

// Calling processEvents from the test, outside a running event loop, does not delete objects
// scheduled with deleteLater. The DeferredDelete events are therefore sent first, so widgets
// dropped by the root are gone before a test counts them or checks a QPointer.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
} // namespace

TEST(SplitRoot, FirstDisplayHighlightsTheDashboardRowAndShowsTheDashboard)
{
    SplitFixture fixture;
    fixture.recordPages();
    auto root = fixture.root();
    const auto* list = root->findChild<SimpleSidebar*>(u"sidebarList"_s);
    ASSERT_NE(list, nullptr);
    // Row 0 is the dashboard section, and the detail stack holds only that one item on first
    // display.
    EXPECT_EQ(selectedRow(*list), 0);
    EXPECT_EQ(root->detail()->items(), QList<SidebarItem>{SidebarItem::section(AppSection::dashboard)});
    EXPECT_EQ(root->detail()->currentPage()->objectName(), u"DashboardView"_s);
    // Exactly one page was built, so the root builds no page other than the one it shows.
    EXPECT_EQ(fixture.built, QList<Destination>{D(D::DashboardView{})});
    EXPECT_TRUE(root->sidebarColumn()->isVisible());
    EXPECT_GE(root->sidebarColumn()->width(), 210);
    EXPECT_EQ(root->sidebarColumn()->minimumWidth(), 210);
    // No flag is raised at start, so no flag may have a sheet.
    for (int i = 0; i < SplitRootState::flagCount; ++i) {
        EXPECT_EQ(root->feuille(Flag(i)), nullptr);
    }
}

TEST(SplitRoot, TheDetailFollowsTheSelectionAndAnEmptyOneShowsTheDashboard)
{
    SplitFixture fixture;
    fixture.recordPages();
    auto root = fixture.root();
    auto* list = root->findChild<SimpleSidebar*>(u"sidebarList"_s);
    // Each step sets a selection and names the destination and highlighted row it must produce. A
    // section selects its own row (vault is 3, dashboard is 0). An empty selection and a
    // fournisseur item both leave no row highlighted, while the detail still shows the dashboard
    // or the FournisseurView.
    const struct
    {
        std::optional<SidebarItem> selection;
        Destination shown;
        int row; // the highlighted sidebar row, -1 for none
    } steps[] = {
        {SidebarItem::section(AppSection::vault), D(D::VaultView{}), 3},
        {std::nullopt, D(D::DashboardView{}), -1},
        {SidebarItem::fournisseur(u"OVH"_s), D(D::FournisseurView{u"OVH"_s}), -1},
        {SidebarItem::section(AppSection::dashboard), D(D::DashboardView{}), 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.shown.debugText().toStdString());
        root->state().setSelection(s.selection);
        EXPECT_EQ(root->detail()->currentDestination(), s.shown);
        // The depth stays at 1 at every step, so a new selection replaces the whole stack rather
        // than pushing onto it.
        EXPECT_EQ(root->detail()->depth(), 1);
        EXPECT_EQ(selectedRow(*list), s.row);
    }
    // The list getting the focus with no row selected leaves the selection alone.
    root->state().setSelection(std::nullopt);
    // If the list picked a row when it gained focus, it would write a selection back into the
    // state. The test checks that it stays nullopt.
    list->setFocus();
    settle();
    EXPECT_EQ(root->state().selection(), std::nullopt);
    // A click in the list writes the selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(root->state().selection(), SidebarItem::section(AppSection::sites));
    EXPECT_EQ(root->detail()->currentDestination(), D(D::SitesListView{}));
}

TEST(SplitRoot, PagesPushValuesOnTheDetailStackAndBackReturns)
{
    SplitFixture fixture;
    fixture.recordPages();
    auto root = fixture.root();
    ASSERT_TRUE(fixture.pousser);
    auto* back = root->findChild<QToolButton*>(u"backButton"_s);
    ASSERT_NE(back, nullptr);
    // The back button is hidden while the stack holds a single page.
    EXPECT_FALSE(back->isVisible());

    // gaHost and devDomaine become AnalyticsView and DeveloppementView. The second push uses the
    // pousser of the AnalyticsView built by the first, which brings the depth from 1 to 3.
    fixture.pousser(SidebarItem::gaHost(u"properties/1"_s, u"a.fr"_s));
    fixture.pousser(SidebarItem::devDomaine(u"b.fr"_s));
    EXPECT_EQ(root->detail()->depth(), 3);
    EXPECT_EQ(root->detail()->currentDestination(), D(D::DeveloppementView{u"b.fr"_s}));
    EXPECT_TRUE(back->isVisible());
    // Pushing leaves the selection alone.
    EXPECT_EQ(root->state().selection(), SidebarItem::section(AppSection::dashboard));

    // Back pops one level: the depth goes from 3 to 2 and the AnalyticsView is current again.
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(root->detail()->depth(), 2);
    EXPECT_EQ(root->detail()->currentDestination(), D(D::AnalyticsView{u"properties/1"_s, u"a.fr"_s}));

    // A new selection empties the stack back to that one item. After settle the popped pages are
    // deleted, which the AnalyticsView count confirms.
    root->state().setSelection(SidebarItem::aide());
    settle();
    EXPECT_EQ(root->detail()->items(), QList<SidebarItem>{SidebarItem::aide()});
    EXPECT_FALSE(back->isVisible());
    EXPECT_EQ(root->findChildren<QWidget*>(u"AnalyticsView"_s).size(), 0); // dropped pages are gone
}

TEST(SplitRoot, AHelpdeskMailboxPageGetsItsMailboxOnceTheConsoleListsIt)
{
    SplitFixture fixture;
    fixture.recordPages();
    auto root = fixture.root();
    // Until the console has listed its helpdesks, the page is shown as a plain HelpdeskView with
    // no mailbox.
    root->state().setSelection(SidebarItem::helpdeskBoite(u"support#3"_s));
    EXPECT_EQ(root->detail()->currentDestination(), D(D::HelpdeskView{}));
    const Helpdesk loaded = mailboxOf(u"support"_s, 3);
    // Filling the shared console's cache with two mailboxes, only one of which matches, lets the
    // root rebuild the destination with the matching one.
    Console::shared().setHelpdesksCache({mailboxOf(u"ventes"_s, 1), loaded});
    settle();
    EXPECT_EQ(root->detail()->currentDestination(), D(D::HelpdeskView{loaded, std::nullopt, std::nullopt}));
    // A single HelpdeskView widget remains, so the first page was replaced, not stacked beside the
    // new one.
    EXPECT_EQ(root->findChildren<QWidget*>(u"HelpdeskView"_s).size(), 1);
}

TEST(SplitRoot, EachAddFlagOpensItsSheetAndClosingItLowersTheFlag)
{
    // Each add flag is paired with the sheet feuilleDuDrapeau must give for it. Both ajoutEmail
    // and ajoutMaquette go through a CredentialEditView, with different kinds.
    const struct
    {
        Flag flag;
        Feuille sheet;
    } cases[] = {
        {Flag::ajoutFournisseur, Feuille(Feuille::FeuilleCatalogueFournisseurs{})},
        {Flag::ajoutEmail, Feuille(Feuille::CredentialEditView{nullptr, CredentialKind::email, std::nullopt, nullptr})},
        {Flag::ajoutDomaine, Feuille(Feuille::FeuilleAjoutDomaine{QString()})},
        {Flag::ajoutSiteDev, Feuille(Feuille::FeuilleAjoutSiteDev{})},
        {Flag::ajoutMaquette,
         Feuille(Feuille::CredentialEditView{nullptr, CredentialKind::maquette, std::nullopt, nullptr})},
    };
    SplitFixture fixture;
    // Only these four kinds are registered, which covers all five cases, since two of them share
    // credentialEditView.
    for (const Feuille::Kind kind : {Feuille::Kind::feuilleCatalogueFournisseurs,
                                     Feuille::Kind::credentialEditView,
                                     Feuille::Kind::feuilleAjoutDomaine,
                                     Feuille::Kind::feuilleAjoutSiteDev}) {
        // The factory records the Feuille it was given and returns a plain QDialog, so the
        // dialog's own reject() acts as the sheet's cancel.
        fixture.services.feuilles[kind] = [&fixture](const Feuille& feuille, store::ModelContext&, QWidget* parent) {
            fixture.sheets.append(feuille);
            return new QDialog(parent);
        };
    }
    auto root = fixture.root();
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.flag));
        EXPECT_EQ(feuilleDuDrapeau(c.flag), c.sheet);
        fixture.sheets.clear();
        root->state().setFlag(c.flag, true);
        // A QPointer becomes null once the dialog is deleted, which lets the test check deletion
        // without touching a dangling pointer.
        QPointer<QDialog> first = root->feuille(c.flag);
        ASSERT_FALSE(first.isNull());
        EXPECT_TRUE(first->isVisible());
        // Raising a flag calls the factory exactly once with that flag's sheet.
        EXPECT_EQ(fixture.sheets, QList<Feuille>{c.sheet});

        first->reject(); // the sheet's own cancel
        settle();
        // Cancelling the sheet lowers the flag in the state, and after settle the dialog itself is
        // deleted.
        EXPECT_FALSE(root->state().flag(c.flag));
        EXPECT_TRUE(first.isNull());

        root->state().setFlag(c.flag, true); // reopened: the same presets, a new sheet
        QPointer<QDialog> second = root->feuille(c.flag);
        ASSERT_FALSE(second.isNull());
        // Raising the flag again calls the factory a second time with equal presets, so a closed
        // sheet is never reused.
        EXPECT_EQ(fixture.sheets, (QList<Feuille>{c.sheet, c.sheet}));

        root->state().setFlag(c.flag, false); // lowered from outside: the sheet goes
        settle();
        EXPECT_TRUE(second.isNull());
    }
    // Group flags open no sheet.
    root->state().setFlag(Flag::coffreOuvert, true);
    // Group flags such as coffreOuvert have no sheet, neither in the root nor in feuilleDuDrapeau.
    EXPECT_EQ(root->feuille(Flag::coffreOuvert), nullptr);
    EXPECT_EQ(feuilleDuDrapeau(Flag::socialOuvert), std::nullopt);
}

TEST(SplitRoot, ASheetNobodyRegisteredSaysItIsNotAvailableAndCloses)
{
    // The language is set on the shared settings before the root exists, so the fallback sheet's
    // title comes out in French.
    AppSettings::shared().setLanguageChoice(u"fr"_s);
    SplitFixture fixture;
    // No feuilles are registered, so raising a flag falls back to a FeuilleIndisponible titled
    // after the sheet it stands for.
    auto root = fixture.root();
    root->state().setFlag(Flag::ajoutDomaine, true);
    auto* sheet = qobject_cast<FeuilleIndisponible*>(root->feuille(Flag::ajoutDomaine));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(u"titleLabel"_s)->text(), u"Ajouter un domaine"_s);
    QTest::mouseClick(sheet->findChild<QAbstractButton*>(u"closeButton"_s), Qt::LeftButton);
    // The fallback's close button lowers the flag just as a real sheet's cancel does.
    EXPECT_FALSE(root->state().flag(Flag::ajoutDomaine));
}

TEST(SplitRoot, TheDrawerStateHidesAndShowsTheSidebarColumn)
{
    SplitFixture fixture;
    auto root = fixture.root();
    // detailSeul hides only the sidebar column, and toutes brings it back.
    root->state().setColonnes(SplitRootState::Colonnes::detailSeul);
    EXPECT_FALSE(root->sidebarColumn()->isVisible());
    EXPECT_TRUE(root->detail()->isVisible());
    root->state().setColonnes(SplitRootState::Colonnes::toutes);
    EXPECT_TRUE(root->sidebarColumn()->isVisible());
}

TEST(SplitRoot, AnInstalledSidebarGetsTheStateInPlaceOfTheSimpleList)
{
    SplitFixture fixture;
    SplitRootState* given = nullptr;
    // The installed sidebar factory receives the root's own state by reference and must return a
    // widget parented to the column it is given.
    fixture.services.barreLaterale = [&given](SplitRootState& state, QWidget* parent) {
        given = &state;
        auto* sidebar = new QWidget(parent);
        sidebar->setObjectName(u"installedSidebar"_s);
        return sidebar;
    };
    auto root = fixture.root();
    EXPECT_EQ(given, &root->state());
    EXPECT_NE(root->sidebarColumn()->findChild<QWidget*>(u"installedSidebar"_s), nullptr);
    // Once a sidebar is installed, no SimpleSidebar is built at all.
    EXPECT_EQ(root->findChild<SimpleSidebar*>(), nullptr);
}
