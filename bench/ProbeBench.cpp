// A site probe against libcurl: 500 sequential GETs of a loopback HTTPS fake, each on a new TLS connection,
// by Prober::probe and by libcurl's easy interface with a fresh handle each (the same page, redirects
// followed, at most 300,000 bytes kept). Targets: our time per probe at most 1.5 times libcurl's, and the
// process's peak memory after 500 probes at most 10 MB above its peak after the first 10.
//
// Trust decides much of a handshake's cost. The probe trusts the system's authorities plus the test one
// (VARNETHOLM_EXTRA_CA), which Qt then loads into every new connection. libcurl runs twice: with the same
// authorities (Debian's bundle plus the test authority, as a fresh Debian handle loads its bundle), and
// with the test authority alone, its cheapest setup. Both ratios are printed.
#include "fakes/net/CertificateFactory.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "monitor/probe/Prober.h"
#include "platform/async/ContinuousClock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <curl/curl.h>
#include <optional>

namespace
{
constexpr int s_probes = 500;
constexpr int s_warmUp = 10;
constexpr qsizetype s_keptBytes = 300'000;

// The process's peak resident memory so far (VmHWM), in megabytes.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

// A home page of a usual size, with something for the sniffer to find.
QByteArray page()
{
    QByteArray html = R"(<!doctype html><html><head><meta name="generator" content="WordPress 6.4.2">)"
                      R"(<link rel="stylesheet" href="/wp-content/themes/t/style.css?ver=6.4.2"></head><body>)";
    while (html.size() < 16 * 1024) {
        html += "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor.</p>\n";
    }
    return html + "</body></html>";
}

// One server and one trusted authority for the whole run, shared by both contenders.
struct Site
{
    TrustedTestAuthority trust;
    FakeHttpServer server{FakeHttpServer::Threading::ownThread};
    QTemporaryDir folder;
    QByteArray systemAndTestBundle; // Debian's bundle followed by the test authority
    bool ready = false;

    Site()
    {
        QFile system(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
        QFile bundle(folder.filePath(QStringLiteral("bundle.pem")));
        if (system.open(QIODevice::ReadOnly) && bundle.open(QIODevice::WriteOnly)) {
            bundle.write(system.readAll() + '\n' + CertificateFactory::authorityPem());
            systemAndTestBundle = QFile::encodeName(bundle.fileName());
        }
        ready = server.listenTls(CertificateFactory::leaf()) && !systemAndTestBundle.isEmpty();
        server.on("GET",
                  QStringLiteral("/"),
                  FakeResponse::ok(page())
                      .header("Server", "nginx/1.25.3")
                      .header("X-Powered-By", "PHP/8.2.12")
                      .header("Strict-Transport-Security", "max-age=63072000"));
    }
};

Site& site()
{
    static Site shared;
    return shared;
}

struct Figures
{
    double secondsPerRequest = 0;
    double peakAfterWarmUp = 0;
    double peakAtEnd = 0;
};
std::optional<Figures> s_prober;
std::optional<Figures> s_curlSameTrust;
std::optional<Figures> s_curlTestOnly;

void BM_ProberProbe(benchmark::State& state)
{
    if (!site().ready) {
        state.SkipWithError("cannot listen");
        return;
    }
    ContinuousClock clock;
    const std::optional<Url> url = Url::parse(site().server.url(QStringLiteral("/")).toString());
    Figures figures;
    int done = 0;
    for (auto _ : state) {
        const ProbeResult result = QCoro::waitFor(Prober::probe(*url, clock));
        if (result.code != 200 || result.certDays < 80 || !result.versions.contains(QStringLiteral("WordPress"))) {
            state.SkipWithError(("probe failed: " + result.error).toStdString().c_str());
            break;
        }
        // Release what the probe handed to the event loop, as the app's loop would between probes.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (++done == s_warmUp) {
            figures.peakAfterWarmUp = peakMegabytes();
        }
    }
    figures.peakAtEnd = peakMegabytes();
    state.counters["peakAfter10_MB"] = figures.peakAfterWarmUp;
    state.counters["peakAfter500_MB"] = figures.peakAtEnd;
    state.counters["peakGrowth_MB"] = figures.peakAtEnd - figures.peakAfterWarmUp;
    s_prober = figures;
}

size_t keepStart(char* data, size_t size, size_t count, void* target)
{
    auto* body = static_cast<QByteArray*>(target);
    const size_t bytes = size * count;
    const qsizetype room = s_keptBytes - body->size();
    if (room > 0) {
        body->append(data, qMin<qsizetype>(room, qsizetype(bytes)));
    }
    return bytes; // the rest is read and dropped
}

// range(0): 1 to trust the system's authorities and the test one, 0 for the test one alone.
void BM_CurlEasy(benchmark::State& state)
{
    if (!site().ready) {
        state.SkipWithError("cannot listen");
        return;
    }
    const bool sameTrust = state.range(0) == 1;
    const QByteArray url = site().server.url(QStringLiteral("/")).toEncoded();
    const QByteArray authority = sameTrust ? site().systemAndTestBundle : QFile::encodeName(site().trust.path());
    Figures figures;
    int done = 0;
    for (auto _ : state) {
        QByteArray body;
        CURL* handle = curl_easy_init();
        curl_easy_setopt(handle, CURLOPT_URL, url.constData());
        curl_easy_setopt(handle, CURLOPT_CAINFO, authority.constData());
        curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(handle, CURLOPT_USERAGENT, "Varnetholm/1.0 (supervision)");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, 15'000L);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 25'000L);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, keepStart);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        const CURLcode code = curl_easy_perform(handle);
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(handle);
        if (code != CURLE_OK || status != 200 || !body.contains("WordPress")) {
            state.SkipWithError(curl_easy_strerror(code));
            break;
        }
        if (++done == s_warmUp) {
            figures.peakAfterWarmUp = peakMegabytes();
        }
    }
    figures.peakAtEnd = peakMegabytes();
    (sameTrust ? s_curlSameTrust : s_curlTestOnly) = figures;
}

// Time per request from each run's own report: wall-clock, since both wait on the network.
class FigureCollector : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const double seconds = run.GetAdjustedRealTime() / 1e3; // reported in milliseconds
            const std::string name = run.benchmark_name();
            if (name.rfind("BM_ProberProbe", 0) == 0 && s_prober) {
                s_prober->secondsPerRequest = seconds;
            } else if (name.rfind("BM_CurlEasy/1", 0) == 0 && s_curlSameTrust) {
                s_curlSameTrust->secondsPerRequest = seconds;
            } else if (name.rfind("BM_CurlEasy/0", 0) == 0 && s_curlTestOnly) {
                s_curlTestOnly->secondsPerRequest = seconds;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
} // namespace

BENCHMARK(BM_ProberProbe)->Iterations(s_probes)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlEasy)->Arg(1)->Arg(0)->Iterations(s_probes)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    FigureCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (s_prober) {
        const auto compare = [](const char* what, const std::optional<Figures>& curl) {
            if (!curl || curl->secondsPerRequest <= 0) {
                return;
            }
            const double ratio = s_prober->secondsPerRequest / curl->secondsPerRequest;
            std::printf("Per request, %s: Prober %.3f ms, libcurl %.3f ms, ratio %.2f (target at most 1.50): %s\n",
                        what,
                        s_prober->secondsPerRequest * 1e3,
                        curl->secondsPerRequest * 1e3,
                        ratio,
                        ratio <= 1.5 ? "met" : "MISSED");
        };
        std::printf("\n");
        compare("same authorities", s_curlSameTrust);
        compare("libcurl trusting the test authority alone", s_curlTestOnly);
        const double growth = s_prober->peakAtEnd - s_prober->peakAfterWarmUp;
        std::printf("Peak memory over the probes: %.1f MB after %d, %.1f MB after %d, growth %.1f MB (target at most "
                    "10): %s\n",
                    s_prober->peakAfterWarmUp,
                    s_warmUp,
                    s_prober->peakAtEnd,
                    s_probes,
                    growth,
                    growth <= 10.0 ? "met" : "MISSED");
    }
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
