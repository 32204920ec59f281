// The cost of one exchange through http::exchange against a loopback fake: a new network session each
// time (as every caller gets), plain and over TLS with a fresh handshake.
#include "fakes/net/CertificateFactory.h"
#include "fakes/net/FakeHttpServer.h"
#include "fakes/net/TrustedTestAuthority.h"
#include "platform/net/Http.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace
{
void runExchanges(benchmark::State& state, FakeHttpServer& server)
{
    // Each iteration gets a body of state.range(0) bytes of 'x', that is 1,024 or 1,048,576 from
    // the Arg list, on the single GET route. The same request is sent every time, and each
    // exchange is awaited to completion before the next.
    server.on("GET", QStringLiteral("/"), FakeResponse::ok(QByteArray(int(state.range(0)), 'x')));
    HttpRequest request;
    request.url = server.url(QStringLiteral("/"));
    for (auto _ : state) {
        const HttpExchange outcome = QCoro::waitFor(http::exchange(request));
        // A missing response or a status other than 200 ends the run with the failure's message,
        // so a failed exchange never gets timed.
        if (!outcome.response || outcome.response->status != 200) {
            state.SkipWithError(outcome.failure.message.toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(outcome.response->body.size());
        // Objects marked for deferred deletion during the exchange are deleted here, so each
        // iteration's session objects don't pile up across the run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Throughput is iterations times body size: for example, 50 iterations at 1 MiB report 50 MiB
    // processed.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_PlainExchange(benchmark::State& state)
{
    FakeHttpServer server(FakeHttpServer::Threading::ownThread);
    if (!server.listen()) {
        state.SkipWithError("cannot listen");
        return;
    }
    runExchanges(state, server);
}

void BM_TlsExchange(benchmark::State& state)
{
    // Stays alive for the whole benchmark, so whatever trust it sets up covers every handshake.
    TrustedTestAuthority trust;
    FakeHttpServer server(FakeHttpServer::Threading::ownThread);
    if (!server.listenTls(CertificateFactory::leaf())) {
        state.SkipWithError("cannot listen");
        return;
    }
    runExchanges(state, server);
}
} // namespace

BENCHMARK(BM_PlainExchange)->Arg(1024)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TlsExchange)->Arg(1024)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The application object must exist before any benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown flags left after Initialize end the program with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
