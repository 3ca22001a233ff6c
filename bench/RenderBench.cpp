// Drawing a course offscreen at the phone's portrait size on this machine's renderer: the CPU time of one frame
// (scene hooks, culling, batching, particle simulation and the driver's work, waited for) and its draw calls,
// next to the frame of an empty view (clear and sky only) as the floor that no scene can go below. The course is
// also drawn under a full screen of UI (about 100 images and 20 texts), and that screen alone over the empty
// view, so that the UI's share of a frame and its draw calls show beside the course's.

#include "engine/core/Scene.h"
#include "engine/render/BonePartsRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/BenchContext.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

using namespace Engine;

namespace {

// Both the offscreen context and the UI's screen size are made from this pair, so changing it here
// keeps the two in step.
constexpr int WIDTH = 576, HEIGHT = 1248;

// Can return null, which RunFrames checks before it builds anything. The pointer is borrowed:
// nothing here deletes it.
OffscreenContext* Context() {
    return TestSupport::BenchContext(WIDTH, HEIGHT);
}

// Each call makes a separate material, so objects share one only when the caller keeps the pointer
// and hands it out again, as BuildCourse does for its obstacles.
std::shared_ptr<Material> Lit(Color c) {
    auto m = std::make_shared<Material>();
    m->color = c;
    return m;
}

// The part that all four benchmarks have in common: whatever is added here raises the floor as
// well as the other three results, and so cancels out when they are compared.
void BuildView(Scene& scene) {
    auto sky = std::make_shared<Material>();
    sky->shader = Material::Shader::Sky;
    sky->SetColor("_TintColor", Color(0.45f, 0.7f, 0.95f, 1));
    auto* env = scene.CreateObject("Environment")->AddComponent<Environment>();
    env->sky = sky;
    env->fog = true;
    // The same colour as the sky's tint, so that distant objects fade into the background; change
    // the two together. The camera stands at z = -10, so the fog is complete near z = 150, while
    // obstacles reach up to z = 190.
    env->fogColor = Color(0.45f, 0.7f, 0.95f, 1);
    env->fogStart = 30;
    env->fogEnd = 160;
    // Comes after the fields above are filled in, so that it works on their final values.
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
    // A fixed seed repeats the same course in each run, which keeps times and draw calls
    // comparable. The order of the draws matters too: an extra call to the generator in the loop
    // below would move and resize the obstacles after it.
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
    // Starts at 1 for the ground. The loop stops at 189, so it adds 188 obstacles, and the hero's
    // 11 parts bring the count to 200. The course root, the hero's own object and the effects are
    // not counted.
    int objects = 1;
    for (int i = 0; objects < 189; ++i, ++objects) {
        SceneObject* o = scene.CreateObject("Obstacle", course);
        const float s = size(random);
        // Raising the centre by half the scale stands a shape one unit high on the ground: at
        // scale 2 its centre is at y = 1. The braces also fix the order of the two random draws,
        // left to right, which function arguments in parentheses would not.
        o->SetLocalPosition({across(random), s * 0.5f, along(random)});
        o->SetLocalRotation(Quat::Euler(0, across(random) * 20, 0));
        o->SetLocalScale(Vec3::One() * s);
        auto* r = o->AddComponent<MeshRenderer>();
        // Shapes repeat every 5 obstacles and materials every 8, so the pairs repeat only after
        // 40. Box is listed twice and therefore makes up about two fifths of the obstacles.
        r->shape = shapes[static_cast<size_t>(i) % std::size(shapes)];
        r->materials = {materials[static_cast<size_t>(i) % materials.size()]};
    }
    SceneObject* hero = scene.CreateObject("Hero", course);
    hero->SetLocalPosition({0, 0, 2});
    auto* skin = hero->AddComponent<BonePartsRenderer>();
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
    // The bones all hang directly from the hero, so the positions in the table are relative to the
    // hero and not to a neighbouring limb.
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
        // A fixed seed here too, so that the particles do not vary from one run to the next.
        ps->seed = 3;
    }
}

// Loaded on the first call and shared by the later ones. A failed load is kept as well: the
// message is printed once and each later call returns the same null pointer. The path is built
// from this source file's own location, two levels up, so the content folder has to stay beside
// the bench folder.
std::shared_ptr<Font> UiFont() {
    static std::shared_ptr<Font> font = [] {
        const auto file =
            std::filesystem::path(__FILE__).parent_path().parent_path() / "content/Resources/Fonts/DejaVuSans.ttf";
        std::string error;
        auto f = Font::Load(file.string(), error);
        if (!f)
            std::fprintf(stderr, "%s\n", error.c_str());
        return f;
    }();
    return font;
}

// Both anchors are set to the same point, so the rectangle keeps the given size instead of
// stretching with its parent.
SceneObject* UiRectangle(Scene& scene, SceneObject* parent, Vec2 anchor, Vec2 size) {
    SceneObject* o = scene.CreateObject("Rect", parent);
    auto* r = o->AddComponent<UiRect>();
    r->SetAnchorMin(anchor);
    r->SetAnchorMax(anchor);
    r->SetSizeToAnchors(size);
    return o;
}

// A full screen of UI the way the game's screens build one: a header bar with a coin counter, a time gauge
// (a filled image), a grid of 80 character cards (portrait sprite, frame, lock badge) under 8 row panels, and
// 20 labels: 100 images and 20 texts in all, with sprites from four textures.
void BuildUi(Scene& scene) {
    UiSystem& ui = scene.System<UiSystem>();
    ui.SetScreenSize({WIDTH, HEIGHT});
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (int i = 0; i < 4; ++i) {
        auto texture = std::make_shared<Texture>();
        texture->width = texture->height = 64;
        texture->pixels.resize(64 * 64 * 4);
        for (size_t p = 0; p < texture->pixels.size(); p += 4) {
            // The pixel's column times 4, the same in all 64 rows: byte 260 is pixel 65, column 1,
            // so k = 4. Green rises from 0 to 252 across the texture while blue falls from 255 to
            // 3, and red tells the four textures apart.
            const auto k = static_cast<uint8_t>(p / 4 % 64 * 4);
            texture->pixels[p] = static_cast<uint8_t>(60 * i);
            texture->pixels[p + 1] = k;
            texture->pixels[p + 2] = static_cast<uint8_t>(255 - k);
            texture->pixels[p + 3] = 255;
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = texture;
        sprites.push_back(sprite);
    }
    SceneObject* screen = scene.CreateObject("Screen");
    screen->AddComponent<Canvas>();
    auto* header = UiRectangle(scene, screen, {0.5f, 0.95f}, {1248, 200})->AddComponent<Image>();
    header->color = Color(0, 0, 0, 0.5f);
    auto* gauge = UiRectangle(scene, screen, {0.5f, 0.08f}, {1000, 80})->AddComponent<Image>();
    gauge->kind = Image::Kind::Filled;
    gauge->SetFillAmount(0.6f);
    gauge->sprite = sprites[0];
    const char* labels[] = {"Level 12", "1 250", "Hourglass Dash", "Привет",    "Γειά σου",
                            "Skins",    "Play",  "Tap to start",   "No thanks", "Watch ad"};
    int texts = 0;
    // Takes the next string in turn and counts it, so 20 texts use each of the 10 labels twice.
    // The 10 in the index must match the length of the array.
    auto label = [&](SceneObject* parent, Vec2 anchor, Vec2 size, float fontSize) {
        auto* t = UiRectangle(scene, parent, anchor, size)->AddComponent<Text>();
        t->text = labels[texts % 10];
        t->fontSize = fontSize;
        ++texts;
    };
    label(header->Owner(), {0.2f, 0.5f}, {400, 120}, 70);
    label(header->Owner(), {0.8f, 0.5f}, {400, 120}, 70);
    label(gauge->Owner(), {0.5f, 0.5f}, {900, 70}, 50);
    // The header and the gauge. Each of the 8 rows then adds a panel and 3 cards of 3 images, 10
    // in all, so the grid ends at 82 and the loop after it adds the last 18.
    int images = 2;
    for (int row = 0; row < 8; ++row) {
        SceneObject* panel = UiRectangle(scene, screen, {0.5f, 0.8f - 0.08f * static_cast<float>(row)}, {1200, 200});
        panel->AddComponent<Image>()->color = Color(1, 1, 1, 0.2f);
        ++images;
        if (row < 7)
            label(panel, {0.5f, 0.1f}, {1100, 60}, 40);
        for (int col = 0; col < 3; ++col) {
            SceneObject* card = UiRectangle(scene, panel, {0.2f + 0.3f * static_cast<float>(col), 0.5f}, {300, 160});
            // Neighbouring cards get different textures: row 1 runs through sprites 1, 2 and 3,
            // row 2 through 2, 3 and 0. The frame drawn with each card has no sprite at all.
            card->AddComponent<Image>()->sprite = sprites[static_cast<size_t>((row + col) % 4)];
            auto* frame = UiRectangle(scene, card, {0.5f, 0.5f}, {280, 140})->AddComponent<Image>();
            frame->color = Color(1, 1, 1, 0.3f);
            images += 2;
            if (images < 100) {
                UiRectangle(scene, card, {0.9f, 0.9f}, {40, 40})->AddComponent<Image>()->sprite = sprites[3];
                ++images;
            }
            if (texts < 20 && col == 1)
                label(card, {0.5f, 0.2f}, {280, 50}, 36);
        }
    }
    while (images < 100) {
        UiRectangle(scene, screen, {0.05f + 0.01f * static_cast<float>(images), 0.02f}, {20, 20})
            ->AddComponent<Image>();
        ++images;
    }
    // The 3 first labels, 7 on the panels and 8 on the middle cards make 18, so this adds 2. Both
    // fill-up loops hold the totals at 100 and 20 if the grid is made smaller.
    while (texts < 20)
        label(screen, {0.5f, 0.9f - 0.01f * static_cast<float>(texts)}, {600, 40}, 30);
}

// The benchmark library may call this several times for one result while it settles the iteration
// count. Each call builds a new scene and warms it up again, outside the timed loop; only the
// context and the font carry over.
void RunFrames(benchmark::State& state, bool course, bool withUi = false) {
    OffscreenContext* context = Context();
    if (!context) {
        // SkipWithError only marks the run as failed and does not leave the function, so the
        // return is needed.
        state.SkipWithError("offscreen drawing is not available");
        return;
    }
    Scene scene;
    BuildView(scene);
    if (course)
        BuildCourse(scene);
    if (withUi)
        BuildUi(scene);
    SceneRenderer& renderer = scene.System<SceneRenderer>();
    renderer.SetContext(context);
    renderer.Ui().SetFont(UiFont());
    // 90 frames of 1/60 s are 1.5 s, exactly the particles' lifetime; a longer lifetime in
    // BuildCourse needs more frames here.
    for (int i = 0; i < 90; ++i) // particles reach their steady count; every buffer is uploaded
        scene.Frame(1.0 / 60);
    // Drains the warm-up's drawing, which would otherwise be charged to the first timed frame.
    context->Finish();
    for (auto _ : state) {
        scene.Frame(1.0 / 60);
        // Without this wait the loop would time little more than handing the work over, and
        // unfinished frames could pile up.
        context->Finish();
    }
    const RenderStats& stats = renderer.Stats();
    // These counters are reported as they stand, not summed or divided by the iterations.
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["meshParts"] = stats.items;
    state.counters["culled"] = stats.culled;
    state.counters["particles"] = stats.particles;
    state.counters["triangles"] = stats.triangles;
    if (withUi) {
        state.counters["uiDrawCalls"] = renderer.Ui().LastStats().drawCalls;
        state.counters["uiItems"] = renderer.Ui().LastStats().items;
    }
    // Saved after the timed loop, so it costs the result nothing. Only the course with UI writes
    // it, and a repeated call overwrites the file.
    if (const char* shot = std::getenv("RENDER_BENCH_SCREENSHOT"); shot && course && withUi) {
        std::string error;
        if (!context->SaveScreenshot(shot, error))
            std::fprintf(stderr, "%s\n", error.c_str());
    }
    // The scene dies with this function but the context is used again by the next run, so the
    // renderer lets go of it first.
    renderer.SetContext(nullptr);
}

void BM_EmptyViewFrame(benchmark::State& state) {
    RunFrames(state, false);
}
void BM_CourseFrame(benchmark::State& state) {
    RunFrames(state, true);
}
// Less the empty view, this gives the cost of the UI alone; the course with UI less the bare
// course gives its cost over a busy scene.
void BM_UiOverEmptyViewFrame(benchmark::State& state) {
    RunFrames(state, false, true);
}
void BM_CourseWithUiFrame(benchmark::State& state) {
    RunFrames(state, true, true);
}

} // namespace

// Real time, because the wait for drawing and any work on the driver's own threads would be
// missing from the main thread's CPU time.
BENCHMARK(BM_EmptyViewFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CourseFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UiOverEmptyViewFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CourseWithUiFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
