#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

// Keeps each benchmark's mean time so that ratios between benchmarks can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean") {
                m_times[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
    }

    /// Prints ours / baseline against `target` (a target of 0 or less: for information only).
    void printRatio(const char* what, const std::string& ours, const std::string& baseline, double target) const
    {
        const auto a = m_times.find(ours);
        const auto b = m_times.find(baseline);
        if (a == m_times.end() || b == m_times.end() || b->second <= 0) {
            return;
        }
        const double ratio = a->second / b->second;
        if (target <= 0) {
            std::printf("%-44s %6.2fx (for information)\n", what, ratio);
            return;
        }
        std::printf("%-44s %6.2fx (target at most %.1fx) %s\n", what, ratio, target, ratio <= target ? "ok" : "MISSED");
    }

private:
    std::map<std::string, double> m_times;
};
