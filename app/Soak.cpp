/*
 * Runs a long headless soak of the game and turns its per-level records into a verdict. The
 * command line is parsed into options first; the soak then hands Application::Run a hook that
 * passes each frame to a SoakDriver, which plays the levels and fills one SoakLevel per level.
 * Meanwhile a log sink counts the game's messages in place of stderr. Once the run returns, the
 * records are checked against the memory bounds, and each broken rule adds a line to one list.
 * That list, the totals and the records go to soak.csv, soak.json and the console, and decide the
 * exit code.
 */
#include "app/Soak.h"

#include "app/Application.h"
#include "app/SoakDriver.h"
#include "app/StateDump.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <unistd.h>

namespace Korvel {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr int LOG_SAMPLES = 20; ///< distinct warning and error lines kept for the report

/// Counts the warnings and errors of the run and keeps the first few distinct ones, so that a long soak's log
/// stays small.
class LogTally final : public Engine::LogSink {
public:
    void Write(const Engine::LogLine& line) override {
        // Every line is counted, whatever its level, and before the lock: the counter is atomic,
        // so ordinary lines never wait on the mutex.
        ++lines;
        if (line.level != Engine::LogLevel::Warning && line.level != Engine::LogLevel::Error)
            return;
        std::lock_guard lock(_mutex);
        ++(line.level == Engine::LogLevel::Error ? errors : warnings);
        // Below the limit the map takes new texts and counts repeats alike. Once it holds 20, a
        // known text still counts up while a new one adds only to warnings or errors, so memory
        // stays bounded however long the run is.
        if (samples.size() < LOG_SAMPLES)
            ++samples[std::string(Engine::ToString(line.level)) + ": " + line.text];
        else if (auto it = samples.find(std::string(Engine::ToString(line.level)) + ": " + line.text);
                 it != samples.end())
            ++it->second;
    }
    std::atomic<long long> lines{0};
    // These plain counters and the map are written under the mutex; RunSoak reads them without it,
    // after the sink has been removed.
    int warnings = 0;
    int errors = 0;
    std::map<std::string, int> samples;

private:
    std::mutex _mutex;
};

// The header, the format string and the argument list share one column order, so a new column has
// to be added to all three. The holds column is 1 or 0.
std::string Csv(const std::vector<SoakLevel>& records) {
    std::string out = "level,storedLevel,course,outcome,exit,holds,bonus,skin,language,frames,residentKiB,allocations,"
                      "liveBlocks,heapUsedKiB,heapFreeKiB,cpuMeanMs,cpuWorstMs\n";
    char line[512];
    for (const SoakLevel& r : records) {
        std::snprintf(line, sizeof line, "%d,%d,%s,%s,%s,%d,%s,%s,%s,%lld,%lld,%lld,%lld,%lld,%lld,%.4f,%.4f\n",
                      r.index, r.storedLevel, r.course.c_str(), r.outcome.c_str(), r.exit.c_str(), r.withHolds ? 1 : 0,
                      r.bonus.c_str(), r.skin.c_str(), r.language.c_str(), r.frames, r.residentKiB, r.allocations,
                      r.liveBlocks, r.heapUsedKiB, r.heapFreeKiB, r.meanMs, r.worstMs);
        out += line;
    }
    return out;
}

// KiB to MiB, the unit of --max-rss-mb: 102400 KiB gives 100.0, exactly the default bound.
double Mb(long long kib) {
    return static_cast<double>(kib) / 1024.0;
}

} // namespace

SoakParseResult ParseSoakCommandLine(int argc, const char* const* argv) {
    SoakParseResult result;
    // The options below write straight into the result through this reference, so an option that
    // is not given keeps its default from SoakOptions.
    SoakOptions& o = result.options;
    CLI::App cli{"Plays many levels of the game headless in one process and records its memory and frame cost.",
                 "hourglass-soak"};
    cli.add_option("--levels", o.levels, "Levels to play (default 50)")->check(CLI::PositiveNumber);
    cli.add_option("--seed", o.seed, "Seed of the game's random source and of the soak's choices (default 1)");
    cli.add_option("--out", o.outDir, "Folder of soak.csv and soak.json (default out/soak)");
    cli.add_option("--scripts", o.scriptDirs,
                   "Folder of the level validator's winning scripts, LevelN.json (repeatable; searched in order)")
        ->required();
    cli.add_option("--content", o.contentDir, "Content root (resource folders)");
    // Zero passes the check because it is the value that turns this bound off.
    cli.add_option("--max-rss-mb", o.maxRssMb,
                   "Resident size no level may end above, MiB (default 100; 0: not checked)")
        ->check(CLI::NonNegativeNumber);
    // Zero does not switch this one off: it means that any growth at all breaks the soak.
    cli.add_option("--max-growth", o.maxGrowthPercent,
                   "Resident size growth allowed from the baseline level to the last, percent (default 2)")
        ->check(CLI::NonNegativeNumber);
    // Must be at least 1, since RunSoak uses the level minus one as an index.
    cli.add_option("--baseline", o.baselineLevel, "The level the growth is measured from (default 50)")
        ->check(CLI::PositiveNumber);
    try {
        // CLI11 reports help and errors by throwing. CallForHelp derives from ParseError, so it
        // has to be caught first; otherwise asking for help would end with code 2 instead of 0.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.exit = true;
        result.output = cli.help();
    } catch (const CLI::ParseError& e) {
        result.exit = true;
        result.exitCode = 2;
        result.output = std::string("hourglass-soak: ") + e.what() + "\nRun with --help for the options.\n";
    }
    return result;
}

int RunSoak(const SoakOptions& so, const AllocationCounts& counts) {
    // The process id keeps soaks that run side by side out of each other's data. Clearing the
    // folder first drops what an earlier process with the same id may have left.
    const fs::path dataDir = fs::temp_directory_path() / ("hd-soak-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    fs::create_directories(dataDir, ec);
    fs::create_directories(so.outDir, ec);
    if (ec) {
        std::fprintf(stderr, "hourglass-soak: cannot make the folder %s: %s\n", so.outDir.c_str(),
                     ec.message().c_str());
        return 2;
    }
    Options o;
    o.headless = true;
    o.offline = true;
    o.seed = so.seed;
    o.ads = "watch";
    // A backstop only: the driver ends the run itself when the levels are done or a level is broken.
    o.frames = static_cast<long long>(so.levels + 1) * SoakDriver::MAX_LEVEL_FRAMES;
    o.contentDir = so.contentDir;
    o.dataDir = dataDir.string();

    SoakDriver driver(so, counts);
    RunHooks hooks;
    hooks.quiet = true;
    // The hook holds the driver by reference, so the driver must outlive the run. It returns true
    // when the levels are done or a level has failed, which ends the run.
    hooks.afterFrame = [&](const ScriptHost& host) { return driver.AfterFrame(host); };
    // Shared ownership keeps the tally alive after RemoveSink, for the summary further down.
    const auto tally = std::make_shared<LogTally>();
    Engine::Log::AddSink(tally);
    // A thousand levels of the game's log would bury the summary: the tally counts it instead.
    Engine::Log::SetStderr(false);
    const auto started = SteadyClock::now();
    const int code = Application::Run(o, hooks);
    Engine::Log::SetStderr(true);
    Engine::Log::RemoveSink(tally);
    fs::remove_all(dataDir, ec);
    const double wallSeconds = std::chrono::duration<double>(SteadyClock::now() - started).count();

    // Holds only the levels that were completed, so a run that stopped early shows up as a size
    // below the number asked for.
    const std::vector<SoakLevel> records = driver.Levels();
    std::vector<std::string> broken;
    if (code != 0)
        broken.push_back("the game's run failed (exit code " + std::to_string(code) + ")");
    if (!driver.Failure().empty())
        broken.push_back(driver.Failure());
    if (static_cast<int>(records.size()) < so.levels)
        broken.push_back(std::to_string(records.size()) + " of " + std::to_string(so.levels) + " levels played");

    std::map<std::string, int> outcomes, exits;
    long long maxKiB = 0, heldWins = 0, held = 0, bonuses = 0, skins = 0, languages = 0;
    double meanMs = 0, worstMs = 0;
    for (const SoakLevel& r : records) {
        ++outcomes[r.outcome];
        ++exits[r.exit];
        bonuses += r.bonus != "-";
        skins += r.skin != "-";
        languages += r.language != "-";
        maxKiB = std::max(maxKiB, r.residentKiB);
        // A mean of level means, so each level weighs the same however many frames it had: 2 ms
        // over 100 frames and 4 ms over 1000 give 3 ms, not 3.8.
        meanMs += r.meanMs / static_cast<double>(records.size());
        worstMs = std::max(worstMs, r.worstMs);
        held += r.withHolds;
        heldWins += r.withHolds && r.outcome == "won";
    }
    Engine::Json summary{{"levels", records.size()}, {"seed", so.seed}, {"wallSeconds", wallSeconds}};
    summary["outcomes"] = outcomes;
    summary["exits"] = exits;
    summary["bonusesBought"] = bonuses;
    summary["skinsShopVisits"] = skins;
    summary["languageSwitches"] = languages;
    summary["runsWithHolds"] = held;
    summary["winsWithHolds"] = heldWins;
    summary["frameCpuMeanMs"] = meanMs;
    summary["frameCpuWorstMs"] = worstMs;
    // With no records there is no first or last level, and the averages would divide by zero.
    if (!records.empty()) {
        const SoakLevel& first = records.front();
        const SoakLevel& last = records.back();
        summary["residentMiB"] = {
            {"first", Mb(first.residentKiB)}, {"last", Mb(last.residentKiB)}, {"max", Mb(maxKiB)}};
        if (so.maxRssMb > 0 && Mb(maxKiB) > so.maxRssMb)
            broken.push_back("resident size reached " + std::to_string(Mb(maxKiB)) + " MiB, over " +
                             std::to_string(so.maxRssMb));
        // Growth needs at least one level after the baseline. With the defaults, 50 levels and
        // baseline 50, 50 > 50 is false, so growth is neither measured nor checked; --levels 51 is
        // the least that does so.
        if (static_cast<int>(records.size()) > so.baselineLevel) {
            // Levels count from 1 and records from 0: level 50 is at index 49.
            const SoakLevel& base = records[static_cast<size_t>(so.baselineLevel - 1)];
            // Signed, so a process that shrank gets a negative figure and passes. From 80000 to
            // 82000 KiB is 2.5 percent, over the default 2.
            const double growth = 100.0 * static_cast<double>(last.residentKiB - base.residentKiB) /
                                  static_cast<double>(base.residentKiB);
            summary["residentMiB"]["baseline"] = Mb(base.residentKiB);
            summary["residentMiB"]["baselineLevel"] = so.baselineLevel;
            summary["growthPercent"] = growth;
            summary["liveBlocks"] = {
                {"first", first.liveBlocks}, {"baseline", base.liveBlocks}, {"last", last.liveBlocks}};
            summary["heapUsedKiB"] = {
                {"first", first.heapUsedKiB}, {"baseline", base.heapUsedKiB}, {"last", last.heapUsedKiB}};
            // Starts just past the baseline: with 100 records and baseline 50 it sums indexes 50
            // to 99, and the divisor is the same 50 levels.
            long long after = 0;
            for (size_t i = static_cast<size_t>(so.baselineLevel); i < records.size(); ++i)
                after += records[i].allocations;
            summary["allocationsPerLevelAfterBaseline"] =
                static_cast<double>(after) /
                static_cast<double>(records.size() - static_cast<size_t>(so.baselineLevel));
            if (growth > so.maxGrowthPercent)
                broken.push_back("resident size grew " + std::to_string(growth) + "% after level " +
                                 std::to_string(so.baselineLevel) + ", over " + std::to_string(so.maxGrowthPercent) +
                                 "%");
        }
        long long all = 0;
        for (const SoakLevel& r : records)
            all += r.allocations;
        summary["allocationsPerLevel"] = static_cast<double>(all) / static_cast<double>(records.size());
    }
    // Holds that never win mean the soak no longer plays the courses it claims to: its figures say nothing.
    if (held >= 10 && heldWins * 2 < held)
        broken.push_back("only " + std::to_string(heldWins) + " of " + std::to_string(held) +
                         " runs with the validator's holds were won");
    summary["log"] = {{"lines", tally->lines.load()},
                      {"warnings", tally->warnings},
                      {"errors", tally->errors},
                      {"samples", tally->samples}};
    summary["broken"] = broken;
    summary["ok"] = broken.empty();

    std::string error;
    const fs::path csv = fs::path(so.outDir) / "soak.csv";
    // Binary mode keeps the line ends as Csv wrote them. A failed open leaves the stream in a
    // failed state, so the test after the output catches that too.
    std::ofstream out(csv, std::ios::binary | std::ios::trunc);
    out << Csv(records);
    if (!out)
        broken.push_back("cannot write " + csv.string());
    out.close();
    if (!StateDump::WriteJson(summary, (fs::path(so.outDir) / "soak.json").string(), error))
        broken.push_back(error);

    std::printf("%zu levels in %.0f s:", records.size(), wallSeconds);
    for (const auto& [outcome, count] : outcomes)
        std::printf(" %d %s", count, outcome.c_str());
    std::printf(" (%lld of %lld runs with holds won);", heldWins, held);
    for (const auto& [exit, count] : exits)
        if (exit != "-")
            std::printf(" %d %s", count, exit.c_str());
    std::printf("; %lld bonuses, %lld skins, %lld languages\n", bonuses, skins, languages);
    if (!records.empty()) {
        std::printf("resident MiB: first %.1f, last %.1f, max %.1f", Mb(records.front().residentKiB),
                    Mb(records.back().residentKiB), Mb(maxKiB));
        // The key exists only if the baseline block ran, and that block also sets the baseline
        // size read here.
        if (summary.contains("growthPercent"))
            std::printf(", level %d %.1f, growth since %+.2f%%", so.baselineLevel,
                        summary["residentMiB"]["baseline"].get<double>(), summary["growthPercent"].get<double>());
        std::printf("\nallocations per level %.0f; frame processor time mean %.3f ms, worst %.1f ms\n",
                    summary["allocationsPerLevel"].get<double>(), meanMs, worstMs);
    }
    std::printf("Records: %s and %s\n", csv.string().c_str(), (fs::path(so.outDir) / "soak.json").string().c_str());
    for (const std::string& b : broken)
        std::fprintf(stderr, "hourglass-soak: %s\n", b.c_str());
    // An incomplete run outranks a broken bound: it returns 2 even if bounds broke as well, and 1
    // is left for complete runs that broke a rule or could not write a report.
    if (code != 0 || !driver.Failure().empty() || static_cast<int>(records.size()) < so.levels)
        return 2;
    return broken.empty() ? 0 : 1;
}

} // namespace Korvel
