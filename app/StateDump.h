#pragma once

#include "engine/core/Json.h"
#include "engine/core/Log.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Scene;
}

namespace Korvel {

/// What a tester looks at after a run: the frame and game time, the game's state and screens, the shared
/// registry, every preference, the whole log, the requests sent, and the watched objects with their fields.
class StateDump {
public:
    /// Starts recording the log (from now on every line goes into the dump).
    StateDump();
    ~StateDump();
    StateDump(const StateDump&) = delete;
    StateDump& operator=(const StateDump&) = delete;

    /// Paths of objects (names from a top-level object down, joined by "/") to dump with everything below them.
    std::vector<std::string> watch;

    Engine::Json Build(const Engine::Scene& scene) const;
    /// Writes the dump as JSON; false with `error` when the file cannot be written.
    bool Write(const Engine::Scene& scene, const std::string& file, std::string& error) const;

private:
    std::shared_ptr<Engine::MemorySink> _log;
};

} // namespace Korvel
