/*
 * Turns the program's arguments into an options record, or into a message and exit code for the
 * caller to act on; nothing is printed and the process is not ended here. CLI11 writes most values
 * straight into the record while it parses and applies the range, file and dependency checks
 * attached to each option. Two compound values, the screen size and the shard, are first kept as
 * text and split by hand after the parse. An error in either stage returns at once with code 2, so
 * the options count only when the result does not ask for an exit.
 */
#include "app/CommandLine.h"

#include "BuildInfo.h"

#include <CLI/CLI.hpp>
#include <charconv>

namespace Korvel {

// Shared by the help header and --version. It carries no line break, so the caller adds one where
// it needs it.
std::string VersionLine() {
    return std::string(BuildInfo::PRODUCT_NAME) + " " + BuildInfo::VERSION;
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult result;
    Options& o = result.options;

    CLI::App cli{VersionLine() + ": a single-player action game where the one control is time.", "hourglass"};
    cli.add_flag("--version", o.version, "Print the name and version, then exit");
    cli.add_flag("--headless", o.headless, "No window and no sound device; fixed frame time");
    // Zero and negative counts are refused because the frame loop reads a negative limit as no
    // limit, and zero would end the run before its first frame.
    cli.add_option("--frames", o.frames, "Quit normally after N frames")->check(CLI::PositiveNumber);
    // The lower bound keeps the value away from zero, since a headless run without frames or
    // script divides by it: 3 s at 1/60 gives 180 frames, at 1e-4 it gives 30000.
    cli.add_option("--frame-time", o.frameTime, "Seconds per frame of a headless run (default 1/60)")
        ->check(CLI::Range(1e-4, 1.0));
    cli.add_option("--seed", o.seed, "Seed of the random source, for repeatable runs");
    cli.add_option("--data-dir", o.dataDir, "Folder of the player's data (preference store)");
    cli.add_option("--content", o.contentDir, "Content root (resource folders)");
    cli.add_option("--config", o.configFile, "Settings file (JSON): service keys and addresses")
        ->check(CLI::ExistingFile);
    cli.add_option("--lang", o.lang, "System language name, such as English or Catalan");
    cli.add_flag("--offline", o.offline, "Report the network as unreachable");
    // The accepted words must stay in step with those compared in SetUpAdNetwork. There "settings"
    // has no branch of its own and leaves the values read from the file as they are.
    cli.add_option("--ads", o.ads,
                   "What the ad network does: settings (as the settings file's adNetwork says: loads take time, "
                   "ads wait for their close button; the default), none (no ad ever loads), watch (every ad loads "
                   "at once and closes a frame after it shows, rewarded ads watched to the end, with a stand-in SDK "
                   "key when the settings give none) or early (the same, rewarded ads closed before their end)")
        ->check(CLI::IsMember({"settings", "none", "watch", "early"}));
    // Bound by reference, so it has to live until the parse is done; empty afterwards means there
    // is no size to check.
    std::string screen;
    cli.add_option("--screen", screen, "Screen size in pixels, WxH (headless default 1248x2688)");
    cli.add_option("--script", o.scriptFile, "Scripted input (JSON)")->check(CLI::ExistingFile);
    cli.add_option("--dump", o.dumpFile, "Write the state dump here when the run ends");
    cli.add_option("--watch", o.watch, "Add an object path and everything below it to the dump (repeatable)");
    cli.add_option("--screenshot", o.screenshotFile, "Write the last frame here as PNG");
    cli.add_flag("--frame-stats", o.frameStats,
                 "Print the median, mean and 95th percentile of the game's own frame time every 300 frames");
    cli.add_flag("--overlay", o.overlay,
                 "Show the debug overlay from the start, in the window and in the pictures (F1 shows and hides it)");
    cli.add_option("--log", o.logFile, "Also write the log to this file");
    cli.add_option("--record", o.recordFile, "Write the run's input as a replayable script");
    // The handle is kept so that --config-data can name this flag as its condition; the flag
    // itself works alone.
    CLI::Option* importConfig = cli.add_flag(
        "--import-config", o.importConfig,
        "Fill the configuration record from the web service's settings for this game (address from --config or "
        "the environment), then exit");
    cli.add_option(
           "--config-data", o.configDataFile,
           "The configuration record --import-config rewrites (default: the content folder's ZOConfigData.json)")
        ->check(CLI::ExistingFile)
        ->needs(importConfig);

    cli.add_option("--level", o.level, "Play this course: sets the stored level before Home builds (from 1)")
        ->check(CLI::PositiveNumber);
    CLI::Option* validate = cli.add_flag(
        "--validate-levels", o.validateLevels,
        "For each course, search schedules of press, drag the gauge and release through the headless runner until "
        "one wins; write DIR/LevelN.json (replay: --headless --level N --script DIR/LevelN.json) and "
        "DIR/report.json, print a table, then exit, non-zero when a course cannot be won or is won without input. "
        "The window of a course is the narrowest, over its script's presses, of the span of seconds over which "
        "that one press (with its drag and release) can be moved, earlier or later in steps of 1/20 s and at most "
        "1 s either way, while the script still wins; 'together' is the same span for all presses moved at once");
    cli.add_option("--levels", o.levels, "Courses to validate, such as 1-3 or 2,5 (default: every listed course)")
        ->needs(validate);
    cli.add_option("--jobs", o.jobs,
                   "Processes validating courses side by side (default: the cores, at most one a course)")
        ->check(CLI::PositiveNumber)
        ->needs(validate);
    cli.add_option("--out", o.outDir, "Folder of the validator's scripts and report (default out/validate)")
        ->needs(validate);
    cli.add_option("--budget", o.budget, "Runs the validator may spend searching one course (default 1500)")
        ->check(CLI::PositiveNumber)
        ->needs(validate);
    std::string shard;
    cli.add_option("--shard", shard, "Validate only share K of N of those courses (every Nth from the Kth), as K/N")
        ->needs(validate);
    // An empty group name keeps the option out of the help text while it still parses.
    cli.add_flag("--validate-worker", o.validateWorker)->group("")->needs(validate);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CLI11's help request is itself a ParseError, so this handler must stand before the
        // general one, or --help would end as an error with code 2.
        result.exit = true;
        result.output = cli.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.exit = true;
        result.exitCode = 2;
        result.output = std::string("hourglass: ") + e.what() + "\nRun with --help for the options.\n";
        return result;
    }

    if (!screen.empty()) {
        // Zero marks a bad size: text without an 'x' or with a malformed half ends in the range
        // check below.
        int w = 0, h = 0;
        const auto x = screen.find('x');
        if (x != std::string::npos) {
            const char* end = screen.data() + screen.size();
            // Both tests are needed. In "12ax50" the first number stops at 'a', short of the 'x',
            // which the pointer shows; in "x50" the pointer already equals the 'x' and only the
            // error code tells that no digits were read. A number too large for int also shows in
            // the error code.
            const auto a = std::from_chars(screen.data(), screen.data() + x, w);
            const auto b = std::from_chars(screen.data() + x + 1, end, h);
            if (a.ptr != screen.data() + x || a.ec != std::errc{} || b.ptr != end || b.ec != std::errc{})
                w = h = 0;
        }
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
            result.exit = true;
            result.exitCode = 2;
            result.output = "hourglass: --screen expects WxH in pixels, such as 1248x2688, not '" + screen + "'\n";
            return result;
        }
        o.screen = std::make_pair(w, h);
    }
    if (!shard.empty()) {
        // Same scheme as the screen size: "2/4" gives k = 2 and n = 4, while a missing slash or
        // stray characters leave both at zero, which the range check refuses.
        int k = 0, n = 0;
        const auto slash = shard.find('/');
        if (slash != std::string::npos) {
            const char* end = shard.data() + shard.size();
            const auto a = std::from_chars(shard.data(), shard.data() + slash, k);
            const auto b = std::from_chars(shard.data() + slash + 1, end, n);
            if (a.ptr != shard.data() + slash || a.ec != std::errc{} || b.ptr != end || b.ec != std::errc{})
                k = n = 0;
        }
        if (n < 1 || k < 1 || k > n) {
            result.exit = true;
            result.exitCode = 2;
            result.output = "hourglass: --shard expects K/N with 1 <= K <= N, such as 2/4, not '" + shard + "'\n";
            return result;
        }
        o.shard = std::make_pair(k, n);
    }
    // Tested last, so a malformed --screen or --shard given along with --version is still reported
    // as an error.
    if (o.version) {
        result.exit = true;
        result.output = VersionLine() + "\n";
    }
    return result;
}

} // namespace Korvel
