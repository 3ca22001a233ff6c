// One preference write and one read per call, through the SQLite store (WAL journal, synchronous=NORMAL, a
// commit per write) and through the in-memory store, side by side; prints the ratio and whether a write stays
// within the 50 µs budget.
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/SqlitePreferenceStore.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

// The keys the game and the framework write during play.
const std::array<std::string, 8> KEYS{
    "LEVEL1",  "COINS1",     "CHARACTER1", "INTERSTITIALS_NB1", "REWARDEDS_NB1", "ZO_PLAYER_GAME_COUNT",
    "PSEUDO1", "SOUNDMUSIC1"};

/// A fresh folder under the temporary folder for one store, removed afterwards.
class StoreFolder {
public:
    StoreFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hd-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~StoreFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

template <class Store> void WriteAndRead(benchmark::State& state, Store& store) {
    int i = 0;
    for (auto _ : state) {
        const std::string& key = KEYS[static_cast<size_t>(i) % KEYS.size()];
        store.SetInt(key, i);
        benchmark::DoNotOptimize(store.GetInt(key, -1));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void SqliteWriteRead(benchmark::State& state) {
    StoreFolder folder;
    Engine::SqlitePreferenceStore store(folder.path / "preferences.db");
    WriteAndRead(state, store);
}

void MemoryWriteRead(benchmark::State& state) {
    Engine::MemoryPreferenceStore store;
    WriteAndRead(state, store);
}

void SqliteStringWrite(benchmark::State& state) {
    StoreFolder folder;
    Engine::SqlitePreferenceStore store(folder.path / "preferences.db");
    int i = 0;
    for (auto _ : state)
        store.SetString("PSEUDO1", "Player " + std::to_string(i++));
}

void SqliteSave(benchmark::State& state) {
    StoreFolder folder;
    Engine::SqlitePreferenceStore store(folder.path / "preferences.db");
    int i = 0;
    for (auto _ : state) {
        store.SetInt("LEVEL1", i++);
        benchmark::DoNotOptimize(store.Save());
    }
}

BENCHMARK(SqliteWriteRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemoryWriteRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteStringWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteSave)->Unit(benchmark::kMicrosecond);

/// Keeps each benchmark's real time per iteration (µs) for the summary.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                micros[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> micros;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const auto sqlite = collector.micros.find("SqliteWriteRead");
    const auto memory = collector.micros.find("MemoryWriteRead");
    if (sqlite == collector.micros.end() || memory == collector.micros.end())
        return 0;
    std::printf("\nwrite+read per call: SQLite %.2f us, in-memory map %.3f us, ratio %.0fx\n", sqlite->second,
                memory->second, sqlite->second / memory->second);
    std::printf("a committed SQLite write %s the 50 us budget\n", sqlite->second <= 50.0 ? "stays within" : "EXCEEDS");
    return 0;
}
