/*
 * Tests the application schema on the store. It covers the table order and column counts, deletes
 * that cascade through groups, sites and samples, duplicate names and addresses allowed side by
 * side, and every field surviving a trip to disk. It also covers the order of a site's recent
 * samples, and many sites read back with their derived domain and decoded versions. The helpers
 * open a store (in memory by default, or at a path in a temporary folder), read a single count
 * from SQL, and insert sites and check samples into a model context. Tests that reopen a file open
 * the first store inside a block, so it is destroyed before the second store opens the same path.
 * Data reaches the file only through ModelContext::save.
 */
#include "app/startup/AppSchema.h"
#include "fakes/QtPrinters.h"
#include "model/sites/CheckSample.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <limits>

namespace
{
// On failure this records a failed expectation carrying the store's message and returns nullptr,
// so callers follow it with ASSERT_TRUE on the pointer.
std::unique_ptr<store::Store> openStore(const QString& path = store::Store::inMemory())
{
    auto opened = store::Store::open(path, appSchema());
    EXPECT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
    return opened.ok() ? std::move(opened).value() : nullptr;
}

// This reads the first column of the first row and gives -1 when the query fails; it is meant for
// count(*) queries, which always yield one row.
qint64 count(store::Store& store, const QString& sql)
{
    auto rows = store.select(sql);
    EXPECT_TRUE(rows.ok()) << rows.errorMessage().toStdString();
    return rows.ok() ? rows->first().first().toLongLong() : -1;
}

Site* addSite(store::ModelContext& context, const QString& name, const QString& url, SiteGroup* group)
{
    // The constructor's other arguments are fixed, so the sites a test makes differ only in name,
    // address and group.
    return context.insert(std::make_unique<Site>(name, url, QString(), QString(), QString(), 0, 200, group));
}

void addSamples(store::ModelContext& context, Site* site, int n)
{
    for (int i = 0; i < n; ++i) {
        // Sample i is dated i minutes before now, so one site's samples all have different dates.
        // The arguments are status, code 200, response 120 ms, certificate days 40, headers 4,
        // redirects 0 and no error, in the order read back in ReopeningGivesBackEveryFieldExactly.
        auto sample = context.insert(std::make_unique<CheckSample>(QDateTime::currentDateTimeUtc().addSecs(-60 * i),
                                                                   SiteStatus::ok,
                                                                   200,
                                                                   120,
                                                                   40,
                                                                   4,
                                                                   0,
                                                                   QString()));
        // The sample is tied to its site after insertion, through the sample's site field.
        sample->site = site;
    }
}
} // namespace

TEST(AppSchema, TablesComeInTheOrderOfTheModels)
{
    auto store = openStore();
    ASSERT_TRUE(store);
    // rowid in sqlite_master follows creation order. Only the model tables, prefixed with Z, are
    // kept, and the metadata table is left out.
    auto rows = store->select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'Z%' "
                                             "AND name != 'Z_METADATA' ORDER BY rowid"));
    ASSERT_TRUE(rows.ok());
    QStringList tables;
    for (const QVariantList& row : *rows) {
        tables.append(row.first().toString());
    }
    EXPECT_EQ(tables,
              (QStringList{"ZSITEGROUP",
                           "ZSITE",
                           "ZCHECKSAMPLE",
                           "ZCREDENTIAL",
                           "ZMESURESOCIALE",
                           "ZDEVSITE",
                           "ZDEVDOMAINE",
                           "ZDOMAINEGERE",
                           "ZFOURNISSEUR"}));
    // Each expected column count is written as 1 plus the rest, so adding a stored field to a
    // model means raising the second number.
    EXPECT_EQ(count(*store, QStringLiteral("SELECT count(*) FROM pragma_table_info('ZSITE')")), 1 + 37);
    EXPECT_EQ(count(*store, QStringLiteral("SELECT count(*) FROM pragma_table_info('ZCREDENTIAL')")), 1 + 28);
    EXPECT_EQ(count(*store, QStringLiteral("SELECT count(*) FROM pragma_table_info('ZCHECKSAMPLE')")), 1 + 9);
    EXPECT_EQ(count(*store, QStringLiteral("SELECT count(*) FROM pragma_table_info('ZMESURESOCIALE')")), 1 + 5);
    EXPECT_EQ(count(*store, QStringLiteral("SELECT count(*) FROM pragma_table_info('ZDEVSITE')")), 1 + 13);
    EXPECT_EQ(count(*store, QStringLiteral("SELECT count(*) FROM pragma_table_info('ZDEVDOMAINE')")), 1 + 4);
    EXPECT_EQ(count(*store, QStringLiteral("SELECT count(*) FROM pragma_table_info('ZDOMAINEGERE')")), 1 + 6);
    EXPECT_EQ(count(*store, QStringLiteral("SELECT count(*) FROM pragma_table_info('ZFOURNISSEUR')")), 1 + 14);
}

TEST(AppSchema, DeletingAGroupTakesItsSitesAndSamplesAndLeavesTheirCredentials)
{
    QTemporaryDir folder;
    // The store is a real file inside a QTemporaryDir, which removes it when the folder goes out
    // of scope.
    auto store = openStore(folder.filePath(QStringLiteral("Varnetholm.store")));
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    SiteGroup* doomed =
        context.insert(std::make_unique<SiteGroup>(QStringLiteral("Clients"), 0, QStringLiteral("7c5cff")));
    // The second group has the same name but its own order and colour; only the first is deleted
    // below.
    SiteGroup* kept =
        context.insert(std::make_unique<SiteGroup>(QStringLiteral("Clients"), 1, QStringLiteral("4da3ff")));
    Site* first = addSite(context, QStringLiteral("A"), QStringLiteral("https://a.example.org"), doomed);
    Site* second = addSite(context, QStringLiteral("B"), QStringLiteral("https://b.example.org"), doomed);
    Site* survivor = addSite(context, QStringLiteral("C"), QStringLiteral("https://a.example.org"), kept);
    addSamples(context, first, 3);
    addSamples(context, second, 4);
    addSamples(context, survivor, 2);
    // The credential hangs on a site that the group delete will take away, to show the credential
    // outlives it.
    Credential* access =
        context.insert(std::make_unique<Credential>(CredentialKind::siteAccess, QStringLiteral("admin"), first));
    ASSERT_TRUE(context.save().ok());
    EXPECT_EQ(doomed->sites(), (QList<Site*>{first, second}));
    EXPECT_EQ(first->credentials(), QList<Credential*>{access});
    EXPECT_EQ(first->samples().size(), 3);

    // remove only marks the group; the save applies it. The save takes both of the group's sites
    // and their 7 samples, leaves the survivor's 2 samples, and sets the credential's site to
    // null.
    context.remove(*doomed);
    ASSERT_TRUE(context.save().ok());
    EXPECT_EQ(context.fetch<Site>(), QList<Site*>{survivor});
    EXPECT_EQ(context.fetch<Credential>(), QList<Credential*>{access});
    EXPECT_EQ(access->site, nullptr);
    EXPECT_EQ(context.fetch<CheckSample>().size(), 2);
    EXPECT_EQ(count(*store, QStringLiteral("SELECT count(*) FROM ZSITE")), 1);
    EXPECT_EQ(count(*store, QStringLiteral("SELECT count(*) FROM ZCHECKSAMPLE")), 2);
    EXPECT_EQ(count(*store,
                    QStringLiteral("SELECT count(*) FROM ZCHECKSAMPLE WHERE ZSITE = %1").arg(survivor->persistentId())),
              2);
    // The null link is also checked in the table itself, not only in the object held in memory.
    EXPECT_EQ(count(*store, QStringLiteral("SELECT count(*) FROM ZCREDENTIAL WHERE ZSITE IS NULL")), 1);
    // Deleted sites stay readable for whoever still holds them.
    EXPECT_EQ(first->name, QStringLiteral("A"));
    // The removed site object stays in memory with its fields readable and is flagged as deleted.
    EXPECT_TRUE(first->isDeleted());
}

TEST(AppSchema, TwoSitesWithOneAddressAndTwoGroupsWithOneNameCoexist)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Varnetholm.store"));
    {
        auto store = openStore(path);
        ASSERT_TRUE(store);
        store::ModelContext& context = store->mainContext();
        SiteGroup* one =
            context.insert(std::make_unique<SiteGroup>(QStringLiteral("Perso"), 0, QStringLiteral("7c5cff")));
        SiteGroup* two =
            context.insert(std::make_unique<SiteGroup>(QStringLiteral("Perso"), 0, QStringLiteral("7c5cff")));
        addSite(context, QStringLiteral("Blog"), QStringLiteral("https://example.org"), one);
        addSite(context, QStringLiteral("Blog"), QStringLiteral("https://example.org"), two);
        ASSERT_TRUE(context.save().ok());
    }
    // Reopening reads everything back from the file, so no object from the first store is reused.
    auto store = openStore(path);
    ASSERT_TRUE(store);
    const QList<Site*> sites = store->mainContext().fetch<Site>();
    ASSERT_EQ(sites.size(), 2);
    EXPECT_NE(sites[0], sites[1]);
    EXPECT_NE(sites[0]->group, sites[1]->group);
    // Each group lists only its own site, even though the names, addresses, orders and colours are
    // identical.
    EXPECT_EQ(sites[0]->group->sites(), QList<Site*>{sites[0]});
    EXPECT_EQ(store->mainContext().fetch<SiteGroup>().size(), 2);
}

TEST(AppSchema, ReopeningGivesBackEveryFieldExactly)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Varnetholm.store"));
    // A time with milliseconds checks that stored dates keep millisecond precision.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1'733'000'000'987, Qt::UTC);
    // The extreme 64-bit values check that integers are stored without truncation or loss of sign.
    const qint64 big = std::numeric_limits<qint64>::max();
    const qint64 small = std::numeric_limits<qint64>::min();

    // Every field set to a value other than its default, so a field that is not stored is seen.
    const auto fillSite = [&](Site& s, SiteGroup* group) {
        s.name = QStringLiteral("Boutique « été »");
        s.urlString = QStringLiteral("https://Shop.Example.org:8443/");
        s.adminURLString = QStringLiteral("https://shop.example.org/wp-admin/");
        s.technology = QStringLiteral("WooCommerce");
        s.notes = QStringLiteral("l'accès\nsur deux lignes");
        s.order = big;
        s.isMonitored = false;
        s.expectedCode = 401;
        s.gaProperty = QStringLiteral("properties/123");
        s.gaPropertyName = QStringLiteral("Shop");
        s.wpUsername = QStringLiteral("admin");
        s.group = group;
        s.contentKindRaw = 2;
        s.cPosts = 10;
        s.cComments = 11;
        s.cMedia = 12;
        s.cPages = 13;
        s.dPosts = -14;
        s.dComments = 15;
        s.dMedia = small;
        s.latestPostTitle = QStringLiteral("Soldes");
        s.latestPostDate = date;
        s.latestCommentDate = date.addMSecs(1);
        s.forumLastActivity = QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
        s.recentJSON = QByteArray(); // present but empty
        s.contentCheckedAt = date.addDays(-1);
        s.contentError = QStringLiteral("HTTP 500");
        s.wooDetected = true;
        // The explicit length of 14 keeps the trailing NUL byte, which the plain char* constructor
        // would stop before, so the bytes must come back whole.
        s.versionsJSON = QByteArray("{\"PHP\":\"8.3\"}\x00", 14);
        s.lastStatusRaw = 7;
        s.lastCode = 503;
        s.lastResponseMs = 4001;
        s.lastCertDays = 0;
        s.lastHeaders = 6;
        s.lastRedirects = 3;
        s.lastError = QStringLiteral("Délai dépassé");
        s.lastCheckedAt = date;
    };
    const auto fillCredential = [&](Credential& c, Site* site) {
        // Raw integer fields are filled with arbitrary values, a negative one among them, to check
        // they are stored as given.
        c.kindRaw = 99;
        c.label = QStringLiteral("Base « prod »");
        c.username = QStringLiteral("root");
        c.hostText = QStringLiteral("db.example.org");
        c.port = 3306;
        c.databaseName = QStringLiteral("shop");
        c.publicKey = QStringLiteral("ssh-ed25519 AAAA");
        c.partner = QStringLiteral("Partner");
        c.googleTypeRaw = 6;
        c.oauthTypeRaw = 3;
        c.accessRoleRaw = -1;
        c.displayName = QStringLiteral("Ana");
        c.accountEmail = QStringLiteral("ana@example.org");
        c.accountGroups = QStringLiteral("admins");
        c.accountID = QStringLiteral("42");
        c.joinedAt = date;
        c.aiProviderRaw = 2;
        c.googleProject = QStringLiteral("proj");
        c.redirectURIs = QStringLiteral("https://a/cb\nhttps://b/cb");
        c.socialRaw = 10;
        c.loginURL = QStringLiteral("https://example.org/login");
        c.dbTypeRaw = 1;
        c.dbUsers = QStringLiteral("alice\nbob");
        c.domainScope = QStringLiteral("example.org");
        c.notes = QStringLiteral("notes");
        c.createdAt = date.addSecs(-3600);
        c.site = site;
    };

    QString uid;
    {
        auto store = openStore(path);
        ASSERT_TRUE(store);
        store::ModelContext& context = store->mainContext();
        SiteGroup* group =
            context.insert(std::make_unique<SiteGroup>(QStringLiteral("G"), -3, QStringLiteral("e37bd4")));
        Site* site = context.insert(std::make_unique<Site>());
        fillSite(*site, group);
        Credential* credential = context.insert(std::make_unique<Credential>());
        fillCredential(*credential, site);
        // The generated uid is kept so that the expected credential built later can carry the same
        // one.
        uid = credential->uid;
        auto sample = context.insert(
            std::make_unique<CheckSample>(date, SiteStatus::down, 0, big, small, -1, 9, QStringLiteral("x")));
        sample->site = site;
        ASSERT_TRUE(context.save().ok());
    }

    auto store = openStore(path);
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    ASSERT_EQ(context.fetch<SiteGroup>().size(), 1);
    SiteGroup* group = context.fetch<SiteGroup>()[0];
    EXPECT_EQ(group->name, QStringLiteral("G"));
    EXPECT_EQ(group->order, -3);
    EXPECT_EQ(group->colorHex, QStringLiteral("e37bd4"));

    ASSERT_EQ(context.fetch<Site>().size(), 1);
    Site* site = context.fetch<Site>()[0];
    // The expected site is filled by the same lambda, and every field the entity declares is
    // compared, so a field added later is covered without changing the test.
    Site expected;
    fillSite(expected, group);
    for (const auto& field : Site::entity().fields()) {
        SCOPED_TRACE(field->name().toStdString());
        EXPECT_FALSE(field->differs(*site, expected));
    }
    // An optional holding an empty byte array must come back as present and empty, not as absent.
    ASSERT_TRUE(site->recentJSON.has_value());
    EXPECT_TRUE(site->recentJSON->isEmpty());
    EXPECT_EQ(site->versionsCacheSource, site->versionsJSON); // transient: decoded from the stored bytes

    ASSERT_EQ(context.fetch<Credential>().size(), 1);
    Credential* credential = context.fetch<Credential>()[0];
    Credential expectedCredential(store::materialise);
    fillCredential(expectedCredential, site);
    expectedCredential.uid = uid;
    for (const auto& field : Credential::entity().fields()) {
        SCOPED_TRACE(field->name().toStdString());
        EXPECT_FALSE(field->differs(*credential, expectedCredential));
    }

    const auto samples = site->samples();
    ASSERT_EQ(samples.size(), 1);
    EXPECT_EQ(samples[0]->date, date);
    // The status is read back as its raw integer, 3 for SiteStatus::down.
    EXPECT_EQ(samples[0]->statusRaw, 3);
    EXPECT_EQ(samples[0]->responseMs, big);
    EXPECT_EQ(samples[0]->certDays, small);
    EXPECT_EQ(samples[0]->headers, -1);
    EXPECT_EQ(samples[0]->redirects, 9);
    EXPECT_EQ(samples[0]->error, QStringLiteral("x"));
    EXPECT_EQ(samples[0]->site, site);
    // Reading objects back leaves no pending changes in the context.
    EXPECT_FALSE(context.hasChanges());
}

TEST(Site, RecentSamplesAreNewestFirstAndStableForEqualDates)
{
    auto store = openStore();
    ASSERT_TRUE(store);
    store::ModelContext& context = store->mainContext();
    // Both sites have no group, which the constructor accepts as nullptr.
    Site* site = addSite(context, QStringLiteral("s"), QStringLiteral("https://s.example.org"), nullptr);
    Site* other = addSite(context, QStringLiteral("o"), QStringLiteral("https://o.example.org"), nullptr);
    const QDateTime t = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    // Codes 1 to 5 are made at minutes 0, 2, 1, 2 and 5, so codes 2 and 4 share a date.
    const std::pair<int, qint64> made[] = {{0, 1}, {2, 2}, {1, 3}, {2, 4}, {5, 5}}; // minutes, code
    for (const auto& [minutes, code] : made) {
        auto sample = context.insert(
            std::make_unique<CheckSample>(t.addSecs(60 * minutes), SiteStatus::ok, code, 0, -1, -1, 0, QString()));
        sample->site = site;
    }
    // A newer sample on another site must not appear in this site's list.
    auto foreign =
        context.insert(std::make_unique<CheckSample>(t.addDays(1), SiteStatus::ok, 99, 0, -1, -1, 0, QString()));
    foreign->site = other;
    ASSERT_TRUE(context.save().ok());
    // This sample stays unsaved but is still expected in the list, between minute 5 and minute 2.
    auto unsaved =
        context.insert(std::make_unique<CheckSample>(t.addSecs(60 * 3), SiteStatus::ok, 6, 0, -1, -1, 0, QString()));
    unsaved->site = site;

    QList<qint64> codes;
    for (const auto& sample : site->recentSamples()) {
        codes.append(sample->code);
    }
    // Newest first: 5 at minute 5, the unsaved 6 at minute 3, then 2 and 4 at minute 2 in
    // insertion order, then 3 and 1.
    EXPECT_EQ(codes, (QList<qint64>{5, 6, 2, 4, 3, 1}));
}

// A large store is read by several threads at once, and each site works out its domain and decodes its
// versions as it is read: every site comes back with its own, and an address or versions changed afterwards
// give the new ones, saved as any change.
TEST(AppSchema, SitesReadByTheOpensThreadsKnowTheirDomainAndVersionsAndFollowChanges)
{
    // Each host pattern gets i % 200 in place of %1. A two-part suffix keeps three labels, "www"
    // is dropped, an IP address is kept whole without its port, and empty labels and a trailing
    // dot are ignored.
    const struct
    {
        const char* url;
        const char* apex;
    } hosts[] = {
        {"https://shop-%1.example.co.uk/", "example.co.uk"},
        {"https://www.site%1.org/", "site%1.org"},
        {"http://10.0.%1.1:8080/", "10.0.%1.1"},
        {"https://a..b.name%1.fr./", "name%1.fr"},
    };
    // 2400 sites give 600 of each host pattern and 800 of each versions case.
    constexpr int siteCount = 2400;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Varnetholm.store"));
    {
        auto store = openStore(path);
        ASSERT_TRUE(store);
        for (int i = 0; i < siteCount; ++i) {
            const auto& host = hosts[i % 4];
            Site* site = addSite(store->mainContext(),
                                 QStringLiteral("Site %1").arg(i),
                                 QString::fromLatin1(host.url).arg(i % 200),
                                 nullptr);
            // i % 3 chooses between versions set through setVersions, stored JSON whose value is a
            // number and so decodes to no versions at all, and no versions set.
            if (i % 3 == 0) {
                site->setVersions({{QStringLiteral("WordPress"), QStringLiteral("6.%1").arg(i)}});
            } else if (i % 3 == 1) {
                site->versionsJSON = QByteArray("{\"WordPress\": 6}"); // unreadable: no versions at all
            }
        }
        ASSERT_TRUE(store->mainContext().save().ok());
    }
    {
        auto store = openStore(path);
        ASSERT_TRUE(store);
        const QList<Site*> sites = store->mainContext().fetch<Site>();
        ASSERT_EQ(sites.size(), siteCount);
        // These checks by index rely on fetch returning sites in the order they were inserted.
        for (int i = 0; i < siteCount; ++i) {
            ASSERT_EQ(sites[i]->apexDomain(), QString::fromLatin1(hosts[i % 4].apex).arg(i % 200)) << i;
            const QMap<QString, QString> expected =
                i % 3 == 0 ? QMap<QString, QString>{{QStringLiteral("WordPress"), QStringLiteral("6.%1").arg(i)}}
                           : QMap<QString, QString>();
            ASSERT_EQ(sites[i]->versions(), expected) << i;
        }
        // Changing the address directly is enough for apexDomain to give the new domain.
        sites[7]->urlString = QStringLiteral("https://blog.other.net/");
        EXPECT_EQ(sites[7]->apexDomain(), QStringLiteral("other.net"));
        sites[9]->versionsJSON = QByteArray("{\"Moodle\": \"4.1\"}");
        EXPECT_EQ(sites[9]->versions(), (QMap<QString, QString>{{QStringLiteral("Moodle"), QStringLiteral("4.1")}}));
        // This save is what makes both changes visible to the store opened next.
        ASSERT_TRUE(store->mainContext().save().ok());
    }
    auto store = openStore(path);
    ASSERT_TRUE(store);
    // Indexes 7 and 9 again rely on fetch keeping insertion order across reopening.
    EXPECT_EQ(store->mainContext().fetch<Site>().at(7)->urlString, QStringLiteral("https://blog.other.net/"));
    EXPECT_EQ(store->mainContext().fetch<Site>().at(9)->versions().value(QStringLiteral("Moodle")),
              QStringLiteral("4.1"));
}
