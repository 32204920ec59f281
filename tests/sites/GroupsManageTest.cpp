/*
 * Exercises the group-management sheet and its helper functions against an in-memory store and
 * keychain. The pure helpers (next-group defaults and the colour menu) are called directly. The
 * remaining tests build GroupsManageView on the fixture's model context and drive it through child
 * widgets found by object name. They then inspect the context, the keychain and the messages
 * Presenter recorded. Deletion is checked both through the confirm alert and through deleteGroup
 * with store writes refused, where the keychain clean-up must wait for a save that actually
 * writes.
 */
#include "sites/list/GroupsManage.h"

#include "SitesFixture.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "model/AppSettings.h"
#include "model/Enregistrer.h"
#include "model/Keychain.h"
#include "model/sites/CheckSample.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/theme/Theme.h"
#include "sites/list/GroupRow.h"
#include "sites/list/GroupsManageView.h"
#include "wordpress/WordPress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{
// Shared setup for tests that need a store: French language, so every expected string is the
// French one, and a Presenter reset on entry and on exit so queued choices and recorded messages
// cannot pass from one test to the next.
struct GroupsFixture
{
    GroupsFixture()
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        Presenter::reset();
    }
    ~GroupsFixture()
    {
        Presenter::reset();
    }

    // Inserts a group straight into the context, which takes ownership of it; nothing is saved, so
    // each test decides when the store is written.
    SiteGroup& group(const QString& name, qint64 order, const QString& colour = u"7c5cff"_s)
    {
        return *fixture.context().insert(std::make_unique<SiteGroup>(name, order, colour));
    }

    // Creates a site with the URL given for both of the fixture's arguments and attaches it to the
    // group by pointer only; like group(), it leaves the change unsaved.
    Site& siteIn(SiteGroup& group, const QString& url)
    {
        Site& site = fixture.site(url, url);
        site.group = &group;
        return site;
    }

    // Members are built in declaration order and destroyed in reverse, so the keychain outlives
    // the guard that is handed its address, and both outlive the sites fixture.
    MemoryKeychain keychain;
    KeychainGuard guard{&keychain};
    SitesFixture fixture;
};
} // namespace

TEST(GroupsManage, NewGroupTakesTheNextOrderAndItsPaletteColour)
{
    // Each case pairs the orders already used with the group nouveauGroupe must propose: order one
    // past the largest, and a palette colour picked by that order modulo 8.
    const struct
    {
        QList<qint64> orders;
        NouveauGroupe expected;
    } cases[] = {
        {{}, {0, u"Nouveau groupe"_s, u"7c5cff"_s}},
        {{0, 1, 2}, {3, u"Nouveau groupe"_s, u"f0b64a"_s}},
        {{0, 9}, {10, u"Nouveau groupe"_s, u"7ee0d2"_s}},
        {{2, 0}, {3, u"Nouveau groupe"_s, u"f0b64a"_s}},
        // Written elsewhere: the remainder is taken non-negative.
        {{-10}, {-9, u"Nouveau groupe"_s, u"9aa8ff"_s}},
    };
    // For {2, 0} the largest order is 2, so the new group gets 3 and palette slot 3. For {0, 9} it
    // gets 10, and 10 modulo 8 gives slot 2. With no orders it starts at 0, slot 0. For {-10}, -9
    // leaves remainder -1, taken as slot 7.
    for (const auto& [orders, expected] : cases) {
        SCOPED_TRACE(orders.size());
        EXPECT_EQ(nouveauGroupe(orders, Language::fr), expected);
    }
    // Only the name depends on the language argument.
    EXPECT_EQ(nouveauGroupe({}, Language::de).name, u"Neue Gruppe"_s);
}

TEST(GroupsManage, NinePressesFromNoneGiveThePaletteInOrderThenStartAgain)
{
    GroupsFixture f;
    GroupsManageView sheet(f.fixture.context());
    auto* button = sheet.findChild<QPushButton*>(u"newGroupButton"_s);
    ASSERT_NE(button, nullptr);
    // Each press derives its group from the orders already in the sheet, so nine presses give
    // orders 0 to 8.
    for (int press = 0; press < 9; ++press) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    const QList<SiteGroup*> groups = sheet.groups();
    ASSERT_EQ(groups.size(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(groups[i]->order, i);
        EXPECT_EQ(groups[i]->name, u"Nouveau groupe"_s);
        EXPECT_EQ(groups[i]->colorHex, Theme::groupPalette()[std::size_t(i % 8)]);
    }
    // The ninth group, order 8, wraps back to palette slot 0.
    EXPECT_EQ(groups[8]->colorHex, u"7c5cff"_s);
    EXPECT_EQ(sheet.findChildren<GroupRow*>().size(), 9) << "shown before any save";
    // New groups are live in the view but held only in the context until Save.
    EXPECT_TRUE(f.fixture.context().hasChanges()) << "nothing saved until Save";
}

TEST(GroupsManage, ColourMenuChecksOnlyAnExactPaletteMatch)
{
    const QList<CouleurGroupeItem> onPalette = menuCouleurs(u"f0b64a"_s);
    ASSERT_EQ(onPalette.size(), 8);
    for (const CouleurGroupeItem& item : onPalette) {
        EXPECT_EQ(item.symbol == u"checkmark.circle.fill"_s, item.hex == u"f0b64a"_s) << item.hex.toStdString();
    }
    // Matching is exact and case-sensitive: an upper-case spelling of a palette entry, an unknown
    // value or an empty string leaves all eight items unchecked.
    for (const QString& outside : {u"123456"_s, u"F0B64A"_s, QString()}) {
        for (const CouleurGroupeItem& item : menuCouleurs(outside)) {
            EXPECT_EQ(item.symbol, u"circle.fill"_s) << outside.toStdString();
        }
    }
}

TEST(GroupsManage, RowShowsTheCountAndWritesTheNameIntoTheGroup)
{
    GroupsFixture f;
    SiteGroup& empty = f.group(u"Vide"_s, 0);
    SiteGroup& full = f.group(u"Plein"_s, 1);
    f.siteIn(full, u"https://a.test"_s);
    f.siteIn(full, u"https://b.test"_s);
    GroupsManageView sheet(f.fixture.context());
    const QList<GroupRow*> rows = sheet.findChildren<GroupRow*>();
    ASSERT_EQ(rows.size(), 2);
    // findChildren promises no order, so rows are matched to their groups by identity.
    GroupRow* emptyRow = &rows[0]->group() == &empty ? rows[0] : rows[1];
    GroupRow* fullRow = emptyRow == rows[0] ? rows[1] : rows[0];
    // Zero takes the singular word, as one does further down; two takes the plural.
    EXPECT_EQ(emptyRow->findChild<QLabel*>(u"countLabel"_s)->text(), u"0 site"_s);
    EXPECT_EQ(fullRow->findChild<QLabel*>(u"countLabel"_s)->text(), u"2 sites"_s);

    auto* name = emptyRow->findChild<QLineEdit*>(u"nameField"_s);
    // selectAll makes the typed keys replace the old name, and each key writes into the group at
    // once, before any save.
    name->selectAll();
    QTest::keyClicks(name, u"Clients"_s);
    EXPECT_EQ(empty.name, u"Clients"_s);
    // Save writes the pending context and accepts the dialog.
    QTest::mouseClick(sheet.findChild<QPushButton*>(u"saveButton"_s), Qt::LeftButton);
    EXPECT_FALSE(f.fixture.context().hasChanges()) << "Save wrote the rename";
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST(GroupsManage, ConfirmedDeleteTakesTheSitesAndTheirDataCancelledNothing)
{
    // Runs once cancelled and once confirmed, each with a fresh fixture, so the two runs share no
    // store, keychain or Presenter state.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        GroupsFixture f;
        store::ModelContext& context = f.fixture.context();
        SiteGroup& doomed = f.group(u"Clients"_s, 0);
        SiteGroup& kept = f.group(u"Perso"_s, 1);
        Site& alone = f.siteIn(doomed, u"https://alone.test"_s);
        Site& shared = f.siteIn(doomed, u"https://shared.test"_s);
        // This third site sits on the same host as one doomed site, so that host's password must
        // survive the deletion.
        f.siteIn(kept, u"https://shared.test/other"_s);
        auto credential = std::make_unique<Credential>(CredentialKind::siteAccess, u"admin"_s, &alone);
        Credential* entry = context.insert(std::move(credential));
        // Saving here means the later hasChanges check reflects only what the deletion left
        // behind.
        ASSERT_TRUE(context.save().ok());
        f.fixture.samples(alone, 3, QDateTime::currentDateTimeUtc());
        for (const QString& host : {u"alone.test"_s, u"shared.test"_s}) {
            ASSERT_TRUE(Keychain::save(WordPress::passwordAccount(host), "secret"));
        }

        GroupsManageView sheet(context);
        // Choice 0 picks the single Supprimer action; no choice stands for dismissing the alert.
        Presenter::setNextChoice(confirm ? std::optional<int>(0) : std::nullopt);
        sheet.confirmerSuppression(&doomed);

        ASSERT_EQ(Presenter::messages().size(), 1);
        EXPECT_EQ(Presenter::messages()[0].title, u"Supprimer ce groupe et tous ses sites ?"_s);
        EXPECT_EQ(Presenter::messages()[0].actions, QStringList{u"Supprimer"_s});
        EXPECT_EQ(doomed.isDeleted(), confirm);
        EXPECT_EQ(alone.isDeleted(), confirm);
        EXPECT_EQ(shared.isDeleted(), confirm);
        EXPECT_EQ(entry->site == nullptr, confirm) << "the entry is unlinked, not deleted";
        EXPECT_FALSE(entry->isDeleted());
        // Only the alone site had samples, so an empty fetch shows they went with it.
        EXPECT_EQ(context.fetch<CheckSample>().isEmpty(), confirm);
        EXPECT_EQ(Keychain::load(WordPress::passwordAccount(u"alone.test"_s)).has_value(), !confirm);
        EXPECT_TRUE(Keychain::load(WordPress::passwordAccount(u"shared.test"_s)).has_value())
            << "another site still lives on that host";
        EXPECT_FALSE(context.hasChanges()) << "a deletion is saved at once";
        EXPECT_EQ(sheet.findChildren<GroupRow*>().size(), confirm ? 1 : 2);
    }
}

TEST(GroupsManage, ASaveMadeElsewhereKeepsTheNameBeingTypedAndUpdatesTheCounts)
{
    GroupsFixture f;
    store::ModelContext& context = f.fixture.context();
    SiteGroup& clients = f.group(u"Clients"_s, 0);
    SiteGroup& perso = f.group(u"Perso"_s, 1);
    Site& blog = f.siteIn(clients, u"https://blog.test"_s);
    ASSERT_TRUE(context.save().ok());
    GroupsManageView sheet(context);
    // The sheet must be shown and active for the name field to hold keyboard focus.
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    const auto rowOf = [&sheet](const SiteGroup& group) -> GroupRow* {
        for (GroupRow* row : sheet.findChildren<GroupRow*>()) {
            if (&row->group() == &group) {
                return row;
            }
        }
        return nullptr;
    };
    // A QPointer turns null if its widget is destroyed, which is how a rebuild of the rows would
    // show up.
    QPointer<GroupRow> row = rowOf(clients);
    ASSERT_FALSE(row.isNull());
    QPointer<QLineEdit> name = row->findChild<QLineEdit*>(u"nameField"_s);
    QTest::mouseClick(name, Qt::LeftButton);
    name->selectAll();
    QTest::keyClicks(name, u"Nouv"_s);
    ASSERT_TRUE(name->hasFocus());

    // A monitor round saves the context meanwhile; then the site moves to the other group.
    blog.lastCode = 503;
    ASSERT_TRUE(context.save().ok());
    // Flushes pending deleteLater calls, so a row replaced during the refresh would already be
    // gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(name.isNull()) << "the field being typed in stays";
    EXPECT_EQ(rowOf(clients), row.data());
    EXPECT_TRUE(name->hasFocus());
    // Keys typed after the refresh continue the same text, so the editor was neither rebuilt nor
    // reset.
    QTest::keyClicks(name, u"eaux"_s);
    EXPECT_EQ(name->text(), u"Nouveaux"_s);
    EXPECT_EQ(clients.name, u"Nouveaux"_s);

    blog.group = &perso;
    ASSERT_TRUE(context.save().ok());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(row.isNull());
    // The same row object shows the new counts now that the site has moved from Clients to Perso.
    EXPECT_EQ(row->findChild<QLabel*>(u"countLabel"_s)->text(), u"0 site"_s);
    EXPECT_EQ(rowOf(perso)->findChild<QLabel*>(u"countLabel"_s)->text(), u"1 site"_s);

    // A group added and one deleted elsewhere: rows follow, in order.
    context.insert(std::make_unique<SiteGroup>(u"Archives"_s, 2, u"7c5cff"_s));
    context.remove(perso);
    ASSERT_TRUE(context.save().ok());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(); // a new row shows, then the rows are laid out
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<GroupRow*> rows = sheet.findChildren<GroupRow*>();
    // Rows are ordered by on-screen position, since child order need not follow layout order.
    std::sort(rows.begin(), rows.end(), [](const GroupRow* a, const GroupRow* b) { return a->y() < b->y(); });
    QStringList shown;
    for (const GroupRow* each : std::as_const(rows)) {
        shown.append(each->findChild<QLineEdit*>(u"nameField"_s)->text());
    }
    // Perso is gone, and Archives (order 2) follows Nouveaux (order 0).
    EXPECT_EQ(shown, (QStringList{u"Nouveaux"_s, u"Archives"_s}));
    EXPECT_EQ(rowOf(clients), row.data());
}

TEST(GroupsManage, APendingGroupDeletionTakesThePasswordsOfItsHostsWithTheSaveThatWritesIt)
{
    GroupsFixture f;
    store::ModelContext& context = f.fixture.context();
    SiteGroup& doomed = f.group(u"Clients"_s, 0);
    SiteGroup& kept = f.group(u"Perso"_s, 1);
    f.siteIn(doomed, u"https://alone.test"_s);
    f.siteIn(doomed, u"https://shared.test"_s);
    f.siteIn(kept, u"https://shared.test/other"_s);
    ASSERT_TRUE(context.save().ok());
    for (const QString& host : {u"alone.test"_s, u"shared.test"_s}) {
        ASSERT_TRUE(Keychain::save(WordPress::passwordAccount(host), "secret"));
    }
    // With writes refused the deletion cannot be saved, so deleteGroup reports failure and the
    // keychain is left untouched.
    fakes::refuseWrites(*f.fixture.store, true);
    EXPECT_FALSE(deleteGroup(doomed, context));
    fakes::refuseWrites(*f.fixture.store, false);
    EXPECT_TRUE(Keychain::load(WordPress::passwordAccount(u"alone.test"_s)).has_value());

    // A further edit and a save that succeeds write the still-pending deletion together with the
    // rename; only then are the passwords removed, and only for hosts no remaining site uses.
    kept.name = u"Perso et amis"_s;
    ASSERT_TRUE(VRN_ENREGISTRER(context));
    // Only the kept group remains in the store.
    EXPECT_EQ(context.fetch<SiteGroup>(), QList<SiteGroup*>{&kept});
    EXPECT_FALSE(Keychain::load(WordPress::passwordAccount(u"alone.test"_s)).has_value());
    EXPECT_TRUE(Keychain::load(WordPress::passwordAccount(u"shared.test"_s)).has_value())
        << "another site still lives on that host";
}
