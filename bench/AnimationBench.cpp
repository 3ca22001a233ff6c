// Posing a course from the time gauge, cross-fading characters and running tweens, each against a hand-written loop
// that does the same sampling and writes straight to the objects.
#include "engine/anim/AnimationController.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Scene.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/BenchCounters.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace Bench {

using Engine::AnimationClip;
using Engine::SceneObject;
using Engine::Vec3;

// Simulated seconds handed to each Scene::Frame, so the animation advances equally per iteration
// however long the iteration really takes.
constexpr double FRAME = 1.0 / 60.0;

/// A moving part: the object slides along four keys and its child "Blade" turns a full circle.
std::shared_ptr<AnimationClip> PartClip() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Move";
    clip->length = 14;
    AnimationClip::Curve slide{"", AnimationClip::Property::Position, {}};
    // The keys fall at 0, 4.67, 9.33 and 14 s; x alternates between 0 and 3 while z climbs from 0
    // to 3.
    for (int k = 0; k < 4; ++k)
        slide.keys.push_back({k * 14.0f / 3, Vec3{static_cast<float>(k % 2) * 3, 0, static_cast<float>(k)}, {}});
    AnimationClip::Curve spin{"Blade", AnimationClip::Property::Rotation, {}};
    spin.keys = {{0, {0, 0, 0}, {}}, {14, {0, 0, 3600}, {}}};
    // CourseByHand reads these curves by index, slide as 0 and spin as 1, so their order must not
    // change.
    clip->curves = {slide, spin};
    return clip;
}

// One scene with n parts that all share a single clip. The scene owns the objects and components;
// the raw pointers here are only borrowed from it and are valid while it lives.
struct Course {
    Engine::Scene scene;
    std::vector<Engine::ClipPlayer*> players;
    std::vector<std::pair<SceneObject*, SceneObject*>> parts; ///< object and blade, for the baseline
    std::shared_ptr<AnimationClip> clip = PartClip();
    explicit Course(int n) {
        for (int i = 0; i < n; ++i) {
            SceneObject* o = scene.CreateObject("Part");
            // The name has to equal the path of the spin curve, which is looked up below the
            // object carrying the player.
            SceneObject* blade = scene.CreateObject("Blade", o);
            auto* p = o->AddComponent<Engine::ClipPlayer>();
            p->clips.push_back(clip);
            players.push_back(p);
            parts.emplace_back(o, blade);
        }
    }
};

// Maps a frame number to a gauge between 0 and 1 that rises for 420 frames and falls for 420:
// frame 210 gives 0.5, 420 gives 1, 630 gives 0.5 again.
float Gauge(int64_t frame) {
    const int64_t f = frame % 840;
    return static_cast<float>(f < 420 ? f : 840 - f) / 420.0f; // forwards, then backwards
}

/// The course's moving parts posed from the gauge through their clip players, as the level does each frame.
void CourseFromGauge(benchmark::State& state) {
    Course course(static_cast<int>(state.range(0)));
    int64_t frame = 0;
    auto step = [&] {
        const float g = Gauge(frame++);
        for (Engine::ClipPlayer* p : course.players) {
            p->Play("Move");
            // The gauge is a fraction, the clip wants seconds: 0.5 of the 14 s clip is 7 s.
            p->SetTime("Move", g * p->GetLength("Move"));
        }
        course.scene.Frame(FRAME);
    };
    // Steps taken before the count begins keep first-use work out of the figures. The frame
    // counter runs on, so measuring starts at frame 3.
    for (int i = 0; i < 3; ++i)
        step();
    const long long before = TestSupport::Allocations();
    for (auto _ : state)
        step();
    state.counters["allocs/frame"] = TestSupport::AllocationsPerIteration(TestSupport::Allocations() - before, state);
    state.counters["ns/part"] = TestSupport::TimePerItem(static_cast<double>(state.range(0)));
}
// The argument arrives as state.range(0), the number of parts. CourseByHand needs the same one for
// the two ns/part figures to compare.
BENCHMARK(CourseFromGauge)->Arg(200);

// The baseline: the same curves sampled and written to the same objects by a plain loop.
void CourseByHand(benchmark::State& state) {
    Course course(static_cast<int>(state.range(0)));
    int64_t frame = 0;
    for (auto _ : state) {
        // The same gauge and length as in CourseFromGauge, so both visit the same clip times.
        const float t = Gauge(frame++) * course.clip->length;
        for (auto [o, blade] : course.parts) {
            o->SetLocalPosition(course.clip->curves[0].Evaluate(t));
            blade->SetLocalRotation(Engine::Quat::Euler(course.clip->curves[1].Evaluate(t)));
        }
        // The scene's own frame stays in the baseline too, so the difference between the two lies
        // in how the parts are posed.
        course.scene.Frame(FRAME);
    }
    state.counters["ns/part"] = TestSupport::TimePerItem(static_cast<double>(state.range(0)));
}
BENCHMARK(CourseByHand)->Arg(200);

// Sets the curves per clip, the depth of each character's chain and the divisor of ns/bone
// together; these have to agree.
constexpr int BONES = 30;

// Builds a one-second clip with two curves per bone, rotation at index 2b and position at 2b + 1,
// an order CrossFadeByHand relies on. The offset shifts the angles and the final height, so clips
// with different offsets give different poses to blend.
std::shared_ptr<AnimationClip> PoseClip(const char* name, float offset) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = 1;
    std::string path;
    for (int b = 0; b < BONES; ++b) {
        // The path grows with each bone because the bones are nested: the third one is B0/B1/B2.
        path += (b ? "/B" : "B") + std::to_string(b);
        AnimationClip::Curve rot{path, AnimationClip::Property::Rotation, {}};
        rot.keys = {{0, {offset, 0, 0}, {}}, {0.5f, {offset + 20, 10, 0}, {}}, {1, {offset, 0, 0}, {}}};
        AnimationClip::Curve pos{path, AnimationClip::Property::Position, {}};
        pos.keys = {{0, {0, 1, 0}, {}}, {1, {0, 1 + offset * 0.01f, 0}, {}}};
        clip->curves.push_back(rot);
        clip->curves.push_back(pos);
    }
    return clip;
}

// Characters that share one graph and two clips, each with its own controller and a single chain
// of bones. The chains are kept so that the baseline can write to the bones directly.
struct Characters {
    Engine::Scene scene;
    std::shared_ptr<AnimationClip> a = PoseClip("Run", 0), b = PoseClip("Swim", 40);
    std::vector<Engine::AnimationController*> controllers;
    std::vector<std::vector<SceneObject*>> bones;
    explicit Characters(int n) {
        auto graph = std::make_shared<Engine::ControllerGraph>();
        graph->parameters = {{"Swim", Engine::ControllerGraph::ParameterKind::Bool, 0, 0, false}};
        graph->states = {{"Run", a, 1, -1, true}, {"Swim", b, 1, -1, true}};
        Engine::ControllerGraph::Condition on{0, Engine::ControllerGraph::Comparison::Equals, 0, 0, true};
        Engine::ControllerGraph::Condition off = on;
        off.flag = false;
        // States are referred to by position, Run as 0 and Swim as 1: the flag being true leads
        // from Run to Swim, false leads back. Reordering the states would break both transitions.
        graph->transitions = {{0, 1, {on}, false, 0, 0.5f, false}, {1, 0, {off}, false, 0, 0.5f, false}};
        for (int i = 0; i < n; ++i) {
            SceneObject* root = scene.CreateObject("Hero");
            std::vector<SceneObject*> chain;
            SceneObject* parent = root;
            // The assignment inside the call makes each new bone the parent of the next, giving
            // the nesting that PoseClip's paths describe.
            for (int k = 0; k < BONES; ++k)
                chain.push_back(parent = scene.CreateObject("B" + std::to_string(k), parent));
            auto* c = root->AddComponent<Engine::AnimationController>();
            c->graph = graph;
            controllers.push_back(c);
            bones.push_back(std::move(chain));
        }
    }
};

/// Characters that are always cross-fading between two 30-bone clips.
void ControllersCrossFading(benchmark::State& state) {
    Characters chars(static_cast<int>(state.range(0)));
    int64_t frame = 0;
    auto step = [&] {
        // Integer division holds the flag for 20 frames: false for frames 0 to 19, true for 20 to
        // 39, false again from 40.
        const bool swim = (frame++ / 20) % 2 == 1; // a new fade every third of a second
        for (auto* c : chars.controllers)
            c->SetBool("Swim", swim);
        chars.scene.Frame(FRAME);
    };
    // Fifty steps take in the flips at frames 20 and 40, so a change in each direction has
    // happened before allocations are counted.
    for (int i = 0; i < 50; ++i)
        step();
    const long long before = TestSupport::Allocations();
    for (auto _ : state)
        step();
    state.counters["allocs/frame"] = TestSupport::AllocationsPerIteration(TestSupport::Allocations() - before, state);
    state.counters["ns/bone"] = TestSupport::TimePerItem(static_cast<double>(state.range(0) * BONES));
}
BENCHMARK(ControllersCrossFading)->Arg(20);

// The baseline: both clips sampled per bone and blended by hand at a running fade weight.
void CrossFadeByHand(benchmark::State& state) {
    Characters chars(static_cast<int>(state.range(0)));
    // Left enabled, the controllers would pose the same bones during the frame and add their cost
    // to the baseline.
    for (auto* c : chars.controllers)
        c->SetEnabled(false);
    double t = 0;
    for (auto _ : state) {
        t += FRAME;
        // The weight climbs from 0 towards 1 every third of a second and then drops back: at t =
        // 0.5 the remainder is 0.167, giving 0.5.
        const float w = static_cast<float>(std::fmod(t, 1.0 / 3.0) * 3.0);
        // The second clip runs 0.3 s ahead, and both wrap at the clip length of 1 s: t = 0.8
        // samples them at 0.8 and 0.1.
        const float ta = static_cast<float>(std::fmod(t, 1.0)), tb = static_cast<float>(std::fmod(t + 0.3, 1.0));
        for (auto& chain : chars.bones)
            for (int k = 0; k < BONES; ++k) {
                const auto &ca = chars.a->curves, &cb = chars.b->curves;
                // Index of the bone's rotation curve, with its position curve right after it: bone
                // 3 uses curves 6 and 7.
                const size_t r = static_cast<size_t>(2 * k);
                chain[static_cast<size_t>(k)]->SetLocalPosition(
                    Engine::Lerp(ca[r + 1].Evaluate(ta), cb[r + 1].Evaluate(tb), w));
                // The same blend as the controller's: a normalised weighted sum in one hemisphere.
                const Engine::Quat qa = Engine::Quat::Euler(ca[r].Evaluate(ta));
                Engine::Quat qb = Engine::Quat::Euler(cb[r].Evaluate(tb));
                // A quaternion and its negative are the same rotation, so the flip keeps the pose
                // but makes the blend take the shorter way round.
                if (Engine::Dot(qa, qb) < 0)
                    qb = {-qb.x, -qb.y, -qb.z, -qb.w};
                chain[static_cast<size_t>(k)]->SetLocalRotation({qa.x + (qb.x - qa.x) * w, qa.y + (qb.y - qa.y) * w,
                                                                 qa.z + (qb.z - qa.z) * w, qa.w + (qb.w - qa.w) * w});
            }
        chars.scene.Frame(FRAME);
    }
    state.counters["ns/bone"] = TestSupport::TimePerItem(static_cast<double>(state.range(0) * BONES));
}
BENCHMARK(CrossFadeByHand)->Arg(20);

/// Float tweens on many targets, restarted as they finish, stepped by the scene.
void Tweens(benchmark::State& state) {
    Engine::Scene scene;
    const int n = static_cast<int>(state.range(0));
    std::vector<SceneObject*> targets;
    for (int i = 0; i < n; ++i) {
        SceneObject* o = scene.CreateObject("Icon");
        targets.push_back(o);
        // At 1000 s a tween spans 60,000 frames of FRAME, so the tweens stay in progress over a
        // long stretch of iterations.
        Engine::TweenSystem::Scale(*o, {2, 2, 2}, 1000.0f, {Engine::Easing::OutBounce, false, {}});
    }
    // One frame before the count keeps the tweens' first step out of the allocation figure.
    scene.Frame(FRAME);
    const long long before = TestSupport::Allocations();
    for (auto _ : state)
        scene.Frame(FRAME);
    state.counters["allocs/frame"] = TestSupport::AllocationsPerIteration(TestSupport::Allocations() - before, state);
    state.counters["ns/tween"] = TestSupport::TimePerItem(static_cast<double>(n));
}
BENCHMARK(Tweens)->Arg(1000);

// The baseline: the same eased scale written by a plain loop, each target from its own start time.
void TweensByHand(benchmark::State& state) {
    Engine::Scene scene;
    const int n = static_cast<int>(state.range(0));
    std::vector<std::pair<SceneObject*, double>> targets;
    // Start times lie a millisecond apart, so within one frame the targets are at different points
    // of the easing.
    for (int i = 0; i < n; ++i)
        targets.emplace_back(scene.CreateObject("Icon"), i * 1e-3);
    double t = 0;
    for (auto _ : state) {
        t += FRAME;
        for (auto [o, start] : targets) {
            // Progress is elapsed time over the 1000 s duration: 500 s after its start a target
            // passes 0.5 to the easing.
            const float k = Engine::ApplyEasing(Engine::Easing::OutBounce, static_cast<float>((t - start) / 1000.0));
            o->SetLocalScale(Engine::Lerp(Vec3::One(), Vec3{2, 2, 2}, k));
        }
        scene.Frame(FRAME);
    }
    state.counters["ns/tween"] = TestSupport::TimePerItem(static_cast<double>(n));
}
BENCHMARK(TweensByHand)->Arg(1000);

} // namespace Bench

// Supplies the program's main, which runs the benchmarks registered above and accepts the
// library's command-line flags, such as a name filter.
BENCHMARK_MAIN();
