#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace Korvel::Fuzz {
namespace {

void ResetShared() {
    ZOBehaviour::ResetRegistry();
    Tessel::BaseManager::ResetShared();
    Tessel::ZOManager::ResetInstance();
}

} // namespace

void Fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: %s\n", file, line, what);
    std::abort();
}

void Prepare() {
    static const bool prepared = [] {
        // Millions of inputs each log their error: the fuzzer's own output must stay readable.
        Engine::Log::SetStderr(false);
        RegisterGameTypes();
        return true;
    }();
    (void)prepared;
}

Engine::Resources& Content() {
    static Engine::Resources content(HD_SOURCE_DIR "/content/Resources");
    return content;
}

GameWorld::GameWorld() {
    Prepare();
    ResetShared();
    Engine::Random::Global().Seed(1);
}

GameWorld::~GameWorld() {
    scene.Quit();
    ResetShared();
}

} // namespace Korvel::Fuzz
