/*
 * Gives the harnesses their common set-up and checks. One-time work sits in static locals, so it
 * runs at the first call and is shared by later inputs, while GameWorld clears the shared
 * registries around each input. A broken check ends in Fail, which aborts so that the fuzzer
 * records the input.
 */
#include "fuzz/FuzzSupport.h"

#include "framework/remote/RequestManager.h"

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

void CheckSoundDecoder(SoundDecoder decode, const uint8_t* data, size_t size) {
    Prepare();
    Engine::AudioClip clip;
    // A marker sample: if a refused sound leaves anything but this single 7, the decoder wrote to
    // the clip before it failed.
    clip.samples = {7};
    std::string error;
    if (decode(Text(data, size), clip, error)) {
        FUZZ_CHECK((clip.channels == 1 || clip.channels == 2) && clip.sampleRate > 0,
                   "a decoded clip's format is out of range");
        FUZZ_CHECK(clip.samples.size() % static_cast<size_t>(clip.channels) == 0, "a decoded clip ends inside a frame");
    } else {
        FUZZ_CHECK(clip.samples.size() == 1 && clip.samples[0] == 7, "a refused sound changed the clip");
        FUZZ_CHECK(!error.empty(), "a refused sound gives no reason");
    }
}

Engine::HttpReply ServiceReply(const uint8_t* data, size_t size) {
    static const bool addressed = [] {
        Tessel::RequestManager::URL_PROD = "http://service.test/v";
        return true;
    }();
    (void)addressed;
    Engine::HttpReply reply;
    // Gives even statuses from 100 to 610: a first byte of 50 means 200, 149 means 398 and still
    // succeeds, 150 means 400 and fails. The input must hold at least one byte, also for the size
    // - 1 below.
    reply.status = 100 + data[0] * 2;
    reply.succeeded = reply.status < 400;
    reply.body = std::string(Text(data + 1, size - 1));
    if (!reply.succeeded)
        reply.error = "HTTP " + std::to_string(reply.status);
    return reply;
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
    // Quits while the preference store and services still stand, since members are destroyed only
    // after this body; the registries are cleared once the scene is done with them.
    scene.Quit();
    ResetShared();
}

} // namespace Korvel::Fuzz
