// A site's page costs the same to open and paint whatever the length of its history, since it reads only the
// newest samples: 20,000 samples against 60, and the memory the page of the long history adds.
#include "RatioReporter.h"
#include "ResidentMemory.h"
#include "analytics/AnalyticsStore.h"
#include "analytics/GoogleAuth.h"
#include "fakes/MemoryStore.h"
#include "fakes/RecordingMonitor.h"
#include "model/sites/CheckSample.h"
#include "model/sites/Site.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "sites/detail/SiteDetailView.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace
{
// The store owns the site and its samples; site points into its main context and is valid only
// while store lives.
struct BenchSite
{
    std::unique_ptr<store::Store> store;
    Site* site = nullptr;
};

// One fixture per sample count, kept in a static map. made[samples] default-constructs an entry on
// first lookup, and a null store marks it as not yet built.
BenchSite& benchSite(int samples)
{
    static std::map<int, BenchSite> made;
    BenchSite& entry = made[samples];
    if (entry.store) {
        return entry;
    }
    entry.store = fakes::openMemoryStore();
    store::ModelContext& context = entry.store->mainContext();
    entry.site = context.insert(std::make_unique<Site>(QStringLiteral("Blog"),
                                                       QStringLiteral("https://blog.example.org"),
                                                       QString(),
                                                       QString(),
                                                       QString(),
                                                       0,
                                                       200,
                                                       nullptr));
    // Sample i is dated start plus i minutes, so the newest is one minute old. With 60 samples
    // they run from 60 minutes ago to 1 minute ago.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-60LL * samples);
    for (int i = 0; i < samples; ++i) {
        // The status cycles through raw values 1, 2 and 3, and the fourth argument cycles from 100
        // to 499.
        auto sample = std::make_unique<CheckSample>(start.addSecs(60LL * i),
                                                    SiteStatus(1 + i % 3),
                                                    200,
                                                    100 + i % 400,
                                                    40,
                                                    5,
                                                    0,
                                                    QString());
        // The sample is linked to its site before it is inserted.
        sample->site = entry.site;
        context.insert(std::move(sample));
    }
    (void)context.save(); // the samples now live in the file only
    return entry;
}

// Kept across iterations, so each iteration times only building and rendering the view.
struct BenchPage
{
    RecordingMonitor monitor;
    AnalyticsStore analytics;
    GoogleAuth gauth{GoogleAuth::appEnvironment()}; // never signs in here

    SiteDetailView::Environment environment(BenchSite& site)
    {
        return {site.store->mainContext(), monitor, analytics, gauth, {}, {}, {}, {}, {}, {}};
    }
};

// Each call builds a fresh view and destroys it on return, so the time covers construction from
// the store plus one render.
void openAndPaint(BenchSite& site, BenchPage& page)
{
    SiteDetailView view(*site.site, page.environment(site));
    view.resize(900, 1600);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void BM_OpenAndPaintSitePage(benchmark::State& state)
{
    // The fixture is fetched before the timing loop, so filling the store is never measured.
    BenchSite& site = benchSite(int(state.range(0)));
    BenchPage page;
    for (auto _ : state) {
        openAndPaint(site, page);
    }
}
// The runs are named BM_OpenAndPaintSitePage/60 and /20000, the names main passes to printRatio.
BENCHMARK(BM_OpenAndPaintSitePage)->Arg(60)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // printRatio prints nothing if either run is absent or the baseline time is zero or less.
    reporter.printRatio("site page, 20,000 samples vs 60",
                        "BM_OpenAndPaintSitePage/20000",
                        "BM_OpenAndPaintSitePage/60",
                        1.5);
    BenchSite& site = benchSite(20000);
    BenchPage page;
    openAndPaint(site, page); // fonts, glyphs and caches first
    // This is the current resident size, not the peak.
    const qint64 before = residentBytes();
    {
        SiteDetailView view(*site.site, page.environment(site));
        view.resize(900, 1600);
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&image);
        // The image's own bytes are subtracted: 900 × 1600 × 4 = 5,760,000 bytes, about 5.5 MB.
        // The reading is taken while the view is still alive.
        const qint64 added = residentBytes() - before - image.sizeInBytes();
        std::printf("%-44s %6.2f MB (target under 10 MB) %s\n",
                    "memory added by the page, 20,000 samples",
                    double(added) / (1024.0 * 1024.0),
                    added < 10 * 1024 * 1024 ? "ok" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
