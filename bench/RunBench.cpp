// One simulation frame of a run (behaviours, physics steps, animation; no drawing): a course of 100 moving parts
// that the time gauge poses, the hero dressed in the first skin and running, the in-game screen's gauge and the
// camera rig. Side by side, in alternating frames:
//   - running: time flows, the gauge moves on and every part is posed at it each frame;
//   - held: the player holds time and drags the gauge by a little every frame (the course follows it);
//   - toggled: hold and release every 10 frames, as a player does;
//   - idle: the same scene with no hero and no parts, the floor under all three.
// Prints each frame's cost against the 16.67 ms budget of 60 fps, and the heap allocations per steady frame
// (counted through replaced operators new, Bullet's allocator included), which the hero's code must keep at 0.

#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Services.h"
#include "engine/physics/bullet/BulletMemory.h"
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/Resources.h"
#include "engine/ui/Slider.h"
#include "foundation/ZOBehaviour.h"
#include "framework/core/BaseManager.h"
#include "framework/core/ZOManager.h"
#include "game/GameTypes.h"
#include "game/flow/Game.h"
#include "game/hero/Player.h"
#include "game/menus/MenuGame.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/BenchSummary.h"
#include "tests/support/RunSceneDocument.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

constexpr int PARTS = 100;
constexpr double FRAME = 1.0 / 60;
constexpr double BUDGET_MS = 1000.0 / 60;

// The game's content with a bench course beside it.
std::string Content() {
    namespace fs = std::filesystem;
    static const fs::path dir = fs::temp_directory_path() / ("hd-run-bench-" + std::to_string(::getpid()));
    if (fs::exists(dir))
        return dir.string();
    fs::copy(fs::path(HD_SOURCE_DIR) / "content/Resources", dir, fs::copy_options::recursive);
    Engine::Json clip = Engine::Json::parse(R"({"length": 2, "curves": [
        {"path": "", "property": "position", "keys": [{"time": 0, "value": [-3, 0.5, 0]}, {"time": 2, "value": [3, 0.5, 0]}]},
        {"path": "", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 180, 0]}]}]})");
    std::ofstream(dir / "Levels/BenchSlide.json") << clip.dump();
    Engine::Json course = Engine::Json::parse(R"({"object": {"name": "BenchCourse",
        "components": [{"type": "Map", "fields": {"anim": [], "nameAnim": []}}],
        "children": [
          {"name": "Ground", "position": [0, -0.5, 200], "scale": [20, 1, 800], "components": [{"type": "BoxCollider"}]},
          {"template": "Hero/Player", "name": "Player"},
          {"name": "Rig", "position": [0, 4, -6], "components": [{"type": "Cam", "fields": {"zoCamera": {"ref": "cam"}}}],
           "children": [{"name": "Camera", "components": [{"type": "Camera", "id": "cam"}, {"type": "CameraShake"}]}]}]}})");
    auto& fields = course["object"]["components"][0]["fields"];
    auto& children = course["object"]["children"];
    for (int i = 0; i < PARTS; ++i) {
        const std::string id = "part" + std::to_string(i);
        children.push_back({{"name", "Part" + std::to_string(i)},
                            {"position", {-3, 0.5, 10 + 2 * i}},
                            {"components",
                             {{{"type", "ClipPlayer"},
                               {"id", id},
                               {"fields", {{"clips", {"Levels/BenchSlide"}}, {"playOnStart", false}}}},
                              {{"type", "BoxCollider"}},
                              {{"type", "RigidBody"}, {"fields", {{"isKinematic", true}}}}}}});
        fields["anim"].push_back({{"ref", id}});
        fields["nameAnim"].push_back("BenchSlide");
    }
    std::ofstream(dir / "Levels/BenchCourse.json") << course.dump();
    return dir.string();
}

/// A game scene: the stores, the catalogue with the bench course (or none), the game and its in-game screen.
struct Run {
    Engine::MemoryPreferenceStore prefs;
    Engine::Resources resources;
    Engine::ScopedService<Engine::PreferenceStore> prefsService{&prefs};
    Engine::ScopedService<Engine::Resources> resourcesService{&resources};
    Engine::Scene scene;

    explicit Run(bool withCourse) : resources(Content()) {
        Korvel::ZOBehaviour::ResetRegistry();
        Korvel::Tessel::BaseManager::ResetShared();
        Korvel::Tessel::ZOManager::ResetInstance();
        const Engine::Json doc = TestSupport::RunSceneDocument(withCourse ? "Levels/BenchCourse" : "");
        std::string error;
        if (!Engine::LoadSceneDocument(scene, doc, "bench", &resources, false, error))
            std::fprintf(stderr, "%s\n", error.c_str());
        for (int i = 0; i < 3; ++i)
            scene.Frame(FRAME);
        if (Korvel::Game* game = Korvel::ZOBehaviour::GAME.Get())
            game->SetState(Korvel::Game::States::Playing);
        for (int i = 0; i < 120; ++i) // every list, pool and cache reaches its steady size
            Step(i);
    }
    ~Run() { scene.Quit(); }

    // One frame of the chosen pattern; `frame` counts from 0.
    enum class Pattern { Running, Held, Toggled };
    Pattern pattern = Pattern::Running;
    void Step(int frame) {
        Korvel::Game* game = Korvel::ZOBehaviour::GAME.Get();
        Korvel::MenuGame* screen = game ? game->menuGame.Get() : nullptr;
        if (screen && Korvel::ZOBehaviour::PLAYER) {
            const bool hold = pattern == Pattern::Held || (pattern == Pattern::Toggled && (frame / 10) % 2 == 1);
            Korvel::Player& hero = *Korvel::ZOBehaviour::PLAYER.Get();
            if (hold != hero.isPaused) {
                if (hold)
                    screen->HandlePress();
                else
                    screen->HandleUp();
            }
            if (hold)
                if (Engine::Slider* gauge = screen->Gauge.Get())
                    gauge->SetValue(0.3f + 0.2f * static_cast<float>(frame % 20) / 20);
        }
        scene.Frame(FRAME);
    }
};

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One pattern at a time: the shared registry of the game's behaviours holds one game per process.
void RunFrames(benchmark::State& state, bool withCourse, Run::Pattern pattern, const char* name) {
    Korvel::RegisterGameTypes();
    // The physics pool counts what it takes from the heap, which is what a frame must not do.
    Engine::BulletMemory::SetUpstream(&TestSupport::CountedMalloc, &std::free);
    Run run(withCourse);
    run.pattern = pattern;
    const float z0 = Korvel::ZOBehaviour::PLAYER ? Korvel::ZOBehaviour::PLAYER->Owner()->Position().z : 0;
    double seconds = 0;
    long long allocations = 0;
    int frame = 0;
    for (auto _ : state) {
        const long long before = TestSupport::Allocations();
        const double start = Seconds();
        run.Step(frame++);
        seconds += Seconds() - start;
        allocations += TestSupport::Allocations() - before;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters[std::string(name) + " ms"] = seconds * 1e3 / frames;
    state.counters[std::string(name) + " allocs/frame"] = static_cast<double>(allocations) / frames;
    if (const Korvel::Player* hero = Korvel::ZOBehaviour::PLAYER.Get())
        state.counters[std::string(name) + " hero moved"] = hero->Owner()->Position().z - z0;
}

} // namespace

int main(int argc, char** argv) {
    const std::pair<const char*, Run::Pattern> patterns[] = {
        {"running", Run::Pattern::Running}, {"held", Run::Pattern::Held}, {"toggled", Run::Pattern::Toggled}};
    for (const auto& [name, pattern] : patterns)
        benchmark::RegisterBenchmark((std::string("RunFrame/") + name).c_str(), RunFrames, true, pattern, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3000);
    benchmark::RegisterBenchmark("RunFrame/idle", RunFrames, false, Run::Pattern::Running, "idle")
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3000);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TestSupport::BenchSummary reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto c = reporter.counters;
    if (!c.empty()) {
        std::printf("\nOne simulation frame with the hero running and %d posed parts (no drawing):\n", PARTS);
        std::printf(
            "  running %.3f ms, held and dragged %.3f ms, toggled every 10 frames %.3f ms, empty game %.3f ms\n",
            c["running ms"], c["held ms"], c["toggled ms"], c["idle ms"]);
        std::printf("  running frame / 16.67 ms budget: %.4f; the hero ran %.1f units in the running frames\n",
                    c["running ms"] / BUDGET_MS, c["running hero moved"]);
        std::printf("  heap allocations per frame: running %.2f, held %.2f, toggled %.2f, empty game %.2f\n",
                    c["running allocs/frame"], c["held allocs/frame"], c["toggled allocs/frame"],
                    c["idle allocs/frame"]);
    }
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                ("hd-run-bench-" + std::to_string(::getpid())));
    benchmark::Shutdown();
    return 0;
}
