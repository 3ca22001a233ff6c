// Drawing a course offscreen at the phone's portrait size on this machine's renderer: the CPU time of one frame
// (scene hooks, culling, batching, particle simulation and the driver's work, waited for) and its draw calls,
// next to the frame of an empty view (clear and sky only) as the floor that no scene can go below.

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SkinnedRenderer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <random>

using namespace Engine;

namespace {

constexpr int WIDTH = 576, HEIGHT = 1248;

OffscreenContext* Context() {
    static std::unique_ptr<OffscreenContext> context = [] {
        std::string error;
        auto c = OffscreenContext::Create(WIDTH, HEIGHT, error);
        if (!c)
            std::fprintf(stderr, "%s\n", error.c_str());
        return c;
    }();
    return context.get();
}

std::shared_ptr<Material> Lit(Color c) {
    auto m = std::make_shared<Material>();
    m->color = c;
    return m;
}

void BuildView(Scene& scene) {
    auto sky = std::make_shared<Material>();
    sky->shader = Material::Shader::Sky;
    sky->SetColor("_TintColor", Color(0.45f, 0.7f, 0.95f, 1));
    auto* env = scene.CreateObject("Environment")->AddComponent<Environment>();
    env->sky = sky;
    env->fog = true;
    env->fogColor = Color(0.45f, 0.7f, 0.95f, 1);
    env->fogStart = 30;
    env->fogEnd = 160;
    env->Apply();
    SceneObject* sun = scene.CreateObject("Sun");
    sun->SetRotation(Quat::Euler(50, -30, 0));
    sun->AddComponent<Light>();
    SceneObject* cam = scene.CreateObject("Camera");
    cam->SetPosition({0, 6, -10});
    cam->SetRotation(Quat::Euler(20, 0, 0));
    cam->AddComponent<Camera>();
}

// 200 course objects: the ground, obstacles of the four round shapes and boxes in eight materials, a hero skin
// of eleven parts, and three particle effects (running dust, a fire, a waterfall).
void BuildCourse(Scene& scene) {
    std::mt19937 random(42);
    std::uniform_real_distribution<float> across(-4, 4), along(0, 190), size(0.5f, 2.5f);
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 8; ++i)
        materials.push_back(
            Lit(Color(0.3f + 0.09f * static_cast<float>(i), 0.8f - 0.07f * static_cast<float>(i), 0.4f, 1)));
    SceneObject* course = scene.CreateObject("Course");
    SceneObject* ground = scene.CreateObject("Ground", course);
    ground->SetLocalScale({12, 1, 400});
    auto* g = ground->AddComponent<MeshRenderer>();
    g->shape = MeshShape::Plane;
    g->materials = {Lit(Color(0.55f, 0.5f, 0.45f, 1))};
    const MeshShape shapes[] = {MeshShape::Box, MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere,
                                MeshShape::Capsule};
    int objects = 1;
    for (int i = 0; objects < 189; ++i, ++objects) {
        SceneObject* o = scene.CreateObject("Obstacle", course);
        const float s = size(random);
        o->SetLocalPosition({across(random), s * 0.5f, along(random)});
        o->SetLocalRotation(Quat::Euler(0, across(random) * 20, 0));
        o->SetLocalScale(Vec3::One() * s);
        auto* r = o->AddComponent<MeshRenderer>();
        r->shape = shapes[static_cast<size_t>(i) % std::size(shapes)];
        r->materials = {materials[static_cast<size_t>(i) % materials.size()]};
    }
    SceneObject* hero = scene.CreateObject("Hero", course);
    hero->SetLocalPosition({0, 0, 2});
    auto* skin = hero->AddComponent<SkinnedRenderer>();
    skin->materials = {Lit(Color(0.9f, 0.6f, 0.2f, 1))};
    const struct {
        const char* name;
        Vec3 at, size;
        MeshShape shape;
    } parts[] = {{"Hips", {0, 1, 0}, {0.5f, 0.3f, 0.3f}, MeshShape::Box},
                 {"Spine", {0, 1.4f, 0}, {0.5f, 0.3f, 0.5f}, MeshShape::Capsule},
                 {"Head", {0, 2.0f, 0}, {0.5f, 0.5f, 0.5f}, MeshShape::Sphere},
                 {"ArmL", {-0.4f, 1.5f, 0}, {0.15f, 0.3f, 0.15f}, MeshShape::Capsule},
                 {"ArmR", {0.4f, 1.5f, 0}, {0.15f, 0.3f, 0.15f}, MeshShape::Capsule},
                 {"HandL", {-0.4f, 1.1f, 0}, {0.15f, 0.15f, 0.15f}, MeshShape::Sphere},
                 {"HandR", {0.4f, 1.1f, 0}, {0.15f, 0.15f, 0.15f}, MeshShape::Sphere},
                 {"LegL", {-0.15f, 0.5f, 0}, {0.2f, 0.3f, 0.2f}, MeshShape::Capsule},
                 {"LegR", {0.15f, 0.5f, 0}, {0.2f, 0.3f, 0.2f}, MeshShape::Capsule},
                 {"FootL", {-0.15f, 0.05f, 0.1f}, {0.2f, 0.1f, 0.35f}, MeshShape::Box},
                 {"FootR", {0.15f, 0.05f, 0.1f}, {0.2f, 0.1f, 0.35f}, MeshShape::Box}};
    for (const auto& p : parts) {
        SceneObject* bone = scene.CreateObject(p.name, hero);
        bone->SetLocalPosition(p.at);
        skin->AddPart(bone, p.shape, {}, p.size);
        ++objects;
    }
    const struct {
        Vec3 at;
        Vec3 euler;
        Color from, to;
        float rate, speed, size;
    } effects[] = {{{0, 0.1f, 1.6f}, {-60, 180, 0}, {0.8f, 0.7f, 0.6f, 0.8f}, {0.8f, 0.7f, 0.6f, 0}, 40, 2, 0.5f},
                   {{3, 0, 25}, {-90, 0, 0}, {1, 0.6f, 0.1f, 1}, {1, 0.1f, 0, 0}, 60, 3, 0.8f},
                   {{-4, 6, 40}, {90, 0, 0}, {0.7f, 0.85f, 1, 0.7f}, {0.7f, 0.85f, 1, 0}, 80, 4, 1.0f}};
    for (const auto& e : effects) {
        SceneObject* o = scene.CreateObject("Effect", course);
        o->SetLocalPosition(e.at);
        o->SetLocalEulerAngles(e.euler);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->emissionRate = e.rate;
        ps->lifetime = 1.5f;
        ps->speed = e.speed;
        ps->size = e.size;
        ps->startColor = e.from;
        ps->endColor = e.to;
        ps->radius = 0.5f;
        ps->seed = 3;
    }
}

void RunFrames(benchmark::State& state, bool course) {
    OffscreenContext* context = Context();
    if (!context) {
        state.SkipWithError("offscreen drawing is not available");
        return;
    }
    Scene scene;
    BuildView(scene);
    if (course)
        BuildCourse(scene);
    SceneRenderer& renderer = scene.System<SceneRenderer>();
    renderer.SetContext(context);
    for (int i = 0; i < 90; ++i) // particles reach their steady count; every buffer is uploaded
        scene.Frame(1.0 / 60);
    context->Finish();
    for (auto _ : state) {
        scene.Frame(1.0 / 60);
        context->Finish();
    }
    const RenderStats& stats = renderer.Stats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["meshParts"] = stats.items;
    state.counters["culled"] = stats.culled;
    state.counters["particles"] = stats.particles;
    state.counters["triangles"] = stats.triangles;
    if (const char* shot = std::getenv("RENDER_BENCH_SCREENSHOT"); shot && course) {
        std::string error;
        if (!context->SaveScreenshot(shot, error))
            std::fprintf(stderr, "%s\n", error.c_str());
    }
    renderer.SetContext(nullptr);
}

void BM_EmptyViewFrame(benchmark::State& state) {
    RunFrames(state, false);
}
void BM_CourseFrame(benchmark::State& state) {
    RunFrames(state, true);
}

} // namespace

BENCHMARK(BM_EmptyViewFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CourseFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
