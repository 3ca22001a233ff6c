#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Korvel {

/// What `hourglass-soak` is told on its command line.
struct SoakOptions {
    int levels = 50;
    unsigned long long seed = 1;
    std::string outDir = "out/soak";
    std::vector<std::string> scriptDirs; ///< folders of the level validator's LevelN.json, searched in order
    std::string contentDir;
    double maxRssMb = 100;       ///< the resident size no level may end above; 0 leaves it unchecked
    double maxGrowthPercent = 2; ///< growth of the resident size from the baseline level to the last
    int baselineLevel = 50;      ///< the level after which the memory should hold still
};

struct SoakParseResult {
    SoakOptions options;
    bool exit = false; ///< true when the program should stop now (help or an error)
    int exitCode = 0;
    std::string output;
};

/// Parses argv; never throws, never exits.
SoakParseResult ParseSoakCommandLine(int argc, const char* const* argv);

/// What the soak's program counts of the heap: blocks handed out and given back, since it started.
struct AllocationCounts {
    std::function<long long()> allocations;
    std::function<long long()> frees;
};

/// Plays `options.levels` levels one after another in this one process through the game's own headless runner and
/// its screens' buttons (see SoakDriver). After each level it records the resident size, the allocations `counts`
/// counted, the blocks still held, malloc's heap and the frames' processor time into soak.csv, and the summary into
/// soak.json, under the output folder; it also leaves there the state dump after the last level (state.json), of the
/// first few stuck runs (stuck-N.json) and of a broken soak (broken.json). The exit code: 0 when every bound held, 1
/// when one broke, 2 when the soak could not run.
int RunSoak(const SoakOptions& options, const AllocationCounts& counts);

} // namespace Korvel
