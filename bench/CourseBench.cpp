// One fixed course scene, measured as whole frames of the engine's own frame function (Scene::Frame, as the app's
// main loop calls it, with no renderer), so that the engine can be set beside other engines running the same scene:
//   - a ground 20 x 1 x 2000 (top at y = 0, from z = 0 to 2000);
//   - N kinematic 1 x 1 x 1 obstacles at y = 0.5, z = 5 + i * 1995 / N, each with its own clip player and 2-s clip
//     on its local x (-3 at 0 s, +3 at 1 s, -3 at 2 s, linear), all posed each frame at gauge x 2 with
//     gauge = frac(frame / 840);
//   - a hero capsule (radius 0.3, height 1.8, mass 1, rotations frozen) at (0, 0.9, 10) driven at (0, vy, 5) each
//     physics step, six clones behind it at z = 10 - k copying its velocity and passing through it and each other,
//     ten enemies at z = 199.5 * (j + 1) driven at (0, vy, -3), and a finish zone 20 x 5 x 2 at z = 1990;
//   - gravity 9.81, physics at 50 steps per second, frames of exactly 1/60 s, 120 warm-up frames, 3000 measured.
// Printed for N = 10, 100, 1000 and an empty scene: the median frame, the cost of a physics step (the median frame
// with a step minus the median frame without), the hero's obstacle contacts and the runners through the finish
// (both counted from the engine's contact events) and each scene's peak resident memory as a process of its own.
//
// Then the same through the game's own code path: the heaviest course of the catalogue (by object count, so that it
// follows the content), the hero with the six clones of the Crowd bonus, the demon and sword enemies added when the
// course has none, once with time flowing and no input and once with time held and the gauge dragged; logic and
// physics per frame against the 16.67 ms budget, over all the frames and over the quiet ones (the run under way, no
// fall for 3 s), and the heap allocations of each, counted through replaced operators new and the physics library's
// allocator. Quiet frames should not allocate.

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Services.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/bullet/BulletMemory.h"
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/Resources.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Slider.h"
#include "foundation/ZOBehaviour.h"
#include "framework/core/BaseManager.h"
#include "framework/core/ZOManager.h"
#include "game/GameTypes.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/hero/Player.h"
#include "game/menus/MenuGame.h"
#include "game/world/Enemy.h"
#include "game/world/EnemyDemon.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/BenchSummary.h"
#include "tests/support/RunSceneDocument.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace CourseBench {

constexpr double FRAME = 1.0 / 60;
constexpr double BUDGET_MS = 1000.0 / 60;
constexpr int WARM_UP = 120;
constexpr int MEASURED = 3000;
constexpr int GAUGE_FRAMES = 840;
constexpr int CLONES = 6;
constexpr int ENEMIES = 10;
constexpr int RUNNER_LAYER = 8; // the hero and its clones pass through one another
constexpr const char* OBSTACLE = "Obstacle";
constexpr const char* RUNNER = "Runner";

/// Counts, from the engine's contact events, the solid contacts of its object with objects of one tag and the
/// objects of that tag entering its zone.
class ContactCounter final : public Engine::Behaviour {
    ENGINE_COMPONENT(ContactCounter, Engine::Behaviour)
public:
    std::string tag;
    int count = 0;

protected:
    void OnCollisionBegin(const Engine::Collision& collision) override {
        if (collision.object->CompareTag(tag))
            ++count;
    }
    void OnZoneEnter(Engine::Collider& other) override {
        if (other.Owner()->CompareTag(tag))
            ++count;
    }
};

/// Drives one runner's body each physics step: forwards at its own speed, or at the velocity of the body it follows.
class RunnerDrive final : public Engine::Behaviour {
    ENGINE_COMPONENT(RunnerDrive, Engine::Behaviour)
public:
    float speed = 0;
    Engine::Handle<Engine::RigidBody> follow;

protected:
    void OnPhysicsStep() override {
        Engine::RigidBody* body = Owner()->GetComponent<Engine::RigidBody>();
        if (const Engine::RigidBody* lead = follow.Get())
            body->SetVelocity(lead->Velocity());
        else
            body->SetVelocity({0, body->Velocity().y, speed});
    }
};

/// Poses every obstacle each frame at the gauge's point of its clip, as a course follows the time gauge.
class GaugeDrive final : public Engine::Behaviour {
    ENGINE_COMPONENT(GaugeDrive, Engine::Behaviour)
public:
    std::vector<Engine::Handle<Engine::ClipPlayer>> parts;

protected:
    void OnFrame() override {
        const int64_t frame = GetScene().GetTime().FrameCount();
        const float gauge = static_cast<float>(frame % GAUGE_FRAMES) / GAUGE_FRAMES;
        for (const auto& part : parts)
            if (Engine::ClipPlayer* player = part.Get())
                player->SetTime("Slide", gauge * player->GetLength("Slide"));
    }
};

ENGINE_REGISTER(ContactCounter) {}
ENGINE_REGISTER(RunnerDrive) {}
ENGINE_REGISTER(GaugeDrive) {}

std::shared_ptr<Engine::AnimationClip> SlideClip(float z) {
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->name = "Slide";
    clip->length = 2;
    Engine::AnimationClip::Curve curve;
    curve.property = Engine::AnimationClip::Property::Position;
    curve.keys = {{0, {-3, 0.5f, z}}, {1, {3, 0.5f, z}}, {2, {-3, 0.5f, z}}};
    clip->curves.push_back(std::move(curve));
    return clip;
}

/// The fixed scene, built from engine components in code; obstacles < 0 gives an empty scene (the physics world
/// alone).
class Course {
public:
    explicit Course(int obstacles) {
        Engine::PhysicsWorld& world = scene.System<Engine::PhysicsWorld>();
        world.SetGravity({0, -9.81f, 0});
        world.SetFriction(1);
        if (obstacles < 0)
            return;
        world.SetLayerCollision(RUNNER_LAYER, RUNNER_LAYER, false);

        Engine::SceneObject* ground = scene.CreateObject("Ground");
        ground->SetPosition({0, -0.5f, 1000});
        ground->AddComponent<Engine::BoxCollider>()->SetSize({20, 1, 2000});

        auto* gauge = scene.CreateObject("Gauge")->AddComponent<GaugeDrive>();
        for (int i = 0; i < obstacles; ++i) {
            const float z = 5 + static_cast<float>(i) * 1995.0f / static_cast<float>(obstacles);
            Engine::SceneObject* o = scene.CreateObject("Obstacle" + std::to_string(i));
            o->SetTag(OBSTACLE);
            o->SetPosition({-3, 0.5f, z});
            o->AddComponent<Engine::BoxCollider>();
            o->AddComponent<Engine::RigidBody>()->SetKinematic(true);
            auto* player = o->AddComponent<Engine::ClipPlayer>();
            player->AddClip(SlideClip(z));
            player->Play("Slide");
            gauge->parts.emplace_back(player);
        }

        hero = Runner("Hero", {0, 0.9f, 10}, RUNNER_LAYER);
        hero->GetComponent<RunnerDrive>()->speed = 5;
        heroContacts = hero->AddComponent<ContactCounter>();
        heroContacts->tag = OBSTACLE;
        for (int k = 1; k <= CLONES; ++k)
            Runner("Clone" + std::to_string(k), {0, 0.9f, 10.0f - static_cast<float>(k)}, RUNNER_LAYER)
                ->GetComponent<RunnerDrive>()
                ->follow = Engine::Handle<Engine::RigidBody>(hero->GetComponent<Engine::RigidBody>());
        for (int j = 0; j < ENEMIES; ++j)
            Runner("Enemy" + std::to_string(j), {0, 0.9f, 199.5f * static_cast<float>(j + 1)}, 0)
                ->GetComponent<RunnerDrive>()
                ->speed = -3;

        Engine::SceneObject* finish = scene.CreateObject("Finish");
        finish->SetPosition({0, 2.5f, 1990});
        auto* zone = finish->AddComponent<Engine::BoxCollider>();
        zone->SetSize({20, 5, 2});
        zone->SetTrigger(true);
        finishCount = finish->AddComponent<ContactCounter>();
        finishCount->tag = RUNNER;
    }
    ~Course() { scene.Quit(); }

    Engine::Scene scene;
    ContactCounter* heroContacts = nullptr;
    ContactCounter* finishCount = nullptr;
    Engine::SceneObject* hero = nullptr;

private:
    Engine::SceneObject* Runner(const std::string& name, Engine::Vec3 position, int layer) {
        Engine::SceneObject* o = scene.CreateObject(name);
        o->SetTag(RUNNER);
        o->SetLayer(layer);
        o->SetPosition(position);
        auto* capsule = o->AddComponent<Engine::CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        auto* body = o->AddComponent<Engine::RigidBody>();
        body->SetMass(1);
        body->SetConstraints(Engine::RigidBody::FreezeRotation);
        o->AddComponent<RunnerDrive>();
        return o;
    }
};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

std::string Label(int obstacles) {
    return obstacles < 0 ? "empty" : "N=" + std::to_string(obstacles);
}

void CourseFrames(benchmark::State& state, int obstacles) {
    Course course(obstacles);
    Engine::PhysicsWorld& world = course.scene.System<Engine::PhysicsWorld>();
    for (int i = 0; i < WARM_UP; ++i)
        course.scene.Frame(FRAME);
    std::vector<double> all, stepped, unstepped;
    all.reserve(MEASURED);
    stepped.reserve(MEASURED);
    unstepped.reserve(MEASURED);
    long long allocations = 0;
    for (auto _ : state) {
        const int64_t steps = world.GetStats().steps;
        const long long before = TestSupport::Allocations();
        const double start = Now();
        course.scene.Frame(FRAME);
        const double ms = (Now() - start) * 1e3;
        allocations += TestSupport::Allocations() - before;
        all.push_back(ms);
        const int64_t ran = world.GetStats().steps - steps;
        if (ran == 1)
            stepped.push_back(ms);
        else if (ran == 0)
            unstepped.push_back(ms);
    }
    if (course.scene.FindSystem<Engine::SceneRenderer>())
        state.SkipWithError("a renderer was made: the frames must run without one");
    const std::string name = Label(obstacles);
    const double withStep = Median(stepped), withoutStep = Median(unstepped);
    state.counters[name + " ms"] = Median(all);
    state.counters[name + " step ms"] = withStep - withoutStep;
    state.counters[name + " frames with step"] = static_cast<double>(stepped.size());
    state.counters[name + " allocs"] = static_cast<double>(allocations);
    state.counters[name + " contacts"] = course.heroContacts ? course.heroContacts->count : 0;
    state.counters[name + " finished"] = course.finishCount ? course.finishCount->count : 0;
    state.counters[name + " hero z"] = course.hero ? course.hero->Position().z : 0;
}

// ---- The game's own code path ----

std::string ContentRoot() {
    return std::string(HD_SOURCE_DIR) + "/content/Resources";
}

int CountObjects(const Engine::SceneObject& o) {
    int n = 1;
    for (const Engine::SceneObject* child : o.Children())
        n += CountObjects(*child);
    return n;
}

/// The course of the catalogue's list with the most objects, and that count.
std::pair<std::string, int> HeaviestCourse(Engine::Resources& resources) {
    std::ifstream in(ContentRoot() + "/Scenes/Main.json");
    const Engine::Json main = Engine::Json::parse(in, nullptr, false);
    std::vector<std::string> courses;
    auto walk = [&](const Engine::Json& o, auto& self) -> void {
        if (o.contains("components"))
            for (const Engine::Json& c : o["components"])
                if (c.value("type", "") == "ResourcesManager" && c.contains("fields") &&
                    c["fields"].contains("maps3Upgrade"))
                    for (const Engine::Json& path : c["fields"]["maps3Upgrade"])
                        courses.push_back(path.get<std::string>());
        if (o.contains("children"))
            for (const Engine::Json& child : o["children"])
                self(child, self);
    };
    if (main.is_object() && main.contains("objects"))
        for (const Engine::Json& o : main["objects"])
            walk(o, walk);
    std::pair<std::string, int> best{"", 0};
    for (const std::string& path : courses)
        if (auto course = resources.Load<Engine::TemplateAsset>(path)) {
            const int n = CountObjects(*course->Root());
            if (n > best.second)
                best = {path, n};
        }
    return best;
}

/// A game scene as the app builds one for a run (the stores, the catalogue holding one course, the game and its
/// in-game screen), launched with the Crowd bonus.
struct GameRun {
    Engine::MemoryPreferenceStore prefs;
    Engine::Resources resources{ContentRoot()};
    Engine::ScopedService<Engine::PreferenceStore> prefsService{&prefs};
    Engine::ScopedService<Engine::Resources> resourcesService{&resources};
    Engine::Scene scene;
    std::string course;
    int courseObjects = 0;
    int addedDemons = 0, addedEnemies = 0;
    bool ok = false;

    GameRun() {
        Korvel::ZOBehaviour::ResetRegistry();
        Korvel::Tessel::BaseManager::ResetShared();
        Korvel::Tessel::ZOManager::ResetInstance();
        std::tie(course, courseObjects) = HeaviestCourse(resources);
        const Engine::Json doc = TestSupport::RunSceneDocument(course);
        std::string error;
        if (course.empty() || !Engine::LoadSceneDocument(scene, doc, "bench", &resources, false, error)) {
            std::fprintf(stderr, "no course to run: %s\n", error.c_str());
            return;
        }
        for (int i = 0; i < 3; ++i)
            scene.Frame(FRAME);
        Korvel::Game* game = Korvel::ZOBehaviour::GAME.Get();
        Korvel::Player* hero = Korvel::ZOBehaviour::PLAYER.Get();
        Korvel::Map* map = game ? game->map() : nullptr;
        if (!hero || !map) {
            std::fprintf(stderr, "%s: no hero or no course instance\n", course.c_str());
            return;
        }
        AddRivals(*map, *hero);
        hero->SetAllies();
        game->SetState(Korvel::Game::States::Playing);
        ok = true;
    }
    ~GameRun() { scene.Quit(); }

    /// The demon beside the hero and sword enemies spread between the hero and the finish, facing it, unless the
    /// course has its own.
    void AddRivals(Korvel::Map& map, Korvel::Player& hero) {
        Engine::SceneObject& root = *map.Owner();
        const Engine::Vec3 start = hero.Owner()->Position();
        float finishZ = start.z + 60;
        std::vector<Engine::SceneObject*> open{&root};
        while (!open.empty()) {
            Engine::SceneObject* o = open.back();
            open.pop_back();
            if (o->CompareTag("Finish"))
                finishZ = o->Position().z;
            for (Engine::SceneObject* child : o->Children())
                open.push_back(child);
        }
        if (!root.GetComponentInChildren<Korvel::EnemyDemon>(true))
            if (auto demon = resources.Load<Engine::TemplateAsset>("World/Demon")) {
                // The demon knows its own object by the template's name, which a copy's name would not be.
                scene.Instantiate(*demon->Root(), &root, start + Engine::Vec3{1.8f, 0, 0}, Engine::Quat{})
                    ->SetName(demon->Root()->Name());
                ++addedDemons;
            }
        if (!root.GetComponentInChildren<Korvel::Enemy>(true))
            if (auto enemy = resources.Load<Engine::TemplateAsset>("World/Enemy"))
                for (int k = 1; k <= 4; ++k) {
                    const float z = start.z + (finishZ - start.z) * static_cast<float>(k) / 5;
                    scene.Instantiate(*enemy->Root(), &root, {k % 2 ? -1.2f : 1.2f, start.y, z},
                                      Engine::Quat::Euler(0, 180, 0));
                    ++addedEnemies;
                }
    }
};

// Held: the player holds time from the launch on and drags the gauge to and fro (0.3 to 0.5 every 20 frames), the hero
// crawling and the course following the gauge, which keeps a run quiet for longer.
void Hold(int frame) {
    Korvel::Game* game = Korvel::ZOBehaviour::GAME.Get();
    Korvel::MenuGame* screen = game ? game->menuGame.Get() : nullptr;
    const Korvel::Player* hero = Korvel::ZOBehaviour::PLAYER.Get();
    if (!screen || !hero)
        return;
    if (!hero->isPaused)
        screen->HandlePress();
    if (Engine::Slider* gauge = screen->Gauge.Get())
        gauge->SetValue(0.3f + 0.2f * static_cast<float>(frame % 20) / 20);
}

void GameFrames(benchmark::State& state, bool held, const char* name) {
    Korvel::RegisterGameTypes();
    GameRun run;
    if (!run.ok) {
        state.SkipWithError("the game's course could not be built");
        for (auto _ : state) {
        }
        return;
    }
    // Quiet: the run under way, nobody having fallen in the last SETTLE frames. A fall turns bodies into ragdolls,
    // whose colliders join the world and whose new contact pairs make the physics library build its collision
    // algorithms on the fly until they come to rest.
    constexpr int SETTLE = 180;
    const Korvel::Player* hero = Korvel::ZOBehaviour::PLAYER.Get();
    Engine::SceneObject* course = run.scene.FindComponent<Korvel::Map>()->Owner();
    std::vector<Engine::Handle<Korvel::EnemyDemon>> demons;
    for (Korvel::EnemyDemon* d : course->GetComponentsInChildren<Korvel::EnemyDemon>())
        demons.emplace_back(d);
    std::vector<Engine::Handle<Korvel::Enemy>> enemies;
    for (Korvel::Enemy* e : course->GetComponentsInChildren<Korvel::Enemy>())
        enemies.emplace_back(e);
    auto signature = [&] {
        int fallen = 0;
        for (const auto& d : demons)
            fallen += !d || d->touchSomething;
        for (const auto& e : enemies)
            fallen += !(e && e->col && e->col->Enabled());
        return std::array<int, 3>{hero ? hero->nbClone : -1, hero && hero->touchSomething, fallen};
    };
    int frame = 0, lastChange = -SETTLE;
    std::array<int, 3> last = signature();
    auto step = [&] {
        if (held)
            Hold(frame);
        ++frame;
        run.scene.Frame(FRAME);
        if (const std::array<int, 3> now = signature(); now != last) {
            last = now;
            lastChange = frame;
        }
    };
    auto quiet = [&] { return hero && !hero->touchSomething && frame - lastChange >= SETTLE; };
    for (int i = 0; i < WARM_UP; ++i)
        step();
    std::vector<double> all, quietFrames;
    all.reserve(MEASURED);
    quietFrames.reserve(MEASURED);
    long long allocations = 0, quietAllocations = 0;
    for (auto _ : state) {
        const bool wasQuiet = quiet();
        const long long before = TestSupport::Allocations();
        const double start = Now();
        step();
        const double ms = (Now() - start) * 1e3;
        const long long made = TestSupport::Allocations() - before;
        all.push_back(ms);
        allocations += made;
        if (wasQuiet && lastChange != frame) {
            quietFrames.push_back(ms);
            quietAllocations += made;
        }
    }
    const std::string n = name;
    state.counters["game objects"] = run.courseObjects;
    state.counters["game demons"] = run.addedDemons;
    state.counters["game enemies"] = run.addedEnemies;
    state.counters[n + " ms"] = Median(all);
    state.counters[n + " max ms"] = *std::max_element(all.begin(), all.end());
    state.counters[n + " allocs"] = static_cast<double>(allocations);
    state.counters[n + " quiet ms"] = Median(quietFrames);
    state.counters[n + " quiet frames"] = static_cast<double>(quietFrames.size());
    state.counters[n + " quiet allocs"] = static_cast<double>(quietAllocations);
    std::printf("game course: %s (%d objects)\n", run.course.c_str(), run.courseObjects);
}

// ---- Peak resident memory, each scene in a process of its own ----

/// Peak resident set of a child process that builds the scene and runs all its frames, in KiB; -1 on failure.
/// obstacles: N, -1 for the empty scene, -2 for the game, -3 for a child that does nothing (the process floor).
long PeakKib(int obstacles) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (obstacles == -2) {
            Korvel::RegisterGameTypes();
            GameRun run;
            for (int i = 0; run.ok && i < WARM_UP + MEASURED; ++i)
                run.scene.Frame(FRAME);
        } else if (obstacles >= -1) {
            Course course(obstacles);
            for (int i = 0; i < WARM_UP + MEASURED; ++i)
                course.scene.Frame(FRAME);
        }
        std::_Exit(0);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

} // namespace CourseBench

int main(int argc, char** argv) {
    using namespace CourseBench;
    Engine::RegisterTypes<ContactCounter, RunnerDrive, GaugeDrive>();
    // The physics pool counts what it takes from the heap, which is what a frame must not do.
    Engine::BulletMemory::SetUpstream(&TestSupport::CountedMalloc, &std::free);
    const int scenes[] = {-1, 10, 100, 1000};
    for (int n : scenes)
        benchmark::RegisterBenchmark(("CourseFrame/" + Label(n)).c_str(), CourseFrames, n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(MEASURED);
    for (const bool held : {false, true})
        benchmark::RegisterBenchmark(held ? "CourseFrame/game-held" : "CourseFrame/game", GameFrames, held,
                                     held ? "held" : "game")
            ->Unit(benchmark::kMillisecond)
            ->Iterations(MEASURED);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // Before the benchmarks grow this process: each child starts from what the parent holds.
    const long floorKib = PeakKib(-3);
    long peakKib[4] = {};
    for (int i = 0; i < 4; ++i)
        peakKib[i] = PeakKib(scenes[i]);
    const long gameKib = PeakKib(-2);

    TestSupport::BenchSummary reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto c = reporter.counters;
    std::printf("\nOne frame of the fixed course (Scene::Frame, no renderer; %d frames after %d of warm-up):\n",
                MEASURED, WARM_UP);
    std::printf("  %-7s %10s %10s %10s %9s %9s %8s %10s\n", "scene", "frame ms", "step ms", "allocs", "contacts",
                "finished", "hero z", "peak MiB");
    for (int i = 0; i < 4; ++i) {
        const std::string n = Label(scenes[i]);
        if (!c.count(n + " ms"))
            continue;
        std::printf("  %-7s %10.4f %10.4f %10.0f %9.0f %9.0f %8.1f %10.1f\n", n.c_str(), c[n + " ms"],
                    c[n + " step ms"], c[n + " allocs"], c[n + " contacts"], c[n + " finished"], c[n + " hero z"],
                    static_cast<double>(peakKib[i]) / 1024);
    }
    std::printf("  (a process that builds nothing: %.1f MiB)\n", static_cast<double>(floorKib) / 1024);
    if (c.count("game objects")) {
        std::printf("\nThe game's own frame (logic and physics, no drawing) on its heaviest course (%.0f objects), the "
                    "hero with six clones, %.0f demon and %.0f enemies added; peak %.1f MiB with time flowing:\n",
                    c["game objects"], c["game demons"], c["game enemies"], static_cast<double>(gameKib) / 1024);
        const std::pair<const char*, const char*> runs[] = {{"game", "time flowing"},
                                                            {"held", "time held, gauge dragged"}};
        for (const auto& [n, what] : runs) {
            const std::string k = n;
            if (!c.count(k + " ms"))
                continue;
            std::printf("  %-25s all %d frames: median %.4f ms (%.4f of the 16.67 ms budget), slowest %.3f ms, %.0f "
                        "heap allocations\n",
                        what, MEASURED, c[k + " ms"], c[k + " ms"] / BUDGET_MS, c[k + " max ms"], c[k + " allocs"]);
            std::printf("  %-25s %.0f quiet frames (no fall in the last 3 s): median %.4f ms, %.0f heap allocations\n",
                        "", c[k + " quiet frames"], c[k + " quiet ms"], c[k + " quiet allocs"]);
        }
    }
    benchmark::Shutdown();
    return 0;
}
