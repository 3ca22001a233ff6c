#pragma once

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/platform/AudioClip.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/JsonRecord.h"
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/Random.h"
#include "engine/platform/Resources.h"
#include "foundation/ZOBehaviour.h"
#include "framework/core/BaseManager.h"
#include "framework/core/ZOManager.h"
#include "game/GameTypes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// What the harnesses share. Each harness is one function from the bytes of one input to 0, called by libFuzzer's
// entry point in the harness's own fuzz program and by the replay test for every file of its corpus and crash
// fixtures. A harness aborts (through ENGINE_ASSERT, a sanitizer or FUZZ_CHECK) only on a fault of the loader.

namespace Korvel::Fuzz {

/// Stops the run with `what` when a loader breaks its own contract (a result that is not what it promised).
#define FUZZ_CHECK(cond, what)                                                                                         \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            ::Korvel::Fuzz::Fail(__FILE__, __LINE__, what);                                                            \
    } while (false)
[[noreturn]] void Fail(const char* file, int line, const char* what);

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// The name every fuzzed input is loaded under, so that errors read like a content file's.
inline constexpr const char* FILE_NAME = "Fuzz.json";

/// Registers the game's types and loaders and turns the log's standard-error copy off, once per process.
void Prepare();

/// The shipped content as resource folders, shared by every input so that the assets it names load once.
Engine::Resources& Content();

/// One sound decoder's contract: a decoded clip is whole frames of one or two channels at a rate above 0, a refused
/// sound leaves the clip as it was and says why.
using SoundDecoder = bool (*)(std::string_view bytes, Engine::AudioClip& clip, std::string& error);
void CheckSoundDecoder(SoundDecoder decode, const uint8_t* data, size_t size);

/// A reply of the web service from a non-empty input: its first byte chooses the status (and so whether the
/// transfer succeeded), the rest is the body. The request client's production address is set to a test one.
Engine::HttpReply ServiceReply(const uint8_t* data, size_t size);

/// A fresh game world for one input: a live scene, an in-memory preference store and the shipped content as the
/// installed services, the shared registries empty and the random source seeded the same way every time, so that
/// an input replays as it ran. Everything is put back when it ends.
class GameWorld {
public:
    GameWorld();
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    Engine::MemoryPreferenceStore prefs;
    Engine::ScopedService<Engine::PreferenceStore> prefsService{&prefs};
    Engine::ScopedService<Engine::Resources> resourcesService{&Content()};
    Engine::Scene scene;
};

} // namespace Korvel::Fuzz
