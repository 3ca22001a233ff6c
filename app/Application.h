#pragma once

#include "app/CommandLine.h"

#include <functional>
#include <memory>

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
    /// Each frame of a window run is the options' frame time long, whatever the clock says, as in a headless run:
    /// a script plays the same in a browser tab as it does headless.
    bool fixedFrameTime = false;
};

/// The `hourglass` program: sets up the platform services, loads the main scene and runs frames, in a window or
/// headless, until told to stop; then quits cleanly (quit hooks, the store saved) and writes what was asked for.
///
/// Run plays a whole run in its own loop. Where another loop calls the frames (a browser's), the run is driven
/// step by step: Start, then Frame until it returns false (waiting Delay seconds between two where the caller
/// paces the frames itself), then Finish.
class Application {
public:
    /// Runs the game with these options; the process exit code: 0 for a normal end, non-zero with one clear line
    /// on standard error for a missing file, a bad script or content that did not load.
    static int Run(const Options& options);
    static int Run(const Options& options, const RunHooks& hooks);

    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Sets a run up; `hooks` must outlive it. False when it cannot start: Finish then gives the exit code.
    bool Start(const Options& options, const RunHooks& hooks);
    /// Plays one frame; in the background, only keeps the network answered. False once the run is over (its last
    /// frame played, a quit asked, or a script that failed).
    bool Frame();
    /// Seconds to wait before the next Frame: the window's pace, or the background's slower poll.
    double Delay();
    /// Ends the run as Run does and returns its exit code; the run's objects are gone when it returns.
    int Finish();

private:
    struct Session;
    std::unique_ptr<Session> _session;
};

} // namespace Korvel
