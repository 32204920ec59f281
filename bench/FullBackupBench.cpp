// The full backup run with an age key, for a store of 1,000 sites, 5,000 entries with secrets (keychain in
// memory) and 1,000,000 check samples, against hand-written code doing the same work side by side in one run:
// VACUUM INTO and a raw deflate with zlib, the age command over each of the six files, then git add -A and
// git commit. Also the resident memory the run adds at its peak, against the size of the snapshot, and the
// longest stretch during which the GUI thread did not turn its event loop.
#include "RatioReporter.h"
#include "ResidentMemory.h"
#include "app/startup/AppSchema.h"
#include "backup/SauvegardeComplete.h"
#include "backup/SauvegardeGit.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "model/vault/Credential.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "vault/Vault.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <zlib.h>

namespace
{
// `makeStore` checks that exactly `fullEntryCount` entries load back.
constexpr int fullSiteCount = 1000;
constexpr int fullEntryCount = 5000;
constexpr int fullSampleCount = 1'000'000;

// Any failed step prints what failed and aborts, so no benchmark goes on with a half-built fixture
// or a run that did not finish.
void fullCheck(bool ok, const char* what, const QString& detail = QString())
{
    if (!ok) {
        std::fprintf(stderr, "full backup bench: %s failed %s\n", what, qPrintable(detail));
        std::abort();
    }
}

void fullExec(store::Store& store, const QString& sql)
{
    const Result<void> done = store.exec(sql);
    fullCheck(done.ok(), "fixture SQL", done.errorMessage());
}

// Runs a tool to its end; its exit status must be 0.
QByteArray fullTool(const QString& program, const QStringList& arguments, const QString& folder = QString())
{
    // When `folder` is empty, QProcess starts the tool in the current directory.
    // `waitForFinished(-1)` has no timeout and returns false if the program could not start, so a
    // missing tool aborts here.
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    fullCheck(process.waitForFinished(-1) && process.exitCode() == 0,
              "tool",
              program + QLatin1Char(' ') + arguments.join(u' '));
    return process.readAllStandardOutput();
}

struct FullBackupFixture
{
    // Every path the bench writes sits under this folder: data, config, home, both repositories
    // and the temporary files. QTemporaryDir removes it when the fixture is destroyed.
    QTemporaryDir folder;
    MemoryKeychain keychain;
    std::unique_ptr<store::Store> store;
    QString recipient;
    SauvegardeGit::Paquet plain; // the six plain contents, for the hand-written side
    // This is the size of one snapshot of the base, and `main` divides the peak memory added by
    // it.
    qint64 snapshotBytes = 0;

    FullBackupFixture()
    {
        fullCheck(folder.isValid(), "temporary folder");
        // Before anything reads them: the app folder, the settings and git's HOME are the bench's own.
        qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("HOME", folder.filePath(QStringLiteral("home")).toLocal8Bit());
        fullCheck(QDir().mkpath(folder.filePath(QStringLiteral("home"))), "home");
        // One identity for both sides' commits: the bench's HOME has no git configuration.
        qputenv("GIT_AUTHOR_NAME", "Varnetholm bench");
        qputenv("GIT_AUTHOR_EMAIL", "bench@example.test");
        qputenv("GIT_COMMITTER_NAME", "Varnetholm bench");
        qputenv("GIT_COMMITTER_EMAIL", "bench@example.test");
        // The backend is set before `makeStore`, which stores the entries' secrets.
        Keychain::setBackend(&keychain);
        makeStore();

        const QList<QByteArray> keygen = fullTool(QStringLiteral("age-keygen"), {}).split('\n');
        for (const QByteArray& line : keygen) {
            if (line.startsWith("# public key: ")) {
                // The 14 characters of "# public key: " are skipped, leaving the recipient. If
                // several lines matched, the last one would win. The rest of the tool's output is
                // not kept.
                recipient = QString::fromLatin1(line.mid(14));
            }
        }
        fullCheck(!recipient.isEmpty(), "age-keygen");
        // The run under test writes under "ours" and the hand-written side under "hand", so the
        // two never commit to the same repository.
        AppSettings::shared().setBackupDir(folder.filePath(QStringLiteral("ours")));
        AppSettings::shared().setAgePublicKey(recipient);

        // The six plain contents are collected once, here. The hand-written side's time therefore
        // excludes collection, which the run under test does on each iteration.
        const SauvegardeGit::Releve releve = SauvegardeGit::relever(store->mainContext(), true);
        Result<SauvegardeGit::Paquet> paquet = SauvegardeGit::collecter(releve);
        fullCheck(paquet.ok(), "collection", paquet.ok() ? QString() : paquet.errorMessage());
        plain = std::move(*paquet);

        const QString copy = folder.filePath(QStringLiteral("measure.sqlite"));
        // The snapshot is made once only to learn its size, then removed.
        fullCheck(SauvegardeComplete::instantane(SauvegardeComplete::baseActive(), copy).ok(), "snapshot");
        snapshotBytes = QFileInfo(copy).size();
        QFile::remove(copy);

        const QString hand = folder.filePath(QStringLiteral("hand/Coffre"));
        fullCheck(QDir().mkpath(hand), "hand folder");
        // The hand-written repository is initialised once, and each iteration then commits a new
        // run folder into it.
        fullTool(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q")}, hand);
    }

    // The rows are written in SQL so that the fixture takes seconds; the store made the tables and reads the
    // sites and entries back when opened again.
    void makeStore()
    {
        // The folder must exist before the store file inside it is opened.
        fullCheck(QDir().mkpath(SauvegardeComplete::dossierApp()), "app folder");
        {
            // The inner scope closes this first handle before the store is opened again below.
            auto opened = store::Store::open(SauvegardeComplete::baseActive(), appSchema());
            fullCheck(opened.ok(), "store", opened.ok() ? QString() : opened.errorMessage());
            store::Store& s = **opened;
            // All the bulk inserts go into one transaction, from BEGIN to COMMIT.
            fullExec(s, QStringLiteral("BEGIN"));
            // The recursive CTE yields i from 1 to 1,000. SQLite's `printf('%.120c', 'n')` repeats
            // the character 120 times, so every note is 120 characters long.
            fullExec(s,
                     QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "INSERT INTO ZSITE (Z_PK, ZNAME, ZURLSTRING, ZADMINURLSTRING, ZTECHNOLOGY, ZNOTES, "
                                    "ZORDER, ZISMONITORED, ZEXPECTEDCODE) "
                                    "SELECT i, 'Site numéro ' || i, 'https://www.site-' || i || '.example.org/', "
                                    "'https://www.site-' || i || '.example.org/wp-admin/', 'WordPress', "
                                    "printf('%.120c', 'n'), i % 50, 1, 200 FROM n")
                         .arg(fullSiteCount));
            // The kinds cycle through `i % 9`. ZSITE is set only for odd i, the CASE having no
            // ELSE: i = 3 gives site 4, and i = 4 gives NULL. The uid is 32 hex characters from 16
            // random bytes.
            fullExec(
                s,
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO ZCREDENTIAL (Z_PK, ZUID, ZKINDRAW, ZLABEL, ZUSERNAME, ZHOSTTEXT, ZNOTES, "
                               "ZSITE) SELECT i, upper(hex(randomblob(16))), i % 9, 'Accès ' || i, "
                               "'utilisateur' || i || '@example.org', 'mysql-' || (i % 100) || '.example.org', "
                               "printf('%.60c', 'c'), CASE WHEN i % 2 THEN (i % %2) + 1 END FROM n")
                    .arg(fullEntryCount)
                    .arg(fullSiteCount));
            const qint64 last = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
            // The span is 60 days in milliseconds, 5,184,000,000. Sample i is dated `last - span +
            // span * i / count` with integer division, so i = 0 lands exactly at `last - span` and
            // the final sample just before `last`. Sites take turns, 1,000 samples each.
            const qint64 span = qint64(60) * 24 * 3600 * 1000;
            fullExec(
                s,
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
                               "INSERT INTO ZCHECKSAMPLE (Z_PK, ZDATE, ZSTATUSRAW, ZCODE, ZRESPONSEMS, ZCERTDAYS, "
                               "ZHEADERS, ZREDIRECTS, ZERROR, ZSITE) "
                               "SELECT i + 1, %2 + %3 * i / %1, 1, 200, i % 700, 60, 4, 0, '', (i % %4) + 1 FROM n")
                    .arg(fullSampleCount)
                    .arg(last - span)
                    .arg(span)
                    .arg(fullSiteCount));
            fullExec(s, QStringLiteral("COMMIT"));
            // The TRUNCATE checkpoint copies the write-ahead log into the main file and empties
            // the log. The base file alone then holds every row, which matters when it is opened
            // read-only or copied.
            fullExec(s, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        // Opening through the store again lets the model read back the sites and entries that the
        // SQL wrote.
        auto reopened = store::Store::open(SauvegardeComplete::baseActive(), appSchema());
        fullCheck(reopened.ok(), "store reopened");
        store = std::move(reopened).value();
        const QList<Credential*> entries = store->mainContext().fetch<Credential>();
        fullCheck(entries.size() == fullEntryCount, "entries loaded");
        int i = 0;
        for (const Credential* c : entries) {
            // Each password carries the index and the uid, so no two are alike. One entry in ten,
            // 500 in all, also gets a private key.
            Vault::setPassword(QStringLiteral("mot-de-passe-%1-%2").arg(i).arg(c->uid), *c);
            if (i % 10 == 0) {
                Vault::setPrivateKey(QStringLiteral("-----BEGIN KEY-----\n%1\n-----END KEY-----\n").arg(i), *c);
            }
            ++i;
        }
    }
};

FullBackupFixture& fullFixture()
{
    // `main` calls this before running the benchmarks, so the seconds the fixture takes fall
    // outside every timing.
    static FullBackupFixture f;
    return f;
}

// Watches the GUI thread from a 5 ms timer: the longest gap between two ticks is the longest stretch during
// which the event loop did not turn; each tick also reads the resident memory.
class GuiWatch
{
public:
    GuiWatch()
    {
        m_timer.setInterval(5);
        // The timer is the connection's context, so the connection ends with the watch. Ticks
        // arrive only while something turns the event loop, as QCoro::waitFor does while it waits.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }
    void tick()
    {
        // The first gap is counted from construction, since `m_lastNs` starts at 0 and the clock
        // starts in the constructor. The benchmark also calls this once after the run, to close
        // the final stretch.
        const qint64 now = m_clock.nsecsElapsed();
        m_longestNs = std::max(m_longestNs, now - m_lastNs);
        m_lastNs = now;
        m_peakBytes = std::max(m_peakBytes, residentBytes());
    }
    double longestMs() const
    {
        return double(m_longestNs) / 1e6;
    }
    std::int64_t peakBytes() const
    {
        return m_peakBytes;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
    std::int64_t m_peakBytes = 0;
};

// These keep the maximum over all iterations, and `main` reads them once the benchmarks are done.
double s_longestGuiMs = 0;
double s_peakAddedBytes = 0;

void BM_FullBackup_Executer(benchmark::State& state)
{
    FullBackupFixture& f = fullFixture();
    for (auto _ : state) {
        // The baseline is read before the watch exists, and the peak minus this value is what the
        // run added.
        const std::int64_t before = residentBytes();
        GuiWatch watch;
        const QString message = QCoro::waitFor(SauvegardeGit::executer(f.store->mainContext()));
        watch.tick();
        // The message must start with the success text built from an empty argument. Anything else
        // aborts with the message shown.
        fullCheck(message.startsWith(SauvegardeGit::messageEnregistree(QString())), "backup run", message);
        s_longestGuiMs = std::max(s_longestGuiMs, watch.longestMs());
        s_peakAddedBytes = std::max(s_peakAddedBytes, double(watch.peakBytes() - before));
        // The counters are overwritten on each iteration. The statics above keep the worst case.
        state.counters["gui_busy_max_ms"] = watch.longestMs();
        state.counters["rss_added_MB"] = double(watch.peakBytes() - before) / (1024.0 * 1024.0);
    }
}

QByteArray fullDeflateRaw(const QByteArray& data)
{
    z_stream stream = {};
    // A window-bits value of -15 gives raw deflate, with no zlib header or checksum.
    // `deflateBound` sizes the output so that a single Z_FINISH call can finish the stream. The
    // `uInt` casts require the input to fit in 32 bits.
    fullCheck(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK, "deflate");
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    fullCheck(deflate(&stream, Z_FINISH) == Z_STREAM_END, "deflate end");
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

void BM_FullBackup_Handwritten(benchmark::State& state)
{
    FullBackupFixture& f = fullFixture();
    const QString repository = f.folder.filePath(QStringLiteral("hand/Coffre"));
    int run = 0;
    for (auto _ : state) {
        // Each iteration writes into a new run-N folder, so every commit has new files to add.
        const QString dated = QDir(repository).filePath(QStringLiteral("run-%1").arg(run++));
        fullCheck(QDir().mkpath(dated), "dated folder");

        const QString copy = f.folder.filePath(QStringLiteral("hand.sqlite"));
        // SQLite's VACUUM INTO fails when the target file already exists, so any leftover copy is
        // removed first.
        QFile::remove(copy);
        sqlite3* db = nullptr;
        sqlite3_open_v2(SauvegardeComplete::baseActive().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        const QByteArray vacuum = "VACUUM INTO '" + copy.toUtf8() + "'";
        fullCheck(sqlite3_exec(db, vacuum.constData(), nullptr, nullptr, nullptr) == SQLITE_OK, "VACUUM INTO");
        sqlite3_close(db);
        QFile snapshot(copy);
        fullCheck(snapshot.open(QIODevice::ReadOnly), "snapshot read");
        const QByteArray base = fullDeflateRaw(snapshot.readAll());
        snapshot.close();
        QFile::remove(copy);

        const std::pair<const char*, const QByteArray*> contents[] = {
            {"sites.json", &f.plain.sites},
            {"coffre.json", &f.plain.acces},
            {"Coffre-Varnetholm.pdf", &*f.plain.pdf},
            {"base-varnetholm.sqlite.zlib", &base},
            {"trousseau.json", &f.plain.trousseau},
            {"reglages.plist", &f.plain.reglages},
        };
        // Each content is written in plain form, encrypted by `age` into the run folder with
        // ".age" added to its name, and then its plain copy is deleted.
        for (const auto& [name, data] : contents) {
            const QString plainFile = f.folder.filePath(QStringLiteral("plain-") + QLatin1String(name));
            QFile out(plainFile);
            fullCheck(out.open(QIODevice::WriteOnly) && out.write(*data) == data->size(), "plain write");
            out.close();
            fullTool(QStringLiteral("age"),
                     {QStringLiteral("-r"),
                      f.recipient,
                      QStringLiteral("-o"),
                      QDir(dated).filePath(QLatin1String(name) + QStringLiteral(".age")),
                      plainFile});
            QFile::remove(plainFile);
        }
        // Both git commands run at the repository root, so `add -A` picks up the new run folder.
        fullTool(QStringLiteral("git"), {QStringLiteral("add"), QStringLiteral("-A")}, repository);
        fullTool(QStringLiteral("git"),
                 {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("run")},
                 repository);
    }
}

// Iterations(3) adds "/iterations:3" to the reported names that `main` passes to `printRatio`.
BENCHMARK(BM_FullBackup_Executer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FullBackup_Handwritten)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    // Offscreen is only a default. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fullFixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("full backup with a key",
                        "BM_FullBackup_Executer/iterations:3",
                        "BM_FullBackup_Handwritten/iterations:3",
                        1.5);
    const double snapshot = double(fullFixture().snapshotBytes);
    // For example, a 100 MB snapshot with 250 MB added at the peak gives 2.5x.
    const double added = s_peakAddedBytes / snapshot;
    std::printf("%-44s %6.2fx of the snapshot's %.1f MB (target at most 3.0x) %s\n",
                "resident memory added at the peak",
                added,
                snapshot / (1024.0 * 1024.0),
                added <= 3.0 ? "ok" : "MISSED");
    std::printf("%-44s %6.1f ms (target under 200 ms) %s\n",
                "longest busy stretch of the GUI thread",
                s_longestGuiMs,
                s_longestGuiMs < 200 ? "ok" : "MISSED");
    benchmark::Shutdown();
    // The backend is cleared at the end. The keychain it pointed to lives in the static fixture
    // until the program exits.
    Keychain::setBackend(nullptr);
    return 0;
}
