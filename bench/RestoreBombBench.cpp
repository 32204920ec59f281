// The full restore's preparation from a crafted folder whose database file is a raw-DEFLATE stream of about a
// megabyte that inflates to 1 GiB of zeros: the resident memory it adds at its peak, sampled by a thread of
// its own, with the inflated content streamed to its temporary file, against the same stream inflated whole in
// memory. The preparation ends with the unreadable-database message; nothing is changed.
#include "ResidentMemory.h"
#include "backup/SauvegardeComplete.h"
#include "backup/restauration/RestaurationComplete.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "platform/compression/Deflate.h"
#include "platform/files/Files.h"
#include "platform/secrets/MemoryKeychain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
// The inflated size in bytes (2^30). It is passed to inflateRaw as its second argument, and the
// in-memory side must get exactly this many bytes back.
constexpr qint64 bombInflatedBytes = qint64(1) << 30;

// Aborts the whole process instead of reporting a benchmark error, so a broken fixture or a wrong
// outcome stops the run before any figure is printed.
void bombCheck(bool ok, const char* what, const QString& detail = QString())
{
    if (!ok) {
        std::fprintf(stderr, "restore bomb bench: %s failed %s\n", what, qPrintable(detail));
        std::abort();
    }
}

struct BombFixture
{
    QTemporaryDir folder;
    MemoryKeychain keychain;
    QByteArray bomb;
    QString backup;

    BombFixture()
    {
        bombCheck(folder.isValid(), "temporary folder");
        // Set before any settings are written, so paths derived from the XDG homes fall inside the
        // temporary folder.
        qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toLocal8Bit());
        // main resets the backend to nullptr before returning, because this fixture is a function
        // static that is destroyed only after main ends.
        Keychain::setBackend(&keychain);
        AppSettings::shared().setLanguageChoice(QStringLiteral("en"));
        // The full 1 GiB is allocated once to build the stream and freed when the constructor
        // ends; bomb keeps only the compressed bytes.
        const QByteArray zeros(bombInflatedBytes, '\0');
        const Result<QByteArray> stream = compression::deflateRaw(zeros);
        bombCheck(stream.ok(), "deflate", stream.errorMessage());
        bomb = *stream;
        backup = folder.filePath(QStringLiteral("Coffre/2025-03-01_0930"));
        bombCheck(QDir().mkpath(backup), "backup folder");
        // The stream goes under SauvegardeComplete::nomBase in the backup folder, the file the
        // preparation reads as its database.
        bombCheck(files::writeAtomically(QDir(backup).filePath(SauvegardeComplete::nomBase), bomb).ok(), "bomb file");
    }
};

// Built once, on the first call; main calls it before any benchmark runs, so the deflate and its
// gigabyte stay out of every measured peak.
BombFixture& bombFixture()
{
    static BombFixture fixture;
    return fixture;
}

// The largest resident size seen while `work` runs, sampled every millisecond from another thread.
template <typename Work>
std::int64_t bombPeakAdded(Work&& work)
{
    // peak starts at before and only grows through max, so the result is never negative. For
    // example, before 40 MB and a highest sample of 70 MB gives 30 MB, in bytes.
    const std::int64_t before = residentBytes();
    std::atomic<bool> done{false};
    std::atomic<std::int64_t> peak{before};
    std::thread sampler([&] {
        while (!done.load()) {
            peak.store(std::max(peak.load(), residentBytes()));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    work();
    // A last sample after work returns catches a peak that falls between two 1 ms samples. done is
    // set only afterwards, and join waits for the sampler's final pass.
    peak.store(std::max(peak.load(), residentBytes()));
    done.store(true);
    sampler.join();
    return peak.load() - before;
}

double s_streamedMB = 0;
double s_inMemoryMB = 0;

void BM_RestoreBomb_Preparer(benchmark::State& state)
{
    BombFixture& f = bombFixture();
    for (auto _ : state) {
        Result<void> prepared;
        const std::int64_t added =
            bombPeakAdded([&] { prepared = QCoro::waitFor(SauvegardeComplete::preparer(f.backup)); });
        // Success, or any other error message, aborts: the run counts only when the preparation
        // refuses with messageBaseIllisible.
        bombCheck(!prepared.ok() && prepared.errorMessage() == SauvegardeComplete::messageBaseIllisible(),
                  "the refusal",
                  prepared.errorMessage());
        // The largest figure over the iterations is kept for main's 64 MB check. The counter below
        // holds only the last iteration's value.
        s_streamedMB = std::max(s_streamedMB, double(added) / (1024.0 * 1024.0));
        state.counters["rss_added_MB"] = double(added) / (1024.0 * 1024.0);
    }
}

void BM_RestoreBomb_InflatedInMemory(benchmark::State& state)
{
    BombFixture& f = bombFixture();
    for (auto _ : state) {
        qsizetype size = 0;
        const std::int64_t added = bombPeakAdded([&] {
            const Result<QByteArray> inflated = compression::inflateRaw(f.bomb, bombInflatedBytes);
            // A failed inflate yields size 0, which the check below turns into an abort.
            size = inflated ? inflated->size() : 0;
        });
        bombCheck(size == bombInflatedBytes, "inflating in memory");
        s_inMemoryMB = std::max(s_inMemoryMB, double(added) / (1024.0 * 1024.0));
        state.counters["rss_added_MB"] = double(added) / (1024.0 * 1024.0);
    }
}

// Three fixed iterations on each side.
BENCHMARK(BM_RestoreBomb_Preparer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestoreBomb_InflatedInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    // An existing QT_QPA_PLATFORM is kept; otherwise offscreen lets QApplication start without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bombFixture();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-52s %8.1f MB (target under 64 MB) %s\n",
                "resident memory added by the preparation",
                s_streamedMB,
                s_streamedMB < 64 ? "ok" : "MISSED");
    std::printf("%-52s %8.1f MB (for comparison)\n", "resident memory added when inflated whole", s_inMemoryMB);
    benchmark::Shutdown();
    Keychain::setBackend(nullptr);
    return 0;
}
