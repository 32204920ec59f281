// The sites list stays fluid with a thousand sites: building and painting the page, and filtering it again on
// one keystroke of the search, each against a plain QListView over a QStandardItemModel of the same rows'
// texts; and the memory the page adds.
#include "RatioReporter.h"
#include "ResidentMemory.h"
#include "analytics/AnalyticsStore.h"
#include "fakes/MemoryStore.h"
#include "fakes/RecordingMonitor.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "monitor/versions/DernieresVersions.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "sites/list/SiteRowContent.h"
#include "sites/list/SiteRowList.h"
#include "sites/list/SitesListView.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>
#include <memory>
#include <unistd.h>

namespace
{
// Sites are spread by i % 20, so each of the 20 groups gets 50 sites; site 0, 20, 40 and so on
// share group 0.
constexpr int sitesListBenchSites = 1000;
constexpr int sitesListBenchGroups = 20;
const QSize sitesListBenchSize(1000, 1200);

// A single instance, made on first use, is shared by all four benchmarks and by main's memory
// check.
struct SitesListBenchStore
{
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    RecordingMonitor monitor;
    AnalyticsStore analytics;
    DernieresVersions dernieres{{nullptr, {}}};

    SitesListBenchStore()
    {
        store::ModelContext& context = store->mainContext();
        QList<SiteGroup*> groups;
        for (int g = 0; g < sitesListBenchGroups; ++g) {
            groups.append(context.insert(
                std::make_unique<SiteGroup>(QStringLiteral("Groupe %1").arg(g), g, QStringLiteral("7c5cff"))));
        }
        for (int i = 0; i < sitesListBenchSites; ++i) {
            // Names and URLs carry i, and every third site (i divisible by 3) gets WordPress as
            // its fourth argument.
            Site* site = context.insert(std::make_unique<Site>(QStringLiteral("Site numéro %1").arg(i),
                                                               QStringLiteral("https://site%1.example.org").arg(i),
                                                               QString(),
                                                               i % 3 == 0 ? QStringLiteral("WordPress") : QString(),
                                                               QString(),
                                                               i,
                                                               200,
                                                               groups[i % sitesListBenchGroups]));
            // Status cycles 1 to 3, response time 100 to 799, and certificate days 10 to 89, so
            // rows differ in their badges and figures.
            site->lastStatusRaw = 1 + i % 3;
            site->lastResponseMs = 100 + i % 700;
            site->lastCertDays = 10 + i % 80;
        }
        (void)context.save();
    }

    SitesListView::Environment environment()
    {
        // The remaining environment members are value-initialised from empty braces.
        return {store->mainContext(), monitor, analytics, dernieres, {}, {}};
    }

    // The same rows as texts: one per group header and one per site.
    QStringList texts()
    {
        QStringList texts;
        for (SiteGroup* group : store->mainContext().fetch<SiteGroup>()) {
            texts.append(group->name);
            for (Site* site : group->sortedSites()) {
                const SiteRowContent row = siteRowContent(*site, Language::fr, {});
                QStringList badges;
                for (const SiteRowBadge& badge : row.badges) {
                    badges.append(badge.text);
                }
                // The fields are joined with two spaces, and the badge texts inside a field with
                // single spaces.
                texts.append(QStringList{row.name, row.host, badges.join(QLatin1Char(' ')), row.responseTime}.join(
                    QStringLiteral("  ")));
            }
        }
        return texts;
    }
};

SitesListBenchStore& sitesListBenchStore()
{
    static SitesListBenchStore made;
    return made;
}

// The widget is rendered into an offscreen image of its own size; DoNotOptimize keeps the rendered
// pixels from being discarded.
void sitesListBenchPaint(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void BM_SitesListBuildAndPaint(benchmark::State& state)
{
    SitesListBenchStore& bench = sitesListBenchStore();
    for (auto _ : state) {
        // A fresh view is built every iteration from the shared store, so construction is timed
        // together with the paint.
        SitesListView view(bench.environment());
        view.resize(sitesListBenchSize);
        sitesListBenchPaint(view);
    }
}
BENCHMARK(BM_SitesListBuildAndPaint)->Unit(benchmark::kMillisecond);

void BM_PlainListBuildAndPaint(benchmark::State& state)
{
    // The texts are computed once, outside the loop, so the baseline times only filling the model,
    // building the view and painting.
    const QStringList texts = sitesListBenchStore().texts();
    for (auto _ : state) {
        QStandardItemModel model;
        for (const QString& text : texts) {
            // The model takes ownership of each item.
            model.appendRow(new QStandardItem(text));
        }
        // Declared after the model, so the view is destroyed first and never outlives the model it
        // points to.
        QListView view;
        view.setModel(&model);
        view.resize(sitesListBenchSize);
        sitesListBenchPaint(view);
    }
}
BENCHMARK(BM_PlainListBuildAndPaint)->Unit(benchmark::kMillisecond);

// One keystroke each iteration: the search grows by one letter, then starts again.
const QStringList& sitesListBenchKeystrokes()
{
    static const QStringList searches{QStringLiteral("s"), QStringLiteral("si"), QStringLiteral("sit")};
    return searches;
}

void BM_SitesListFilterKeystroke(benchmark::State& state)
{
    SitesListBenchStore& bench = sitesListBenchStore();
    SitesListView view(bench.environment());
    view.resize(sitesListBenchSize);
    // This depends on SitesListView naming its search field searchField.
    auto* field = view.findChild<QLineEdit*>(QStringLiteral("searchField"));
    qsizetype next = 0;
    for (auto _ : state) {
        // next++ % 3 cycles s, si, sit, s and so on, so each iteration changes the search by one
        // letter.
        field->setText(sitesListBenchKeystrokes()[next++ % 3]);
        // The filtered row count is read so the filtering result is used.
        benchmark::DoNotOptimize(view.list().rows().rowCount());
    }
}
BENCHMARK(BM_SitesListFilterKeystroke)->Unit(benchmark::kMillisecond);

void BM_PlainListFilterKeystroke(benchmark::State& state)
{
    // The model, proxy and view are built once, before the loop; only the refiltering is timed.
    QStandardItemModel model;
    for (const QString& text : sitesListBenchStore().texts()) {
        model.appendRow(new QStandardItem(text));
    }
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // Case-insensitive, so s matches the capital S of "Site numéro".
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    QListView view;
    view.setModel(&proxy);
    view.resize(sitesListBenchSize);
    qsizetype next = 0;
    for (auto _ : state) {
        proxy.setFilterFixedString(sitesListBenchKeystrokes()[next++ % 3]);
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}
BENCHMARK(BM_PlainListFilterKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // These benchmarks take no arguments, so their run names are the bare function names. The
    // target here is 2.0.
    reporter.printRatio("sites list, build and paint, vs QListView",
                        "BM_SitesListBuildAndPaint",
                        "BM_PlainListBuildAndPaint",
                        2.0);
    reporter.printRatio("sites list, one search keystroke, vs proxy",
                        "BM_SitesListFilterKeystroke",
                        "BM_PlainListFilterKeystroke",
                        2.0);
    SitesListBenchStore& bench = sitesListBenchStore();
    {
        SitesListView warm(bench.environment()); // fonts, glyphs and caches first
        warm.resize(sitesListBenchSize);
        sitesListBenchPaint(warm);
    }
    // This is read after the warm view is gone, so the one-time allocations from the first build
    // are already included in before.
    const qint64 before = residentBytes();
    {
        SitesListView view(bench.environment());
        view.resize(sitesListBenchSize);
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&image);
        // The image is subtracted: 1000 × 1200 × 4 = 4,800,000 bytes, about 4.6 MB.
        const qint64 added = residentBytes() - before - image.sizeInBytes();
        std::printf("%-44s %6.2f MB (target under 30 MB) %s\n",
                    "memory added by the page, 1,000 sites",
                    double(added) / (1024.0 * 1024.0),
                    added < 30 * 1024 * 1024 ? "ok" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
