/*
 * Tests for the pure functions that turn site, provider, project and credential records into
 * dashboard figures and tiles. Records owns the records each case builds and hands them out as
 * DashboardSources, with a fixed current time and French, so every expected text and day count is
 * stable. dashboardTile looks a tile up by key in a built content, dashboardSecondsAgo gives
 * stamps in the epoch-seconds form the backup functions take. The cases cover the site aggregates,
 * the tile list of an empty store, alert and certificate links, backup ages, the server backup
 * provider, and the counter tiles.
 */
#include "dashboard/DashboardContent.h"

#include "dev/DevSite.h"
#include "hosting/providers/Fournisseur.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/ui/theme/Theme.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// A fixed instant, so elapsed days and relative texts never depend on the clock running the tests.
const QDateTime dashboardNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// Owns the records a case builds; they need no store for what the dashboard reads.
struct Records
{
    // Each record lives behind its own unique_ptr, so pointers handed out stay valid while the
    // vectors grow.
    std::vector<std::unique_ptr<Site>> sites;
    std::vector<std::unique_ptr<Fournisseur>> fournisseurs;
    std::vector<std::unique_ptr<DevSite>> chantiers;
    std::vector<std::unique_ptr<Credential>> fiches;

    // The address is built from the name; sites are monitored unless a case says otherwise.
    Site* site(const QString& name, SiteStatus status, bool monitored = true)
    {
        auto site = std::make_unique<Site>(name,
                                           QStringLiteral("https://") + name + QStringLiteral(".example/"),
                                           QString(),
                                           QString(),
                                           QString(),
                                           0,
                                           200,
                                           nullptr);
        site->lastStatusRaw = qint64(status);
        site->isMonitored = monitored;
        sites.push_back(std::move(site));
        return sites.back().get();
    }
    QList<Site*> siteList() const
    {
        QList<Site*> list;
        for (const auto& site : sites) {
            list.append(site.get());
        }
        return list;
    }
    // Each provider is stored with its cPanel flag and optional last backup time; the fourth-last
    // constructor argument is true for all of them.
    Fournisseur* fournisseur(const QString& nom, bool cpanel, std::optional<QDateTime> derniere)
    {
        auto record = std::make_unique<Fournisseur>(nom, QString(), 0, QString(), QString(), true, cpanel);
        record->derniereSauvegarde = derniere;
        fournisseurs.push_back(std::move(record));
        return fournisseurs.back().get();
    }
    // The sources hold raw pointers into this Records, so it must outlive every content built from
    // them.
    DashboardSources sources()
    {
        DashboardSources sources;
        sources.sites = siteList();
        for (const auto& each : fournisseurs) {
            sources.fournisseursGeres.append(each.get());
        }
        for (const auto& each : chantiers) {
            sources.chantiers.append(each.get());
        }
        for (const auto& each : fiches) {
            sources.fichesEmail.append(each.get());
        }
        sources.now = dashboardNow;
        sources.language = Language::fr;
        return sources;
    }
};

QStringList dashboardNames(const QList<Site*>& sites)
{
    QStringList names;
    for (const Site* site : sites) {
        names.append(site->name);
    }
    return names;
}

// Returns the first tile with that key, or nullptr when none has it; tests dereference the result,
// so a missing key crashes the case.
const DashboardTile* dashboardTile(const DashboardContent& content, const QString& key)
{
    for (const DashboardTile& tile : content.tiles) {
        if (tile.key == key) {
            return &tile;
        }
    }
    return nullptr;
}
// The tile points into the content: a temporary would be gone before the tile is read.
const DashboardTile* dashboardTile(DashboardContent&& content, const QString& key) = delete;

// Epoch seconds of the fixed now minus the given count; for 36 * 3600 that is now less 129600
// seconds.
double dashboardSecondsAgo(qint64 seconds)
{
    return double(dashboardNow.toSecsSinceEpoch() - seconds);
}
} // namespace

// The unmonitored site Q is down, has a certificate ending in 3 days, a content error, 9000 ms and
// a fresh check, yet appears in no figure. Alerts put down sites before warned ones, each keeping
// insertion order: B, D, then A, C.
TEST(DashboardAggregatesTest, SortsCountsAndSkipsUnmonitoredSites)
{
    Records r;
    r.site(QStringLiteral("A"), SiteStatus::warn);
    r.site(QStringLiteral("B"), SiteStatus::down);
    Site* quiet = r.site(QStringLiteral("Q"), SiteStatus::down, false);
    quiet->lastCertDays = 3;
    quiet->contentError = QStringLiteral("missing");
    quiet->lastResponseMs = 9000;
    quiet->lastCheckedAt = dashboardNow;
    r.site(QStringLiteral("C"), SiteStatus::warn);
    r.site(QStringLiteral("D"), SiteStatus::down);
    const DashboardAggregates agg = dashboardAggregates(r.siteList());
    EXPECT_EQ(dashboardNames(agg.alerts), (QStringList{"B", "D", "A", "C"}));
    EXPECT_EQ(agg.monitored.size(), 4);
    EXPECT_TRUE(agg.certsSoon.isEmpty());
    EXPECT_TRUE(agg.contenuEnPanne.isEmpty());
    EXPECT_EQ(agg.avgMs, 0);
    EXPECT_FALSE(agg.lastCheck.has_value());
}

// A certificate counts when it has 0 to 30 days left; 31 and -1 do not, and the counted sites keep
// insertion order.
TEST(DashboardAggregatesTest, CertificatesResponseTimesContentAndLastCheck)
{
    Records r;
    const struct
    {
        qint64 certDays;
        bool counts;
    } certs[] = {{30, true}, {31, false}, {-1, false}, {0, true}};
    for (const auto& each : certs) {
        r.site(QString::number(each.certDays), SiteStatus::ok)->lastCertDays = each.certDays;
    }
    DashboardAggregates agg = dashboardAggregates(r.siteList());
    EXPECT_EQ(dashboardNames(agg.certsSoon), (QStringList{"30", "0"}));

    const struct
    {
        QList<qint64> ms;
        qint64 avg;
    } times[] = {{{0, 100, 201}, 150}, {{100, 101}, 100}, {{0}, 0}};
    for (const auto& each : times) {
        Records t;
        for (qint64 ms : each.ms) {
            t.site(QStringLiteral("s"), SiteStatus::ok)->lastResponseMs = ms;
        }
        EXPECT_EQ(dashboardAggregates(t.siteList()).avgMs, each.avg);
    }

    // The down site's content error is not listed, only the warned one's; the site never checked
    // is in no alert; lastCheck is the newest check, one day back.
    Records c;
    Site* down = c.site(QStringLiteral("down"), SiteStatus::down);
    down->contentError = QStringLiteral("gone");
    Site* warn = c.site(QStringLiteral("warn"), SiteStatus::warn);
    warn->contentError = QStringLiteral("gone");
    warn->lastCheckedAt = dashboardNow.addDays(-2);
    down->lastCheckedAt = dashboardNow.addDays(-1);
    c.site(QStringLiteral("never"), SiteStatus::unknown);
    agg = dashboardAggregates(c.siteList());
    EXPECT_EQ(dashboardNames(agg.alerts), (QStringList{"down", "warn"}));
    EXPECT_EQ(dashboardNames(agg.contenuEnPanne), (QStringList{"warn"}));
    EXPECT_EQ(agg.lastCheck, dashboardNow.addDays(-1));
}

// With no record at all the tiles still come in a fixed order, online first and alerts second,
// with dashes where there is nothing to count.
TEST(DashboardTilesTest, EmptyStore)
{
    Records r;
    const DashboardContent content = dashboardContent(r.sources());
    ASSERT_EQ(content.tiles.size(), 11); // no provider has cPanel: no server backup tile
    const DashboardTile& online = content.tiles[0];
    EXPECT_EQ(online.fields.value, QStringLiteral("0 / 0"));
    EXPECT_EQ(online.fields.tint, Theme::amber());
    const DashboardTile& alerts = content.tiles[1];
    EXPECT_EQ(alerts.fields.value, QStringLiteral("0"));
    EXPECT_EQ(alerts.fields.tint, Theme::ok());
    EXPECT_EQ(alerts.form, TileForm::plain);
    EXPECT_TRUE(alerts.fields.detail.isEmpty());
    EXPECT_FALSE(alerts.fields.alarme);
    EXPECT_EQ(dashboardTile(content, QStringLiteral("response"))->fields.value, QStringLiteral("\u2014"));
    EXPECT_EQ(content.header, QStringLiteral("Dernière vérification : jamais"));
    EXPECT_EQ(dashboardTile(content, QStringLiteral("contacts"))->fields.value, QStringLiteral("\u2014"));
    EXPECT_TRUE(dashboardTile(content, QStringLiteral("contacts"))->tooltip.isEmpty());
    const DashboardTile* devSites = dashboardTile(content, QStringLiteral("devSites"));
    EXPECT_EQ(devSites->fields.value, QStringLiteral("\u2014"));
    EXPECT_EQ(devSites->fields.tint, Theme::amber());
    EXPECT_EQ(dashboardTile(content, QStringLiteral("updates"))->fields.value, QStringLiteral("0"));
    EXPECT_EQ(dashboardTile(content, QStringLiteral("updates"))->fields.tint, Theme::ok());
    const DashboardTile* apps = dashboardTile(content, QStringLiteral("xcodeApps"));
    EXPECT_EQ(apps->fields.value, QStringLiteral("\u2014"));
    EXPECT_EQ(apps->fields.tint, Theme::sky());
    EXPECT_TRUE(apps->tooltip.isEmpty());
}

TEST(DashboardTilesTest, AlertsAndCertificatesLinks)
{
    {
        Records r;
        Site* only = r.site(QStringLiteral("Solo"), SiteStatus::warn);
        r.site(QStringLiteral("Fine"), SiteStatus::ok);
        const DashboardContent content = dashboardContent(r.sources());
        EXPECT_EQ(content.tiles[0].fields.value, QStringLiteral("1 / 2"));
        EXPECT_EQ(content.tiles[1].form, TileForm::site);
        EXPECT_EQ(content.tiles[1].site, only);
        EXPECT_TRUE(content.tiles[1].fields.alarme);
    }
    {
        Records r;
        r.site(QStringLiteral("W1"), SiteStatus::warn);
        r.site(QStringLiteral("Dn"), SiteStatus::down);
        r.site(QStringLiteral("W2"), SiteStatus::warn);
        const DashboardContent content = dashboardContent(r.sources());
        EXPECT_EQ(content.tiles[1].form, TileForm::scrollToIncidents);
        EXPECT_EQ(content.tiles[1].fields.detail, QStringLiteral("Dn"));
        EXPECT_EQ(content.tiles[1].fields.tint, Theme::amber());
    }
    const struct
    {
        qint64 first;
        qint64 second;
        int chosen;
    } certs[] = {{5, 3, 1}, {4, 4, 0}};
    for (const auto& each : certs) {
        Records r;
        r.site(QStringLiteral("a"), SiteStatus::ok)->lastCertDays = each.first;
        r.site(QStringLiteral("b"), SiteStatus::ok)->lastCertDays = each.second;
        const DashboardContent content = dashboardContent(r.sources());
        const DashboardTile& tile = content.tiles[2];
        EXPECT_EQ(tile.fields.value, QStringLiteral("2"));
        EXPECT_EQ(tile.form, TileForm::site);
        EXPECT_EQ(tile.site, r.sites[each.chosen].get());
    }
}

// A zero stamp means never: the value reads "jamais", with no detail, red tint, an alarm, and a
// link to the item passed in.
TEST(DashboardTilesTest, BackupTiles)
{
    const Language fr = Language::fr;
    const SidebarItem settings = SidebarItem::section(AppSection::settings);
    DashboardTile never = tuileSauvegarde(QStringLiteral("k"),
                                          QStringLiteral("Coffre"),
                                          QStringLiteral("key.fill"),
                                          0,
                                          true,
                                          settings,
                                          dashboardNow,
                                          fr);
    EXPECT_EQ(never.fields.value, QStringLiteral("jamais"));
    EXPECT_TRUE(never.fields.detail.isEmpty());
    EXPECT_EQ(never.fields.tint, Theme::down());
    EXPECT_TRUE(never.fields.alarme);
    EXPECT_EQ(never.form, TileForm::sidebar);
    EXPECT_EQ(never.item, settings);

    const double quand = dashboardSecondsAgo(36 * 3600);
    DashboardTile recent = tuileSauvegarde(QStringLiteral("k"),
                                           QStringLiteral("Coffre"),
                                           QStringLiteral("key.fill"),
                                           quand,
                                           false,
                                           settings,
                                           dashboardNow,
                                           fr);
    // 36 hours back shows the date alone as value and "il y a 1 j" as detail, since only whole
    // days count.
    EXPECT_EQ(recent.fields.value, vrnDateSeule(QDateTime::fromSecsSinceEpoch(qint64(quand), Qt::UTC), fr));
    EXPECT_EQ(recent.fields.detail, QStringLiteral("il y a 1 j"));
    EXPECT_EQ(recent.fields.tint, Theme::ok());
    EXPECT_FALSE(recent.fields.alarme);

    // Elapsed days: whole seconds, whole days, never -1, and no overflow on absurd stamps.
    const struct
    {
        double quand;
        qint64 days;
    } elapsed[] = {
        {0, -1},
        {-5, -1},
        {std::nan(""), -1},
        {dashboardSecondsAgo(86399), 0},
        {dashboardSecondsAgo(86400), 1},
        {dashboardSecondsAgo(-86400), -1},
        {1e300, -104166666666666},
        {-std::numeric_limits<double>::infinity(), -1},
    };
    for (const auto& each : elapsed) {
        SCOPED_TRACE(each.quand);
        EXPECT_EQ(dashboardElapsedDays(each.quand, dashboardNow), each.days);
    }
    // A far-future stamp still yields a value but no relative detail.
    DashboardTile future =
        tuileSauvegarde(QStringLiteral("k"), QString(), QString(), 1e300, false, settings, dashboardNow, fr);
    EXPECT_TRUE(future.fields.detail.isEmpty());
    EXPECT_FALSE(future.fields.value.isEmpty());
}

TEST(DashboardTilesTest, ServerBackupProvider)
{
    {
        // A cPanel provider makes the tile list 12 long. The tile names O2Switch, whose backup is
        // 31 days old, not A at 10 days nor OVH which has no backup; it leads to that provider's
        // page.
        Records r;
        r.fournisseur(QStringLiteral("OVH"), false, std::nullopt);
        r.fournisseur(QStringLiteral("A"), true, dashboardNow.addDays(-10));
        r.fournisseur(QStringLiteral("O2Switch"), false, dashboardNow.addDays(-31));
        const DashboardContent content = dashboardContent(r.sources());
        ASSERT_EQ(content.tiles.size(), 12);
        const DashboardTile* tile = dashboardTile(content, QStringLiteral("serverBackup"));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->fields.title, QStringLiteral("O2Switch"));
        EXPECT_TRUE(tile->fields.alarme);
        EXPECT_EQ(tile->fields.detail, QStringLiteral("il y a 31 j"));
        EXPECT_EQ(tile->item, SidebarItem::fournisseur(QStringLiteral("O2Switch")));
        // The pointer difference gives the tile's place in the list: seventh.
        EXPECT_EQ(tile - content.tiles.data(), 6);
    }
    {
        Records r;
        // 2592000 seconds is exactly 30 days; the alarm only starts after that.
        r.fournisseur(QStringLiteral("A"), true, dashboardNow.addSecs(-2592000));
        const DashboardContent content = dashboardContent(r.sources());
        const DashboardTile* tile = dashboardTile(content, QStringLiteral("serverBackup"));
        ASSERT_NE(tile, nullptr);
        EXPECT_FALSE(tile->fields.alarme) << "exactly 30 days is not overdue";
    }
    {
        // Among cPanel providers, one never backed up wins over one 40 days old, and of the two
        // never backed up the first, B, is chosen.
        Records r;
        r.fournisseur(QStringLiteral("A"), true, dashboardNow.addDays(-40));
        Fournisseur* never = r.fournisseur(QStringLiteral("B"), true, std::nullopt);
        r.fournisseur(QStringLiteral("C"), true, std::nullopt);
        EXPECT_EQ(dashboardServerBackupProvider(r.sources().fournisseursGeres), never);
        const DashboardContent content = dashboardContent(r.sources());
        const DashboardTile* tile = dashboardTile(content, QStringLiteral("serverBackup"));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->fields.value, QStringLiteral("jamais"));
        EXPECT_TRUE(tile->fields.alarme);
    }
}

TEST(DashboardTilesTest, ContactsMailboxProjectsUpdatesApps)
{
    Records r;
    // The username has no "@", so the mailbox tile shows a dash; with an address later it shows 0.
    r.fiches.push_back(std::make_unique<Credential>(CredentialKind::email, QStringLiteral("no at"), nullptr));
    r.fiches.back()->username = QStringLiteral("contact");
    for (int i = 0; i < 3; ++i) {
        r.chantiers.push_back(std::make_unique<DevSite>(QStringLiteral("c"),
                                                        QString(),
                                                        QStringLiteral("d"),
                                                        EtatChantier::termine,
                                                        QString(),
                                                        i));
    }
    // These counters are set on this copy only; the second content below is built from fresh
    // sources and only its mailbox and projects tiles are checked.
    DashboardSources sources = r.sources();
    sources.annuaireCount = 3;
    sources.personnesUniques = 2;
    sources.totalNonLus = 4;
    sources.misesAJour = 2;
    sources.appsXcode = 5;
    sources.appsXcodeDirty = 2;
    DashboardContent content = dashboardContent(sources);
    EXPECT_EQ(dashboardTile(content, QStringLiteral("contacts"))->fields.value, QStringLiteral("3"));
    EXPECT_EQ(dashboardTile(content, QStringLiteral("contacts"))->tooltip, QStringLiteral("3 comptes · 2 personnes"));
    EXPECT_EQ(dashboardTile(content, QStringLiteral("mailbox"))->fields.value, QStringLiteral("\u2014"));
    const DashboardTile* devSites = dashboardTile(content, QStringLiteral("devSites"));
    // Three finished projects out of three read "3/3" in green; setting one project's raw state to
    // 1 turns it into "2/3" in amber.
    EXPECT_EQ(devSites->fields.value, QStringLiteral("3/3"));
    EXPECT_EQ(devSites->fields.tint, Theme::ok());
    EXPECT_EQ(dashboardTile(content, QStringLiteral("updates"))->fields.tint, Theme::amber());
    const DashboardTile* apps = dashboardTile(content, QStringLiteral("xcodeApps"));
    EXPECT_EQ(apps->fields.value, QStringLiteral("5"));
    // Two of the five apps have changes, which turns the tile amber and fills its tooltip.
    EXPECT_EQ(apps->fields.tint, Theme::amber());
    EXPECT_EQ(apps->tooltip, QStringLiteral("2 avec modifications"));

    r.fiches.back()->username = QStringLiteral("contact@example.com");
    r.chantiers.back()->etatRaw = 1;
    content = dashboardContent(r.sources());
    EXPECT_EQ(dashboardTile(content, QStringLiteral("mailbox"))->fields.value, QStringLiteral("0"));
    EXPECT_EQ(dashboardTile(content, QStringLiteral("mailbox"))->fields.tint, Theme::horizon());
    EXPECT_EQ(dashboardTile(content, QStringLiteral("devSites"))->fields.value, QStringLiteral("2/3"));
    EXPECT_EQ(dashboardTile(content, QStringLiteral("devSites"))->fields.tint, Theme::amber());
}
