#pragma once

#include "app/CommandLine.h"

#include <functional>

namespace Engine {
class Scene;
}

namespace Korvel {

struct Script;
struct ScriptHost;

/// What a program driving many runs in one process (the level validator) adds to a run.
struct RunHooks {
    const Script* script = nullptr; ///< played as --script would play it; the options' script file is not read
    /// After each frame; true ends the run there, as a quit step would.
    std::function<bool(const ScriptHost& host)> afterFrame;
    bool quiet = false; ///< no summary line on standard output
};

/// The `hourglass` program: sets up the platform services, loads the main scene and runs frames, in a window or
/// headless, until told to stop; then quits cleanly (quit hooks, the store saved) and writes what was asked for.
class Application {
public:
    /// Runs the game with these options; the process exit code: 0 for a normal end, non-zero with one clear line
    /// on standard error for a missing file, a bad script or content that did not load.
    static int Run(const Options& options);
    static int Run(const Options& options, const RunHooks& hooks);
};

} // namespace Korvel
