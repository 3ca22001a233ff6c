#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace TestSupport {

/// Keeps Google Benchmark's console output and remembers every benchmark's counters (the medians when the runs
/// are repeated), so that a program can print its own summary and ratios at the end.
class BenchSummary : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> counters;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            if (!median && _haveMedian)
                continue;
            _haveMedian = _haveMedian || median;
            for (const auto& [name, value] : run.counters)
                counters[name] = value.value;
        }
    }

private:
    bool _haveMedian = false;
};

} // namespace TestSupport
