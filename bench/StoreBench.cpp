// The object store against hand-written prepared statements doing the same work, side by side in one run:
// opening a store of 1,000 sites, 5,000 credentials and 0 or 1,000,000 samples; the save after a run over
// all sites; the pruning of samples older than 30 days; and the memory that loading the sites and
// credentials adds. The ratios are printed at the end.
#include "RatioReporter.h"
#include "ResidentMemory.h"
#include "app/startup/AppSchema.h"
#include "model/sites/CheckSample.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <random>
#include <sqlite3.h>
#include <unistd.h>

namespace
{
// Builds two SQLite fixture files once, then times pairs of benchmarks that do the same job
// through the object store and through raw sqlite3 calls, and compares each pair in main by its
// registered run name. fixture() fills the first file through a ModelContext, copies it, and
// bulk-inserts check samples straight into the copy, so both files hold identical sites and
// credentials. Benchmarks that write work on a fresh copy, so the shared fixture files never
// change between benchmarks. Timing is paused around setup and teardown, so only the open, save or
// prune itself is measured. The hand-written side reads and writes the ZSITE, ZCREDENTIAL and
// ZCHECKSAMPLE tables that the store created for appSchema().
constexpr int siteCount = 1000;
constexpr int credentialCount = 5000;
// Also used as the benchmark argument, which is why the with-samples runs are named with the
// suffix "/1000000" in main.
constexpr int sampleCount = 1'000'000;
// Samples are spread evenly over this window, so the 30-day prune cutoff falls exactly halfway
// through them.
constexpr int historyDays = 60;

// A fixed instant rather than the clock, so sample dates, check times and the prune cutoff come
// out the same on every run.
const QDateTime now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

// The fixture files, made once per run.
struct Fixture
{
    // Holds both fixture files and every work copy; each path is built with path().
    QTemporaryDir folder;
    QString withoutSamples;
    QString withSamples;

    QString path(const QString& name) const
    {
        return folder.filePath(name);
    }
};

// Any fixture or setup failure ends the process, because every timing after it would measure a
// broken file.
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fixture: %s failed\n", what);
        std::abort();
    }
}

// Creates 20 groups, siteCount sites and credentialCount credentials, then saves them all in one
// save. Site i goes to group i % 20 with order i % 50.
void fillSites(store::ModelContext& context)
{
    // Fixed seed, so lastResponseMs takes the same values, between 0 and 899, in every run.
    std::mt19937 random(42);
    QList<SiteGroup*> groups;
    for (int g = 0; g < 20; ++g) {
        groups.append(context.insert(
            std::make_unique<SiteGroup>(QStringLiteral("Groupe %1").arg(g), g, QStringLiteral("4da3ff"))));
    }
    QList<Site*> sites;
    for (int i = 0; i < siteCount; ++i) {
        auto* site =
            context.insert(std::make_unique<Site>(QStringLiteral("Site numéro %1").arg(i),
                                                  QStringLiteral("https://www.site-%1.example.org/").arg(i),
                                                  QStringLiteral("https://www.site-%1.example.org/wp-admin/").arg(i),
                                                  QStringLiteral("WordPress"),
                                                  QString(120, QLatin1Char('n')),
                                                  i % 50,
                                                  200,
                                                  groups[i % groups.size()]));
        // Fills the JSON and last-check fields so each site row carries realistic text and blob
        // payloads for loading and saving.
        site->versionsJSON = QByteArrayLiteral("{\"PHP\":\"8.2.7\",\"WordPress\":\"6.5.2\",\"server\":\"nginx\"}");
        site->recentJSON = QByteArray(400, 'r');
        site->lastCheckedAt = now;
        site->lastStatusRaw = 1;
        site->lastCode = 200;
        site->lastResponseMs = qint64(random() % 900);
        site->lastCertDays = 60;
        site->lastHeaders = 4;
        site->latestPostTitle = QStringLiteral("Un article récent");
        site->latestPostDate = now.addDays(-3);
        sites.append(site);
    }
    for (int i = 0; i < credentialCount; ++i) {
        // Kinds cycle through nine values. Only odd i gets a site, sites[i % siteCount], so only
        // the 500 odd-index sites have credentials, five each: i = 1, 1001, 2001, 3001 and 4001
        // all point to site 1.
        auto* credential = context.insert(std::make_unique<Credential>(CredentialKind(i % 9),
                                                                       QStringLiteral("Accès %1").arg(i),
                                                                       i % 2 ? sites[i % siteCount] : nullptr));
        credential->username = QStringLiteral("utilisateur%1@example.org").arg(i);
        credential->hostText = QStringLiteral("mysql-%1.example.org").arg(i % 100);
        credential->notes = QString(60, QLatin1Char('c'));
        // Every third credential (i % 3 == 0) gets a domain scope; the rest get a null string.
        credential->domainScope = i % 3 ? QString() : QStringLiteral("example.org");
    }
    check(context.save().ok(), "save of sites and credentials");
}

// Writes sampleCount rows directly with raw SQLite, bypassing the store, so a million objects
// never have to be built. The rows use keys 1 to sampleCount, and their ZSITE values are 1 to
// siteCount, so this relies on the sites holding those keys.
void fillSamples(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK, "open for samples");
    // One transaction around all the inserts; without it each insert would commit on its own,
    // which is far slower.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK, "begin");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(
              db,
              "INSERT INTO ZCHECKSAMPLE (Z_PK, ZDATE, ZSTATUSRAW, ZCODE, ZRESPONSEMS, ZCERTDAYS, ZHEADERS, "
              "ZREDIRECTS, ZERROR, ZSITE) VALUES (?, ?, 1, 200, ?, 60, 4, 0, '', ?)",
              -1,
              &insert,
              nullptr)
              == SQLITE_OK,
          "prepare samples");
    // 60 days in milliseconds is 5,184,000,000. That divides evenly by sampleCount, so sample i is
    // dated first + 5,184 * i ms, and the qint64 product stays far below overflow.
    const qint64 span = qint64(historyDays) * 24 * 3600 * 1000;
    const qint64 first = now.toMSecsSinceEpoch() - span;
    for (int i = 0; i < sampleCount; ++i) {
        sqlite3_bind_int64(insert, 1, i + 1);
        // For example, i = 500,000 lands exactly 30 days before now. That makes i from 0 to
        // 499,999, exactly 500,000 rows, strictly older than the prune cutoff.
        sqlite3_bind_int64(insert, 2, first + span * i / sampleCount);
        sqlite3_bind_int64(insert, 3, i % 700);
        // Site keys cycle 1 to 1000, so every site gets 1,000 samples.
        sqlite3_bind_int64(insert, 4, (i % siteCount) + 1);
        check(sqlite3_step(insert) == SQLITE_DONE, "insert sample");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
    sqlite3_close(db);
}

// Builds the fixture on first call; the function-local static makes that happen once. main calls
// it before any benchmark, so building it is never part of a measured time or a memory baseline.
const Fixture& fixture()
{
    static Fixture* made = [] {
        auto* f = new Fixture;
        f->withoutSamples = f->path(QStringLiteral("without-samples.store"));
        f->withSamples = f->path(QStringLiteral("with-samples.store"));
        {
            // The block ends the opened store's lifetime before the file is copied below.
            auto opened = store::Store::open(f->withoutSamples, appSchema());
            check(opened.ok(), "create store");
            fillSites((*opened)->mainContext());
        }
        // The copy is taken before the samples go in, so the two files differ only in
        // ZCHECKSAMPLE.
        check(QFile::copy(f->withoutSamples, f->withSamples), "copy");
        fillSamples(f->withSamples);
        return f;
    }();
    return *made;
}

// Returns a fresh copy of source under the given name, so a benchmark that writes never alters the
// shared fixtures.
QString workCopy(const QString& source, const char* name)
{
    const QString path = fixture().path(QString::fromLatin1(name));
    // QFile::copy will not overwrite an existing file. A leftover -wal or -shm file from an
    // earlier copy would also be paired by SQLite with the new database file, so all three are
    // removed first.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        QFile::remove(path + QLatin1String(suffix));
    }
    check(QFile::copy(source, path), "work copy");
    return path;
}

// Maps the benchmark argument to a file: 0 gives the file without samples, and any other value
// gives the one with samples.
const QString& openFixture(int samples)
{
    return samples ? fixture().withSamples : fixture().withoutSamples;
}

// ---- opening -------------------------------------------------------------------------------------------

void BM_Open_Store(benchmark::State& state)
{
    // Each iteration opens and then drops the store, so the timing covers both opening and
    // closing.
    const QString path = openFixture(int(state.range(0)));
    for (auto _ : state) {
        auto opened = store::Store::open(path, appSchema());
        benchmark::DoNotOptimize(opened.ok());
    }
}

// Informational: the open plus the first fetch of every site and credential, which takes their saved images.
void BM_OpenAndFetchAll_Store(benchmark::State& state)
{
    const QString path = openFixture(int(state.range(0)));
    for (auto _ : state) {
        auto opened = store::Store::open(path, appSchema());
        // Fetching every site and credential builds all those objects, which is what separates
        // this case from a bare open.
        benchmark::DoNotOptimize((*opened)->mainContext().fetch<Site>().size());
        benchmark::DoNotOptimize((*opened)->mainContext().fetch<Credential>().size());
    }
}

sqlite3* openHandwritten(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK, "open");
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)
              == SQLITE_OK,
          "pragmas");
    return db;
}

// Reads the text before asking for its byte count, the order SQLite requires for the count to
// match the UTF-8 text. A NULL column gives a null QString.
QString textAt(sqlite3_stmt* s, int c)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(s, c)) : QString();
}

// Dates are stored as milliseconds since the epoch and read back as UTC; NULL becomes an empty
// optional.
std::optional<QDateTime> dateAt(sqlite3_stmt* s, int c)
{
    if (sqlite3_column_type(s, c) == SQLITE_NULL) {
        return std::nullopt;
    }
    return QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(s, c), Qt::UTC);
}

// Keeps NULL apart from an empty blob. sqlite3_column_blob returns a null pointer for a
// zero-length blob, hence the fallback to "".
std::optional<QByteArray> blobAt(sqlite3_stmt* s, int c)
{
    if (sqlite3_column_type(s, c) == SQLITE_NULL) {
        return std::nullopt;
    }
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, c));
    return QByteArray(p ? p : "", sqlite3_column_bytes(s, c));
}

// What a hand-written loader keeps: the same objects, found by key.
struct Loaded
{
    // These vectors own every object the loader builds; all pointers between objects point into
    // them.
    std::vector<std::unique_ptr<SiteGroup>> groups;
    std::vector<std::unique_ptr<Site>> sites;
    std::vector<std::unique_ptr<Credential>> credentials;
};

// Loads groups, then sites, then credentials, in that order, because each later table resolves its
// foreign keys through the key-to-pointer hashes filled by the earlier one.
Loaded loadHandwritten(sqlite3* db)
{
    Loaded loaded;
    // Non-owning maps from Z_PK to the object that was built, used only to resolve the ZGROUP and
    // ZSITE keys.
    QHash<qint64, SiteGroup*> groups;
    QHash<qint64, Site*> sites;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT Z_PK, ZNAME, ZORDER, ZCOLORHEX FROM ZSITEGROUP", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        auto group = std::make_unique<SiteGroup>(textAt(s, 1), sqlite3_column_int64(s, 2), textAt(s, 3));
        groups.insert(sqlite3_column_int64(s, 0), group.get());
        loaded.groups.push_back(std::move(group));
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db,
                       "SELECT Z_PK, ZNAME, ZURLSTRING, ZADMINURLSTRING, ZTECHNOLOGY, ZNOTES, ZORDER, ZISMONITORED, "
                       "ZEXPECTEDCODE, ZGAPROPERTY, ZGAPROPERTYNAME, ZWPUSERNAME, ZGROUP, ZCONTENTKINDRAW, ZCPOSTS, "
                       "ZCCOMMENTS, ZCMEDIA, ZCPAGES, ZDPOSTS, ZDCOMMENTS, ZDMEDIA, ZLATESTPOSTTITLE, ZLATESTPOSTDATE, "
                       "ZLATESTCOMMENTDATE, ZFORUMLASTACTIVITY, ZRECENTJSON, ZCONTENTCHECKEDAT, ZCONTENTERROR, "
                       "ZWOODETECTED, ZVERSIONSJSON, ZLASTSTATUSRAW, ZLASTCODE, ZLASTRESPONSEMS, ZLASTCERTDAYS, "
                       "ZLASTHEADERS, ZLASTREDIRECTS, ZLASTERROR, ZLASTCHECKEDAT FROM ZSITE",
                       -1,
                       &s,
                       nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        auto site = std::make_unique<Site>();
        site->name = textAt(s, 1);
        site->urlString = textAt(s, 2);
        site->adminURLString = textAt(s, 3);
        site->technology = textAt(s, 4);
        site->notes = textAt(s, 5);
        site->order = sqlite3_column_int64(s, 6);
        site->isMonitored = sqlite3_column_int64(s, 7) != 0;
        site->expectedCode = sqlite3_column_int64(s, 8);
        site->gaProperty = textAt(s, 9);
        site->gaPropertyName = textAt(s, 10);
        site->wpUsername = textAt(s, 11);
        // QHash::value returns a null pointer for a key it lacks, so a NULL or unknown group key
        // leaves the site without a group.
        site->group = groups.value(sqlite3_column_int64(s, 12));
        site->contentKindRaw = sqlite3_column_int64(s, 13);
        site->cPosts = sqlite3_column_int64(s, 14);
        site->cComments = sqlite3_column_int64(s, 15);
        site->cMedia = sqlite3_column_int64(s, 16);
        site->cPages = sqlite3_column_int64(s, 17);
        site->dPosts = sqlite3_column_int64(s, 18);
        site->dComments = sqlite3_column_int64(s, 19);
        site->dMedia = sqlite3_column_int64(s, 20);
        site->latestPostTitle = textAt(s, 21);
        site->latestPostDate = dateAt(s, 22);
        site->latestCommentDate = dateAt(s, 23);
        site->forumLastActivity = dateAt(s, 24);
        site->recentJSON = blobAt(s, 25);
        site->contentCheckedAt = dateAt(s, 26);
        site->contentError = textAt(s, 27);
        site->wooDetected = sqlite3_column_int64(s, 28) != 0;
        site->versionsJSON = blobAt(s, 29);
        site->lastStatusRaw = sqlite3_column_int64(s, 30);
        site->lastCode = sqlite3_column_int64(s, 31);
        site->lastResponseMs = sqlite3_column_int64(s, 32);
        site->lastCertDays = sqlite3_column_int64(s, 33);
        site->lastHeaders = sqlite3_column_int64(s, 34);
        site->lastRedirects = sqlite3_column_int64(s, 35);
        site->lastError = textAt(s, 36);
        site->lastCheckedAt = dateAt(s, 37);
        // Keyed by Z_PK (column 0), which the site object itself does not keep.
        sites.insert(sqlite3_column_int64(s, 0), site.get());
        loaded.sites.push_back(std::move(site));
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db,
                       "SELECT Z_PK, ZUID, ZKINDRAW, ZLABEL, ZUSERNAME, ZHOSTTEXT, ZPORT, ZDATABASENAME, ZPUBLICKEY, "
                       "ZPARTNER, ZGOOGLETYPERAW, ZOAUTHTYPERAW, ZACCESSROLERAW, ZDISPLAYNAME, ZACCOUNTEMAIL, "
                       "ZACCOUNTGROUPS, ZACCOUNTID, ZJOINEDAT, ZAIPROVIDERRAW, ZGOOGLEPROJECT, ZREDIRECTURIS, "
                       "ZSOCIALRAW, ZLOGINURL, ZDBTYPERAW, ZDBUSERS, ZDOMAINSCOPE, ZNOTES, ZCREATEDAT, ZSITE "
                       "FROM ZCREDENTIAL",
                       -1,
                       &s,
                       nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        auto c = std::make_unique<Credential>(store::materialise);
        c->uid = textAt(s, 1);
        c->kindRaw = sqlite3_column_int64(s, 2);
        c->label = textAt(s, 3);
        c->username = textAt(s, 4);
        c->hostText = textAt(s, 5);
        c->port = sqlite3_column_int64(s, 6);
        c->databaseName = textAt(s, 7);
        c->publicKey = textAt(s, 8);
        c->partner = textAt(s, 9);
        c->googleTypeRaw = sqlite3_column_int64(s, 10);
        c->oauthTypeRaw = sqlite3_column_int64(s, 11);
        c->accessRoleRaw = sqlite3_column_int64(s, 12);
        c->displayName = textAt(s, 13);
        c->accountEmail = textAt(s, 14);
        c->accountGroups = textAt(s, 15);
        c->accountID = textAt(s, 16);
        c->joinedAt = dateAt(s, 17);
        c->aiProviderRaw = sqlite3_column_int64(s, 18);
        c->googleProject = textAt(s, 19);
        c->redirectURIs = textAt(s, 20);
        c->socialRaw = sqlite3_column_int64(s, 21);
        c->loginURL = textAt(s, 22);
        c->dbTypeRaw = sqlite3_column_int64(s, 23);
        c->dbUsers = textAt(s, 24);
        c->domainScope = textAt(s, 25);
        c->notes = textAt(s, 26);
        // A NULL creation date becomes an invalid QDateTime, since this field is not optional.
        c->createdAt = dateAt(s, 27).value_or(QDateTime());
        // Odd-numbered credentials get their site back; the rest have a NULL ZSITE and resolve to
        // no site.
        c->site = sites.value(sqlite3_column_int64(s, 28));
        loaded.credentials.push_back(std::move(c));
    }
    sqlite3_finalize(s);
    return loaded;
}

void BM_Open_Handwritten(benchmark::State& state)
{
    const QString path = openFixture(int(state.range(0)));
    for (auto _ : state) {
        sqlite3* db = openHandwritten(path);
        Loaded loaded = loadHandwritten(db);
        benchmark::DoNotOptimize(loaded.credentials.size());
        sqlite3_close(db);
    }
}

// ---- the save after a run over all sites -----------------------------------------------------------------

void BM_SaveAfterRun_Store(benchmark::State& state)
{
    // The store stays open across all 30 iterations, so each round's changes and samples build on
    // the file left by the last round.
    const QString path = workCopy(fixture().withSamples, "save-store.store");
    auto opened = store::Store::open(path, appSchema());
    check(opened.ok(), "open for save");
    store::ModelContext& context = (*opened)->mainContext();
    const QList<Site*> sites = context.fetch<Site>();
    int round = 0;
    for (auto _ : state) {
        // All the model changes happen with timing paused; only the save below is measured.
        state.PauseTiming();
        ++round;
        // Each round's check time is 60 seconds later than the last, so lastCheckedAt changes on
        // every site too.
        const QDateTime checkedAt = now.addSecs(round * 60);
        std::vector<std::shared_ptr<CheckSample>> added;
        for (Site* site : sites) {
            // Alternates by round. Odd rounds give status 2, code 200 and no error, and even
            // rounds give status 1, code 503 and "HTTP 503". Round 1, for example, sets response
            // 101 ms and 1 redirect. Because every round changes all sites, every save has work to
            // do.
            site->lastStatusRaw = 1 + round % 2;
            site->lastCode = round % 2 ? 200 : 503;
            site->lastResponseMs = 100 + round;
            site->lastCertDays = 59;
            site->lastHeaders = 5;
            site->lastRedirects = round % 3;
            site->lastError = round % 2 ? QString() : QStringLiteral("HTTP 503");
            site->lastCheckedAt = checkedAt;
            auto sample = context.insert(std::make_unique<CheckSample>(checkedAt,
                                                                       SiteStatus::ok,
                                                                       site->lastCode,
                                                                       site->lastResponseMs,
                                                                       59,
                                                                       5,
                                                                       site->lastRedirects,
                                                                       site->lastError));
            sample->site = site;
            // Holds the returned samples until the end of the iteration.
            added.push_back(std::move(sample));
        }
        state.ResumeTiming();
        // What enregistrer does.
        const bool saved = context.hasChanges() && context.save().ok();
        benchmark::DoNotOptimize(saved);
    }
}

void BM_SaveAfterRun_Handwritten(benchmark::State& state)
{
    const QString path = workCopy(fixture().withSamples, "save-handwritten.store");
    sqlite3* db = openHandwritten(path);
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* insert = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be reused many times. Both
    // statements are prepared once, outside the loop.
    sqlite3_prepare_v3(db,
                       "UPDATE ZSITE SET ZLASTSTATUSRAW = ?, ZLASTCODE = ?, ZLASTRESPONSEMS = ?, ZLASTCERTDAYS = ?, "
                       "ZLASTHEADERS = ?, ZLASTREDIRECTS = ?, ZLASTERROR = ?, ZLASTCHECKEDAT = ? WHERE Z_PK = ?",
                       -1,
                       SQLITE_PREPARE_PERSISTENT,
                       &update,
                       nullptr);
    sqlite3_prepare_v3(db,
                       "INSERT INTO ZCHECKSAMPLE (Z_PK, ZDATE, ZSTATUSRAW, ZCODE, ZRESPONSEMS, ZCERTDAYS, ZHEADERS, "
                       "ZREDIRECTS, ZERROR, ZSITE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1,
                       SQLITE_PREPARE_PERSISTENT,
                       &insert,
                       nullptr);
    // Continues after the fixture's keys 1 to sampleCount. After 30 rounds of 1,000 inserts, keys
    // up to 1,030,000 are used.
    qint64 nextSample = sampleCount + 1;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const qint64 checkedAt = now.addSecs(round * 60).toMSecsSinceEpoch();
        // In odd rounds this is empty and is bound as zero-length text rather than NULL, matching
        // the '' the fixture writes.
        const QByteArray error = round % 2 ? QByteArray() : QByteArrayLiteral("HTTP 503");
        // One write transaction per round, taken at once, so the 1,000 updates and 1,000 inserts
        // commit together, as a single save would.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (qint64 pk = 1; pk <= siteCount; ++pk) {
            sqlite3_bind_int64(update, 1, 1 + round % 2);
            sqlite3_bind_int64(update, 2, round % 2 ? 200 : 503);
            sqlite3_bind_int64(update, 3, 100 + round);
            sqlite3_bind_int64(update, 4, 59);
            sqlite3_bind_int64(update, 5, 5);
            sqlite3_bind_int64(update, 6, round % 3);
            // SQLITE_TRANSIENT makes SQLite copy the bytes when binding.
            sqlite3_bind_text(update, 7, error.constData(), int(error.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(update, 8, checkedAt);
            sqlite3_bind_int64(update, 9, pk);
            sqlite3_step(update);
            sqlite3_reset(update);
            sqlite3_bind_int64(insert, 1, nextSample++);
            sqlite3_bind_int64(insert, 2, checkedAt);
            sqlite3_bind_int64(insert, 3, 1);
            sqlite3_bind_int64(insert, 4, round % 2 ? 200 : 503);
            sqlite3_bind_int64(insert, 5, 100 + round);
            sqlite3_bind_int64(insert, 6, 59);
            sqlite3_bind_int64(insert, 7, 5);
            sqlite3_bind_int64(insert, 8, round % 3);
            sqlite3_bind_text(insert, 9, error.constData(), int(error.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 10, pk);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(update);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// ---- pruning samples older than 30 days ------------------------------------------------------------------

void BM_Prune_Store(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration prunes a fresh copy, so every run deletes the same 500,000 rows; the copy
        // and the open stay outside the timing.
        auto opened = store::Store::open(workCopy(fixture().withSamples, "prune-store.store"), appSchema());
        check(opened.ok(), "open for prune");
        state.ResumeTiming();
        // The cutoff is now minus 30 days, and the comparison is strict, so a sample dated exactly
        // at the cutoff stays.
        const auto pruned = (*opened)->mainContext().prune(
            store::Query<CheckSample>().where(&CheckSample::date, store::Op::less, now.addDays(-30)));
        benchmark::DoNotOptimize(pruned.ok());
        state.PauseTiming();
        check(pruned.ok() && *pruned > 0, "prune");
        // Replacing the result with an Error drops the opened store while timing is paused, so its
        // close is not measured and the next iteration can replace the file.
        opened = Error{};
        state.ResumeTiming();
    }
}

void BM_Prune_BareDelete(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = openHandwritten(workCopy(fixture().withSamples, "prune-bare.store"));
        state.ResumeTiming();
        sqlite3_stmt* remove = nullptr;
        // The statement is prepared inside the timed region, so the comparison covers the whole
        // delete, not just its execution.
        sqlite3_prepare_v2(db, "DELETE FROM ZCHECKSAMPLE WHERE ZDATE < ?", -1, &remove, nullptr);
        sqlite3_bind_int64(remove, 1, now.addDays(-30).toMSecsSinceEpoch());
        check(sqlite3_step(remove) == SQLITE_DONE, "bare delete");
        sqlite3_finalize(remove);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

// ---- memory --------------------------------------------------------------------------------------------

double residentMegabytes()
{
    // Divides by 1,048,576, so the result is in mebibytes.
    return double(residentBytes()) / (1024.0 * 1024.0);
}

double heapMegabytes()
{
    // uordblks is the number of bytes glibc malloc currently has allocated, which is independent
    // of whether freed pages have been returned to the system.
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

void BM_Memory_LoadSitesAndCredentials(benchmark::State& state)
{
    // Opened directly rather than through a work copy.
    const QString path = fixture().withSamples;
    for (auto _ : state) {
        // Memory freed by the fixture's making goes back to the system first, so what the open adds shows.
        malloc_trim(0);
        const double rssBefore = residentMegabytes();
        const double heapBefore = heapMegabytes();
        auto opened = store::Store::open(path, appSchema());
        check(opened.ok(), "open for memory");
        // The first pair of counters is what the open alone adds. The second pair, below, is
        // measured from the same baseline, so it includes the open as well as the fetch.
        state.counters["rss_added_MB"] = residentMegabytes() - rssBefore;
        state.counters["heap_added_MB"] = heapMegabytes() - heapBefore;
        // And once every object has been handed out, with its saved image.
        benchmark::DoNotOptimize((*opened)->mainContext().fetch<Site>().size());
        benchmark::DoNotOptimize((*opened)->mainContext().fetch<Credential>().size());
        state.counters["rss_fetched_MB"] = residentMegabytes() - rssBefore;
        state.counters["heap_fetched_MB"] = heapMegabytes() - heapBefore;
    }
}

// The memory case first, while the process has not yet grown and freed much.
BENCHMARK(BM_Memory_LoadSitesAndCredentials)->Iterations(1)->Unit(benchmark::kMillisecond);
// Arg(0) and Arg(sampleCount) give the run names ending in "/0" and "/1000000" that main looks up.
BENCHMARK(BM_Open_Store)->Arg(0)->Arg(sampleCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_Handwritten)->Arg(0)->Arg(sampleCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndFetchAll_Store)->Arg(sampleCount)->Unit(benchmark::kMillisecond);
// A fixed iteration count adds the suffix "/iterations:30" to the run name, which main must match
// exactly.
BENCHMARK(BM_SaveAfterRun_Store)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAfterRun_Handwritten)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prune_Store)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prune_BareDelete)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Builds the fixture before any benchmark runs, so no timing or memory baseline includes it.
    fixture();
    RatioReporter reporter;
    // The reporter receives every run's results, so the ratios below can be printed after all the
    // benchmarks have finished.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // Each call names a label, then two run names that must match the registered runs exactly.
    reporter.printRatio("open, 0 samples", "BM_Open_Store/0", "BM_Open_Handwritten/0", 2.0);
    reporter.printRatio("open, 1,000,000 samples", "BM_Open_Store/1000000", "BM_Open_Handwritten/1000000", 2.0);
    reporter.printRatio("open, 1,000,000 samples vs 0 samples", "BM_Open_Store/1000000", "BM_Open_Store/0", 1.2);
    reporter.printRatio("open and first fetch of everything",
                        "BM_OpenAndFetchAll_Store/1000000",
                        "BM_Open_Handwritten/1000000",
                        0);
    reporter.printRatio("save after a run over all sites",
                        "BM_SaveAfterRun_Store/iterations:30",
                        "BM_SaveAfterRun_Handwritten/iterations:30",
                        2.0);
    reporter.printRatio("prune samples older than 30 days",
                        "BM_Prune_Store/iterations:5",
                        "BM_Prune_BareDelete/iterations:5",
                        1.5);
    benchmark::Shutdown();
    return 0;
}
