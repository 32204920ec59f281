/*
 * Checks the SidebarPane widget against a real SplitRootState. Covered are the two-way mapping
 * between sidebar flags and the state's flags, the starting selection and open groups, and clicks
 * that select pages or raise sheet flags. Also covered are domain rows that appear one event-loop
 * turn after a site is saved, rebuilds that do not load from the keychain, and the drawer button
 * toggling the columns. PaneFixture builds the whole chain and shows the pane at 260 by 800, so
 * that visual rectangles exist for simulated clicks.
 */
#include "app/sidebar/SidebarPane.h"

#include "app/navigation/BoutonTiroir.h"
#include "app/sidebar/SidebarHeaderWidget.h"
#include "app/sidebar/SidebarModel.h"
#include "app/sidebar/SidebarView.h"
#include "app/sidebar/footer/PiedButton.h"
#include "app/sidebar/footer/SidebarFooter.h"
#include "console/Console.h"
#include "fakes/AppPrinters.h"
#include "fakes/EventLoop.h"
#include "fakes/MemoryStore.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "model/sites/Site.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/controls/AppBadge.h"
#include "platform/ui/controls/SymbolButton.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using Flag = SplitRootState::Flag;

namespace
{
// Fields are built in declaration order, and each takes earlier ones (the store context, boites
// from badge, defaults from folder, state and pane from both), so their order must not change.
struct PaneFixture
{
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    AppBadge badge{QDBusConnection(QStringLiteral("no-bus"))};
    MailboxStore boites{badge};
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.plist"))};
    AppSettings settings{defaults};
    SplitRootState state{store->mainContext(), boites};
    SidebarPane pane{state, settings};

    PaneFixture()
    {
        settings.setLanguageChoice(QStringLiteral("fr"));
        pane.resize(260, 800);
        pane.show();
    }

    // The save goes through the main context. Because this helper returns void, ASSERT_TRUE can
    // stop only the helper, but it still marks the test failed.
    void addSite(const QString& url)
    {
        auto site = std::make_unique<Site>();
        site->name = url;
        site->urlString = url;
        store->mainContext().insert(std::move(site));
        ASSERT_TRUE(store->mainContext().save().ok());
    }

    // The row is scrolled into view first so that visualRect gives a rectangle inside the
    // viewport. The click lands at its centre, and an unknown tag fails with the tag's debug text.
    void click(const SidebarItem& tag)
    {
        const QModelIndex index = pane.view()->indexOf(tag);
        ASSERT_TRUE(index.isValid()) << tag.debugText().toStdString();
        pane.view()->scrollTo(index);
        const QRect rect = pane.view()->visualRect(index);
        QTest::mouseClick(pane.view()->viewport(), Qt::LeftButton, {}, rect.center());
    }
};
} // namespace

// Every group flag maps to a state flag and back. Sheets map to state flags too, but those flags
// map back to no group, which is why drapeauDuGroupe returns nullopt for them.
TEST(SidebarPane, GroupFlagsAndSheetsMapOntoTheSplitViewsFlags)
{
    const std::pair<SidebarFlag, Flag> groups[] = {
        {SidebarFlag::coffreOuvert, Flag::coffreOuvert},
        {SidebarFlag::analyseOuvert, Flag::analyseOuvert},
        {SidebarFlag::googleOuvert, Flag::googleOuvert},
        {SidebarFlag::accesOuvert, Flag::accesOuvert},
        {SidebarFlag::iaOuvert, Flag::iaOuvert},
        {SidebarFlag::basesOuvert, Flag::basesOuvert},
        {SidebarFlag::contactsOuvert, Flag::contactsOuvert},
        {SidebarFlag::socialOuvert, Flag::socialOuvert},
        {SidebarFlag::helpdeskOuvert, Flag::helpdeskOuvert},
        {SidebarFlag::boutiquesOuvert, Flag::boutiquesOuvert},
        {SidebarFlag::devOuvert, Flag::devOuvert},
        {SidebarFlag::emailsOuvert, Flag::emailsOuvert},
        {SidebarFlag::mailboxOuvert, Flag::mailboxOuvert},
    };
    for (const auto& [group, flag] : groups) {
        SCOPED_TRACE(int(group));
        EXPECT_EQ(etatDuDrapeau(group), flag);
        EXPECT_EQ(drapeauDuGroupe(flag), group);
    }
    const std::pair<SidebarSheet, Flag> sheets[] = {
        {SidebarSheet::ajoutFournisseur, Flag::ajoutFournisseur},
        {SidebarSheet::ajoutEmail, Flag::ajoutEmail},
        {SidebarSheet::ajoutDomaine, Flag::ajoutDomaine},
        {SidebarSheet::ajoutSiteDev, Flag::ajoutSiteDev},
        {SidebarSheet::ajoutMaquette, Flag::ajoutMaquette},
    };
    for (const auto& [sheet, flag] : sheets) {
        SCOPED_TRACE(int(sheet));
        EXPECT_EQ(etatDeLaFeuille(sheet), flag);
        EXPECT_EQ(drapeauDuGroupe(flag), std::nullopt);
    }
}

// On start exactly one row is selected, the dashboard. Analytics, helpdesk and dev start open,
// while social starts closed.
TEST(SidebarPane, StartsOnTheDashboardWithTheGroupsOfTheInitialFlags)
{
    PaneFixture f;
    const QModelIndexList selected = f.pane.view()->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data(SidebarModel::TagRole).value<SidebarItem>(),
              SidebarItem::section(AppSection::dashboard));
    for (const SidebarFlag flag : {SidebarFlag::analyseOuvert, SidebarFlag::helpdeskOuvert, SidebarFlag::devOuvert}) {
        EXPECT_TRUE(f.pane.view()->ouvert(flag));
    }
    EXPECT_FALSE(f.pane.view()->ouvert(SidebarFlag::socialOuvert));
}

// Clicking a row writes the state's selection, and clicking a header control raises the matching
// sheet flag.
TEST(SidebarPane, RowsAndFooterSelectPagesAndControlsRaiseTheirFlags)
{
    PaneFixture f;
    f.click(SidebarItem::section(AppSection::sites));
    EXPECT_EQ(f.state.selection(), SidebarItem::section(AppSection::sites));

    // Settings has no row: the footer selects it and the list shows nothing highlighted.
    QTest::mouseClick(f.pane.footer()->rows().first(), Qt::LeftButton);
    EXPECT_EQ(f.state.selection(), SidebarItem::section(AppSection::settings));
    EXPECT_TRUE(f.pane.view()->selectionModel()->selectedIndexes().isEmpty());

    QTest::mouseClick(f.pane.view()->headerWidget(QStringLiteral("maquettes"))->control(), Qt::LeftButton);
    EXPECT_TRUE(f.state.flag(Flag::ajoutMaquette));
    QTest::mouseClick(f.pane.view()->headerWidget(QStringLiteral("domaines"))->control(), Qt::LeftButton);
    EXPECT_TRUE(f.state.flag(Flag::ajoutDomaine));

    // The social groups follow the state's flag, and closing one writes it.
    f.addSite(QStringLiteral("https://example.org"));
    QCoreApplication::processEvents();
    f.state.setFlag(Flag::socialOuvert, true);
    const QModelIndex social = f.pane.view()->indexOf(SidebarItem::vaultKind(CredentialKind::social));
    ASSERT_TRUE(social.isValid());
    EXPECT_TRUE(f.pane.view()->isExpanded(social));
    f.pane.view()->collapse(social);
    EXPECT_FALSE(f.state.flag(Flag::socialOuvert));
}

// Saved sites show up only after the event loop turns. Two sub-domains of one apex give a single
// "example.org" row, whose accessible text ends with "0/2" with two sites saved, and the selection
// stays on the dashboard.
TEST(SidebarPane, ASavedSiteAddsItsDomainRowOnTheNextTurn)
{
    PaneFixture f;
    EXPECT_FALSE(f.pane.view()->indexOf(SidebarItem::domain(QStringLiteral("example.org"))).isValid());
    f.addSite(QStringLiteral("https://www.example.org"));
    f.addSite(QStringLiteral("https://blog.example.org"));
    QCoreApplication::processEvents();
    const QModelIndex row = f.pane.view()->indexOf(SidebarItem::domain(QStringLiteral("example.org")));
    ASSERT_TRUE(row.isValid());
    EXPECT_EQ(row.data(Qt::AccessibleTextRole).toString(), QStringLiteral("example.org, 0/2"));
    EXPECT_EQ(
        f.pane.view()->selectionModel()->selectedIndexes().first().data(SidebarModel::TagRole).value<SidebarItem>(),
        SidebarItem::section(AppSection::dashboard));
}

// A token is saved and the launch read is run to completion, so the keychain has been loaded
// exactly once. Building the pane and adding sites, each followed by an event-loop turn, must
// leave that count at one.
TEST(SidebarPane, RebuildsWithoutAskingTheKeychain)
{
    MemoryKeychain keychain;
    Keychain::setBackend(&keychain);
    ASSERT_TRUE(keychain.save(QStringLiteral("console.token"), "jeton").ok());
    Personne personne;
    personne.site = QStringLiteral("blog");
    Console::shared().setAnnuaireCache({personne});
    AppSettings::shared().setConsoleURL(QStringLiteral("https://console.example.org"));
    // processEventsUntil turns the event loop until the coroutine reports it is ready; the ASSERT
    // fails should that never happen.
    QCoro::Task<> lecture = Console::shared().lireJeton(); // the launch read
    ASSERT_TRUE(processEventsUntil([&] { return lecture.isReady(); }));
    ASSERT_EQ(keychain.loads(), 1);
    {
        PaneFixture f;
        for (const QString& url :
             {QStringLiteral("https://www.example.org"), QStringLiteral("https://shop.example.fr")}) {
            f.addSite(url);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(f.pane.view()->indexOf(SidebarItem::contacts()).isValid()); // the console is configured
        EXPECT_TRUE(f.pane.view()->indexOf(SidebarItem::domain(QStringLiteral("example.fr"))).isValid());
    }
    // Shared state is reset afterwards, since Console, AppSettings and Keychain are process-wide.
    EXPECT_EQ(keychain.loads(), 1);
    // Later tests must not find the shared console configured: its summary would now ask the network.
    AppSettings::shared().setConsoleURL(QString());
    Keychain::setBackend(nullptr);
}

// colonnesApresTiroir swaps all columns and detail only, in both directions. The button is 30 by
// 26 with no tooltip, and its symbol stays "sidebar.left" whichever way the columns are.
TEST(BoutonTiroir, HidesTheSidebarThenShowsItAgain)
{
    const std::pair<SplitRootState::Colonnes, SplitRootState::Colonnes> cases[] = {
        {SplitRootState::Colonnes::toutes, SplitRootState::Colonnes::detailSeul},
        {SplitRootState::Colonnes::detailSeul, SplitRootState::Colonnes::toutes},
    };
    for (const auto& [before, after] : cases) {
        EXPECT_EQ(colonnesApresTiroir(before), after);
    }

    PaneFixture f;
    BoutonTiroir bouton(f.state);
    EXPECT_EQ(bouton.size(), QSize(30, 26));
    EXPECT_EQ(bouton.symbol(), QStringLiteral("sidebar.left"));
    EXPECT_TRUE(bouton.toolTip().isEmpty());
    bouton.show();
    QTest::mouseClick(&bouton, Qt::LeftButton);
    EXPECT_EQ(f.state.colonnes(), SplitRootState::Colonnes::detailSeul);
    EXPECT_EQ(bouton.symbol(), QStringLiteral("sidebar.left"));
    QTest::mouseClick(&bouton, Qt::LeftButton);
    EXPECT_EQ(f.state.colonnes(), SplitRootState::Colonnes::toutes);
}
