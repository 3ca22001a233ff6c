#pragma once

#include "app/CommandLine.h"

namespace Korvel {

/// The `hourglass` program: sets up the platform services, loads the main scene and runs frames, in a window or
/// headless, until told to stop; then quits cleanly (quit hooks, the store saved) and writes what was asked for.
class Application {
public:
    /// Runs the game with these options; the process exit code: 0 for a normal end, non-zero with one clear line
    /// on standard error for a missing file, a bad script or content that did not load.
    static int Run(const Options& options);
};

} // namespace Korvel
