// The dashboard over one person's full store: the figures alone, the page's first build and paint, each over
// the full store and over a store a tenth its size (the page works in proportion to what is in sight, so its
// first show costs about the same for both); the update that follows one site's save while the page is
// shown, against the figures alone; and the memory the page adds.
#include "RatioReporter.h"
#include "ResidentMemory.h"
#include "Rounds.h"
#include "analytics/AnalyticsStore.h"
#include "console/Console.h"
#include "dashboard/DashboardContent.h"
#include "dashboard/DashboardView.h"
#include "dev/DevDomaine.h"
#include "dev/DevSite.h"
#include "fakes/MemoryStore.h"
#include "fakes/RecordingMonitor.h"
#include "hosting/domains/DomaineGere.h"
#include "hosting/providers/Fournisseur.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/sites/SiteGroup.h"
#include "model/vault/Credential.h"
#include "monitor/versions/DernieresVersions.h"
#include "monitor/versions/MisesAJour.h"
#include "platform/async/VirtualClock.h"
#include "platform/store/ModelContext.h"
#include "platform/store/Store.h"
#include "platform/ui/controls/AppBadge.h"
#include "xcodeapps/XcodeAppsStore.h"

#include <QApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>
#include <memory>

namespace
{
// The first-show, update and memory figures all draw the page at this one size, so changing it
// changes how much of the page is in sight and therefore all three readings.
const QSize dashboardBenchSize(1100, 1400);

// Full: 1,000 sites (600 followed for content, 50 groups), 5,000 credentials (300 mailboxes), 40 providers,
// 300 managed domains, 300 development sites in 30 domains, 60 Analytics properties. `scale` 10 gives a tenth
// of each.
struct DashboardBenchStore
{
    // Each DashboardBenchStore owns its own in-memory store and its own copies of the services the
    // page reads, so the full store and the tenth never share rows or state.
    std::unique_ptr<store::Store> store = fakes::openMemoryStore();
    RecordingMonitor monitor;
    AnalyticsStore analytics;
    DernieresVersions versions{{nullptr, {}}};
    XcodeAppsStore xcode;
    Console console;
    // The connection is made from a name that nothing here opens, so the badge gets a handle that
    // is not connected to any bus.
    AppBadge badge{QDBusConnection(QStringLiteral("no-bus"))};
    // Members are built in declaration order, so `badge` must stay declared above `boites`, which
    // is given it at construction.
    MailboxStore boites{badge};
    VirtualClock clock;

    // Every count is divided by `scale` with integer division. At 10 this gives 5 groups, 100
    // sites, 500 credentials, 4 providers, 30 domains and 3 development domains. Each development
    // domain still gets 10 sites, so there are 30 of those, and there are 6 properties. `scale`
    // must stay at 40 or below. Otherwise `40 / scale` is 0, and the domain loop's modulo, or the
    // sites' `groups.size()` modulo above 50, divides by zero.
    explicit DashboardBenchStore(int scale)
    {
        store::ModelContext& context = store->mainContext();
        QList<SiteGroup*> groups;
        // The groups come first because each site is given one in turn, by `i % groups.size()`.
        for (int g = 0; g < 50 / scale; ++g) {
            groups.append(context.insert(
                std::make_unique<SiteGroup>(QStringLiteral("Groupe %1").arg(g), g, QStringLiteral("7c5cff"))));
        }
        QList<Site*> sites;
        for (int i = 0; i < 1000 / scale; ++i) {
            Site* site = context.insert(std::make_unique<Site>(QStringLiteral("Site %1").arg(i),
                                                               QStringLiteral("https://site%1.example.org").arg(i),
                                                               QString(),
                                                               QStringLiteral("WordPress"),
                                                               QString(),
                                                               i,
                                                               200,
                                                               groups[i % groups.size()]));
            // These four values only vary the sites' last-check state. Each site's check time is
            // one second further back than the previous site's, so no two are equal.
            site->lastStatusRaw = 1 + i % 3;
            site->lastResponseMs = 100 + i % 700;
            site->lastCertDays = i % 90;
            site->lastCheckedAt = QDateTime::currentDateTimeUtc().addSecs(-i);
            // Three values of `i % 5` in five pass, giving 600 of 1,000. Every `i` with `i % 10 ==
            // 0` also has `i % 5 == 0`, so all 100 of those fall inside the followed set and get
            // kind 2.
            if (i % 5 < 3) { // 600 of 1,000 followed for content, one in ten a forum
                site->contentKindRaw = i % 10 == 0 ? 2 : 1;
                site->contentError = i % 7 == 0 ? QStringLiteral("flux vide") : QString();
                site->cPosts = i;
                // The value cycles through -1, 0 and 1 as `i` goes 0, 1, 2.
                site->dPosts = i % 3 - 1;
            }
            sites.append(site);
        }
        for (int i = 0; i < 5000 / scale; ++i) {
            // The first 300 (30 at a tenth) are the email kind and the rest are site access. Each
            // one is attached to a site in turn by `i % sites.size()`.
            const bool mailbox = i < 300 / scale;
            Credential* credential = context.insert(
                std::make_unique<Credential>(mailbox ? CredentialKind::email : CredentialKind::siteAccess,
                                             QStringLiteral("Accès %1").arg(i),
                                             sites[i % sites.size()]));
            // Mailbox usernames are unique, because `sources()` keys the unread counts by them.
            // The site-access entries all share "admin".
            credential->username = mailbox ? QStringLiteral("boite%1@example.org").arg(i) : QStringLiteral("admin");
        }
        for (int i = 0; i < 40 / scale; ++i) {
            // The last argument is true when `i % 4 == 0`, that is for 10 of the 40 providers.
            // Their last backups go back one day per index.
            Fournisseur* fournisseur =
                context.insert(std::make_unique<Fournisseur>(QStringLiteral("Hébergeur %1").arg(i),
                                                             QString(),
                                                             i,
                                                             QString(),
                                                             QString(),
                                                             true,
                                                             i % 4 == 0));
            fournisseur->derniereSauvegarde = QDateTime::currentDateTimeUtc().addDays(-i);
        }
        for (int i = 0; i < 300 / scale; ++i) {
            // The provider name is rebuilt with the same pattern as the providers above, using `i
            // % (40 / scale)`. Each domain therefore names an existing provider, and at full size
            // there are 7 or 8 domains per provider.
            context.insert(std::make_unique<DomaineGere>(QStringLiteral("domaine%1.example").arg(i),
                                                         std::nullopt,
                                                         0,
                                                         QStringLiteral("Hébergeur %1").arg(i % (40 / scale))));
        }
        for (int d = 0; d < 30 / scale; ++d) {
            context.insert(std::make_unique<DevDomaine>(QStringLiteral("dev%1.example").arg(d), QString(), d));
            for (int s = 0; s < 10; ++s) {
                // Each development site names its domain by the same string as the DevDomaine just
                // inserted. With `s % 3 == 0`, the sites at s = 0, 3, 6 and 9 are finished, 4 in
                // every 10.
                context.insert(std::make_unique<DevSite>(QStringLiteral("Chantier %1").arg(s),
                                                         QString(),
                                                         QStringLiteral("dev%1.example").arg(d),
                                                         s % 3 == 0 ? EtatChantier::termine : EtatChantier::enCours,
                                                         QString(),
                                                         s));
            }
        }
        (void)context.save();

        // 60 Analytics properties (6 at a tenth), each with its report and some with visitors right now.
        QList<GAPropertySummary> properties;
        QMap<QString, GAReport> reports;
        for (int p = 0; p < 60 / scale; ++p) {
            const QString property = QStringLiteral("properties/%1").arg(p);
            // The label pads the number to three digits, so p = 7 gives "Propriété 007". Sorting
            // the labels as text then keeps numeric order.
            properties.append({property, QStringLiteral("Propriété %1").arg(p, 3, 10, QLatin1Char('0'))});
            GAReport report;
            report.users = 1000 + p;
            report.pageViews = 5000 + p;
            report.loadedAt = QDateTime::currentDateTimeUtc();
            reports.insert(property, report);
            // Since `p % 4` runs from 0 to 3, one property in four has zero visitors right now.
            analytics.setRealtime(property, p % 4);
        }
        analytics.setProperties(properties);
        analytics.setReports(reports);
    }

    DashboardView::Environment environment()
    {
        // The view gets references to this object's members. Any view built from it must therefore
        // be gone before the DashboardBenchStore is; the two stores live in statics, so they
        // outlive every view.
        return {store->mainContext(),
                monitor,
                AppSettings::shared(),
                analytics,
                versions,
                xcode,
                console,
                boites,
                clock,
                {},
                {},
                {}};
    }

    // Everything is fetched again on each call, so BM_DashboardContent times these store queries
    // as well as `dashboardContent`.
    DashboardSources sources()
    {
        store::ModelContext& context = store->mainContext();
        DashboardSources sources;
        sources.sites = context.fetch<Site>();
        sources.fournisseursGeres = context.fetch<Fournisseur>();
        sources.chantiers = context.fetch<DevSite>();
        // Only email-kind credentials are fetched, 300 at full size. The loop below asks the
        // mailbox store for one unread count per username.
        sources.fichesEmail = context.fetch(
            store::Query<Credential>().where(&Credential::kindRaw, store::Op::equal, qint64(CredentialKind::email)));
        sources.now = QDateTime::currentDateTimeUtc();
        sources.gaProperties = analytics.properties();
        sources.gaReports = analytics.reports();
        sources.gaRealtime = analytics.realtime();
        for (const Credential* fiche : std::as_const(sources.fichesEmail)) {
            sources.nonLus.insert(fiche->username, boites.nonLus(fiche->username));
        }
        sources.devDomaines = context.fetch(store::Query<DevDomaine>().sortBy(&DevDomaine::ordre));
        sources.groups = context.fetch(store::Query<SiteGroup>().sortBy(&SiteGroup::order));
        // This step reads `sources.sites`, so it must stay after that field is filled.
        sources.enAttente = MisesAJour::enAttente(sources.sites, versions);
        return sources;
    }
};

DashboardBenchStore& dashboardBenchStore(int scale)
{
    // Both stores are built on the first call, whatever `scale` is, full before tenth. This
    // happens inside the first benchmark that asks, which runs after `main` has made the
    // QApplication. Any `scale` other than 1 returns the tenth.
    static DashboardBenchStore full(1);
    static DashboardBenchStore tenth(10);
    return scale == 1 ? full : tenth;
}

void dashboardBenchPaint(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // Rendering into an image of the widget's own size makes it paint in full without a screen.
    // Passing the image to DoNotOptimize keeps the work from being dropped.
    widget.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void BM_DashboardContent(benchmark::State& state)
{
    // `state.range(0)` is the Arg, 1 or 10, and it picks the store.
    DashboardBenchStore& bench = dashboardBenchStore(int(state.range(0)));
    for (auto _ : state) {
        const DashboardContent content = dashboardContent(bench.sources());
        benchmark::DoNotOptimize(content.tiles.size());
    }
}
BENCHMARK(BM_DashboardContent)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

double showOnce(DashboardBenchStore& bench)
{
    QElapsedTimer timer;
    timer.start();
    {
        DashboardView view(bench.environment());
        view.resize(dashboardBenchSize);
        dashboardBenchPaint(view);
        // What the page posted while being built is handled, as the window's event loop does right after the
        // first paint; left pending, it would only make the page's teardown scan a queue no app lets grow.
        QCoreApplication::sendPostedEvents();
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

// The two stores' shows run in turns (see Rounds.h): the machine's speed changes by a third within a minute.
constexpr int roundsPerStore = 30;

struct ShowRounds
{
    std::vector<double> full;
    std::vector<double> tenth;
};

const ShowRounds& showRounds()
{
    // The lambda runs once, on the first call from either Arg. Both Args then read the same two
    // vectors, whose rounds alternate full then tenth within each turn of the loop.
    static const ShowRounds measured = [] {
        ShowRounds r;
        (void)showOnce(dashboardBenchStore(1)); // the first show of each makes what every later one reuses
        (void)showOnce(dashboardBenchStore(10));
        for (int i = 0; i < roundsPerStore; ++i) {
            r.full.push_back(showOnce(dashboardBenchStore(1)));
            r.tenth.push_back(showOnce(dashboardBenchStore(10)));
        }
        return r;
    }();
    return measured;
}

void BM_DashboardFirstShow(benchmark::State& state)
{
    // `Iterations` below is set to `roundsPerStore`, the length of each vector that is passed
    // here.
    reportRounds(state, state.range(0) == 1 ? showRounds().full : showRounds().tenth);
}
// UseManualTime makes the reported time the one the benchmark sets rather than wall time. With
// Iterations, it also adds "/iterations:30/manual_time" to the reported name, which `main`
// rebuilds at its ratios.
BENCHMARK(BM_DashboardFirstShow)
    ->Arg(1)
    ->Arg(10)
    ->UseManualTime()
    ->Iterations(roundsPerStore)
    ->Unit(benchmark::kMillisecond);

// One site renamed and saved, then the turn of the event loop that redraws the page.
void BM_DashboardUpdateAfterSave(benchmark::State& state)
{
    DashboardBenchStore& bench = dashboardBenchStore(1);
    // The view is built and painted before the loop, so each iteration measures only the save and
    // the redraw it causes.
    DashboardView view(bench.environment());
    view.resize(dashboardBenchSize);
    dashboardBenchPaint(view);
    Site* site = bench.store->mainContext().fetch<Site>().first();
    qint64 next = 0;
    for (auto _ : state) {
        // The counter makes every name new, so each save has a change to write.
        site->name = QStringLiteral("Site renommé %1").arg(next++);
        (void)bench.store->mainContext().save();
        // This turn of the event loop runs the queued work the save started, which includes the
        // page's redraw. `recomputeCount()` gives the loop a result that stays observed.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(view.recomputeCount());
    }
}
// The update runs only on the full store, and `main` compares it with BM_DashboardContent/1.
BENCHMARK(BM_DashboardUpdateAfterSave)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen when QApplication is constructed, so it must be set before that. With
    // "offscreen", no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // For the first-show benchmark, this gives names such as
    // "BM_DashboardFirstShow/1/iterations:30/manual_time". These must match the names the library
    // reported, character for character.
    const std::string rounds = "/iterations:" + std::to_string(roundsPerStore) + "/manual_time";
    reporter.printRatio("figures, full store vs a tenth", "BM_DashboardContent/1", "BM_DashboardContent/10", 12.0);
    reporter.printRatio("first show, full store vs a tenth",
                        "BM_DashboardFirstShow/1" + rounds,
                        "BM_DashboardFirstShow/10" + rounds,
                        1.5);
    reporter.printRatio("update after one save vs the figures alone",
                        "BM_DashboardUpdateAfterSave",
                        "BM_DashboardContent/1",
                        3.0);
    DashboardBenchStore& bench = dashboardBenchStore(1);
    {
        // The warm-up view loads what later views reuse, and it is destroyed before the baseline
        // is read. That way its caches count in both readings, not in the difference.
        DashboardView warm(bench.environment()); // fonts, glyphs and caches first
        warm.resize(dashboardBenchSize);
        dashboardBenchPaint(warm);
    }
    const qint64 before = residentBytes();
    {
        DashboardView view(bench.environment());
        view.resize(dashboardBenchSize);
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&image);
        // The image buffer is not part of the page, so its size is subtracted. At 1100 by 1400
        // pixels with 4 bytes each, that is 6,160,000 bytes, about 5.9 MB.
        const qint64 added = residentBytes() - before - image.sizeInBytes();
        std::printf("%-44s %6.2f MB (target under 50 MB) %s\n",
                    "memory added by the page, full store",
                    double(added) / (1024.0 * 1024.0),
                    added < 50 * 1024 * 1024 ? "ok" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
