// An all-sites run over 1,000 monitored sites whose probe answers at once, against the bare SQL writes the
// same run leaves in the file, side by side: the monitor's own cost per site (deriving, applying, the
// sample, the pruning, the save, the task group and the 0.3 s spacing on a virtual clock) must stay within
// three times the cost of those writes. The ratio is printed at the end.
#include "RatioReporter.h"
#include "app/startup/AppSchema.h"
#include "model/AppSettings.h"
#include "model/sites/CheckSample.h"
#include "model/sites/Site.h"
#include "monitor/Monitor.h"
#include "platform/async/Detach.h"
#include "platform/async/VirtualClock.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <sqlite3.h>

using namespace std::chrono_literals;

namespace
{
// The per_site counters and the closing per-site figures divide by this count.
constexpr int siteCount = 1000;
constexpr int samplesPerSite = 200; // spread over historyDays + 1 days: the run prunes the oldest day
// main also hands this value to the app settings, and the bare writes derive their pruning cutoff
// from it.
constexpr int historyDays = 30;

// A fixed instant shared by the seeded data, the monitor's clock function and the bare cutoff, so
// every run sees the same dates.
const QDateTime now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

// A failed setup step prints its name and aborts the whole process, so no benchmark runs on a
// half-built store.
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fixture: %s failed\n", what);
        std::abort();
    }
}

// The seeded store is built once in a temporary folder, and each run works on a fresh copy of it.
struct Fixture
{
    QTemporaryDir folder;
    QString store;

    // The previous copy and its -wal and -shm files are removed first, because QFile::copy does
    // not overwrite, and leftovers from the last run must not sit beside the new file.
    QString workCopy(const char* name) const
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        for (const char* suffix : {"", "-wal", "-shm"}) {
            QFile::remove(path + QLatin1String(suffix));
        }
        check(QFile::copy(store, path), "work copy");
        return path;
    }
};

// Writes siteCount × samplesPerSite = 200,000 sample rows in one transaction through one prepared
// statement, directly with SQLite.
void fillSamples(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK, "open for samples");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK, "begin");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO ZCHECKSAMPLE (ZDATE, ZSTATUSRAW, ZCODE, ZRESPONSEMS, ZCERTDAYS, ZHEADERS, "
                             "ZREDIRECTS, ZERROR, ZSITE) VALUES (?, 1, 200, ?, 60, 4, 0, '', ?)",
                             -1,
                             &insert,
                             nullptr)
              == SQLITE_OK,
          "prepare samples");
    // The span is 31 days, which is 2,678,400,000 ms. Sample i of a site is dated first + i ×
    // 13,392,000 ms, plus the site number in ms so that dates differ between sites.
    const qint64 span = qint64(historyDays + 1) * 24 * 3600 * 1000;
    const qint64 first = now.toMSecsSinceEpoch() - span;
    for (int site = 1; site <= siteCount; ++site) {
        for (int i = 0; i < samplesPerSite; ++i) {
            sqlite3_bind_int64(insert, 1, first + span * i / samplesPerSite + site);
            // Because i stays below 200, this gives response times 0 to 199.
            sqlite3_bind_int64(insert, 2, i % 700);
            sqlite3_bind_int64(insert, 3, site);
            check(sqlite3_step(insert) == SQLITE_DONE, "insert sample");
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
    sqlite3_close(db);
}

// Built on the first call and never freed; main calls it before any benchmark, so seeding is never
// measured.
const Fixture& fixture()
{
    static Fixture* made = [] {
        auto* f = new Fixture;
        f->store = f->folder.filePath(QStringLiteral("monitor.store"));
        {
            auto opened = store::Store::open(f->store, appSchema());
            check(opened.ok(), "create store");
            store::ModelContext& context = (*opened)->mainContext();
            for (int i = 0; i < siteCount; ++i) {
                auto* site =
                    context.insert(std::make_unique<Site>(QStringLiteral("Site %1").arg(i),
                                                          QStringLiteral("https://site-%1.example.org/").arg(i),
                                                          QString(),
                                                          QStringLiteral("WordPress"),
                                                          QString(),
                                                          i,
                                                          200,
                                                          nullptr));
                // Every site starts healthy, with the same PHP and WordPress versions that
                // healthy() reports.
                site->lastStatusRaw = qint64(SiteStatus::ok);
                site->lastCode = 200;
                site->lastCertDays = 60;
                site->lastHeaders = 4;
                // Last checked 900 s, that is 15 minutes, before now.
                site->lastCheckedAt = now.addSecs(-900);
                site->versionsJSON = QByteArrayLiteral("{\"PHP\":\"8.2.7\",\"WordPress\":\"6.5.2\"}");
            }
            check(context.save().ok(), "save sites");
        }
        fillSamples(f->store);
        return f;
    }();
    return *made;
}

// What every probe of the run answers: healthy, with the versions the sites already have.
ProbeResult healthy()
{
    ProbeResult result;
    result.code = 200;
    result.ms = 180;
    // These values differ from the seeded 60 days and 4 headers, so the run has last-check fields
    // to change.
    result.certDays = 59;
    result.headers = 5;
    result.versions = {{QStringLiteral("PHP"), QStringLiteral("8.2.7")},
                       {QStringLiteral("WordPress"), QStringLiteral("6.5.2")}};
    return result;
}

// Completes with healthy() without awaiting anything, so a probe costs no network time.
QCoro::Task<ProbeResult> answerAtOnce(Url url)
{
    Q_UNUSED(url)
    co_return healthy();
}

// Copying, opening, fetching and building the monitor all happen with timing paused; only checkAll
// and the clock advance are measured.
void BM_AllSitesRun_Monitor(benchmark::State& state)
{
    qint64 samplesAfter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto opened = store::Store::open(fixture().workCopy("run-monitor.store"), appSchema());
        check(opened.ok(), "open for the run");
        store::ModelContext& context = (*opened)->mainContext();
        // As in the app, where the sites list has handed the records out already.
        check(context.fetch<Site>().size() == siteCount, "sites");
        VirtualClock clock;
        Monitor::Environment environment;
        environment.clock = &clock;
        environment.probe = answerAtOnce;
        environment.now = [] {
            return now;
        };
        Monitor monitor(std::move(environment));
        state.ResumeTiming();

        // The run is started without being awaited and proceeds as the virtual clock is advanced
        // on the next line.
        async::detach(monitor.checkAll(context));
        // One step covers every 0.3 s spacing of the run: a sleeper that sleeps again within it runs on.
        clock.advance(std::chrono::hours(1));

        state.PauseTiming();
        // These checks prove the whole run finished inside the measured span and that its changes
        // were saved.
        check(!monitor.isRunning() && monitor.progressDone() == siteCount, "run ended");
        check(!context.hasChanges(), "run saved");
        auto count = (*opened)->select(QStringLiteral("SELECT COUNT(*) FROM ZCHECKSAMPLE"));
        check(count.ok(), "count");
        samplesAfter = (*count)[0][0].toLongLong();
        // Replacing the result with an error releases the store, so the next iteration's workCopy
        // can remove the file.
        opened = Error{};
        state.ResumeTiming();
    }
    state.counters["samples_after"] = double(samplesAfter);
    // Inverted rate: measured time divided by the number of sites handled. For example, 20 runs
    // totalling 10 s give 0.5 ms per site.
    state.counters["per_site"] = benchmark::Counter(double(siteCount) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same writes by hand: each site's eight last-check fields, its sample and its pruning, in one
// transaction with prepared statements.
void BM_AllSitesRun_BareWrites(benchmark::State& state)
{
    qint64 samplesAfter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = nullptr;
        // Read-write only, without the create flag, so the copy made by workCopy must already
        // exist.
        check(sqlite3_open_v2(fixture().workCopy("run-bare.store").toUtf8().constData(),
                              &db,
                              SQLITE_OPEN_READWRITE,
                              nullptr)
                  == SQLITE_OK,
              "open bare");
        // Set while timing is paused, so the timed writes commit in WAL mode with NORMAL syncing
        // rather than under SQLite's defaults.
        check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)
                  == SQLITE_OK,
              "pragmas");
        state.ResumeTiming();

        // Preparing the statements falls inside the timed span.
        sqlite3_stmt* update = nullptr;
        sqlite3_stmt* insert = nullptr;
        sqlite3_stmt* prune = nullptr;
        sqlite3_prepare_v2(
            db,
            "UPDATE ZSITE SET ZLASTSTATUSRAW = ?, ZLASTCODE = ?, ZLASTRESPONSEMS = ?, ZLASTCERTDAYS = ?, "
            "ZLASTHEADERS = ?, ZLASTREDIRECTS = ?, ZLASTERROR = ?, ZLASTCHECKEDAT = ? WHERE Z_PK = ?",
            -1,
            &update,
            nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO ZCHECKSAMPLE (ZDATE, ZSTATUSRAW, ZCODE, ZRESPONSEMS, ZCERTDAYS, ZHEADERS, "
                           "ZREDIRECTS, ZERROR, ZSITE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1,
                           &insert,
                           nullptr);
        sqlite3_prepare_v2(db, "DELETE FROM ZCHECKSAMPLE WHERE ZSITE = ? AND ZDATE < ?", -1, &prune, nullptr);
        const ProbeResult result = healthy();
        const qint64 checkedAt = now.toMSecsSinceEpoch();
        // The cutoff is 30 days before now, one day after the first sample. Samples 0 to 6 of each
        // site fall before it (6 × 13,392,000 = 80,352,000 ms is under one day, 7 × that is not).
        // So 7,000 rows go, 1,000 are added, and 194,000 remain.
        const qint64 cutoff = now.addDays(-historyDays).toMSecsSinceEpoch();
        // IMMEDIATE takes the write lock at once, and all 1,000 sites share this one transaction
        // and its single commit.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // Keys 1 to siteCount, the same values fillSamples stored in ZSITE.
        for (qint64 pk = 1; pk <= siteCount; ++pk) {
            sqlite3_bind_int64(update, 1, 1);
            sqlite3_bind_int64(update, 2, result.code);
            sqlite3_bind_int64(update, 3, result.ms);
            sqlite3_bind_int64(update, 4, result.certDays);
            sqlite3_bind_int64(update, 5, result.headers);
            sqlite3_bind_int64(update, 6, result.redirects);
            sqlite3_bind_text(update, 7, "", 0, SQLITE_STATIC);
            sqlite3_bind_int64(update, 8, checkedAt);
            sqlite3_bind_int64(update, 9, pk);
            sqlite3_step(update);
            sqlite3_reset(update);
            sqlite3_bind_int64(insert, 1, checkedAt);
            sqlite3_bind_int64(insert, 2, 1);
            sqlite3_bind_int64(insert, 3, result.code);
            sqlite3_bind_int64(insert, 4, result.ms);
            sqlite3_bind_int64(insert, 5, result.certDays);
            sqlite3_bind_int64(insert, 6, result.headers);
            sqlite3_bind_int64(insert, 7, result.redirects);
            sqlite3_bind_text(insert, 8, "", 0, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 9, pk);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            sqlite3_bind_int64(prune, 1, pk);
            sqlite3_bind_int64(prune, 2, cutoff);
            sqlite3_step(prune);
            sqlite3_reset(prune);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(update);
        sqlite3_finalize(insert);
        sqlite3_finalize(prune);

        // Counting the remaining samples is not timed.
        state.PauseTiming();
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM ZCHECKSAMPLE", -1, &count, nullptr);
        check(sqlite3_step(count) == SQLITE_ROW, "count");
        samplesAfter = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.counters["samples_after"] = double(samplesAfter);
    state.counters["per_site"] = benchmark::Counter(double(siteCount) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A fixed count of 20 adds the "/iterations:20" suffix that main uses to look up the results.
BENCHMARK(BM_AllSitesRun_Monitor)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllSitesRun_BareWrites)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Settings and the app folder go to a folder of the run, never to the user's.
    QTemporaryDir home;
    check(home.isValid(), "home folder");
    // Set before the application object exists, so the settings and data paths resolve inside the
    // temporary folder.
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        qputenv(variable, home.filePath(QString::fromLatin1(variable)).toLocal8Bit());
    }
    QCoreApplication app(argc, argv);
    // Gives the monitor the same history length from which the bare writes derive their cutoff.
    AppSettings::shared().setHistoriqueJours(historyDays);

    benchmark::Initialize(&argc, argv);
    // Builds the seeded store before any measurement starts.
    fixture();
    // The ratio compares CPU time rather than wall time.
    RatioReporter reporter(RatioReporter::Measure::cpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const std::string ours = "BM_AllSitesRun_Monitor/iterations:20";
    const std::string bare = "BM_AllSitesRun_BareWrites/iterations:20";
    // The target of 3.0 is the one stated at the top of the file.
    reporter.printRatio("all-sites run, CPU per site", ours, bare, 3.0);
    // Run time in ms × 1000 / 1000 sites gives µs per site: for example, a 400 ms run is 400 µs
    // per site.
    std::printf("%-44s %8.1f us per site, bare writes %.1f us per site\n",
                "",
                reporter.time(ours) * 1000.0 / siteCount,
                reporter.time(bare) * 1000.0 / siteCount);
    benchmark::Shutdown();
    return 0;
}
