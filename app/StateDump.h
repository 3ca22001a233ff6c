#pragma once

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class RecordingSdks;
class SceneRatePopupSdk;
} // namespace Engine

namespace Korvel {

/// "game", "real", "frame" or "condition": a pending wait's clock as the dump and the overlay write it.
const char* ClockName(Engine::Scene::PendingWait::Clock clock);

/// What a tester looks at after a run: the frame and game time, the game's state and screens, the shared
/// registry, every preference, the sound service's clips, channels and music, the whole log, the requests sent, and
/// the watched objects with their fields.
class StateDump {
public:
    /// Starts recording the log (from now on every line goes into the dump).
    StateDump();
    ~StateDump();
    StateDump(const StateDump&) = delete;
    StateDump& operator=(const StateDump&) = delete;

    /// Paths of objects (names from a top-level object down, joined by "/") to dump with everything below them.
    std::vector<std::string> watch;

    /// The outside SDKs whose recorded calls the dump lists; none when null.
    const Engine::RecordingSdks* sdks = nullptr;
    /// The rate pop-up in use, listed under sdk.ratePopup; none when null.
    const Engine::SceneRatePopupSdk* ratePopup = nullptr;

    Engine::Json Build(const Engine::Scene& scene) const;
    /// Brings the run's records in `dump` up to now: the log, the HTTP requests with their replies, the SDK calls.
    /// The application calls it after the quit, whose lines and requests belong to the run too.
    void Refresh(Engine::Json& dump) const;
    /// Writes the dump as JSON; false with `error` when the file cannot be written.
    bool Write(const Engine::Scene& scene, const std::string& file, std::string& error) const;
    static bool WriteJson(const Engine::Json& dump, const std::string& file, std::string& error);

private:
    std::shared_ptr<Engine::MemorySink> _log;
};

} // namespace Korvel
