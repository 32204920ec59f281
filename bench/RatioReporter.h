#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

// Keeps each benchmark's mean time (wall-clock or CPU) so that ratios between benchmarks can be printed after
// the run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    enum class Measure {
        realTime,
        cpuTime,
    };

    explicit RatioReporter(Measure measure = Measure::realTime)
        : m_measure(measure)
    { }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean") {
                m_times[run.run_name.str()] =
                    m_measure == Measure::cpuTime ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
            }
        }
    }

    /// The kept time of one benchmark, in its own unit; 0 when it did not run.
    double time(const std::string& name) const
    {
        const auto found = m_times.find(name);
        return found == m_times.end() ? 0.0 : found->second;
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
    Measure m_measure;
    std::map<std::string, double> m_times;
};
