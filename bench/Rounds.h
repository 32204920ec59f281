#pragma once

#include <benchmark/benchmark.h>
#include <cstddef>
#include <vector>

// The benchmarks whose ratio compares two sides measure them in turns, round after round, before any benchmark
// reports, so that a change in the machine's speed touches both alike; each side's benchmark then hands its
// rounds to Google Benchmark as manual times. Register such a benchmark with UseManualTime() and as many
// Iterations() as there are rounds; its run is then named "<name>/iterations:<rounds>/manual_time".
inline void reportRounds(benchmark::State& state, const std::vector<double>& seconds)
{
    std::size_t i = 0;
    for (auto _ : state) {
        state.SetIterationTime(seconds[i++ % seconds.size()]);
    }
}
