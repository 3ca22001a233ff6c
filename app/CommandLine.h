#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Korvel {

/// Everything the `hourglass` executable can be told on its command line.
struct Options {
    bool headless = false;
    std::optional<long long> frames; ///< quit normally after this many frames
    double frameTime = 1.0 / 60.0;   ///< seconds per frame of a headless run
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string contentDir;
    std::string configFile;
    std::string lang;
    bool offline = false;
    std::string ads = "settings";              ///< what the ad network does: "settings", "none", "watch", "early"
    std::optional<std::pair<int, int>> screen; ///< width, height in pixels
    std::string scriptFile;
    std::string dumpFile;
    std::vector<std::string> watch;
    std::string screenshotFile;
    bool overlay = false;    ///< the debug overlay shown from the start (F1 shows and hides it in a window)
    bool frameStats = false; ///< a line of the frames' own time every STATS_FRAMES frames
    std::string logFile;
    std::string recordFile;
    bool version = false;
    bool importConfig = false;   ///< fill the configuration record from the web service, then exit
    std::string configDataFile;  ///< the record --import-config rewrites; empty for the content folder's
    std::optional<int> level;    ///< the stored level set before Home builds its course
    bool validateLevels = false; ///< search a winning schedule for each course, report, then exit
    std::string levels;          ///< courses to validate, such as "1-3" or "2,5"; empty for every course
    std::optional<int> jobs;     ///< processes validating courses side by side
    std::string outDir = "out/validate";
    int budget = 1500;                        ///< runs the search may spend on one course
    std::optional<std::pair<int, int>> shard; ///< validate only share K of N of the courses chosen (K from 1)
    bool validateWorker = false;              ///< a validator's worker: the per-course reports only, no table
};

/// Outcome of parsing: either options to run with, or an exit code and the text to print.
struct ParseResult {
    Options options;
    bool exit = false; ///< true when the program should stop now (help, version or an error)
    int exitCode = 0;
    std::string output; ///< help or error text; goes to stdout when exitCode is 0, else to stderr
};

/// Parses argv; never throws, never exits.
ParseResult ParseCommandLine(int argc, const char* const* argv);

/// "Hourglass Dash 0.1.0".
std::string VersionLine();

} // namespace Korvel
