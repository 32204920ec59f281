// Time from process start to the first painted main window, offscreen, side by side: a bare Qt Widgets
// program showing one empty window, the app on an empty store, and the app on a store of 1,000 sites,
// 5,000 credentials and 1,000,000 check samples. Each run starts this program again as a child in one of
// three modes (--child=bare, --child=app); the parent times from the start of the child to the line the
// child prints once its first window has painted. The ratios are printed at the end.
#include "RatioReporter.h"
#include "Rounds.h"
#include "app/AppServices.h"
#include "app/startup/AppMain.h"
#include "app/startup/AppSchema.h"
#include "app/startup/VarnetholmApp.h"
#include "platform/store/Store.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int siteCount = 1000;
constexpr int credentialCount = 5000;
constexpr int sampleCount = 1'000'000;
constexpr int runsPerMode = 15;
const QByteArray paintedLine = "painted";

void check(bool ok, const char* what, const QString& detail = QString())
{
    if (!ok) {
        std::fprintf(stderr, "startup bench: %s failed %s\n", what, qPrintable(detail));
        std::abort();
    }
}

// ---- the child --------------------------------------------------------------------------------------------

// Says so once the first top-level window has painted, then ends the child.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_done && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow()) {
                m_done = true;
                // Queued: the rest of this paint pass (the children) finishes first.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [] {
                        std::printf("%s\n", paintedLine.constData());
                        std::fflush(stdout);
                        QCoreApplication::exit(0);
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    bool m_done = false;
};

int runChild(int argc, char** argv, const char* mode)
{
    QApplication application(argc, argv);
    FirstPaint firstPaint;
    application.installEventFilter(&firstPaint);
    if (std::strcmp(mode, "bare") == 0) {
        QWidget window;
        window.resize(1100, 720);
        window.show();
        return application.exec();
    }
    nommerApplication();
    VarnetholmApp app(appServices(), VarnetholmApp::defaultEnvironment());
    app.start();
    return application.exec();
}

// ---- the fixtures -----------------------------------------------------------------------------------------

struct Fixture
{
    QTemporaryDir folder;

    QString dataHome(const char* name) const
    {
        return folder.filePath(QStringLiteral("data-") + QString::fromLatin1(name));
    }
};

void exec(store::Store& store, const QString& sql)
{
    const Result<void> done = store.exec(sql);
    check(done.ok(), "fixture SQL", done.errorMessage());
}

// The rows are written in SQL so that the fixture takes seconds, not minutes; the store made the tables.
void makeStore(const QString& dataHome, bool filled)
{
    const QString folder = QDir(dataHome).filePath(QStringLiteral("Varnetholm"));
    check(QDir().mkpath(folder), "folder");
    auto opened = store::Store::open(QDir(folder).filePath(QStringLiteral("Varnetholm.store")), appSchema());
    check(opened.ok(), "store", opened.errorMessage());
    if (!filled) {
        return;
    }
    store::Store& store = **opened;
    exec(store, QStringLiteral("BEGIN"));
    exec(store,
         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO ZSITE (Z_PK, ZNAME, ZURLSTRING, ZADMINURLSTRING, ZTECHNOLOGY, ZNOTES, ZORDER, "
                        "ZLASTSTATUSRAW, ZLASTCODE, ZLASTRESPONSEMS, ZLASTCERTDAYS, ZLASTHEADERS) "
                        "SELECT i, 'Site numéro ' || i, 'https://www.site-' || i || '-example.org/', "
                        "'https://www.site-' || i || '-example.org/wp-admin/', 'WordPress', printf('%.120c', 'n'), "
                        "i % 50, 1, 200, i % 900, 60, 4 FROM n")
             .arg(siteCount));
    exec(store,
         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO ZCREDENTIAL (Z_PK, ZUID, ZKINDRAW, ZLABEL, ZUSERNAME, ZHOSTTEXT, ZNOTES, ZSITE) "
                        "SELECT i, lower(hex(randomblob(16))), i % 9, 'Accès ' || i, "
                        "'utilisateur' || i || '@example.org', 'mysql-' || (i % 100) || '.example.org', "
                        "printf('%.60c', 'c'), CASE WHEN i % 2 THEN (i % %2) + 1 END FROM n")
             .arg(credentialCount)
             .arg(siteCount));
    const qint64 last = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 span = qint64(60) * 24 * 3600 * 1000;
    exec(store,
         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
                        "INSERT INTO ZCHECKSAMPLE (Z_PK, ZDATE, ZSTATUSRAW, ZCODE, ZRESPONSEMS, ZCERTDAYS, ZHEADERS, "
                        "ZREDIRECTS, ZERROR, ZSITE) "
                        "SELECT i + 1, %2 + %3 * i / %1, 1, 200, i % 700, 60, 4, 0, '', (i % %4) + 1 FROM n")
             .arg(sampleCount)
             .arg(last - span)
             .arg(span)
             .arg(siteCount));
    exec(store, QStringLiteral("COMMIT"));
    exec(store, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

const Fixture& fixture()
{
    // Static, so that the folder (some 70 MB) goes when the benchmark ends.
    static const Fixture made = [] {
        Fixture f;
        check(f.folder.isValid(), "temporary folder");
        makeStore(f.dataHome("empty"), false);
        makeStore(f.dataHome("full"), true);
        return f;
    }();
    return made;
}

// ---- the parent -------------------------------------------------------------------------------------------

double timeToFirstPaint(const char* mode, const QString& dataHome)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dataHome + QStringLiteral("-config"));
    environment.remove(QStringLiteral("VARNETHOLM_TEST_HOST"));
    child.setProcessEnvironment(environment);
    child.setStandardErrorFile(QProcess::nullDevice()); // the child's log lines would drown the table
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=") + QString::fromLatin1(mode)});
    QByteArray output;
    while (!output.contains(paintedLine)) {
        check(child.waitForReadyRead(30000), "child paint", QString::fromLatin1(mode));
        output += child.readAllStandardOutput();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    check(child.waitForFinished(30000) && child.exitCode() == 0, "child exit", QString::fromLatin1(mode));
    return seconds;
}

// The three modes run in turns, round after round, so that a change in the machine's load touches all
// three alike; each benchmark then reports its own rounds.
struct Rounds
{
    std::vector<double> bare;
    std::vector<double> empty;
    std::vector<double> full;
};

const Rounds& rounds()
{
    static const Rounds measured = [] {
        Rounds r;
        timeToFirstPaint("app", fixture().dataHome("full")); // warms the file cache for the store
        for (int i = 0; i < runsPerMode; ++i) {
            r.bare.push_back(timeToFirstPaint("bare", fixture().dataHome("bare")));
            r.empty.push_back(timeToFirstPaint("app", fixture().dataHome("empty")));
            r.full.push_back(timeToFirstPaint("app", fixture().dataHome("full")));
        }
        return r;
    }();
    return measured;
}

void report(benchmark::State& state, const std::vector<double>& times)
{
    reportRounds(state, times);
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_ms"] = sorted[sorted.size() / 2] * 1000;
}

void BM_FirstPaint_BareQt(benchmark::State& state)
{
    report(state, rounds().bare);
}

void BM_FirstPaint_EmptyStore(benchmark::State& state)
{
    report(state, rounds().empty);
}

void BM_FirstPaint_FullStore(benchmark::State& state)
{
    report(state, rounds().full);
}

BENCHMARK(BM_FirstPaint_BareQt)->UseManualTime()->Iterations(runsPerMode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaint_EmptyStore)->UseManualTime()->Iterations(runsPerMode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaint_FullStore)->UseManualTime()->Iterations(runsPerMode)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--child=", 8) == 0) {
            return runChild(argc, argv, argv[i] + 8);
        }
    }
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const std::string suffix = "/iterations:" + std::to_string(runsPerMode) + "/manual_time";
    reporter.printRatio("full store vs empty store",
                        "BM_FirstPaint_FullStore" + suffix,
                        "BM_FirstPaint_EmptyStore" + suffix,
                        1.5);
    reporter.printRatio("full store vs bare Qt window",
                        "BM_FirstPaint_FullStore" + suffix,
                        "BM_FirstPaint_BareQt" + suffix,
                        3.0);
    reporter.printRatio("empty store vs bare Qt window",
                        "BM_FirstPaint_EmptyStore" + suffix,
                        "BM_FirstPaint_BareQt" + suffix,
                        2.0);
    benchmark::Shutdown();
    return 0;
}
