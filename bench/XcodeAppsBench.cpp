// A refresh of the Xcode apps costs about the same with their page open as with it closed: 20 projects, each
// with a 1024-pixel icon, looked up one by one at a loopback lookup service. The page redraws at each answer,
// and must do so without decoding the icons again on the GUI thread.
#include "RatioReporter.h"
#include "fakes/EventLoop.h"
#include "fakes/net/FakeHttpServer.h"
#include "model/AppSettings.h"
#include "platform/async/Detach.h"
#include "platform/net/Endpoints.h"
#include "xcodeapps/XcodeAppsStore.h"
#include "xcodeapps/ecran/XcodeAppsView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>

namespace
{
constexpr int xcodeBenchProjects = 20;
constexpr int xcodeBenchIconSide = 1024;

// The Xcode folder on disk, the lookup service that publishes none of the apps, and the store over both.
struct XcodeBenchWorld
{
    QTemporaryDir folder;
    FakeHttpServer lookups;
    std::unique_ptr<XcodeAppsStore> store;

    XcodeBenchWorld()
    {
        QImage icon(xcodeBenchIconSide, xcodeBenchIconSide, QImage::Format_ARGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < icon.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(icon.scanLine(y));
            for (int x = 0; x < icon.width(); ++x) {
                line[x] = 0xff000000u | (random.generate() & 0x00ffffffu); // a picture that compresses badly
            }
        }
        for (int index = 0; index < xcodeBenchProjects; ++index) {
            const QString project = folder.filePath(QStringLiteral("App%1").arg(index, 2, 10, QLatin1Char('0')));
            QDir().mkpath(project + QStringLiteral("/App.xcodeproj"));
            QFile pbxproj(project + QStringLiteral("/App.xcodeproj/project.pbxproj"));
            if (!pbxproj.open(QIODevice::WriteOnly)) {
                qFatal("xcode bench: cannot write the project files");
            }
            pbxproj.write(QStringLiteral("MARKETING_VERSION = 1.%1;\nPRODUCT_BUNDLE_IDENTIFIER = com.example.app%1;\n")
                              .arg(index)
                              .toUtf8());
            const QString icons = project + QStringLiteral("/App/Assets.xcassets/AppIcon.appiconset");
            QDir().mkpath(icons);
            if (!icon.save(icons + QStringLiteral("/icon-1024.png"))) {
                qFatal("xcode bench: cannot write the icons");
            }
        }
        if (!lookups.listen()) {
            qFatal("xcode bench: cannot listen on loopback");
        }
        lookups.on("GET", QStringLiteral("/lookup"), FakeResponse::ok(R"({"resultCount":0,"results":[]})"));
        qputenv(endpoints::environmentVariable(Endpoint::appStoreLookup).toLatin1().constData(),
                lookups.baseUrl().toEncoded());
        AppSettings::shared().setXcodeDir(folder.path());
        store = std::make_unique<XcodeAppsStore>();
    }
};

XcodeBenchWorld& xcodeBenchWorld()
{
    static XcodeBenchWorld world;
    return world;
}

void xcodeBenchRefresh(XcodeAppsStore& store)
{
    async::detach(store.refresh());
    if (!processEventsUntil([&store] { return !store.isLoading(); }, std::chrono::minutes(5))) {
        qFatal("xcode bench: the refresh did not end");
    }
}

void BM_RefreshPageClosed(benchmark::State& state)
{
    XcodeBenchWorld& world = xcodeBenchWorld();
    for (auto _ : state) {
        xcodeBenchRefresh(*world.store);
    }
}
BENCHMARK(BM_RefreshPageClosed)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefreshPageOpen(benchmark::State& state)
{
    XcodeBenchWorld& world = xcodeBenchWorld();
    XcodeAppsView page(XcodeAppsView::Environment{*world.store, AppSettings::shared()});
    page.resize(900, 1200);
    page.show();
    xcodeBenchRefresh(*world.store); // the page's first display: its icons are read once, here
    const bool read = processEventsUntil(
        [&] {
            const QList<XcodeAppInfo>& apps = world.store->apps();
            return std::all_of(apps.begin(), apps.end(), [&page](const XcodeAppInfo& app) {
                return app.iconPath.isEmpty() || page.icone(app.iconPath).has_value();
            });
        },
        std::chrono::minutes(5));
    if (!read) {
        qFatal("xcode bench: the icons were not read");
    }
    for (auto _ : state) {
        xcodeBenchRefresh(*world.store);
    }
}
BENCHMARK(BM_RefreshPageOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    // The settings this run writes go to a folder of its own.
    QTemporaryDir xdg;
    qputenv("XDG_CONFIG_HOME", xdg.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", xdg.filePath(QStringLiteral("data")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("xcode apps refresh, page open vs closed",
                        "BM_RefreshPageOpen/real_time",
                        "BM_RefreshPageClosed/real_time",
                        1.5);
    benchmark::Shutdown();
    return 0;
}
